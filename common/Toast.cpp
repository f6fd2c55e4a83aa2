#include "common/Toast.h"

#include "engine/Action.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace common {

namespace {
constexpr int kToastZOrder = 1000;
constexpr float kFontSize = 20.0f;
constexpr float kPadding = 20.0f;

// The size of `text` in the toast's font: about half the font size per Latin character and
// the full size per wide (CJK) character, one line high.
engine::Size textSize(const std::string& text) {
    float width = 0;
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        width += length >= 3 ? kFontSize : kFontSize * 0.55f;
        i += static_cast<size_t>(length);
    }
    return {width, kFontSize * 1.2f};
}
}  // namespace

Toast* Toast::makeText(engine::Node* scene, const std::string& text, int durationKind) {
    if (scene == nullptr) {
        engine::logWarn("common", "toast \"%s\" not shown: there is no scene to show it on", text.c_str());
        return nullptr;
    }
    Toast* toast = new Toast();
    toast->initWithText(text, durationKind);
    toast->autorelease();
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    toast->setPosition({win.width / 2, 0});
    scene->addChild(toast, kToastZOrder);
    return toast;
}

bool Toast::initWithText(const std::string& text, int durationKind) {
    text_ = text;
    displayTime_ = durationKind == 1 ? 2.5f : 1.5f;
    setName("Toast");
    setVisible(false);
    setAnchorPoint({0.5f, 0.5f});

    // The body: the button picture stretched 20 points wider and taller than the text.
    const engine::Size textBox = textSize(text);
    const engine::Size body{textBox.width + kPadding, textBox.height + kPadding};
    setContentSize(body);
    engine::Sprite* background = engine::Sprite::create("common/button.png");
    if (background != nullptr) {
        const engine::Size picture = background->getContentSize();
        if (picture.width > 0 && picture.height > 0) {
            background->setScaleX(body.width / picture.width);
            background->setScaleY(body.height / picture.height);
        }
        background->setPosition({body.width / 2, body.height / 2});
        addChild(background, 0, "Background");
    }
    return true;
}

void Toast::show() {
    setVisible(true);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    auto* rise = engine::EaseIn::create(engine::MoveTo::create(kRiseSeconds, {win.width / 2, win.height / 2}), 2.0f);
    runAction(engine::Sequence::create({rise, engine::DelayTime::create(displayTime_),
                                        engine::FadeOut::create(kFadeSeconds), engine::RemoveSelf::create()}));
}

}  // namespace common
