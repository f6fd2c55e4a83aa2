/*
 * Draws rectangles of textures and keeps named rectangles, the sprite frames, in a process-wide
 * cache filled from property-list sheets. A sheet is parsed into a tree of PlistValue, each usable
 * entry of its frames dictionary becomes a SpriteFrame, and a sprite copies the texture,
 * rectangle, rotation, offset and untrimmed size out of such a frame without keeping the frame
 * itself. Sprites, frames and batch nodes retain their texture, and the cache retains its frames.
 */
#include "engine/Sprite.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <unordered_set>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

namespace engine {
namespace {
// Created on first use; being a pointer, it can be deleted by resetForTests, after which the next
// getInstance starts with an empty cache.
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
    // Retained before the old one is released: adding the same frame again under its name would
    // otherwise destroy it if the cache held the last reference.
    frame->retain();
    auto it = frames_.find(name);
    if (it != frames_.end()) it->second->release();
    frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    if (it != frames_.end()) return it->second;
    static std::unordered_set<std::string> reported;
    // insert tells whether the name is new, so each missing name is logged once per process, even
    // after the cache is reset.
    if (reported.insert(name).second) logWarn("engine", "sprite frame '%s' not found in the frame cache", name.c_str());
    return nullptr;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it == frames_.end()) return;
    // The sheet still counts as loaded, so adding its file again does not restore this frame;
    // removeSpriteFrames clears that record.
    it->second->release();
    frames_.erase(it);
}

void SpriteFrameCache::removeSpriteFrames() {
    for (auto& [name, frame] : frames_) frame->release();
    frames_.clear();
    // Forgotten together with the frames, otherwise addSpriteFramesWithFile would return early and
    // leave the cache empty.
    loadedFiles_.clear();
}

// ---- Sprite ---------------------------------------------------------------------------------

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
    auto* s = new Sprite();
    if (s->initWithFile(file)) return static_cast<Sprite*>(s->autorelease());
    // The sprite joins the pool only once it is initialised, so a failed one is deleted directly.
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

// Null detaches the texture, and the same texture again changes nothing. The rectangle stays as it
// was, so a caller showing another picture must follow with setTextureRect.
void Sprite::setTexture(Texture2D* texture) {
    if (texture == texture_) return;
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
    noteDrawChange();
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rectRotated_ = rotated;
    // The node takes the untrimmed size, so a trimmed frame keeps its place in the layout: a 40 by
    // 30 rectangle cut from a 64 by 64 picture still makes a 64 by 64 sprite.
    setContentSize(untrimmedSize);  // notes the change
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    setTexture(frame->getTexture());
    frameOffset_ = frame->getOffset();
    // setTexture notes nothing when the new frame shares the old one's texture, so the offset
    // needs a note of its own.
    noteDrawChange();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName)) setSpriteFrame(frame);
}

SpriteFrame* Sprite::getSpriteFrame() const {
    if (!texture_) return nullptr;
    // Builds a new autoreleased frame on each call, not the one passed to setSpriteFrame; a caller
    // must retain it to keep it beyond the current frame.
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture_, rect_);
    frame->setRotated(rectRotated_);
    frame->setOffset(frameOffset_);
    frame->setOriginalSize(getContentSize());
    return frame;
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    // Compared by content, as getSpriteFrame builds new objects; rotation, offset and untrimmed
    // size are not compared.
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
    // A null texture makes createWithTexture delete the node and return null.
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

// ---- Sprite sheets -------------------------------------------------------------------------
//
// A sheet is a property list: a "frames" dictionary of frame name to a dictionary with
// "frame" ("{{x,y},{w,h}}", the picture's rectangle in the texture, its size as shown),
// "offset" ("{x,y}", from the untrimmed centre, y up), "rotated" (stored turned 90 degrees
// clockwise) and "sourceSize" ("{w,h}", untrimmed), and a "metadata" dictionary whose
// "textureFileName" names the picture, beside the sheet. The older keys ("x", "y", "width",
// "height", "offsetX", "offsetY", "originalWidth", "originalHeight") and the newer ones
// ("textureRect", "spriteOffset", "spriteSourceSize", "textureRotated") are read as well.

