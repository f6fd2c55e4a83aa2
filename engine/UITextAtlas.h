// TextAtlas: a widget that shows digits (or other characters) cut from a character-map
// picture: cells of itemWidth by itemHeight, left to right then top to bottom, the first cell
// being `startChar`. Characters outside the map show nothing but still take a cell's width.
//
//   auto* cost = ui::TextAtlas::create("30", "GUI/fonts/cost_digits.png", 22, 30, "0");
#pragma once

#include <vector>

#include "engine/Sprite.h"
#include "engine/UIWidget.h"

namespace engine::ui {

class TextAtlas : public Widget {
public:
    static TextAtlas* create();
    static TextAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                             const std::string& startChar);
    bool init() override;

    void setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startChar);
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Older names of the same.
    void setStringValue(const std::string& text) { setString(text); }
    const std::string& getStringValue() const { return text_; }
    // The sprite of the character at `index`, or null (tests).
    Sprite* getLetter(size_t index) const { return index < letters_.size() ? letters_[index] : nullptr; }

protected:
    void updateLook() override;

private:
    void relayout();
    std::string text_, file_;
    int itemWidth_ = 0, itemHeight_ = 0;
    uint32_t startChar_ = '0';
    Node* holder_ = nullptr;            // child holding the letters
    std::vector<Sprite*> letters_;      // children of holder_, null for characters off the map
};

}  // namespace engine::ui
