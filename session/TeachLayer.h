// TeachLayer: the lesson overlay. It covers the screen with a dark veil, cuts holes in it over
// the cells and areas the player may touch, shows the step's speech panel and pointing pictures,
// and lets exactly one gesture through: a tap on the step's selector, or a slide of one candy in
// the selector's direction (from the selector's cell, or the mirror slide from its neighbour).
// Every touch lands on the overlay; nothing reaches the board or the screen below.
//
// The session owns the script and plays the gestures:
//     TeachLayer* overlay = TeachLayer::create(&lesson);
//     screen->addChild(overlay, 2);
//     overlay->setTouchDelegate(session);
//     overlay->setChessLayer(board);   // checks the slides of each step against the board
//     overlay->loadFirstStep();
// A gesture the step allows goes to TeachDelegate::handlerTouchAction; when the session takes
// it the step's pictures go away and the session calls loadNextStep() once the board has come
// to rest. After the last step the overlay calls handlerFinishTeach().
//
// A lesson that cannot be played (no step, a step with nothing to do, a slide whose cell is a
// hole, outside the board or blocked) ends at once with a log line, on the next frame, so the
// level is played without it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Scene.h"

class BaseElem;
class ChessLayer;
class SelectorElem;
class TeachDelegate;
class TeachProcess;
namespace engine {
class ClippingNode;
class DrawNode;
class Event;
class EventListenerTouchOneByOne;
class Touch;
}  // namespace engine

// ---- The overlay ----------------------------------------------------------------------------

class TeachLayer : public engine::Layer {
public:
    // Alpha of the veil.
    static constexpr int kVeilAlpha = 173;
    // A touch must move more than this many points to become a slide.
    static constexpr float kSlideDistance = 10;

    // The overlay for `process` (not owned; it must outlive the overlay), autoreleased.
    static TeachLayer* create(TeachProcess* process);
    using engine::Layer::init;
    bool init(TeachProcess* process);
    TeachLayer();
    ~TeachLayer() override;

    // ---- Collaborators ----------------------------------------------------------------------

    // The session that carries out the gestures (not owned).
    void setTouchDelegate(TeachDelegate* delegate) { touchDelegate_ = delegate; }
    // The board the slides are checked against (not owned; may stay null).
    void setChessLayer(ChessLayer* board) { board_ = board; }

    // ---- Steps ------------------------------------------------------------------------------

    // Shows the first step (the lesson ends when there is none).
    void loadFirstStep();
    // Shows the step after the current one, or ends the lesson after the last.
    void loadNextStep();
    // Removes the step's pictures and gives the veil back its full cover; the selector stays.
    void removeAllElem();
    // Adds one element of the current step: a panel, a picture, holes or the selector.
    void addElem(const BaseElem* elem);
    // The centre of cell (ix, iy) in the overlay: 70 ix + 38.5, 70 iy + 175.
    static engine::Vec2 getBoxPosition(int ix, int iy);

    // ---- Touches (the overlay's listener calls these; public for drivers) -------------------

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    // Touch handling by points (the listener's calls end here).
    void touchDown(engine::Vec2 point);
    void touchMove(engine::Vec2 point);
    void touchUp(engine::Vec2 point);

    // ---- Reading ----------------------------------------------------------------------------

    // 0-based index of the step on show, -1 before the first.
    int getCurrentStepIndex() const { return current_; }
    int getStepCount() const;
    // The gesture the overlay lets through, null before any.
    const SelectorElem* getSelector() const { return selector_.get(); }
    // True between a gesture taken and the next step shown: no further gesture is let through.
    bool isWaitingForNextStep() const { return waiting_; }
    // True once the lesson has ended (finished or given up).
    bool isFinished() const { return finished_; }
    engine::ClippingNode* getVeilClip() const { return veilClip_; }

    // Called with (K, N) each time step K of N (1-based) is shown; the simulator prints it.
    void setStepListener(std::function<void(int step, int of)> listener) { stepListener_ = std::move(listener); }

private:
    void loadStep(int index);
    bool tryGesture(const std::string& action, const std::string& kind, engine::Vec2 point);
    bool checkSelector(std::string& why) const;
    void finish();
    void giveUp(const std::string& why);

    TeachProcess* process_ = nullptr;
    TeachDelegate* touchDelegate_ = nullptr;
    ChessLayer* board_ = nullptr;
    engine::ClippingNode* veilClip_ = nullptr;  // child
    engine::DrawNode* fullStencil_ = nullptr;   // retained
    engine::EventListenerTouchOneByOne* listener_ = nullptr;
    int current_ = -1;
    std::unique_ptr<SelectorElem> selector_;
    engine::Vec2 touchStart_;
    bool armed_ = false;
    bool waiting_ = false;
    bool finished_ = false;
    std::function<void(int, int)> stepListener_;
};
