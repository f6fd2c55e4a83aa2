/*
 * Wraps a bitmap-font label in a widget. A change of font or text goes to the label, fit() then
 * copies the label's size to the widget, and onSizeChanged() centres the label in it.
 */
#include "engine/UITextBMFont.h"

namespace engine::ui {

TextBMFont* TextBMFont::create() { return createAutoreleased<TextBMFont>(); }

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile) {
    TextBMFont* widget = create();
    widget->setFntFile(fntFile);
    widget->setString(text);
    return widget;
}

bool TextBMFont::init() {
    Widget::init();
    // Made without a font, so the setters have a label to work on before setFntFile() is called.
    label_ = Label::createWithBMFont("", "");
    Node::addChild(label_, kRendererZOrder);
    return true;
}

void TextBMFont::setFntFile(const std::string& fntFile) {
    fnt_ = fntFile;
    label_->setBMFontFilePath(fntFile);
    fit();
}

void TextBMFont::setString(const std::string& text) {
    label_->setString(text);
    fit();
}

void TextBMFont::fit() { setContentSize(label_->getContentSize()); }

void TextBMFont::onSizeChanged() {
    const Size& s = getContentSize();
    label_->setPosition(s.width / 2, s.height / 2);
}

}  // namespace engine::ui
