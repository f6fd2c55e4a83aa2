// ChessLayer: the board: a 9 by 9 grid of cells, the ropes between them and the pieces in them,
// and the turn cycle that drives swaps, matches, effects, refills and shuffles.
//
// The session creates the board, lays a level out with `loadMap`, registers itself as the
// board's handler and starts it with `onStart`. From then on the board runs its own update every
// 0.05 s: whenever it is free and nothing moves it does the next thing that is due, in this
// order: refill, match, end-of-step actions of ghosts and cannons, bonus clearing, dead-board
// shuffle, otherwise idle work (hint and idle timers). Each action locks the board and
// schedules its own unlock for when its animations are over.
//
// States: 0 free (touches accepted), 1 locked, 2 a tool is armed, 3 a swap was accepted and
// groups are cleared one by one.
//
// How the work is split:
// - The record is one `BoardModel` (cells, ropes, effects, pieces). The rules are plain
//   functions over it that return what happened as events (MatchRules, FallRules, MoveSearch,
//   PieceRules).
// - `BoardView` keeps the nodes (cells, ropes, one node per piece) and shows what the events
//   say; nothing is decided from a node.
// - `EffectPlayer` plays events in order (handler calls, sounds, looks) and runs the effects that
//   take time (the plus's flights, the rainbow's lines, the cross's beams).
// - `TurnCycle` is the state and the update; `SwapController` the touches and swaps;
//   `ObstaclePlayer` the ghosts and cannons; `BoardTools` the tools and bonus time; `BoardHints`
//   the hint, the dead board and the shuffle.
// This class keeps the operations callers use and hands each to its collaborator.
//
// Layer structure, bottom to top: cell root (tag 10), back and front effect nodes, clip node
// with the piece layer and the cross-effect node, edge lines (tags 11 and 12), rope node, top
// effect layer.
//
// Example:
//     ChessLayer* board = ChessLayer::create();
//     scene->addChild(board);
//     board->loadMap(level);             // the record must outlive the board
//     board->setHandlerDelegate(session);
//     board->onStart();
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "board/BoardEvents.h"
#include "board/BoardModel.h"
#include "board/CandyFactory.h"
#include "board/FallRules.h"
#include "board/MapsLoader.h"
#include "board/PieceHost.h"
#include "engine/Scene.h"

class BoardHints;
class BoardTools;
class BoardView;
class CBox;
class CCannon;
class CGhost;
class CObject;
class CRope;
class Candy;
class ChessHandlerDelegate;
class ChessSessionOps;
class EffectPlayer;
class ObstaclePlayer;
class SwapController;
class TurnCycle;
namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Rand48;
class Touch;
}

// ---- The board ------------------------------------------------------------------------------

class ChessLayer : public engine::Layer, public PieceHost {
public:
    enum State { STATE_FREE = 0, STATE_LOCKED = 1, STATE_TOOL = 2, STATE_CHECK = 3 };

    // Tags of the board's own nodes.
    enum { TAG_CELL_ROOT = 10, TAG_EDGE_H = 11, TAG_EDGE_V = 12, TAG_DIM_COVER = 554 };

    static ChessLayer* create();
    bool init() override;
    ~ChessLayer() override;

    // ---- Creation and layout ----------------------------------------------------------------

    // Lays a level out (spawn sheet, seeds, cells, ropes, pieces, edges). The board keeps a
    // pointer to the record, which must outlive it. May be called again (ropes stay).
    void loadMap(_T_CANDY_MAPS& level);
    const _T_CANDY_MAPS* getLevel() const { return level_; }
    void setHandlerDelegate(ChessHandlerDelegate* handler) { handler_ = handler; }
    ChessHandlerDelegate* getHandlerDelegate() const { return handler_; }
    // The session operations the board calls (not owned; may be null).
    void setSessionOps(ChessSessionOps* ops) { session_ = ops; }
    ChessSessionOps* getSessionOps() const { return session_; }
    CandyFactory& getFactory() { return factory_; }

    // ---- Lookups (null or empty outside the grid) -------------------------------------------

