#include "engine/Sprite.h"

#include <unordered_set>

#include "engine/Log.h"
#include "engine/Renderer.h"

namespace engine {
namespace {
SpriteFrameCache* gFrames = nullptr;
}

// ---- SpriteFrame ----------------------------------------------------------------------------

SpriteFrame* SpriteFrame::create(const std::string& file, const Rect& rect) {
    return createWithTexture(TextureCache::getInstance()->addImage(file), rect);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createAutoreleased<SpriteFrame>(texture, rect);
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rect) {
    if (!texture) return false;
    texture_ = texture;
    texture_->retain();
    rect_ = rect;
    originalSize_ = rect.size;
    return true;
}

SpriteFrame::~SpriteFrame() {
    if (texture_) texture_->release();
}

// ---- SpriteFrameCache -----------------------------------------------------------------------

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!gFrames) gFrames = new SpriteFrameCache();
    return gFrames;
}

void SpriteFrameCache::resetForTests() {
    delete gFrames;
    gFrames = nullptr;
}

SpriteFrameCache::~SpriteFrameCache() { removeSpriteFrames(); }

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return loadedFiles_.count(plist) != 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    frame->retain();
    auto it = frames_.find(name);
    if (it != frames_.end()) it->second->release();
    frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    if (it != frames_.end()) return it->second;
    static std::unordered_set<std::string> reported;
    if (reported.insert(name).second) logWarn("engine", "sprite frame '%s' not found in the frame cache", name.c_str());
    return nullptr;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it == frames_.end()) return;
    it->second->release();
    frames_.erase(it);
}

void SpriteFrameCache::removeSpriteFrames() {
    for (auto& [name, frame] : frames_) frame->release();
    frames_.clear();
    loadedFiles_.clear();
}

// ---- Sprite ---------------------------------------------------------------------------------

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
    auto* s = new Sprite();
    if (s->initWithFile(file)) return static_cast<Sprite*>(s->autorelease());
    delete s;
    return nullptr;
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    auto* s = new Sprite();
    if (s->initWithFile(file, rect)) return static_cast<Sprite*>(s->autorelease());
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    auto* s = new Sprite();
    if (s->initWithTexture(texture)) return static_cast<Sprite*>(s->autorelease());
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    auto* s = new Sprite();
    if (s->initWithTexture(texture, rect)) return static_cast<Sprite*>(s->autorelease());
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* s = new Sprite();
    if (s->initWithSpriteFrame(frame)) return static_cast<Sprite*>(s->autorelease());
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    return frame ? createWithSpriteFrame(frame) : nullptr;
}

bool Sprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    if (file.empty()) {
        logWarn("engine", "Sprite::create: an empty file name");
        return false;
    }
    return initWithTexture(TextureCache::getInstance()->addImage(file));
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    if (file.empty()) return false;
    return initWithTexture(TextureCache::getInstance()->addImage(file), rect);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) return false;
    Size s = texture->getContentSize();
    return initWithTexture(texture, Rect(0, 0, s.width, s.height));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    init();
    if (!texture) return false;
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    init();
    setSpriteFrame(frame);
    return true;
}

Sprite::~Sprite() {
    if (texture_) texture_->release();
}

void Sprite::setTexture(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    setTexture(texture);
    Size s = texture->getContentSize();
    setTextureRect(Rect(0, 0, s.width, s.height));
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture == texture_) return;
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rectRotated_ = rotated;
    setContentSize(untrimmedSize);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    setTexture(frame->getTexture());
    frameOffset_ = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName)) setSpriteFrame(frame);
}

SpriteFrame* Sprite::getSpriteFrame() const {
    if (!texture_) return nullptr;
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture_, rect_);
    frame->setRotated(rectRotated_);
    frame->setOffset(frameOffset_);
    frame->setOriginalSize(getContentSize());
    return frame;
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == texture_ && frame->getRect() == rect_;
}

void Sprite::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (renderer && texture_) renderer->drawSprite(*this, nodeToWorld);
}

// ---- SpriteBatchNode ------------------------------------------------------------------------

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, size_t capacity) {
    return createWithTexture(TextureCache::getInstance()->addImage(file), capacity);
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, size_t capacity) {
    auto* b = new SpriteBatchNode();
    if (b->initWithTexture(texture, capacity)) return static_cast<SpriteBatchNode*>(b->autorelease());
    delete b;
    return nullptr;
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, size_t capacity) {
    if (!texture) return false;
    texture_ = texture;
    texture_->retain();
    capacity_ = capacity;
    return true;
}

SpriteBatchNode::~SpriteBatchNode() {
    if (texture_) texture_->release();
}

}  // namespace engine

namespace engine {

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    std::string texture = plist;
    auto dot = texture.rfind('.');
    if (dot != std::string::npos) texture = texture.substr(0, dot);
    return addSpriteFramesWithFile(plist, texture + ".png");
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    // Sprite sheets are read by the drawing half of the engine; until then the sheet's picture
    // stands whole under the sheet's name.
    if (loadedFiles_.count(plist)) return true;
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    Size s = texture->getContentSize();
    addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, s.width, s.height)), plist);
    loadedFiles_[plist] = true;
    logWarn("engine", "sprite sheet '%s': frames not read yet", plist.c_str());
    return false;
}

}  // namespace engine
