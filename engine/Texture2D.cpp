/*
 * Loads pictures by file name, keeps one texture per name, and decodes files on other threads when
 * a decoder is set. Both addImage() and addImageAsync() go through readPicture(), which gathers
 * plain data on whatever thread calls it, and makeTexture(), which turns that data into a texture
 * or a placeholder. The cache's map has no lock, so the worker of an asynchronous load leaves it
 * alone and a main-thread task does the insertion. decodeAhead() fills in decoded pixels later for
 * textures already in the map.
 */
#include "engine/Texture2D.h"

#include <atomic>
#include <mutex>
#include <thread>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {
namespace {
TextureCache* gCache = nullptr;
constexpr int kPlaceholderSize = 64;
}  // namespace

Texture2D::Texture2D(std::string key, std::string fullPath, int width, int height, bool placeholder)
    : key_(std::move(key)), fullPath_(std::move(fullPath)), width_(width), height_(height), placeholder_(placeholder) {}

// The result is autoreleased and not entered in the cache, so a caller that keeps it must retain
// it.
Texture2D* Texture2D::createWithPixels(const std::string& key, std::vector<uint8_t> rgba, int width, int height) {
    auto* texture = new Texture2D(key, "", width, height, false);
    texture->setPixels(std::move(rgba), width, height);
    return static_cast<Texture2D*>(texture->autorelease());
}

void Texture2D::setPixels(std::vector<uint8_t> rgba, int width, int height) {
    // A 2 by 2 picture needs exactly 16 bytes. On a mismatch the old pixels, size and version all
    // stay as they were.
    if (rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        logError("engine", "texture '%s': %zu bytes of pixels for %dx%d; ignored", key_.c_str(), rgba.size(), width,
                 height);
        return;
    }
    pixels_ = std::move(rgba);
    width_ = width;
    height_ = height;
    ++pixelsVersion_;
    Node::noteDrawChange();
}

bool readPngSize(const uint8_t* data, size_t size, int& width, int& height) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes reach just past the size fields: 8 of signature, 8 of chunk length and type, then
    // width at 16 and height at 20, high byte first. Bytes 00 00 01 00 give 256. The output
    // arguments are written only on success.
    if (size < 24) return false;
    for (int i = 0; i < 8; ++i)
        if (data[i] != kSignature[i]) return false;
    auto be32 = [&](size_t at) {
        return (uint32_t{data[at]} << 24) | (uint32_t{data[at + 1]} << 16) | (uint32_t{data[at + 2]} << 8) |
               uint32_t{data[at + 3]};
    };
    const uint32_t w = be32(16), h = be32(20);
    if (!isPictureSizeAllowed(w, h)) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool isPictureSizeAllowed(int64_t width, int64_t height) {
    // The sides are tested first, so the product is at most 8192 * 8192 and cannot overflow. 8192
    // by 4096 just passes; 8192 by 8192 is refused by the pixel limit.
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}

TextureCache* TextureCache::getInstance() {
    if (!gCache) gCache = new TextureCache();
    return gCache;
}

void TextureCache::resetForTests() {
    delete gCache;
    gCache = nullptr;
}

TextureCache::~TextureCache() { removeAllTextures(); }

namespace {
// What a load finds out about a file; made on any thread.
struct Loaded {
    std::string path;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    bool found = false;
};

Loaded readPicture(const std::string& file, const TextureCache::Decoder* decoder) {
    Loaded out;
    FileUtils* fu = FileUtils::getInstance();
    // isFileExist is silent, so a missing picture gets the one line below and no other.
    if (!fu->isFileExist(file)) {
        logWarn("engine", "picture '%s' not found: drawing a placeholder", file.c_str());
        return out;
    }
    out.path = fu->fullPathForFilename(file);
    Data data = fu->getDataFromFile(out.path);
    if (!readPngSize(data.data(), data.size(), out.width, out.height)) {
        logWarn("engine", "picture '%s' is not a PNG of at most %d by %d pixels: drawing a placeholder", file.c_str(),
                kMaxPictureSide, kMaxPictureSide);
        return out;
    }
    out.found = true;
    int w = 0, h = 0;
    // Pixels that disagree with the header's size are dropped, and the texture is still made with
    // the header's size.
    if (decoder && (*decoder)(data, file, out.rgba, w, h) && (w != out.width || h != out.height)) out.rgba.clear();
    return out;
}

// The texture is not autoreleased: the reference from new passes to the cache, which releases it
// on removal.
Texture2D* makeTexture(const std::string& file, Loaded loaded) {
    if (!loaded.found) return new Texture2D(file, "", kPlaceholderSize, kPlaceholderSize, true);
    auto* texture = new Texture2D(file, loaded.path, loaded.width, loaded.height, false);
    if (!loaded.rgba.empty()) texture->setDecodedPixels(std::move(loaded.rgba));
    return texture;
}
}  // namespace

