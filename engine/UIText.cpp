/*
 * Wraps a Label in a widget and keeps the two sizes in step. Changes to the text, font, outline or
 * text area go to the label first and then through fit(), which takes over the label's new size,
 * while onSizeChanged() keeps the label centred. init() has to run before the setters, since it
 * makes the label they work on.
 */
#include "engine/UIText.h"

namespace engine::ui {

Text* Text::create() { return createAutoreleased<Text>(); }

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    Text* widget = create();
    // Set on the label directly, so the widget is first fitted with the font and text both in
    // place.
    widget->label_->setSystemFontSize(fontSize);
    widget->label_->setSystemFontName(fontName);
    widget->setString(text);
    widget->fit();
    return widget;
}

bool Text::init() {
    Widget::init();
    label_ = Label::createWithSystemFont("", "arial", 20);
    Node::addChild(label_, kRendererZOrder);
    return true;
}

void Text::setString(const std::string& text) {
    label_->setString(text);
    fit();
}

void Text::setFontName(const std::string& name) {
    label_->setSystemFontName(name);
    fit();
}

void Text::setFontSize(float size) {
    label_->setSystemFontSize(size);
    fit();
}

void Text::enableOutline(const Color4B& color, int size) {
    label_->enableOutline(color, size);
    fit();
}

void Text::setTextAreaSize(const Size& size) {
    label_->setDimensions(size.width, size.height);
    fit();
}

void Text::setTextHorizontalAlignment(TextHAlignment h) { label_->setHorizontalAlignment(h); }
void Text::setTextVerticalAlignment(TextVAlignment v) { label_->setVerticalAlignment(v); }

void Text::fit() { setContentSize(label_->getContentSize()); }

void Text::onSizeChanged() {
    const Size& s = getContentSize();
    label_->setPosition(s.width / 2, s.height / 2);
}

}  // namespace engine::ui
