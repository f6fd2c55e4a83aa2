// TzButton: a picture that acts as a button. Pressing it shows a press effect (a fade, a grow,
// a shrink, a darker look, or a second picture when it has one); a press that ends with the
// effect still shown calls the button's target with the button. The button claims the touches
// it is pressed with but does not swallow them, so nodes below it see them too.
//
//   TzButton* ok = TzButton::create("common/button.png");
//   ok->setSelectedType(BUTTON_SEL_SHRINK);
//   ok->setTarget(this, &TeachDialog::onOk);   // void TeachDialog::onOk(TzButton*)
//   dialog->addChild(ok);
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/Event.h"
#include "engine/Sprite.h"

// ---- Types ----------------------------------------------------------------------------------

// The press effect.
enum E_BUTTON_SEL_STYLE {
    BUTTON_SEL_FADE = 1,    // opacity drops to the selected weight
    BUTTON_SEL_GROW = 2,    // grows by up to half its base scale
    BUTTON_SEL_SHRINK = 3,  // shrinks by up to half its base scale
    BUTTON_SEL_DARKEN = 4,  // drawn with the grey look (NodeToGray)
};

class TzButton : public engine::Sprite {
public:
    // ---- Creation (all autoreleased; null when the creation fails) ------------------------

    // A button with no picture yet.
    static TzButton* create();
    // The whole picture of `file`; when `pressedFile` is not empty, pressing shows the whole
    // picture of that file instead of the effect.
    static TzButton* create(const std::string& file, const std::string& pressedFile = "");
    // A rectangle (pixels, y down) of the picture of `file`.
    static TzButton* create(const std::string& file, const engine::Rect& rect);
    static TzButton* createWithTexture(engine::Texture2D* texture);
    static TzButton* createWithTexture(engine::Texture2D* texture, const engine::Rect& rect);
    // `normal` must be given; `pressed` may be null (no pressed picture).
    static TzButton* createWithSpriteFrame(engine::SpriteFrame* normal, engine::SpriteFrame* pressed = nullptr);
    // Frames from the frame cache: null when `normalName` is not there; a `pressedName` that is
    // empty or not there gives no pressed picture.
    static TzButton* createWithSpriteFrameName(const std::string& normalName, const std::string& pressedName = "");

    ~TzButton() override;

    // ---- Target ---------------------------------------------------------------------------

    // Calls `(object->*handler)(button)` on every completed press. The object is not retained:
    // the owner clears the target (setTarget(nullptr, ...)) or outlives the button.
    template <typename T, typename Arg>
    void setTarget(T* object, void (T::*handler)(Arg*)) {
        if (!object || !handler) {
            target_ = nullptr;
            return;
        }
        target_ = [object, handler](TzButton* button) { (object->*handler)(button); };
    }
    bool hasTarget() const { return static_cast<bool>(target_); }

    // ---- Switches -------------------------------------------------------------------------

    // A disabled button shows no press effect and calls nothing; it still hears touches.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool getEnabled() const { return enabled_; }
    // Whether the button listens to touches at all: off removes its listener at once, on
    // registers it again while the button is on the screen.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Kept with the button; changing it registers the listener again (while on the screen).
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }

    // ---- Press effect ---------------------------------------------------------------------

    void setSelectedType(E_BUTTON_SEL_STYLE type) { selectedType_ = type; }
    E_BUTTON_SEL_STYLE getSelectedType() const { return selectedType_; }
    // Strength of the effect, 0 to 255 (100 by default).
    void setSelectedWeight(uint8_t weight) { selectedWeight_ = weight; }
    uint8_t intSelectedWeight() const { return selectedWeight_; }
    // Whether the press effect is shown now.
    bool isPressed() const { return pressed_; }
    // Sets the button's scale and the scale it returns to after a press to (x, y), and every
    // child's scale to (1/x, 1/y) so the children keep their own size.
    void setButtomScale(float x, float y);
    float getBaseScaleX() const { return baseScaleX_; }
    float getBaseScaleY() const { return baseScaleY_; }

    // ---- Attached object ------------------------------------------------------------------

    // Any object the owner attaches; retained while attached (null detaches).
    void setObject1(engine::Ref* object);
    engine::Ref* getObject1() const { return object1_.get(); }

    // ---- Grey look ------------------------------------------------------------------------

    // `gray` true draws `node` and every sprite below it with the grey look; false gives them
    // back their normal look (picture times colour).
    static void NodeToGray(engine::Node* node, bool gray);

    // ---- Lifecycle ------------------------------------------------------------------------

    // Registers the touch listener when touch is enabled.
    void onEnter() override;
    // Removes the touch listener (and a press effect still shown).
    void onExit() override;

    // Shows and removes the press effect (what a press does; public for the owner's own use).
    void _hilight();
    void _restore();

private:
    TzButton() = default;
    bool initButton(engine::SpriteFrame* pressed);
    void registerListener();
    void unregisterListener();
    bool insideButton(const engine::Touch* touch) const;

    E_BUTTON_SEL_STYLE selectedType_ = BUTTON_SEL_FADE;
    uint8_t selectedWeight_ = 100;
    bool enabled_ = true;
    bool touchEnabled_ = true;
    int touchPriority_ = -1;
    float baseScaleX_ = 1, baseScaleY_ = 1;
    engine::RefPtr<engine::SpriteFrame> normalFrame_, pressedFrame_;
    std::function<void(TzButton*)> target_;
    bool pressed_ = false;
    engine::RefPtr<engine::Ref> object1_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;  // while registered
};