void TextureCache::setDecoder(Decoder decoder) {
    // Held by shared pointer so that a running load keeps the decoder it started with when another
    // is set.
    decoder_ = decoder ? std::make_shared<const Decoder>(std::move(decoder)) : nullptr;
}

Texture2D* TextureCache::addImage(const std::string& file) {
    auto it = textures_.find(file);
    if (it != textures_.end()) return it->second;
    // Headless the size is all that is needed; a backend decodes at the first draw.
    Texture2D* texture = makeTexture(file, readPicture(file, nullptr));
    // Placeholders are stored too, so a missing file is not looked for again until its entry is
    // removed.
    textures_[file] = texture;
    return texture;
}

void TextureCache::addImageAsync(const std::string& file, std::function<void(Texture2D*)> callback) {
    std::thread([file, decoder = decoder_, callback = std::move(callback)]() mutable {
        auto loaded = std::make_shared<Loaded>(readPicture(file, decoder.get()));
        Director::getInstance()->runOnMainThread([file, loaded, callback = std::move(callback)] {
            TextureCache* cache = getInstance();  // the cache of the moment the result arrives
            Texture2D* texture = cache->getTextureForKey(file);  // loaded meanwhile by someone else
            // When two loads of one name overlap, the first to arrive is kept and the other's
            // pixels are discarded; both callbacks get the same texture.
            if (!texture) {
                texture = makeTexture(file, std::move(*loaded));
                cache->textures_[file] = texture;
            }
            if (callback) callback(texture);
        });
    }).detach();
}

size_t TextureCache::decodeAhead(const std::function<bool()>& more, unsigned helpers) {
    if (!decoder_) return 0;
    std::vector<Texture2D*> waiting;
    for (const auto& [file, texture] : textures_)
        if (!texture->isPlaceholder() && !texture->hasPixels() && !texture->hasDecodedPixels() &&
            !texture->getBackendData())
            waiting.push_back(texture);
    // Each thread takes the next picture; a texture is touched by one thread only, and the
    // caller's thread sees them all once the helpers are joined.
    std::atomic<size_t> next{0}, decoded{0};
    // Lets one thread at a time call more(), so it need not guard against running alongside
    // itself.
    std::mutex asking;
    const Decoder& decoder = *decoder_;
    auto work = [&] {
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(asking);
                if (!more()) return;
            }
            // The atomic increment gives each index to a single thread. It may run past the end,
            // which is how the threads learn that the work is finished.
            const size_t i = next++;
            if (i >= waiting.size()) return;
            Texture2D* texture = waiting[i];
            const Data data = FileUtils::getInstance()->getDataFromFile(texture->getPath());
            std::vector<uint8_t> rgba;
            int w = 0, h = 0;
            // A picture that does not decode, or not to the size its header gave, is left to the
            // first draw, which says so.
            if (!decoder(data, texture->getKey(), rgba, w, h) || w != texture->getPixelsWide() ||
                h != texture->getPixelsHigh())
                continue;
            texture->setDecodedPixels(std::move(rgba));
            ++decoded;
        }
    };
    std::vector<std::thread> threads;
    // The calling thread works too, so helpers stop at one fewer than the pictures: 3 waiting with
    // 8 helpers starts 2 threads, and none waiting starts none.
    for (unsigned i = 0; i < helpers && i + 1 < waiting.size(); ++i) threads.emplace_back(work);
    work();
    // The helpers use this function's locals by reference, so they must end before it returns.
    for (std::thread& t : threads) t.join();
    return decoded;
}

Texture2D* TextureCache::getTextureForKey(const std::string& file) const {
    auto it = textures_.find(file);
    return it == textures_.end() ? nullptr : it->second;
}

// A texture retained elsewhere outlives its entry; asking for the name again then makes a second,
// separate texture.
void TextureCache::removeTextureForKey(const std::string& file) {
    auto it = textures_.find(file);
    if (it == textures_.end()) return;
    it->second->release();
    textures_.erase(it);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            // erase() returns the next entry, which keeps the loop valid while it removes.
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    for (auto& [key, texture] : textures_) texture->release();
    textures_.clear();
}

}  // namespace engine
