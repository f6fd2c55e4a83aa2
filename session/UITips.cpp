/*
 * Loads popup layouts through a chain of fallbacks and builds the scale animations that popups and
 * buttons run. Loading tries the file, then the caller's JSON, then settles for an empty panel of
 * window size; files that failed are remembered. The open, close and pulse animations read the
 * reduced motion setting when they are built, so a later change does not alter one already
 * running.
 */
#include "session/UITips.h"

#include <set>

#include "common/ComfortSettings.h"
#include "common/SoundPlayer.h"
#include "engine/Action.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UILayout.h"
#include "engine/UILayoutReader.h"

using namespace engine;

namespace {

std::set<std::string>& failedLayouts() {
    static std::set<std::string> names;
    return names;
}

}  // namespace

ui::Layout* UITips::loadLayout(const std::string& file, const char* fallback) {
    if (!failedLayouts().count(file)) {
        if (ui::Layout* root = ui::UILayoutReader::widgetFromJsonFile(file)) return root;
        failedLayouts().insert(file);
        logError("session", "the layout %s cannot be read: a plain stand-in is shown in its place", file.c_str());
    }
    if (fallback) {
        if (ui::Layout* root = ui::UILayoutReader::widgetFromJsonString(fallback, file + " (stand-in)")) return root;
    }
    ui::Layout* empty = ui::Layout::create();
    empty->setContentSize(Director::getInstance()->getWinSize());
    return empty;
}

void UITips::resetForTests() { failedLayouts().clear(); }

FiniteTimeAction* UITips::getOpenAction(float scale) {
    // With reduced motion the popup grows to its size without overshooting and settling.
    if (ComfortSettings::get().reducedMotion()) return ScaleTo::create(0.15f, scale);
    // For a scale of 2 the three targets are 2.2, 1.96 and 2.
    return Sequence::create({ScaleTo::create(0.2f, 1.1f * scale), ScaleTo::create(0.17f, 0.98f * scale), ScaleTo::create(0.16f, scale)});
}

FiniteTimeAction* UITips::getDelayOpenAction() {
    return Sequence::create({DelayTime::create(0.13f), getOpenAction()});
}

FiniteTimeAction* UITips::getCloseAction() {
    if (ComfortSettings::get().reducedMotion()) return ScaleTo::create(0.2f, 0.5f);
    return Sequence::create({ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.17f, 0.5f)});
}

void UITips::widgetRunOpenAction(Node* layout) {
    if (!layout) return;
    const Size win = Director::getInstance()->getWinSize();
    // The position has to refer to the anchor in the middle; otherwise the window's centre could
    // be given to the panel's corner.
    layout->setIgnoreAnchorPointForPosition(false);
    layout->setAnchorPoint({0.5f, 0.5f});
    layout->setPosition(win.width / 2, win.height / 2);
    layout->setScale(0.5f);
    layout->runAction(getOpenAction());
    GC_PLAY_EFFECT("sounds/SFX/tan.mp3", false);
}

FiniteTimeAction* UITips::getNormalBtnAction(float s) {
    // With reduced motion the button stands still (the action only waits).
    if (ComfortSettings::get().reducedMotion()) return RepeatForever::create(DelayTime::create(1.0f));
    // Width and height change in opposite directions, so the button squashes: with s = 0.5 it goes
    // to 0.515 by 0.47 and back.
    return RepeatForever::create(Sequence::create({ScaleTo::create(0.3f, 1.03f * s, 0.94f * s), ScaleTo::create(0.3f, s, s)}));
}

void UITips::pulse(Node* button, float s) {
    if (!button) return;
    // The first scaling starts from the current size, so the button is put at its resting size
    // beforehand.
    button->setScale(s);
    button->runAction(getNormalBtnAction(s));
}
