#include "engine/Texture2D.h"

#include <thread>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {
namespace {
TextureCache* gCache = nullptr;
constexpr int kPlaceholderSize = 64;
}  // namespace

Texture2D::Texture2D(std::string key, std::string fullPath, int width, int height, bool placeholder)
    : key_(std::move(key)), fullPath_(std::move(fullPath)), width_(width), height_(height), placeholder_(placeholder) {}

Texture2D* Texture2D::createWithPixels(const std::string& key, std::vector<uint8_t> rgba, int width, int height) {
    auto* texture = new Texture2D(key, "", width, height, false);
    texture->setPixels(std::move(rgba), width, height);
    return static_cast<Texture2D*>(texture->autorelease());
}

void Texture2D::setPixels(std::vector<uint8_t> rgba, int width, int height) {
    if (rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        logError("engine", "texture '%s': %zu bytes of pixels for %dx%d; ignored", key_.c_str(), rgba.size(), width,
                 height);
        return;
    }
    pixels_ = std::move(rgba);
    width_ = width;
    height_ = height;
    ++pixelsVersion_;
}

bool readPngSize(const uint8_t* data, size_t size, int& width, int& height) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 24) return false;
    for (int i = 0; i < 8; ++i)
        if (data[i] != kSignature[i]) return false;
    auto be32 = [&](size_t at) {
        return static_cast<int>((uint32_t{data[at]} << 24) | (uint32_t{data[at + 1]} << 16) |
                                (uint32_t{data[at + 2]} << 8) | uint32_t{data[at + 3]});
    };
    width = be32(16);
    height = be32(20);
    return width > 0 && height > 0;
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
Texture2D* loadTexture(const std::string& file) {
    FileUtils* fu = FileUtils::getInstance();
    // isFileExist is silent, so a missing picture gets the one line below and no other.
    std::string path = fu->isFileExist(file) ? fu->fullPathForFilename(file) : std::string();
    if (!path.empty()) {
        Data data = fu->getDataFromFile(path);
        int w = 0, h = 0;
        if (readPngSize(data.data(), data.size(), w, h)) return new Texture2D(file, path, w, h, false);
        logWarn("engine", "picture '%s' is not a PNG: drawing a placeholder", file.c_str());
    } else {
        logWarn("engine", "picture '%s' not found: drawing a placeholder", file.c_str());
    }
    return new Texture2D(file, "", kPlaceholderSize, kPlaceholderSize, true);
}
}  // namespace

Texture2D* TextureCache::addImage(const std::string& file) {
    auto it = textures_.find(file);
    if (it != textures_.end()) return it->second;
    Texture2D* texture = loadTexture(file);
    textures_[file] = texture;
    return texture;
}

void TextureCache::addImageAsync(const std::string& file, std::function<void(Texture2D*)> callback) {
    // The header read is cheap; the worker keeps the file system off the main thread as a real
    // decode would, and the callback comes back through the main-thread queue.
    std::thread([this, file, callback = std::move(callback)]() mutable {
        FileUtils::getInstance()->fullPathForFilename(file);
        Director::getInstance()->runOnMainThread([this, file, callback = std::move(callback)] {
            Texture2D* texture = addImage(file);
            if (callback) callback(texture);
        });
    }).detach();
}

Texture2D* TextureCache::getTextureForKey(const std::string& file) const {
    auto it = textures_.find(file);
    return it == textures_.end() ? nullptr : it->second;
}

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
