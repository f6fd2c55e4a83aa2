/*
 * Converts between PNG data and plain RGBA bytes with libpng's simplified interface, where a
 * png_image carries the state and the error message from call to call. Decoding reads the header,
 * checks the size and only then unpacks the pixels; encoding runs twice, first to learn the size
 * and then to fill a buffer that goes to disk in one piece. premultiply is a separate step that
 * neither of them calls, so decoded pixels keep their colour unscaled until a caller asks for it.
 */
#include "desktop/PngCodec.h"

#include <png.h>

#include <cstring>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"

namespace desktop {

bool decodePng(const uint8_t* data, size_t size, const std::string& name, std::vector<uint8_t>& rgba, int& width,
               int& height) {
    png_image image;
    // libpng expects the structure zeroed with its version filled in before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        engine::logWarn("desktop", "picture '%s' cannot be decoded: %s", name.c_str(), image.message);
        return false;
    }
    // The header's size is checked before a byte is allocated for the pixels.
    if (!engine::isPictureSizeAllowed(image.width, image.height)) {
        engine::logWarn("desktop", "picture '%s' is %ux%u pixels, larger than the %dx%d a picture may be; not decoded",
                        name.c_str(), image.width, image.height, engine::kMaxPictureSide, engine::kMaxPictureSide);
        // After a successful start libpng holds memory for the image, and the finishing call that
        // would release it is not reached here.
        png_image_free(&image);
        return false;
    }
    // Set after the header is read, since reading it fills in the file's own format. libpng
    // converts to the one named here, and PNG_IMAGE_SIZE depends on it: 2 by 3 pixels need 24
    // bytes.
    image.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed without gaps. On failure `rgba` stays resized, but width
    // and height are not touched.
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        engine::logWarn("desktop", "picture '%s' cannot be decoded: %s", name.c_str(), image.message);
        png_image_free(&image);
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    // The encoder reads as many bytes as the dimensions imply, so the buffer must match them
    // exactly: 640 by 1136 needs 2908160 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        engine::logError("desktop", "screenshot '%s': no pixels to write", path.c_str());
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t bytes = 0;
    // This pass stores nothing and only reports how many bytes the encoded file takes.
    if (!png_image_write_get_memory_size(image, bytes, 0, rgba.data(), 0, nullptr)) {
        engine::logError("desktop", "screenshot '%s': cannot encode: %s", path.c_str(), image.message);
        return false;
    }
    std::vector<uint8_t> out(bytes);
    if (!png_image_write_to_memory(&image, out.data(), &bytes, 0, rgba.data(), 0, nullptr)) {
        engine::logError("desktop", "screenshot '%s': cannot encode: %s", path.c_str(), image.message);
        return false;
    }
    return engine::writeFileAtomically(path, out.data(), bytes);
}

// Alpha itself stays as it is. Run it once per picture: a second run would darken translucent
// pixels again.
void premultiply(std::vector<uint8_t>& rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        unsigned a = rgba[i + 3];
        // Opaque pixels would come out unchanged, so the arithmetic is skipped.
        if (a == 255) continue;
        // Adding 127 rounds to the nearest value where plain division would cut off: 201 at alpha
        // 128 gives 25855 / 255 = 101, not 100.
        rgba[i] = static_cast<uint8_t>((rgba[i] * a + 127) / 255);
        rgba[i + 1] = static_cast<uint8_t>((rgba[i + 1] * a + 127) / 255);
        rgba[i + 2] = static_cast<uint8_t>((rgba[i + 2] * a + 127) / 255);
    }
}

}  // namespace desktop
