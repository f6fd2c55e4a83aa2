/*
 * Shows a tick box from five pictures: three backgrounds, of which one is visible, and two crosses
 * above them, of which at most one is. releaseUpEvent flips the selection, runs the base class
 * handling and then calls the listener. updateLook derives visibility and greyness from selected_
 * and the widget's enabled, highlighted and bright states. The pictures are centred in the content
 * size but, unlike a button's, are not given it as draw size.
 */
#include "engine/UICheckBox.h"

namespace engine::ui {

CheckBox* CheckBox::create() { return createAutoreleased<CheckBox>(); }

CheckBox* CheckBox::create(const std::string& background, const std::string& cross, TextureResType type) {
    return create(background, "", cross, "", "", type);
}

CheckBox* CheckBox::create(const std::string& background, const std::string& backgroundSelected,
                           const std::string& cross, const std::string& backgroundDisabled,
                           const std::string& crossDisabled, TextureResType type) {
    CheckBox* box = create();
    box->loadTextures(background, backgroundSelected, cross, backgroundDisabled, crossDisabled, type);
    return box;
}

bool CheckBox::init() {
    Widget::init();
    background_ = Picture::create();
    backgroundSelected_ = Picture::create();
    backgroundDisabled_ = Picture::create();
    cross_ = Picture::create();
    crossDisabled_ = Picture::create();
    for (Picture* p : {background_, backgroundSelected_, backgroundDisabled_}) Node::addChild(p, kRendererZOrder);
    // One z step higher, so that a cross covers whichever background is visible.
    for (Picture* p : {cross_, crossDisabled_}) Node::addChild(p, kRendererZOrder + 1);
    setTouchEnabled(true);
    updateLook();
    return true;
}

void CheckBox::loadTextures(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureResType type) {
    // The background goes before the cross, because the cross loader sets the content size when
    // there is no background picture yet.
    loadTextureBackGround(background, type);
    loadTextureBackGroundSelected(backgroundSelected, type);
    loadTextureFrontCross(cross, type);
    loadTextureBackGroundDisabled(backgroundDisabled, type);
    loadTextureFrontCrossDisabled(crossDisabled, type);
}

void CheckBox::loadTextureBackGround(const std::string& file, TextureResType type) {
    background_->load(file, type);
    setContentSize(background_->getPictureSize());
    updateLook();
}

void CheckBox::loadTextureBackGroundSelected(const std::string& file, TextureResType type) {
    backgroundSelected_->load(file, type);
    onSizeChanged();
}

void CheckBox::loadTextureFrontCross(const std::string& file, TextureResType type) {
    cross_->load(file, type);
    // A box with only a cross takes its size from the cross; a background loaded later replaces
    // that size with its own.
    if (!background_->hasPicture()) setContentSize(cross_->getPictureSize());
    onSizeChanged();
}

void CheckBox::loadTextureBackGroundDisabled(const std::string& file, TextureResType type) {
    backgroundDisabled_->load(file, type);
    onSizeChanged();
}

void CheckBox::loadTextureFrontCrossDisabled(const std::string& file, TextureResType type) {
    crossDisabled_->load(file, type);
    onSizeChanged();
}

void CheckBox::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    updateLook();
}

void CheckBox::releaseUpEvent() {
    // The base handler or the listener may drop the last outside reference to this box. This one
    // keeps the members valid until the function returns.
    RefPtr<CheckBox> keep(this);
    // Toggled before the base class runs, so that code called from there already sees the new
    // selection.
    setSelected(!selected_);
    Widget::releaseUpEvent();
    if (eventCallback_) {
        // Called through a copy, since the listener may call addEventListener and replace the
        // stored function while it is running.
        auto cb = eventCallback_;
        cb(this, selected_ ? CheckBoxEventType::SELECTED : CheckBoxEventType::UNSELECTED);
    }
}

void CheckBox::onSizeChanged() {
    const Size& s = getContentSize();
    for (Picture* p : {background_, backgroundSelected_, backgroundDisabled_, cross_, crossDisabled_}) {
        if (!p) continue;
        p->setPosition(s.width / 2, s.height / 2);
    }
}

void CheckBox::updateLook() {
    // init creates this picture last, so once it is set the other four exist too.
    if (!crossDisabled_) return;  // during construction
    bool enabled = isEnabled();
    bool pressed = isHighlighted();
    bool grey = !isBright();
    // Background: disabled, pressed (the selected background doubles as the pressed look), normal.
    bool useDisabledBg = !enabled && backgroundDisabled_->hasPicture();
    // Requires the enabled state, so this and useDisabledBg are never both true and exactly one
    // background is visible.
    bool usePressedBg = enabled && pressed && backgroundSelected_->hasPicture();
    background_->setVisible(!useDisabledBg && !usePressedBg);
    backgroundSelected_->setVisible(usePressedBg);
    backgroundDisabled_->setVisible(useDisabledBg);
    // The normal background turns grey when it stands in for a missing disabled one.
    background_->setGray(grey || (!enabled && !useDisabledBg));
    // Chosen separately from the background: with a disabled background but no disabled cross, a
    // selected box shows the normal cross in grey over the disabled background.
    bool useDisabledCross = !enabled && crossDisabled_->hasPicture();
    cross_->setVisible(selected_ && !useDisabledCross);
    crossDisabled_->setVisible(selected_ && useDisabledCross);
    cross_->setGray(grey || (!enabled && !useDisabledCross));
}

}  // namespace engine::ui
