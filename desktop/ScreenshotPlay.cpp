/*
 * Plays the game by script between the frames of an off-screen run. After each frame afterFrame
 * first taps the buttons whose time has come and then, with autoplay on, lets swapOnce try a move.
 * Both work on whatever the director's running scene holds at that moment, so nothing found in one
 * frame is kept for the next. Time is the director's total time, not the wall clock, so a run does
 * not depend on how fast frames are drawn.
 */
#include "desktop/ScreenshotPlay.h"

#include <algorithm>
#include <functional>

#include "board/ChessGeometry.h"
#include "board/ChessLayer.h"
#include "board/MoveSearch.h"
#include "desktop/FrontEnd.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/UIWidget.h"
#include "meta/LeversMain.h"
#include "session/GameMain.h"

namespace desktop {
namespace {

// The level map on show, or null.
LeversMain* mapOnShow() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* map = dynamic_cast<LeversMain*>(child)) return map;
    return nullptr;
}

// The first GameMain among the scene's direct children, or null; one nested deeper is not found.
GameMain* gameOnShow() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* game = dynamic_cast<GameMain*>(child)) return game;
    return nullptr;
}

// The visible, enabled widget named `name` drawn on top, or null.
engine::ui::Widget* findWidget(engine::Node* root, const std::string& name) {
    // A hidden node rules out everything below it.
    if (!root || !root->isVisible()) return nullptr;
    const auto& children = root->getChildren();
    // Backwards, because later children are drawn over earlier ones. Children are also tried
    // before the node itself, so a match further down wins over its parent.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (engine::ui::Widget* w = findWidget(*it, name)) return w;
    auto* w = dynamic_cast<engine::ui::Widget*>(root);
    return w && w->getName() == name && w->isEnabled() && w->isAncestorsEnabled() ? w : nullptr;
}

}  // namespace

ScreenshotPlay::ScreenshotPlay(const Options& options) : autoplay_(options.autoplay), presses_(options.presses) {
    // afterFrame walks the list with a single index and relies on this order. The sort is stable,
    // so presses given for the same time keep the order they were given in.
    std::stable_sort(presses_.begin(), presses_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

void ScreenshotPlay::afterFrame() {
    auto* director = engine::Director::getInstance();
    const double now = director->getTotalTime();
    // Several presses may fall due within one frame; all of them are made, in order.
    while (nextPress_ < presses_.size() && presses_[nextPress_].first <= now) {
        // The index moves on before the button is looked for, so a press that finds none is logged
        // and dropped, not tried again in the next frame.
        const std::string& name = presses_[nextPress_++].second;
        // A widget by its layout name, or one of the map's level buttons by level_N, as the
        // simulator names them.
        engine::Vec2 at;
        LeversMain* map = mapOnShow();
        // A widget's name is tried first; the map's own buttons are asked only when no widget
        // matches.
        if (engine::ui::Widget* w = findWidget(director->getRunningScene(), name)) {
            const engine::Rect box = w->getWorldBoundingBox();
            at = {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
        } else if (!map || !map->findButtonToPress(name, at)) {
            engine::logWarn("desktop", "--press %s at %.2f s: no such button on show", name.c_str(), now);
            continue;
        }
        // Beginning and ending at the same point makes a tap and not a drag.
        director->injectTouchBegan(0, at.x, at.y);
        director->injectTouchEnded(0, at.x, at.y);
    }
    // At least 0.4 s lie between two swaps. lastSwap_ starts at -1, so the first one is allowed
    // even at time 0.
    if (autoplay_ && now - lastSwap_ >= 0.4) swapOnce();
}

void ScreenshotPlay::swapOnce() {
    GameMain* game = gameOnShow();
    ChessLayer* board = game ? game->getBoard() : nullptr;
    // Swaps only on a board that is free and not paused, in a level with moves left. Returning
    // here leaves lastSwap_ alone, so the next frame tries again without waiting.
    if (!board || board->getState() != ChessLayer::STATE_FREE || board->isPaused() || game->getMoves() < 1) return;
    const auto swap = rules::findFirstSwap(board->getModel());
    if (!swap) return;
    board->dragSwap(swap->first, swap->second);
    lastSwap_ = engine::Director::getInstance()->getTotalTime();
}

}  // namespace desktop