    CObject* getCObjectByInPos(int ix, int iy);
    CObject* getCObjectByInPos(InPos p) { return getCObjectByInPos(p.ix, p.iy); }
    // Only candies and paper candies.
    Candy* getCandyByInPos(int ix, int iy);
    Candy* getCandyByInPos(InPos p) { return getCandyByInPos(p.ix, p.iy); }
    Candy* getCandyByIndex(int index);
    // The piece with tag index + 1000, any kind.
    CObject* getCandyById(int index);
    Candy* getCandyByPos(engine::Vec2 point);
    CObject* getCObjectByPos(engine::Vec2 point);
    CBox* getBoxOf(int ix, int iy);
    CBox* getBoxOf(InPos p) { return getBoxOf(p.ix, p.iy); }
    bool getBoxEnabled(int ix, int iy);
    // Every piece node in the piece layer (those leaving the board included).
    std::vector<CObject*> getAllCObjects();
    // The candies and paper candies on the board, in board order.
    std::vector<Candy*> getAllCandys();
    std::vector<Candy*> getCandysOfLine(int iy);
    std::vector<Candy*> getCandysOfRow(int ix);
    std::vector<CObject*> getCObjectsOfLine(int iy);
    std::vector<CObject*> getCObjectsOfRow(int ix);
    // Slot k: the candy at (k, iy).
    std::array<Candy*, 9> getCandyArraysOfLine(int iy);
    // Slot k: the candy at (ix, 8 - k), top down.
    std::array<Candy*, 9> getCandyArraysOfRow(int ix);
    int getBoxNumOfLine(int iy);
    int getBoxNumOfRow(int ix);
    int getBoxStartIndexOfRow(int ix);
    int getBoxMaxIndexOfRow(int ix);
    // The horizontal rope on the cell's bottom edge (iy > 0) or the vertical rope on its left
    // edge (ix > 0).
    CRope* getRopeOf(InPos p, bool horizontal);
    std::vector<CRope*> getAllRopes();

    // ---- Conversions ------------------------------------------------------------------------

    static int _convertToCandyTag(InPos p) { return p.ix + kBoardCols * p.iy + 1000; }
    static InPos _convertToCandyInPos(int tag) { return {(tag - 1000) % kBoardCols, (tag - 1000) / kBoardCols}; }
    static int _convertToRopeTag(InPos p, bool horizontal) { return p.ix + kBoardCols * p.iy + 100 + (horizontal ? 100 : 0); }
    static engine::Vec2 _getCandyPositionByInPos(InPos p);
    static engine::Vec2 _getRopePositionByInPos(InPos p, bool horizontal);

    // ---- Placing pieces ---------------------------------------------------------------------

    Candy* addNewCandy(const _T_MAP_ITEM& item);
    // A new piece of the old one's kind in its cell and at its screen position; a number of 2
    // or more comes out one lower. It takes the old one's place on the board; the caller
    // removes the old node.
    Candy* addNewCandy(Candy* old, E_CANDY_COLOR color, int number);
    CObject* addNewStone(const _T_MAP_ITEM& item);
    CObject* addNewGhost(const _T_MAP_ITEM& item);
    CObject* addNewCannon(const _T_MAP_ITEM& item);
    CObject* addNewGem(const _T_MAP_ITEM& item);
    void addNewRope(const _T_MAP_ITEM& item);
    // Moves a piece to another cell at once (its node's screen position stays).
    void _moveCObjectDataTo(CObject* piece, InPos p);
    // The new piece takes the old one's cell, screen position and tag; the old one is removed.
    void replaceCObject(CObject* newPiece, CObject* old);
    void removeCObject(CObject* piece);
    void removeAllObjects();

    // ---- Turn cycle -------------------------------------------------------------------------

    // Frees the board, schedules the update every 0.05 s, lets every cannon fire once and
    // resets the hint and idle timers.
    void onStart();
    int getState() const;
    // Stops a shown hint when the state changes.
    void setState(int state);
    void __lockState() { setState(STATE_LOCKED); }
    void unlockState() { setState(STATE_FREE); }
    void __setCheckCrash(float) { setState(STATE_CHECK); }
    bool isLocked() const { return getState() == STATE_LOCKED; }
    // Sets `state` after `delay` seconds of the board's clock.
    void setStateAfter(int state, float delay);
    // The board's pause: the clearing in progress runs on; the next free update locks. (Entering
    // and leaving the scene pause the node through the engine's own path, not these.)
    void pause() override;
    void resume() override;
    bool isPaused() const;
    // Whether any piece has an animation running.
    bool checkRunnings();
    void mainUpdate(float dt);
    // Ghosts' and cannons' turn after an accepted swap; true when any acted.
    bool checkFinishStep();
    // Sets the step flag as an accepted swap does (tests and tools drive turns with it).
    void setStepFlag(bool on);

