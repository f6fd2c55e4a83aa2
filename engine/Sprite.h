// Sprite, SpriteFrame, SpriteFrameCache, SpriteBatchNode: pictures on the screen.
//
// A sprite shows a rectangle of a texture (the whole picture by default) with its content size
// equal to the rectangle, anchored at its centre. A sprite frame names a rectangle of a texture;
// the frame cache holds frames by name (from sprite-sheet files or added by hand). A sprite
// batch is a node whose sprite children share one texture; the renderer draws them in one call.
//
//   auto* candy = Sprite::create("images/candy/candy_2.png");
//   auto* star  = Sprite::createWithSpriteFrameName("lever_star.png");
#pragma once

#include <string>
#include <unordered_map>

#include "engine/Node.h"
#include "engine/Texture2D.h"

namespace engine {

// ---- Types ----------------------------------------------------------------------------------

enum class BlendMode { Normal, Additive };

class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(const std::string& file, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    bool init(Texture2D* texture, const Rect& rect);
    ~SpriteFrame() override;

    Texture2D* getTexture() const { return texture_; }
    // The rectangle in the texture, in pixels (y down from the top, as in the picture file).
    const Rect& getRect() const { return rect_; }
    // Stored turned 90 degrees clockwise in the sheet.
    bool isRotated() const { return rotated_; }
    void setRotated(bool rotated) { rotated_ = rotated; }
    // Offset of the trimmed picture from the untrimmed centre, and the untrimmed size.
    const Vec2& getOffset() const { return offset_; }
    void setOffset(const Vec2& offset) { offset_ = offset; }
    const Size& getOriginalSize() const { return originalSize_; }
    void setOriginalSize(const Size& size) { originalSize_ = size; }

private:
    Texture2D* texture_ = nullptr;  // retained
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void resetForTests();
    ~SpriteFrameCache();

    // Loads every frame of a sprite-sheet file (its texture is the file with ".png" for
    // ".plist" unless the sheet names another). False and a log line when it cannot.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // The frame of that name, or null (logged once).
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();

private:
    std::unordered_map<std::string, SpriteFrame*> frames_;  // retained
    std::unordered_map<std::string, bool> loadedFiles_;
};

// ---- Sprites --------------------------------------------------------------------------------

class Sprite : public Node {
public:
    static Sprite* create();
    // The whole picture in `file`; a placeholder when it cannot be found (never null for a
    // non-empty name).
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Null when the frame is not in the cache.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithFile(const std::string& file, const Rect& rect);
    bool initWithTexture(Texture2D* texture);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    bool initWithSpriteFrame(SpriteFrame* frame);
    ~Sprite() override;

    // Shows another picture: the whole of it, with the content size following.
    void setTexture(const std::string& file);
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_; }
    // The rectangle of the texture shown, in pixels; the content size follows it.
    virtual void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rectRotated_; }
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    // A new frame of what the sprite shows, autoreleased.
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    bool isFlippedX() const { return flippedX_; }
    void setFlippedX(bool flipped) { flippedX_ = flipped; noteDrawChange(); }
    bool isFlippedY() const { return flippedY_; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; noteDrawChange(); }
    BlendMode getBlendMode() const { return blend_; }
    void setBlendMode(BlendMode mode) { blend_ = mode; noteDrawChange(); }
    // Drawn through the grey shader (a disabled button's look).
    bool isGray() const { return gray_; }
    void setGray(bool gray) { gray_ = gray; noteDrawChange(); }
    // Offset of the picture inside the content size (trimmed sprite-sheet frames).
    const Vec2& getUnflippedOffset() const { return frameOffset_; }

    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

private:
    Texture2D* texture_ = nullptr;  // retained
    Rect rect_;
    bool rectRotated_ = false;
    Vec2 frameOffset_;
    bool flippedX_ = false, flippedY_ = false;
    BlendMode blend_ = BlendMode::Normal;
    bool gray_ = false;
};

// A node whose sprite children share one texture.
class SpriteBatchNode : public Node {
public:
    static SpriteBatchNode* create(const std::string& file, size_t capacity = 29);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, size_t capacity = 29);
    bool initWithTexture(Texture2D* texture, size_t capacity);
    ~SpriteBatchNode() override;
    Texture2D* getTexture() const { return texture_; }
    size_t getCapacity() const { return capacity_; }

private:
    Texture2D* texture_ = nullptr;  // retained
    size_t capacity_ = 0;
};

}  // namespace engine
