/*
 * Builds a button from three stacked pictures, of which updateLook shows one at a time, and a
 * title label one z step above them. init creates the pictures, and the loaders use them without a
 * check, so it must have run first. Each load then lays the pictures out again through fitToNormal
 * or onSizeChanged. The look is worked out afresh from the widget's state on each updateLook call,
 * so nothing has to be undone when a press ends.
 */
#include "engine/UIButton.h"

namespace engine::ui {

Button* Button::create() { return createAutoreleased<Button>(); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    Button* button = create();
    button->loadTextures(normal, pressed, disabled, type);
    return button;
}

bool Button::init() {
    Widget::init();
    normal_ = Picture::create();
    pressed_ = Picture::create();
    disabled_ = Picture::create();
    Node::addChild(normal_, kRendererZOrder);
    Node::addChild(pressed_, kRendererZOrder);
    Node::addChild(disabled_, kRendererZOrder);
    setTouchEnabled(true);
    updateLook();
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& file, TextureResType type) {
    normal_->load(file, type);
    fitToNormal();
}

void Button::loadTexturePressed(const std::string& file, TextureResType type) {
    pressed_->load(file, type);
    // Only the normal picture can set the button's size; this one is drawn at the size the button
    // already has.
    onSizeChanged();
}

void Button::loadTextureDisabled(const std::string& file, TextureResType type) {
    disabled_->load(file, type);
    onSizeChanged();
}

void Button::setScale9Enabled(bool enabled) {
    for (Picture* p : {normal_, pressed_, disabled_}) p->setScale9Enabled(enabled);
    // Otherwise the next normal picture would replace the size set by hand. Switching nine-slice
    // off does not restore the flag; ignoreContentAdaptWithSize(true) does.
    if (enabled) adaptToPicture_ = false;
}

void Button::setCapInsets(const Rect& insets) {
    for (Picture* p : {normal_, pressed_, disabled_}) p->setCapInsets(insets);
}

void Button::ignoreContentAdaptWithSize(bool ignore) {
    adaptToPicture_ = ignore;
    if (ignore) fitToNormal();
}

void Button::fitToNormal() {
    if (adaptToPicture_)
        setContentSize(normal_->getPictureSize());
    else
        onSizeChanged();
}

void Button::onSizeChanged() {
    const Size& s = getContentSize();
    for (Picture* p : {normal_, pressed_, disabled_}) {
        p->setDrawSize(s);
        p->setPosition(s.width / 2, s.height / 2);
    }
    if (title_) title_->setPosition(s.width / 2, s.height / 2);
}

// Reads back the visibility that updateLook last set, not the widget's current state.
int Button::getShownPicture() const {
    if (pressed_->isVisible()) return 1;
    if (disabled_->isVisible()) return 2;
    return 0;
}

void Button::updateLook() {
    // Testing one pointer is enough, as init creates all three pictures before it adds any of
    // them.
    if (!normal_) return;  // during construction
    int shown = 0;
    bool grey = false;
    float zoom = 1;
    // Disabled is tested first, so it wins over a highlight.
    if (!isEnabled()) {
        if (disabled_->hasPicture())
            shown = 2;
        else
            grey = true;
    } else if (isHighlighted()) {
        if (pressed_->hasPicture())
            shown = 1;
        else if (pressedAction_)
            zoom = 1 + zoomScale_;
    }
    // Applies on top of any choice above: a dimmed, disabled button with a disabled picture shows
    // that picture in grey.
    if (!isBright()) grey = true;
    normal_->setVisible(shown == 0);
    pressed_->setVisible(shown == 1);
    disabled_->setVisible(shown == 2);
    // Zoom differs from 1 only while the normal picture is shown. Setting it on every call also
    // brings the picture back to 1 after a press.
    normal_->setScale(zoom);
    for (Picture* p : {normal_, pressed_, disabled_}) p->setGray(grey);
    if (title_) title_->setScale(zoom);
}

void Button::setTitleText(const std::string& text) { getTitleRenderer()->setString(text); }

// Reads the pointer directly, so that asking for the text does not create a label.
std::string Button::getTitleText() const { return title_ ? title_->getString() : std::string(); }

void Button::setTitleColor(const Color3B& color) { getTitleRenderer()->setColor(color); }

void Button::setTitleFontSize(float size) {
    titleSize_ = size;
    getTitleRenderer()->setSystemFontSize(size);
}

void Button::setTitleFontName(const std::string& name) {
    titleFont_ = name;
    Label* title = getTitleRenderer();
    // The length test keeps the subtraction from wrapping on short names and requires something
    // before the extension. The match is case-sensitive.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".fnt") == 0)
        title->setBMFontFilePath(name);
    else
        title->setSystemFontName(name);  // a font file or a system font name
}

Label* Button::getTitleRenderer() {
    if (!title_) {
        title_ = Label::createWithSystemFont("", titleFont_, titleSize_);
        const Size& s = getContentSize();
        // Any earlier onSizeChanged skipped the missing title, so a new label has to be centred
        // here.
        title_->setPosition(s.width / 2, s.height / 2);
        Node::addChild(title_, kRendererZOrder + 1);
    }
    return title_;
}

}  // namespace engine::ui