namespace engine {
namespace {

// A property-list value: a string, a number, a boolean or a dictionary.
struct PlistValue {
    // Numbers and booleans stay text too and are converted when read, so an integer and a string
    // holding digits are treated alike.
    std::string text;
    bool isDict = false;
    std::map<std::string, PlistValue> dict;

    const PlistValue* find(const char* key) const {
        // On a plain value dict is empty, so asking it for a key gives null just as a missing key
        // does.
        auto it = dict.find(key);
        return it == dict.end() ? nullptr : &it->second;
    }
};

void readPlistValue(const tinyxml2::XMLElement* element, PlistValue& out) {
    const std::string tag = element->Name();
    if (tag == "dict") {
        out.isDict = true;
        // Keys and values are siblings in a dictionary, so a key is held until the next element,
        // its value, arrives. Of two keys in a row the second wins, and a value with no key before
        // it is skipped.
        const char* pendingKey = nullptr;
        for (const auto* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
            if (std::string(child->Name()) == "key") {
                pendingKey = child->GetText() ? child->GetText() : "";
            } else if (pendingKey) {
                // Recurses into nested dictionaries. A repeated key fills the same entry: a later
                // text replaces the earlier one, and dictionaries merge.
                readPlistValue(child, out.dict[pendingKey]);
                pendingKey = nullptr;
            }
        }
    } else if (tag == "true" || tag == "false") {
        out.text = tag;
    } else if (element->GetText()) {
        out.text = element->GetText();
    }
}

// Every number in a text such as "{{1,2},{3,4}}", in order.
std::vector<float> numbersIn(const std::string& text) {
    std::vector<float> out;
    const char* p = text.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            // strtof takes sign, fraction and exponent and leaves end just past the number, so
            // "{-3.5,8}" gives -3.5 and 8.
            float v = std::strtof(p, &end);
            // A lone sign or dot is no number; without this step the loop would stay on it
            // forever.
            if (end == p) {
                ++p;
                continue;
            }
            out.push_back(v);
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

float numberOf(const PlistValue& dict, const char* key) {
    const PlistValue* v = dict.find(key);
    // A missing key and a text that is no number both give 0, so callers cannot tell them from a
    // written 0.
    return v ? std::strtof(v->text.c_str(), nullptr) : 0.0f;
}

bool boolOf(const PlistValue& dict, const char* key) {
    const PlistValue* v = dict.find(key);
    // The true element is stored as "true", and a flag written as the number 1 counts too; any
    // other text is false.
    return v && (v->text == "true" || v->text == "1");
}

std::vector<float> numbersOf(const PlistValue& dict, const char* key) {
    const PlistValue* v = dict.find(key);
    return v ? numbersIn(v->text) : std::vector<float>{};
}

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    // Keeps the slash so that a file name can be appended: "ui/gems.plist" gives "ui/", and
    // "gems.plist" gives an empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Reads `plist` into a dictionary; false (logged) when it cannot.
bool readPlist(const std::string& plist, PlistValue& root) {
    std::string text = FileUtils::getInstance()->getStringFromFile(plist);
    if (text.empty()) {
        logWarn("engine", "sprite sheet '%s' not found or empty", plist.c_str());
        return false;
    }
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        logWarn("engine", "sprite sheet '%s' is not a property list: %s", plist.c_str(), doc.ErrorStr());
        return false;
    }
    const tinyxml2::XMLElement* top = doc.FirstChildElement("plist");
    const tinyxml2::XMLElement* dict = top ? top->FirstChildElement("dict") : doc.FirstChildElement("dict");
    if (!dict) {
        logWarn("engine", "sprite sheet '%s' has no top dictionary", plist.c_str());
        return false;
    }
    readPlistValue(dict, root);
    return true;
}

// One frame of a sheet from its dictionary; null (logged) when the entry cannot be read.
SpriteFrame* frameFromEntry(Texture2D* texture, const std::string& plist, const std::string& name,
                            const PlistValue& entry) {
    Rect rect;
    Vec2 offset;
    Size source;
    bool rotated = false;
    if (entry.find("frame") || entry.find("textureRect")) {
        // Each key is chosen separately, so one entry may mix the two sets of names; the first
        // name wins when both are present.
        std::vector<float> r = numbersOf(entry, entry.find("frame") ? "frame" : "textureRect");
        std::vector<float> o = numbersOf(entry, entry.find("offset") ? "offset" : "spriteOffset");
        std::vector<float> s = numbersOf(entry, entry.find("sourceSize") ? "sourceSize" : "spriteSourceSize");
        // A rectangle needs exactly four numbers, while an offset without two keeps its default
        // and a source size without two falls back to the rectangle's.
        if (r.size() != 4) {
            logWarn("engine", "sprite sheet '%s': frame '%s' has no rectangle", plist.c_str(), name.c_str());
            return nullptr;
        }
        rect = Rect(r[0], r[1], r[2], r[3]);
        if (o.size() == 2) offset = Vec2(o[0], o[1]);
        source = s.size() == 2 ? Size(s[0], s[1]) : rect.size;
        rotated = boolOf(entry, entry.find("rotated") ? "rotated" : "textureRotated");
    } else if (entry.find("width")) {
        rect = Rect(numberOf(entry, "x"), numberOf(entry, "y"), numberOf(entry, "width"), numberOf(entry, "height"));
        offset = Vec2(numberOf(entry, "offsetX"), numberOf(entry, "offsetY"));
        source = Size(std::fabs(numberOf(entry, "originalWidth")), std::fabs(numberOf(entry, "originalHeight")));
        // Missing originals read as 0, and the frame is then taken as untrimmed.
        if (source.width <= 0 || source.height <= 0) source = rect.size;
    } else {
        logWarn("engine", "sprite sheet '%s': frame '%s' is not a frame dictionary", plist.c_str(), name.c_str());
        return nullptr;
    }
    // Covers both layouts; in the older one a missing height has been read as 0.
    if (rect.size.width <= 0 || rect.size.height <= 0) {
        logWarn("engine", "sprite sheet '%s': frame '%s' is empty", plist.c_str(), name.c_str());
        return nullptr;
    }
    // Autoreleased, so it lives past the current frame only because addSpriteFrame retains it.
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, rect);
    frame->setRotated(rotated);
    frame->setOffset(offset);
    frame->setOriginalSize(source);
    return frame;
}

}  // namespace

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    if (loadedFiles_.count(plist)) return true;
    PlistValue root;
    if (!readPlist(plist, root)) return false;
    std::string texture;
    if (const PlistValue* meta = root.find("metadata"))
        if (const PlistValue* name = meta->find("textureFileName")) texture = name->text;
    if (texture.empty()) {
        // Without a texture name the picture is looked for beside the sheet under the same name:
        // "ui/gems.plist" gives "ui/gems.png".
        texture = plist;
        auto dot = texture.rfind('.');
        if (dot != std::string::npos) texture = texture.substr(0, dot);
        texture += ".png";
    } else if (texture[0] != '/') {
        // A relative name is resolved from the sheet's folder, so "stones.png" named in
        // "ui/gems.plist" becomes "ui/stones.png"; a name starting with a slash is used as it is.
        texture = folderOf(plist) + texture;
    }
    return addSpriteFramesWithFile(plist, texture);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    // The record is kept by sheet name alone, so a sheet already loaded is not read again for
    // another texture file.
    if (loadedFiles_.count(plist)) return true;
    PlistValue root;
    if (!readPlist(plist, root)) return false;
    const PlistValue* frames = root.find("frames");
    if (!frames || !frames->isDict) {
        logWarn("engine", "sprite sheet '%s' has no \"frames\" dictionary", plist.c_str());
        return false;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    size_t added = 0;
    for (const auto& [name, entry] : frames->dict) {
        // Unusable entries are skipped one by one, so the sheet still loads with the frames that
        // could be read. A name already in the cache is taken over by this sheet.
        if (!entry.isDict) continue;
        if (SpriteFrame* frame = frameFromEntry(texture, plist, name, entry)) {
            addSpriteFrame(frame, name);
            ++added;
        }
    }
    // Set only after a successful read, so a sheet that failed can be tried again.
    loadedFiles_[plist] = true;
    logDebug("engine", "sprite sheet '%s': %zu frames of '%s'", plist.c_str(), added, textureFile.c_str());
    return true;
}

}  // namespace engine
