/*
 * Draws text as one sprite per character, each cut from a grid picture. setProperty() and
 * setString() store their input and call relayout(), which rebuilds the letters; updateLook() only
 * switches the existing ones between grey and normal. letters_ holds plain pointers to the
 * children of holder_, so both are emptied together.
 */
#include "engine/UITextAtlas.h"

#include "engine/Label.h"

namespace engine::ui {

TextAtlas* TextAtlas::create() { return createAutoreleased<TextAtlas>(); }

TextAtlas* TextAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                             const std::string& startChar) {
    TextAtlas* widget = create();
    widget->setProperty(text, charMapFile, itemWidth, itemHeight, startChar);
    return widget;
}

bool TextAtlas::init() {
    Widget::init();
    holder_ = Node::create();
    holder_->setCascadeColorEnabled(true);
    holder_->setCascadeOpacityEnabled(true);
    Node::addChild(holder_, kRendererZOrder);
    return true;
}

void TextAtlas::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                            const std::string& startChar) {
    text_ = text;
    file_ = charMapFile;
    itemWidth_ = itemWidth;
    itemHeight_ = itemHeight;
    std::u32string start = utf8ToUtf32(startChar);
    // Only the first character counts, and an empty string starts the map at '0'.
    startChar_ = start.empty() ? '0' : start[0];
    relayout();
}

void TextAtlas::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void TextAtlas::relayout() {
    holder_->removeAllChildren();
    letters_.clear();
    std::u32string chars = utf8ToUtf32(text_);
    // Without a cell size the grid cannot be divided up, so the widget shrinks to nothing.
    if (file_.empty() || itemWidth_ <= 0 || itemHeight_ <= 0) {
        setContentSize(Size());
        return;
    }
    Texture2D* map = TextureCache::getInstance()->addImage(file_);
    int columns = std::max(1, map->getPixelsWide() / itemWidth_);
    int rows = std::max(1, map->getPixelsHigh() / itemHeight_);
    for (size_t i = 0; i < chars.size(); ++i) {
        // Signed, so that characters before startChar_ come out negative instead of wrapping to a
        // large cell. From '0' with 5 columns, '7' is cell 7: the third column of the second row.
        long cell = static_cast<long>(chars[i]) - static_cast<long>(startChar_);
        Sprite* s = nullptr;
        if (cell >= 0 && cell < static_cast<long>(columns) * rows) {
            Rect rect(static_cast<float>((cell % columns) * itemWidth_), static_cast<float>((cell / columns) * itemHeight_),
                      static_cast<float>(itemWidth_), static_cast<float>(itemHeight_));
            s = Sprite::createWithTexture(map, rect);
            s->setAnchorPoint({0, 0});
            s->setPosition(static_cast<float>(i * itemWidth_), 0);
            s->setGray(!isBright());
            holder_->addChild(s);
        }
        // Null entries keep each index in letters_ equal to the character's place in the text.
        letters_.push_back(s);
    }
    setContentSize(Size(static_cast<float>(chars.size() * itemWidth_), static_cast<float>(itemHeight_)));
}

void TextAtlas::updateLook() {
    for (Sprite* s : letters_)
        if (s) s->setGray(!isBright());
}

}  // namespace engine::ui
