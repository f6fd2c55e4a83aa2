#include "common/Toast.h"

#include "engine/Action.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/UIPicture.h"

namespace common {

namespace {
constexpr int kToastZOrder = 1000;
constexpr float kFontSize = 20.0f;
constexpr float kPadding = 20.0f;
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
    setCascadeOpacityEnabled(true);  // the fade-out takes the text and its background with it

    // The body: the text in "arial" at size 20 (the system font stands in where there is no
    // such file) on a nine-slice of the button picture, 20 points wider and taller than the text.
    engine::Label* label = engine::Label::createWithSystemFont(text, "arial", kFontSize);
    const engine::Size textBox = label->getContentSize();
    const engine::Size body{textBox.width + kPadding, textBox.height + kPadding};
    setContentSize(body);
    auto* background = engine::ui::Picture::create();
    background->load("common/button.png");
    background->setScale9Enabled(true);
    background->setDrawSize(body);
    background->setAnchorPoint({0.5f, 0.5f});
    background->setPosition({body.width / 2, body.height / 2});
    addChild(background, 0, "Background");
    label->setPosition({body.width / 2, body.height / 2});
    addChild(label, 1, "Text");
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
