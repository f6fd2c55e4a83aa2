// Text: a widget that shows a TrueType label. Its size follows the text unless a text area is
// set, in which the text wraps and is aligned.
//
//   auto* name = ui::Text::create("Tivra", "arial", 24);
//   name->setString(version);
#pragma once

#include "engine/Label.h"
#include "engine/UIWidget.h"

namespace engine::ui {

class Text : public Widget {
public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return label_->getString(); }
    // Older names of the same.
    void setText(const std::string& text) { setString(text); }
    const std::string& getStringValue() const { return getString(); }
    int getStringLength() const { return label_->getStringLength(); }

    // A font file (".ttf", ".ttc", ".otf") or a system font name.
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return label_->getSystemFontName(); }
    void setFontSize(float size);
    float getFontSize() const { return label_->getSystemFontSize(); }
    void setTextColor(const Color4B& color) { label_->setTextColor(color); }
    const Color4B& getTextColor() const { return label_->getTextColor(); }
    void enableOutline(const Color4B& color, int size = 1);
    // A fixed box the text wraps in; a zero size fits the text.
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const { return label_->getDimensions(); }
    void setTextHorizontalAlignment(TextHAlignment h);
    void setTextVerticalAlignment(TextVAlignment v);
    Label* getVirtualRenderer() const { return label_; }

protected:
    void onSizeChanged() override;
    void updateLook() override {}

private:
    void fit();
    Label* label_ = nullptr;  // child
};

}  // namespace engine::ui