    // ---- Touches and swaps ------------------------------------------------------------------

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event) {}
    bool couldCandyMoveTo(Candy* a, Candy* b);
    void slideTo(Candy* candy, int ix, int iy, float t = 0.15f);
    void slideBy(Candy* candy, int dx, int dy, float t = 0.15f);
    void _slide(float t, Candy* moved, Candy* other);
    void swapCandy(float t, Candy* a, Candy* b);
    void _swapCandyData(Candy* a, Candy* b);
    void __finishSlide(float t);
    InPos getSelectedCell() const;
    // Drags the candy at `from` onto the neighbouring cell `to` with the touches a player's
    // finger makes (for players that are programs: demos, benchmarks, screenshots).
    void dragSwap(InPos from, InPos to);
    void setTeachState(bool on) { teach_ = on; }
    bool getTeachState() const { return teach_; }

    // ---- Matching and clearing --------------------------------------------------------------

    bool couldCrashAround(Candy* candy);
    // The first run of three or more in nine slots.
    std::vector<Candy*> getEnabledCrashCandys(const std::array<Candy*, 9>& slots);
    std::vector<Candy*> checkCrashArray();
    _CRASH_TYPE checkCrashType(const std::vector<Candy*>& group);
    Candy* getIntersectionCandy(const std::vector<Candy*>& group);
    // Clears one group; true when it cleared one.
    bool checkCrash();
    void crashCandys(const std::vector<Candy*>& group);
    std::vector<CObject*> affectedCObjects(const std::vector<Candy*>& group);
    void unAffectedCandysExcept(const std::vector<Candy*>& group);
    void crashRopes(const std::vector<Candy*>& group);
    float getFallDelay() const { return fallDelay_; }

    // ---- Cell effects -----------------------------------------------------------------------

    // Fires and removes the cell's effect; true when one fired.
    bool crashBox(InPos p);
    bool crashBox(CBox* box);
    void crashCross(InPos p);
    void affectedCandysOfColor(engine::Vec2 origin, E_CANDY_COLOR color);
    void crashSameCandysWithLines(engine::Vec2 origin, Candy* source, E_CANDY_COLOR color, int kind);
    void crashCandyWithBezier(Candy* candy);
    // The paced queues' callbacks.
    void shiziEffect(engine::Ref* item);
    void liuxingEffect(engine::Ref* item);

    // ---- Falls and refill -------------------------------------------------------------------

    rules::FallPath getFallsList(InPos from, bool allowSlide);
    rules::FallPath getCObjectFallsList(CObject* piece, bool allowSlide);
    void fallCObjectBy(CObject* piece, const rules::FallPath& path, float delay);
    bool checkFallDowns();

    // ---- Hints and shuffle ------------------------------------------------------------------

    std::vector<Candy*> getPromptCandysOfDirect(InPos p, E_CANDY_COLOR color, int kind, int direction);
    Candy* getEnabledMoveCandyOfDirect(InPos p, E_CANDY_COLOR color, int kind, int direction);
    std::vector<Candy*> getPromptCandys(InPos p);
    void doHint();
    void stopHint();
    bool isHintShown() const;
    // Tells the handler and shuffles when no move is left; after kMaxFruitlessShuffles shuffles
    // in a row that brought no move it stops shuffling (the board then counts as settled) until
    // a move exists again or a level is laid out.
    bool checkNoMove();
    static constexpr int kMaxFruitlessShuffles = 5;
    int getFruitlessShuffles() const;
    void randomSort();
    void exchangeCandyGroupEffect();
    Candy* searchSelectedCandyAround(Candy* candy);

    // ---- Obstacles ----------------------------------------------------------------------------

    // A ghost's turn with the food list (visible, unfrozen plain candies in board order): a hit
    // ghost rests, a fainted one revives, otherwise it eats the first candy of its colour and
    // that candy leaves the list. Returns the move time, or -1 when it did not move.
    float ghostTurns(CGhost* ghost, std::vector<Candy*>& food);
    // A cannon's turn: it fires. Returns how long the board waits for it (0.6 s).
    float cannonTurns(CCannon* cannon, std::vector<Candy*>& food);
    // Every cannon fires once (play begins); the board locks for 0.6 s when there is any.
    void cannonFirst();
    // Whether a piece counts for a goal of the level: a plain candy whose colour a colour goal
    // asks for; any other piece when the level has a stone goal.
    bool isCollectObject(CObject* piece);
    // A boss throws an obstacle onto `candy`. The marker's user object is an engine::Integer:
    // 0 freezes the candy, 1 puts a new stone (3 hits) in its place, 2 a new ghost whose recipe
    // the marker's user data gives (a `PlacedGhost` made with new, deleted here). Releases the
    // candy, which the caller retained.
    void onPlaceObject(engine::Node* marker, Candy* candy);
    // The user data of a marker that places a ghost.
    struct PlacedGhost {
        E_CANDY_COLOR recipe = COLOR_RED;
    };
    // Kept for the boss's scripts; they leave the board as it is.
    void placeStoneTo(InPos) {}
    void placeIceTo(InPos) {}
    void placeGhostTo(E_CANDY_COLOR, InPos) {}

    // ---- Tools and bonus time ---------------------------------------------------------------

    // 0 when the tool took effect at once, -1 otherwise (refused or armed).
    int onUseTool(int tool);
    void responseTool(CObject* piece);
    void cancleUsingTool();
    // The hammer's strike on a candy: reported as a blast, crashed, with its sound.
    void hammerTool(CObject* piece);
    // Tag of the hammer picture on the session's layer.
    enum { TAG_HAMMER = 1950 };
    int getArmedTool() const;
    // Bonus clearing at an idle update; true when it did something.
    bool checkBonus();
    void runBonus();
    // Cells for bonus time: count draws of cells that exist, carry no effect and hold a
    // touchable piece (a cell may come more than once); empty for count <= 0 or >= 81.
    std::vector<InPos> randomGetBox(int count);
    bool isBonusMode() const { return bonusMode_; }

    // ---- The record ---------------------------------------------------------------------------

    // The board's record (read only; the rules change it through the board).
    const BoardModel& getModel() const { return model_; }

    // Nodes of the board (for effects and tools).
    engine::Node* getPieceLayer() const;
    engine::Node* getTopEffectLayer() const;
    engine::Node* getRopeNode() const;

    // ---- Collaborators (the board's own parts) ------------------------------------------------

    BoardModel& model() { return model_; }
    BoardView& view() { return *view_; }
    EffectPlayer& effects() { return *effects_; }
    TurnCycle& turn() { return *turn_; }
    SwapController& swaps() { return *swap_; }
    ObstaclePlayer& obstacles() { return *obstacles_; }
    BoardTools& tools() { return *tools_; }
    BoardHints& hints() { return *hints_; }
    // The board's random source.
    engine::Rand48& random() { return *random_; }
    // Plays a batch of events now (handler calls, sounds, looks) and clears it.
    void play(EventBatch& batch);
    void setFallDelay(float delay) { fallDelay_ = delay; }
    // The model id of a node on the board (-1 when it stands on none) and its cell.
    InPos cellOf(CObject* piece) const;

    // ---- PieceHost ----------------------------------------------------------------------------

    void pieceCommand(CObject& piece, PieceCommand command, int value, CObject* other) override;
    float ghostEats(CObject& ghost, CObject& food) override;
    bool ropeUnder(InPos cell) const override;
    void pieceNodeExits(CObject& piece) override;
    void pieceSquashes(CObject& piece, float sx, float sy) override;
    void cellEffect(InPos cell, int effect, int shape) override;
    void ropeHit(InPos cell, bool horizontal) override;

private:
    void clearBoardForLayout();
    void placeLevelPiece(const _T_MAP_ITEM& item);

    // Level and session.
    _T_CANDY_MAPS* level_ = nullptr;
    ChessHandlerDelegate* handler_ = nullptr;
    ChessSessionOps* session_ = nullptr;
    CandyFactory factory_;
    engine::Rand48* random_ = nullptr;  // the "board" source, looked up once

    // The record and its parts.
    BoardModel model_;
    std::unique_ptr<BoardView> view_;
    std::unique_ptr<EffectPlayer> effects_;
    std::unique_ptr<TurnCycle> turn_;
    std::unique_ptr<SwapController> swap_;
    std::unique_ptr<ObstaclePlayer> obstacles_;
    std::unique_ptr<BoardTools> tools_;
    std::unique_ptr<BoardHints> hints_;

    engine::EventListenerTouchOneByOne* touchListener_ = nullptr;
    float fallDelay_ = 0;
    bool teach_ = false;
    bool bonusMode_ = false;
};
