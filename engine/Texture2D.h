// Texture2D, TextureCache: pictures by file name.
//
// Headless, a texture knows its file and its size in pixels (read from the PNG header, nothing
// decoded). A drawing backend decodes and uploads it on first draw and keeps its own handle in
// the texture. A file that cannot be found gives a placeholder texture (logged once by name),
// which the renderer draws as a visible magenta-and-black square.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

// ---- Types ----------------------------------------------------------------------------------

class Texture2D : public Ref {
public:
    // What a drawing backend keeps per texture; destroyed with the texture.
    struct BackendData {
        virtual ~BackendData() = default;
    };

    Texture2D(std::string key, std::string fullPath, int width, int height, bool placeholder);

    // The name the texture was asked for, and where it was found ("" for a placeholder).
    const std::string& getKey() const { return key_; }
    const std::string& getPath() const { return fullPath_; }
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    bool isPlaceholder() const { return placeholder_; }
    // Updates the size once a backend has decoded the picture.
    void setPixelSize(int width, int height) { width_ = width; height_ = height; }

    // Pictures made in memory (text rendered to a texture, generated looks): RGBA, 4 bytes a
    // pixel, rows from the top. A backend uploads these instead of decoding the file.
    static Texture2D* createWithPixels(const std::string& key, std::vector<uint8_t> rgba, int width, int height);
    const std::vector<uint8_t>& getPixels() const { return pixels_; }
    bool hasPixels() const { return !pixels_.empty(); }
    // Bumped when the pixels change, so a backend knows to upload again.
    uint32_t getPixelsVersion() const { return pixelsVersion_; }
    void setPixels(std::vector<uint8_t> rgba, int width, int height);

    // Pixels of the file decoded ahead of the first draw (an asynchronous load decodes on its
    // worker thread). Unlike pixels made in memory they stand for the file: the backend takes
    // them once, in place of decoding the file itself.
    bool hasDecodedPixels() const { return !decoded_.empty(); }
    std::vector<uint8_t> takeDecodedPixels() { return std::move(decoded_); }
    void setDecodedPixels(std::vector<uint8_t> rgba) { decoded_ = std::move(rgba); }

    BackendData* getBackendData() const { return backend_.get(); }
    void setBackendData(std::unique_ptr<BackendData> data) { backend_ = std::move(data); }

private:
    std::string key_, fullPath_;
    int width_, height_;
    bool placeholder_;
    std::vector<uint8_t> pixels_;
    std::vector<uint8_t> decoded_;
    uint32_t pixelsVersion_ = 0;
    std::unique_ptr<BackendData> backend_;
};

// ---- The cache ------------------------------------------------------------------------------

class TextureCache {
public:
    // Turns a file's bytes into RGBA pixels (4 bytes a pixel, rows from the top); false when it
    // cannot. Called on worker threads, so it must share nothing unlocked.
    using Decoder = std::function<bool(const std::vector<uint8_t>& file, const std::string& name,
                                       std::vector<uint8_t>& rgba, int& width, int& height)>;

    static TextureCache* getInstance();
    static void resetForTests();
    ~TextureCache();

    // The texture of `file`, loaded once and kept; a placeholder when it cannot be found. Never
    // null. The cache holds a reference; retain the texture to keep it past removeUnusedTextures.
    Texture2D* addImage(const std::string& file);
    // Loads `file` on a worker thread (reading it, and decoding it when a decoder is set) and
    // calls `callback` with the texture on the main thread at the start of a later frame.
    void addImageAsync(const std::string& file, std::function<void(Texture2D*)> callback);
    // The drawing backend's decoder for asynchronous loads; none headless.
    void setDecoder(Decoder decoder);
    // Decodes pictures of the cache that were read from files and have not been decoded nor
    // drawn yet, on the calling thread and `helpers` more, each thread taking the next picture
    // while `more()` says so (called on those threads); their first draw then only uploads. For
    // a front end with time to spare before its first frame (while its window opens). Nothing
    // without a decoder. Returns how many it decoded.
    size_t decodeAhead(const std::function<bool()>& more, unsigned helpers = 0);
    Texture2D* getTextureForKey(const std::string& file) const;
    void removeTextureForKey(const std::string& file);
    // Drops textures nobody but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t size() const { return textures_.size(); }

private:
    std::unordered_map<std::string, Texture2D*> textures_;  // retained
    std::shared_ptr<const Decoder> decoder_;
};

// The largest picture the game decodes: no side above kMaxPictureSide pixels and no more than
// kMaxPicturePixels in all (128 MB of pixels), far above any picture it ships. A larger one is
// refused before anything is allocated for it.
constexpr int kMaxPictureSide = 8192;
constexpr int64_t kMaxPicturePixels = 32 * 1024 * 1024;
// Whether a picture of `width` by `height` pixels is within those bounds.
bool isPictureSizeAllowed(int64_t width, int64_t height);

// Width and height of a PNG from its header; false when `data` is not a PNG or its size is not
// allowed (isPictureSizeAllowed).
bool readPngSize(const uint8_t* data, size_t size, int& width, int& height);

}  // namespace engine
