// Picture: the node a widget shows one of its pictures with: a file or a sprite frame, drawn at
// a given size, either stretched or as a nine-slice (corners kept, edges and middle stretched).
// Built of sprites, so it needs nothing of the renderer beyond drawing sprites.
#pragma once

#include <string>
#include <vector>

#include "engine/Sprite.h"
#include "engine/UIWidget.h"

namespace engine::ui {

class Picture : public Node {
public:
    static Picture* create();
    bool init() override;
    ~Picture() override;

    // Shows `file` (a file name, or a frame name for PLIST); "" shows nothing. False, and the
    // placeholder or nothing, when it cannot be found.
    bool load(const std::string& file, TextureResType type = TextureResType::LOCAL);
    bool hasPicture() const { return sprite_ != nullptr && !file_.empty(); }
    const std::string& getFile() const { return file_; }
    // The picture's own size.
    Size getPictureSize() const { return pictureSize_; }
    // The size it is drawn at (its content size); the picture size until set.
    void setDrawSize(const Size& size);
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return scale9_; }
    // The stretchable middle, in picture pixels from the top left; empty means the middle third.
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return capInsets_; }
    // Drawn through the grey shader.
    void setGray(bool gray);
    bool isGray() const { return gray_; }
    // The sprite showing the picture (the top-left slice with nine-slicing), or null.
    Sprite* getSprite() const { return sprite_; }

private:
    void relayout();

    std::string file_;
    TextureResType type_ = TextureResType::LOCAL;
    Sprite* sprite_ = nullptr;       // child
    std::vector<Sprite*> slices_;    // children, the nine slices (sprite_ is the first)
    SpriteFrame* frame_ = nullptr;   // retained: what the picture shows
    Size pictureSize_;
    bool scale9_ = false;
    Rect capInsets_;
    bool gray_ = false;
    bool sizeSet_ = false;
};

}  // namespace engine::ui
