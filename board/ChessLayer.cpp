// ChessLayer: creation, layout, lookups and placing pieces; every other operation is handed to
// the collaborator that owns it (see the header).
#include "board/ChessLayer.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "board/BoardFx.h"
#include "board/BoardHints.h"
#include "board/BoardTools.h"
#include "board/BoardView.h"
#include "board/CBox.h"
#include "board/CCannon.h"
#include "board/CGem.h"
#include "board/CGhost.h"
#include "board/CRope.h"
#include "board/CStone.h"
#include "board/Candy.h"
#include "board/ChessGeometry.h"
#include "board/ChessHandlerDelegate.h"
#include "board/EffectPlayer.h"
#include "board/MatchRules.h"
#include "board/MoveSearch.h"
#include "board/ObstaclePlayer.h"
#include "board/PaperCandy.h"
#include "board/PieceRules.h"
#include "board/SwapController.h"
#include "board/TurnCycle.h"
#include "engine/Boxed.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Random.h"

using namespace engine;

namespace {
// Nine by nine gives 81 cells, so a cell index runs from 0 to 80 in the lookups below.
constexpr int kCells = kBoardCols * kBoardRows;

// What a node that came from elsewhere says of its piece.
ModelPiece pieceOfNode(CObject* node) {
    // TYPE() alone sets the kind, so a paper candy keeps its own kind although it goes through the
    // Candy branch. The class tests only pick which further fields to copy. A node that matches
    // none of them, such as a gem, is described by its kind alone, and a null node gives a default
    // ModelPiece.
    ModelPiece p;
    if (!node) return p;
    p.kind = node->TYPE();
    if (auto* candy = dynamic_cast<Candy*>(node)) {
        p.color = candy->getCandyColor();
        p.frozen = candy->isFrozen();
        p.number = candy->getIncreasement();
    } else if (auto* stone = dynamic_cast<CStone*>(node)) {
        p.hits = stone->getHits();
    } else if (auto* ghost = dynamic_cast<CGhost*>(node)) {
        p.color = ghost->getRecipe();
        p.blood = ghost->getBlood();
        p.fainted = ghost->isFainted();
        p.locked = ghost->isLocked();
    } else if (auto* cannon = dynamic_cast<CCannon*>(node)) {
        p.dir = cannon->getDirection();
    }
    return p;
}
}  // namespace

// ---- Creation ---------------------------------------------------------------------------------

ChessLayer* ChessLayer::create() {
    // The board comes back autoreleased, so the caller must add it to a parent or retain it to
    // keep it. When init() fails the board has not entered the autorelease pool yet, so it is
    // deleted directly.
    auto* board = new ChessLayer();
    if (board->init()) {
        board->autorelease();
        return board;
    }
    delete board;
    return nullptr;
}

// Defined in this file because the collaborators held by unique_ptr are complete types here;
// destroying them needs their full definitions.
ChessLayer::~ChessLayer() = default;

// The view is made and built before the other collaborators, which each receive a reference to the
// board. The piece builder set further down also needs view_ whenever it is called.
bool ChessLayer::init() {
    if (!Layer::init()) return false;
    setContentSize({640, 1136});
    // The board and the factory share this one source, so a draw by either moves the same sequence
    // on. Adding or dropping a draw anywhere on it changes the pieces that come later.
    random_ = &Random::source("board");
    factory_.setRandom(random_);

    view_ = std::make_unique<BoardView>(*this);
    view_->build();
    effects_ = std::make_unique<EffectPlayer>(*this);
    turn_ = std::make_unique<TurnCycle>(*this);
    swap_ = std::make_unique<SwapController>(*this);
    obstacles_ = std::make_unique<ObstaclePlayer>(*this);
    tools_ = std::make_unique<BoardTools>(*this);
    hints_ = std::make_unique<BoardHints>(*this);

    // Turns a factory description into a node. Kinds other than ghost, gem and paper candy become
    // a plain candy, and the weight is ignored. The node is not entered in the model or given a
    // cell here; whoever asked for it must do that.
    factory_.setPieceBuilder([this](const CandyAttr& attr) -> CObject* {
        ModelPiece p = attr.kind == KIND_GHOST ? ModelPiece::ghost(attr.color)
                       : attr.kind == KIND_GEM ? ModelPiece::gem()
                                               : ModelPiece::candy(attr.color, attr.kind == KIND_PAPER_CANDY ? KIND_PAPER_CANDY : KIND_CANDY);
        return view_->makeNode(p);
    });

    touchListener_ = EventListenerTouchOneByOne::create();
    // A touch that onTouchBegan accepts is kept from listeners further down; one it refuses passes
    // on to them.
    touchListener_->setSwallowTouches(true);
    touchListener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    touchListener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    touchListener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    // Scene graph priority ties the listener to this node, so it follows the board's drawing
    // order.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener_, this);

    // The paced effect queues release one item per frame; looks that ended go.
    schedule([this](float) {
        effects_->pump();
        boardfx::sweepStandIns();
    }, "effect_bumpers");
    return true;
}

// The usual pattern in this class: a rules function changes the model and records events in a
// batch, then the batch is handed over here to be shown. The model is therefore already in its
// final state when the effects start.
void ChessLayer::play(EventBatch& batch) { effects_->play(batch); }

// ---- Layout -----------------------------------------------------------------------------------

void ChessLayer::clearBoardForLayout() {
    obstacles_->clearShots();
    view_->clearForLayout();
    // Ropes stay with the board; everything else of the cells goes.
    for (ModelCell& c : model_.cells) {
        // Assigning a fresh ModelCell resets the whole cell, including the piece, the effect and
        // the enabled flags, so the two rope strengths are saved first and written back.
        const int bottom = c.ropeBottom, left = c.ropeLeft;
        c = ModelCell{};
        c.ropeBottom = bottom;
        c.ropeLeft = left;
    }
    // Drops the seeds only. The spawn sheet and the column counters survive, which is why
    // loadMap() can load the sheet before it calls this method.
    factory_.clear();
    bonusMode_ = false;
    hints_->resetFruitless();
}

// Lays out a level: sheet first, then an empty board, then seeds, then cells with their ropes and
// pieces. The board must be cleared before the loop, since clearing resets the flags and pieces
// that the loop fills in.
void ChessLayer::loadMap(_T_CANDY_MAPS& level) {
    // Only a pointer is kept, and later calls such as crashCandys() and isCollectObject() read
    // through it, so the level must outlive its use by the board.
    level_ = &level;
    char sheet[64];
    // Level 12, for example, reads "config/config_Sheet12.json".
    std::snprintf(sheet, sizeof sheet, "config/config_Sheet%d.json", level.level);
    // A level without its own sheet must not drop the previous level's pieces.
    factory_.clearSheet();
    // The result is not needed: a failed load leaves the sheet as it was, which is empty after
    // clearSheet(), and each column then draws from the seeds.
    factory_.loadFile(sheet);
    clearBoardForLayout();
    factory_.fillSeedsFromLevel(level);

    for (int iy = 0; iy < kBoardRows; ++iy) {
        for (int ix = 0; ix < kBoardCols; ++ix) {
            _T_MAP_ITEM& item = level.maps[iy][ix];
            // The coordinates are written into the level's own item, because the addNew... methods
            // take the cell from the item and not from the loop. The array is indexed row first,
            // maps[iy][ix].
            item.ix = ix;
            item.iy = iy;
            // Ropes come before the test for a missing cell, so an edge can carry a rope even
            // where the item has no cell of its own.
            if (item.rope_hori > 0 || item.rope_vert > 0) addNewRope(item);
            if (item.fill_type == FILL_NO_CELL) continue;
            ModelCell& cell = model_.at(ix, iy);
            // The cell is marked as part of the level and its box is made before its piece is
            // placed.
            cell.levelCell = cell.enabled = true;
            view_->addCell({ix, iy});
            placeLevelPiece(item);
        }
    }
    // Drawn after the loop because the outline needs to know which cells exist on the whole board.
    view_->drawEdges(model_);
}

// The meaning of shape_type depends on fill_type: ice for candies, the number of hits for a stone,
// the direction for a cannon. A fill type without a case leaves the cell empty, to be filled by
// later drops.
void ChessLayer::placeLevelPiece(const _T_MAP_ITEM& item) {
    switch (item.fill_type) {
        case FILL_CANDY:
        case FILL_PAPER_CANDY: {
            Candy* candy = addNewCandy(item);
            if (candy && item.shape_type == SHAPE_FROZEN) candy->beFrozen();
            break;
        }
        case FILL_STONE: addNewStone(item); break;
        case FILL_GHOST: addNewGhost(item); break;
        case FILL_CANNON: addNewCannon(item); break;
        case FILL_GEM: addNewGem(item); break;
        default: break;
    }
}

// ---- Lookups ----------------------------------------------------------------------------------

CObject* ChessLayer::getCObjectByInPos(int ix, int iy) { return view_->at({ix, iy}); }

// The grid test comes first because the model is indexed by the cell. The model's kind test is
// what makes the static_cast valid, so the record and the view must agree about what stands in the
// cell.
Candy* ChessLayer::getCandyByInPos(int ix, int iy) {
    const InPos p{ix, iy};
    if (!p.isOnGrid() || !model_.piece(p).isCandy()) return nullptr;
    return static_cast<Candy*>(view_->at(p));
}

// Indices count along the bottom row first: index 21 is column 21 % 9 = 3 in row 21 / 9 = 2.
Candy* ChessLayer::getCandyByIndex(int index) {
    if (index < 0 || index >= kCells) return nullptr;
    return getCandyByInPos(index % kBoardCols, index / kBoardCols);
}

// The argument is a cell index from 0 to 80, not a piece id, and the result may be a piece of
// another kind than candy. For a lookup by piece id the view has byId().
CObject* ChessLayer::getCandyById(int index) {
    if (index < 0 || index >= kCells) return nullptr;
    return view_->at({index % kBoardCols, index / kBoardCols});
}

// The point is in board coordinates. For (80, 215), 76.5 / 70 and 75 / 70 both round down to 1, so
// the cell is (1, 1). A point outside the board gives null.
Candy* ChessLayer::getCandyByPos(Vec2 point) {
    auto cell = geometry::cellAt(point);
    return cell ? getCandyByInPos(*cell) : nullptr;
}

CObject* ChessLayer::getCObjectByPos(Vec2 point) {
    auto cell = geometry::cellAt(point);
    return cell ? getCObjectByInPos(*cell) : nullptr;
}

CBox* ChessLayer::getBoxOf(int ix, int iy) { return view_->box({ix, iy}); }

// Asks the box node in the view and not the model's enabled flag: a cell without a box, or with a
// hidden one, counts as disabled.
bool ChessLayer::getBoxEnabled(int ix, int iy) {
    CBox* box = getBoxOf(ix, iy);
    return box && box->isVisible();
}

// Walks the nodes of the piece layer, so the order is the layer's child order and a node without a
// cell in the record is included too. getAllCandys() goes by the record instead.
std::vector<CObject*> ChessLayer::getAllCObjects() {
    std::vector<CObject*> all;
    for (Node* n : view_->pieceLayer()->getChildren())
        if (auto* p = dynamic_cast<CObject*>(n)) all.push_back(p);
    return all;
}

std::vector<Candy*> ChessLayer::getAllCandys() {
    std::vector<Candy*> all;
    for (const InPos& p : model_.cellsInBoardOrder())
        if (model_.piece(p).isCandy())
            if (auto* c = static_cast<Candy*>(view_->at(p))) all.push_back(c);
    return all;
}

// In these lookups a "line" is horizontal (fixed iy) and a "row" is vertical (fixed ix). Cells
// without a candy are skipped, so a position in the result is not a column number.
std::vector<Candy*> ChessLayer::getCandysOfLine(int iy) {
    std::vector<Candy*> out;
    for (int ix = 0; ix < kBoardCols; ++ix)
        if (Candy* c = getCandyByInPos(ix, iy)) out.push_back(c);
    return out;
}

// Goes upwards from iy 0, the opposite direction to getCandyArraysOfRow().
std::vector<Candy*> ChessLayer::getCandysOfRow(int ix) {
    std::vector<Candy*> out;
    for (int iy = 0; iy < kBoardRows; ++iy)
        if (Candy* c = getCandyByInPos(ix, iy)) out.push_back(c);
    return out;
}

std::vector<CObject*> ChessLayer::getCObjectsOfLine(int iy) {
    std::vector<CObject*> out;
    for (int ix = 0; ix < kBoardCols; ++ix)
        if (CObject* c = getCObjectByInPos(ix, iy)) out.push_back(c);
    return out;
}

std::vector<CObject*> ChessLayer::getCObjectsOfRow(int ix) {
    std::vector<CObject*> out;
    for (int iy = 0; iy < kBoardRows; ++iy)
        if (CObject* c = getCObjectByInPos(ix, iy)) out.push_back(c);
    return out;
}

// Unlike getCandysOfLine(), this keeps the gaps: slot k is column k, and null where no candy
// stands. That fixed spacing is what getEnabledCrashCandys() expects.
std::array<Candy*, 9> ChessLayer::getCandyArraysOfLine(int iy) {
    std::array<Candy*, 9> out{};
    for (int k = 0; k < 9; ++k) out[k] = getCandyByInPos(k, iy);
    return out;
}

std::array<Candy*, 9> ChessLayer::getCandyArraysOfRow(int ix) {
    std::array<Candy*, 9> out{};
    // Slots run from the top down: slot 0 is iy 8 and slot 8 is iy 0.
    for (int k = 0; k < 9; ++k) out[k] = getCandyByInPos(ix, 8 - k);
    return out;
}

int ChessLayer::getBoxNumOfLine(int iy) {
    int n = 0;
    for (int ix = 0; ix < kBoardCols; ++ix) n += getBoxEnabled(ix, iy) ? 1 : 0;
    return n;
}

int ChessLayer::getBoxNumOfRow(int ix) {
    int n = 0;
    for (int iy = 0; iy < kBoardRows; ++iy) n += getBoxEnabled(ix, iy) ? 1 : 0;
    return n;
}

// The lowest visible box of the column. The result is 0 both when that box is at the bottom and
// when the column has no visible box, so a caller that must tell them apart should check
// getBoxNumOfRow().
int ChessLayer::getBoxStartIndexOfRow(int ix) {
    for (int iy = 0; iy < kBoardRows; ++iy)
        if (getBoxEnabled(ix, iy)) return iy;
    return 0;
}

// The upper end comes from the model, while the lower end above comes from the boxes in the view.
int ChessLayer::getBoxMaxIndexOfRow(int ix) { return model_.topOfRow(ix); }

CRope* ChessLayer::getRopeOf(InPos p, bool horizontal) {
    if (!p.isOnGrid()) return nullptr;
    // A rope belongs to the bottom or left edge of its cell. For row 0 or column 0 that edge is
    // the border of the board, where no rope between two cells can be.
    if (horizontal ? p.iy <= 0 : p.ix <= 0) return nullptr;
    return view_->rope(p, horizontal);
}

std::vector<CRope*> ChessLayer::getAllRopes() {
    std::vector<CRope*> out;
    for (Node* n : view_->ropeNode()->getChildren())
        if (auto* r = dynamic_cast<CRope*>(n)) out.push_back(r);
    return out;
}

// For cell (2, 1) the centre is (178.5, 245).
Vec2 ChessLayer::_getCandyPositionByInPos(InPos p) { return geometry::cellCentre(p); }
// For cell (2, 1) a horizontal rope is centred at (178.5, 210) and a vertical one at (143.5, 245).
Vec2 ChessLayer::_getRopePositionByInPos(InPos p, bool horizontal) { return geometry::ropeCentre(p, horizontal); }

// The result can be off the grid when the piece has no cell, so callers here test isOnGrid()
// before they index the model with it.
InPos ChessLayer::cellOf(CObject* piece) const { return view_->cellOf(piece); }

Node* ChessLayer::getPieceLayer() const { return view_->pieceLayer(); }
Node* ChessLayer::getTopEffectLayer() const { return view_->topEffects(); }
Node* ChessLayer::getRopeNode() const { return view_->ropeNode(); }

// ---- Placing pieces ---------------------------------------------------------------------------

namespace {
// Places a new piece in the record and its node in the view.
CObject* placePiece(ChessLayer& board, InPos p, const ModelPiece& piece) {
    if (!p.isOnGrid()) return nullptr;
    // The record comes first: the node is then made from the stored piece, not from the argument,
    // so that it matches what place() put in the model.
    const int id = board.model().place(p, piece);
    const ModelPiece& placed = board.model().piece(p);
    CObject* node = board.view().makeNode(placed);
    if (!node) return nullptr;
    (void)id;
    board.view().put(node, placed, p, BoardView::restPosition(p, placed.kind), geometry::zOrderOfKind(placed.kind));
    return node;
}
}  // namespace

Candy* ChessLayer::addNewCandy(const _T_MAP_ITEM& item) {
    const int kind = item.fill_type == FILL_PAPER_CANDY ? KIND_PAPER_CANDY : KIND_CANDY;
    return static_cast<Candy*>(placePiece(*this, {item.ix, item.iy}, ModelPiece::candy(item.color, kind)));
}

// Swaps a candy for a new one of the given colour that keeps the old one's kind, plain or paper.
Candy* ChessLayer::addNewCandy(Candy* old, E_CANDY_COLOR color, int number) {
    if (!old) return nullptr;
    const InPos cell = cellOf(old);
    if (!cell.isOnGrid()) return nullptr;
    // The new candy appears where the old one is drawn at this moment, which can be away from the
    // cell's centre while it is moving.
    const Vec2 at = old->getPosition();
    view_->detach(cell);
    const int id = model_.place(cell, ModelPiece::candy(color, old->TYPE() == KIND_PAPER_CANDY ? KIND_PAPER_CANDY : KIND_CANDY));
    CObject* node = view_->makeNode(model_.piece(cell));
    view_->put(node, model_.piece(cell), cell, at, 0);
    // The record holds one less than the number given: 3 is stored as 2 and sent with a last
    // argument of 1, while 2 is stored as 1 and sent with 0. Below 2 the candy keeps the number it
    // was created with and no event is played.
    if (number >= 2) {
        model_.at(cell).piece.number = number - 1;
        EventBatch out;
        out.add(BoardEventType::NumberChanged, cell, id, number - 1, number - 1 > 1 ? 1 : 0);
        play(out);
    }
    return static_cast<Candy*>(node);
}

CObject* ChessLayer::addNewStone(const _T_MAP_ITEM& item) {
    // A shape other than the one-hit and two-hit ones gives a stone of three hits.
    const int hits = item.shape_type == SHAPE_STONE_1_HIT ? 1 : item.shape_type == SHAPE_STONE_2_HITS ? 2 : 3;
    return placePiece(*this, {item.ix, item.iy}, ModelPiece::stone(hits));
}

CObject* ChessLayer::addNewGhost(const _T_MAP_ITEM& item) {
    return placePiece(*this, {item.ix, item.iy}, ModelPiece::ghost(item.color));
}

CObject* ChessLayer::addNewCannon(const _T_MAP_ITEM& item) {
    return placePiece(*this, {item.ix, item.iy}, ModelPiece::cannon(CCannon::directionForShape(item.shape_type)));
}

CObject* ChessLayer::addNewGem(const _T_MAP_ITEM& item) { return placePiece(*this, {item.ix, item.iy}, ModelPiece::gem()); }

// The level's value only says whether there is a rope. A value of 1 or more gives strength 2, so
// the rope takes two calls of ropeHit() to reach 0. One item can set both edges.
void ChessLayer::addNewRope(const _T_MAP_ITEM& item) {
    const InPos p{item.ix, item.iy};
    if (!p.isOnGrid()) return;
    if (item.rope_vert >= 1) {
        model_.at(p).ropeLeft = 2;
        view_->placeRope(p, false);
    }
    if (item.rope_hori >= 1) {
        model_.at(p).ropeBottom = 2;
        view_->placeRope(p, true);
    }
}

// Moves the piece in the record and in the view's bookkeeping, with its id and state intact.
// Anything already at the target is detached and its record overwritten.
void ChessLayer::_moveCObjectDataTo(CObject* piece, InPos p) {
    const InPos from = cellOf(piece);
    // The test for an unchanged cell matters: without it the piece would be detached from its own
    // cell and its record then emptied by the last assignment to the model.
    if (!from.isOnGrid() || !p.isOnGrid() || from == p) return;
    if (view_->at(p)) view_->detach(p);
    model_.at(p).piece = model_.piece(from);
    model_.at(from).piece = ModelPiece{};
    view_->move(from, p);
}

// Puts a node made elsewhere in the place of an existing piece. Such a node has no record yet, so
// its state is read from the node itself by pieceOfNode().
void ChessLayer::replaceCObject(CObject* newPiece, CObject* old) {
    if (!newPiece || !old) return;
    // Holds the old piece until the method returns, since removing its node may drop the last
    // other reference to it.
    RefPtr<CObject> keepOld(old);
    const InPos cell = cellOf(old);
    if (!cell.isOnGrid()) return;
    ModelPiece piece = pieceOfNode(newPiece);
    const bool ghost = piece.kind == KIND_GHOST;
    model_.place(cell, piece, ghost ? 1 : geometry::zOrderOfKind(piece.kind));
    // A ghost goes to its resting position in the cell, while other kinds take over the point
    // where the old piece is drawn. Ghosts also get z-order 1 here instead of the usual 4.
    const Vec2 at = ghost ? BoardView::restPosition(cell, KIND_GHOST) : old->getPosition();
    view_->removeNode(old);
    view_->put(newPiece, model_.piece(cell), cell, at, ghost ? 1 : geometry::zOrderOfKind(piece.kind));
}

void ChessLayer::removeCObject(CObject* piece) {
    if (!piece) return;
    const InPos cell = cellOf(piece);
    // The ids are compared because another piece may have been recorded in this cell meanwhile. In
    // that case only the node is removed and the newcomer's record stays.
    if (cell.isOnGrid() && model_.piece(cell).id == piece->getPieceId()) model_.at(cell).piece = ModelPiece{};
    view_->removeNode(piece);
}

// Empties the pieces only; cell flags, cell effects and ropes keep their state, unlike in
// clearBoardForLayout().
void ChessLayer::removeAllObjects() {
    for (ModelCell& c : model_.cells) c.piece = ModelPiece{};
    view_->removeAllPieces();
}

// ---- Turn cycle -------------------------------------------------------------------------------

void ChessLayer::onStart() {
    touchListener_->setEnabled(true);
    turn_->start();
}

int ChessLayer::getState() const { return static_cast<int>(turn_->state()); }

// States cross this interface as plain integers; TurnCycle::fromCode() translates them before the
// turn cycle sees them.
void ChessLayer::setState(int state) { turn_->set(TurnCycle::fromCode(state)); }

void ChessLayer::setStateAfter(int state, float delay) { turn_->setAfter(TurnCycle::fromCode(state), delay); }

void ChessLayer::pause() { turn_->pause(); }

void ChessLayer::resume() { turn_->resume(); }

bool ChessLayer::isPaused() const { return turn_->isPaused(); }

bool ChessLayer::checkRunnings() { return view_->anyRunning(); }

void ChessLayer::mainUpdate(float dt) { turn_->update(dt); }

bool ChessLayer::checkFinishStep() { return turn_->finishStep(); }

void ChessLayer::setStepFlag(bool on) { turn_->setStepFlag(on); }

// ---- Touches and swaps ------------------------------------------------------------------------

bool ChessLayer::onTouchBegan(Touch* touch, Event*) { return swap_->touchBegan(convertToNodeSpace(touch->getLocation())); }

// Touches arrive in world coordinates, while the cell geometry works in the board's own space,
// hence the conversion.
void ChessLayer::onTouchMoved(Touch* touch, Event*) { swap_->touchMoved(convertToNodeSpace(touch->getLocation())); }

bool ChessLayer::couldCandyMoveTo(Candy* a, Candy* b) { return swap_->couldMove(a, b); }

void ChessLayer::slideTo(Candy* candy, int ix, int iy, float t) { swap_->slideTo(candy, ix, iy, t); }

// Turns a relative step into a target cell counted from the candy's own position: a candy at (4,
// 2) moved by (0, 1) is sent to (4, 3).
void ChessLayer::slideBy(Candy* candy, int dx, int dy, float t) {
    if (!candy) return;
    const InPos p = candy->getInPos();
    swap_->slideTo(candy, p.ix + dx, p.iy + dy, t);
}

void ChessLayer::_slide(float t, Candy* moved, Candy* other) { swap_->slide(t, moved, other); }

void ChessLayer::swapCandy(float t, Candy* a, Candy* b) { swap_->showSwap(t, a, b); }

void ChessLayer::_swapCandyData(Candy* a, Candy* b) { swap_->swapData(a, b); }

void ChessLayer::__finishSlide(float t) { swap_->finish(t); }

// Plays a swap as a touch sent through the director, so it passes the same listener and the same
// checks as a player's drag.
void ChessLayer::dragSwap(InPos from, InPos to) {
    const engine::Vec2 at = convertToWorldSpace(geometry::cellCentre(from));
    // The finger moves 40 per cell of distance, more than the 35 from a cell's centre to its edge.
    // From (2, 3) to (3, 3) on an unscaled board, x goes from 178.5 to 218.5, past the cell border
    // at 213.5.
    const engine::Vec2 d{40.0f * static_cast<float>(to.ix - from.ix), 40.0f * static_cast<float>(to.iy - from.iy)};
    auto* director = engine::Director::getInstance();
    director->injectTouchBegan(0, at.x, at.y);
    director->injectTouchMoved(0, at.x + d.x, at.y + d.y);
    director->injectTouchEnded(0, at.x + d.x, at.y + d.y);
}

InPos ChessLayer::getSelectedCell() const { return swap_->selected(); }

// ---- Matching and clearing --------------------------------------------------------------------

namespace {
// Gives one cell per member in the same order, so an index into the cells is also an index into
// the group. A candy that has no cell in the view is given the position it remembers itself, and a
// null entry becomes (-1, -1).
std::vector<InPos> cellsOf(ChessLayer& board, const std::vector<Candy*>& group) {
    std::vector<InPos> cells;
    for (Candy* c : group) {
        const InPos p = board.cellOf(c);
        cells.push_back(p.isOnGrid() ? p : (c ? c->getInPos() : InPos{-1, -1}));
    }
    return cells;
}
}  // namespace

bool ChessLayer::couldCrashAround(Candy* candy) {
    if (!candy) return false;
    return rules::couldCrashAround(model_, cellOf(candy));
}

// Looks for a run among nine slots without using the board's record: each candy is described from
// its node, and empty slots stay default pieces that keep the spacing. The indices found lead
// straight back to the same slots.
std::vector<Candy*> ChessLayer::getEnabledCrashCandys(const std::array<Candy*, 9>& slots) {
    std::array<ModelPiece, 9> model{};
    for (int k = 0; k < 9; ++k)
        if (slots[k]) model[k] = ModelPiece::candy(slots[k]->getCandyColor(), slots[k]->TYPE(), slots[k]->isFrozen());
    std::vector<Candy*> run;
    for (int k : rules::findRunInSlots(model)) run.push_back(slots[k]);
    return run;
}

std::vector<Candy*> ChessLayer::checkCrashArray() {
    std::vector<Candy*> group;
    for (const InPos& p : rules::findCrashGroup(model_))
        if (Candy* c = getCandyByInPos(p)) group.push_back(c);
    return group;
}

// Classifies the shape of a group. A null member, or one that does not equal the first, gives
// CRASH_NONE at once.
_CRASH_TYPE ChessLayer::checkCrashType(const std::vector<Candy*>& group) {
    for (Candy* c : group)
        if (!c || !c->equals(group.front())) return CRASH_NONE;
    // A scratch board holds nothing but the group, so neighbouring pieces on the real board cannot
    // change the result. The candies' own positions are used, which lets the method work for
    // candies that are not in the record.
    BoardModel m;
    for (Candy* c : group)
        if (c->getInPos().isOnGrid()) m.at(c->getInPos()).piece = ModelPiece::candy(c->getCandyColor(), c->TYPE());
    std::vector<InPos> cells;
    for (Candy* c : group) cells.push_back(c->getInPos());
    return rules::classifyGroup(m, cells);
}

Candy* ChessLayer::getIntersectionCandy(const std::vector<Candy*>& group) {
    std::vector<InPos> cells;
    for (Candy* c : group) cells.push_back(c->getInPos());
    // The cells are listed in the group's order, so the index also picks the candy; a negative
    // index means there is no intersection.
    const int k = rules::intersectionIndex(cells);
    return k >= 0 ? group[k] : nullptr;
}

bool ChessLayer::checkCrash() { return turn_->clearNextGroup(); }

// Clears the given candies from the record and plays the result. The context tells the rules
// whether this level creates cell effects (never when no level is loaded), which piece the swap
// moved and how long the current combo is.
void ChessLayer::crashCandys(const std::vector<Candy*>& group) {
    rules::ClearContext ctx;
    ctx.effects = level_ && level_->effect > 0;
    ctx.movedId = swap_->movedId();
    ctx.combo = turn_->combo();
    EventBatch out;
    // The returned delay is kept in a member so that it is still available after this call.
    fallDelay_ = rules::clearMembers(model_, cellsOf(*this, group), ctx, out);
    play(out);
}

// Damages what stands next to the group and returns the nodes concerned. They are looked up by id
// before the batch is played, because playing it may take some of them off the board.
std::vector<CObject*> ChessLayer::affectedCObjects(const std::vector<Candy*>& group) {
    EventBatch out;
    const std::vector<int> ids = rules::damageNeighbours(model_, cellsOf(*this, group), out);
    std::vector<CObject*> result;
    for (int id : ids)
        if (CObject* p = view_->byId(id)) {
            // Pieces that left the board stay alive for the caller's report.
            p->retain();
            // The retain paired with autorelease keeps the node valid until the autorelease pool
            // is next drained. A caller that needs it longer must retain it.
            p->autorelease();
            result.push_back(p);
        }
    play(out);
    return result;
}

void ChessLayer::unAffectedCandysExcept(const std::vector<Candy*>& group) {
    EventBatch out;
    rules::resetNumbersExcept(model_, cellsOf(*this, group), out);
    play(out);
}

void ChessLayer::crashRopes(const std::vector<Candy*>& group) {
    EventBatch out;
    rules::hitRopesInside(model_, cellsOf(*this, group), out);
    play(out);
}

// ---- Cell effects -----------------------------------------------------------------------------

bool ChessLayer::crashBox(InPos p) {
    // The result tells whether the cell had something to fire; the batch is played in either case.
    EventBatch out;
    const bool fired = rules::fireCell(model_, p, out);
    play(out);
    return fired;
}

bool ChessLayer::crashBox(CBox* box) { return box ? crashBox(box->getInpos()) : false; }

void ChessLayer::crashCross(InPos p) {
    EventBatch out;
    rules::fireCross(model_, p, out);
    play(out);
}

void ChessLayer::affectedCandysOfColor(Vec2 origin, E_CANDY_COLOR color) { effects_->affectedCandysOfColor(origin, color); }

void ChessLayer::crashSameCandysWithLines(Vec2 origin, Candy*, E_CANDY_COLOR color, int kind) {
    effects_->crashSameCandysWithLines(origin, color, kind);
}

void ChessLayer::crashCandyWithBezier(Candy* candy) {
    // Only a candy that still has a cell is passed on, and by its id instead of its pointer.
    if (candy && cellOf(candy).isOnGrid()) effects_->crashCandyWithBezier(candy->getPieceId());
}

void ChessLayer::shiziEffect(Ref* item) { effects_->shiziEffect(item); }

void ChessLayer::liuxingEffect(Ref* item) { effects_->liuxingEffect(item); }

// ---- Falls and refill -------------------------------------------------------------------------

rules::FallPath ChessLayer::getFallsList(InPos from, bool allowSlide) { return rules::fallPath(model_, from, allowSlide); }

// An empty path stands for "does not move": a null piece, or one whose kind or state cannot fall,
// gets it without asking the rules.
rules::FallPath ChessLayer::getCObjectFallsList(CObject* piece, bool allowSlide) {
    if (!piece || !piece->canFall()) return {};
    return getFallsList(piece->getInPos(), allowSlide);
}

// The record jumps to the end of the path at once, while the node is still to be animated along
// it. Later rules therefore already see the piece at its destination.
void ChessLayer::fallCObjectBy(CObject* piece, const rules::FallPath& path, float delay) {
    if (!piece || path.empty()) return;
    // Read before the record moves, because showFall() needs the cell where the path begins.
    const InPos start = piece->getInPos();
    const InPos end = rules::pathEnd(start, path);
    const int kind = piece->TYPE();
    // A piece that has no cell yet is only shown falling; its record is left to the caller.
    if (cellOf(piece).isOnGrid()) _moveCObjectDataTo(piece, end);
    turn_->showFall(piece, kind, start, path, delay);
}

bool ChessLayer::checkFallDowns() { return turn_->refill(); }

// ---- Hints and shuffle ------------------------------------------------------------------------

std::vector<Candy*> ChessLayer::getPromptCandysOfDirect(InPos p, E_CANDY_COLOR color, int kind, int direction) {
    // The rules search the model and answer in cells; these methods translate the cells into candy
    // nodes and leave out those without one.
    std::vector<Candy*> out;
    for (const InPos& q : rules::promptRunOfDirect(model_, p, color, kind, direction))
        if (Candy* c = getCandyByInPos(q)) out.push_back(c);
    return out;
}

Candy* ChessLayer::getEnabledMoveCandyOfDirect(InPos p, E_CANDY_COLOR color, int kind, int direction) {
    auto q = rules::enabledMoveCandyOfDirect(model_, p, color, kind, direction);
    return q ? getCandyByInPos(*q) : nullptr;
}

std::vector<Candy*> ChessLayer::getPromptCandys(InPos p) {
    std::vector<Candy*> out;
    for (const InPos& q : rules::promptCandys(model_, p))
        if (Candy* c = getCandyByInPos(q)) out.push_back(c);
    return out;
}

void ChessLayer::doHint() { hints_->show(); }
void ChessLayer::stopHint() { hints_->stop(); }
bool ChessLayer::isHintShown() const { return hints_->isShown(); }
bool ChessLayer::checkNoMove() { return hints_->checkNoMove(); }
int ChessLayer::getFruitlessShuffles() const { return hints_->fruitlessShuffles(); }
void ChessLayer::randomSort() { hints_->shuffle(); }
void ChessLayer::exchangeCandyGroupEffect() { hints_->revealNextGroup(); }
Candy* ChessLayer::searchSelectedCandyAround(Candy* candy) { return swap_->selectedAround(candy); }

// ---- Obstacles --------------------------------------------------------------------------------

float ChessLayer::ghostTurns(CGhost* ghost, std::vector<Candy*>& food) {
    // The result is -1 when there is no ghost or it has no blood left; otherwise it is what
    // ghostTurn() returns.
    if (!ghost || ghost->getBlood() <= 0) return -1;
    std::vector<int> ids;
    // Keeps the ids in step with the food list: a candy that is null or off the board is entered
    // as -1 instead of being skipped, so index k means the same candy in both.
    for (Candy* c : food) ids.push_back(c && cellOf(c).isOnGrid() ? c->getPieceId() : -1);
    // ghostTurn() may take ids out of the list it is given, so a copy is needed to find out which
    // one went. With {12, -1, 30} before and {12, -1} after, index 2 is missing and food[2] is
    // erased.
    const std::vector<int> before = ids;
    const float moved = obstacles_->ghostTurn(ghost->getPieceId(), ids);
    // The candy it ate leaves the list.
    for (size_t k = 0; k < before.size(); ++k)
        if (before[k] >= 0 && std::find(ids.begin(), ids.end(), before[k]) == ids.end()) {
            food.erase(food.begin() + static_cast<long>(k));
            // Stops after the first candy removed: the erase shifts the later entries, and the
            // indices would no longer match.
            break;
        }
    return moved;
}

float ChessLayer::cannonTurns(CCannon* cannon, std::vector<Candy*>&) {
    if (!cannon) return 0;
    obstacles_->fire(cannon->getPieceId());
    // The same value whatever fire() did; only a missing cannon gives 0.
    return 0.6f;
}

void ChessLayer::cannonFirst() { obstacles_->cannonFirst(); }

bool ChessLayer::isCollectObject(CObject* piece) {
    if (!piece || !level_) return false;
    // Describes the piece from its node, so the question can also be asked about a piece that has
    // already left the record.
    return rules::isCollectPiece(*level_, pieceOfNode(piece));
}

// Called when an obstacle on its way to a candy arrives. The marker carries the kind as an Integer
// user object, and -1 stands for a marker without one.
void ChessLayer::onPlaceObject(Node* marker, Candy* candy) {
    if (!candy) return;
    auto* what = marker ? dynamic_cast<Integer*>(marker->getUserObject()) : nullptr;
    const int kind = what ? what->getValue() : -1;
    // Only kind 2 carries a PlacedGhost in its user data. The untyped pointer is cast on the
    // strength of that number, so the code that sets the marker up must keep the two in step.
    auto* placed = marker && kind == 2 ? static_cast<PlacedGhost*>(marker->getUserData()) : nullptr;
    const E_CANDY_COLOR recipe = placed ? placed->recipe : COLOR_RED;
    if (placed) {
        // This method owns the PlacedGhost. The recipe has been copied out above, and the pointer
        // is cleared so that the marker cannot lead to a deleted object.
        delete placed;
        marker->setUserData(nullptr);
    }
    // The candy may have left the board while the obstacle was on its way.
    obstacles_->place(kind, candy, recipe);
    // Gives up one reference that must have been taken before this call, so every marker sent
    // needs exactly one retain on its candy. It comes last because place() still uses the candy.
    candy->release();
}

// ---- Tools and bonus time ---------------------------------------------------------------------

int ChessLayer::onUseTool(int tool) { return tools_->use(tool); }
void ChessLayer::responseTool(CObject* piece) { tools_->respond(piece); }
void ChessLayer::cancleUsingTool() { tools_->cancel(); }
void ChessLayer::hammerTool(CObject* piece) { tools_->strike(piece); }
int ChessLayer::getArmedTool() const { return tools_->armed(); }
bool ChessLayer::checkBonus() { return tools_->checkBonus(); }

void ChessLayer::runBonus() {
    // Set before resume(), so that the turn cycle already finds bonus mode on when it continues.
    // The next layout switches it off again.
    bonusMode_ = true;
    resume();
}

std::vector<InPos> ChessLayer::randomGetBox(int count) { return tools_->randomCells(count); }

// ---- PieceHost --------------------------------------------------------------------------------

void ChessLayer::pieceCommand(CObject& piece, PieceCommand command, int value, CObject* other) {
    // A command can destroy the very piece that is asking for it, so the piece is held until the
    // method returns.
    RefPtr<CObject> keep(&piece);
    const InPos cell = cellOf(&piece);
    // Commands from a piece that has no cell are ignored, as there is no record to change.
    if (!cell.isOnGrid()) return;
    // A reference into the model, not a copy: the cases below that write to p change the board's
    // record directly.
    ModelPiece& p = model_.at(cell).piece;
    EventBatch out;
    switch (command) {
        case PieceCommand::Crash: rules::crashPiece(model_, cell, out); break;
        case PieceCommand::CrashQuick: rules::crashPieceQuick(model_, cell, out); break;
        case PieceCommand::Blast: rules::blastCandy(model_, cell, value != 0, out); break;
        case PieceCommand::Affected: {
            // Damage without a source piece; the rules receive null in place of its description.
            if (!other) {
                rules::affectPiece(model_, cell, nullptr, out);
                break;
            }
            const InPos at = cellOf(other);
            // The source may have left its cell by now, and then it is described from its node.
            // Either way it is a copy, so changes the rules make to the model do not alter it.
            const ModelPiece by = at.isOnGrid() ? model_.piece(at) : pieceOfNode(other);
            rules::affectPiece(model_, cell, &by, out);
            break;
        }
        case PieceCommand::Freeze: rules::freezeCandy(model_, cell, out); break;
        case PieceCommand::Unfreeze: rules::breakIce(model_, cell, out); break;
        case PieceCommand::RaiseNumber: rules::raiseNumber(model_, cell, out); break;
        case PieceCommand::ResetNumber: rules::resetNumber(model_, cell, out); break;
        case PieceCommand::SetNumber:
            // Pieces of other kinds carry no such number, so the command does nothing for them.
            if (p.isCandy()) {
                p.number = value;
                out.add(BoardEventType::NumberChanged, cell, p.id, value, 0);
            }
            break;
        case PieceCommand::SetColor:
            // No event is recorded for this; the node is updated at once. For a ghost the colour
            // is its recipe.
            p.color = value;
            if (auto* candy = dynamic_cast<Candy*>(&piece)) candy->showColor(static_cast<E_CANDY_COLOR>(value));
            if (auto* ghost = dynamic_cast<CGhost*>(&piece)) ghost->showRecipe(static_cast<E_CANDY_COLOR>(value));
            break;
        case PieceCommand::SetExchangeColor:
        case PieceCommand::SetExchangeNumber:
            // Each command sets one half of the pair, and the node is then shown both, so the two
            // commands can come in either order.
            if (command == PieceCommand::SetExchangeColor) p.exchangeColor = value;
            else p.exchangeNumber = value;
            if (auto* candy = dynamic_cast<Candy*>(&piece))
                candy->showExchange(static_cast<E_CANDY_COLOR>(p.exchangeColor), p.exchangeNumber);
            break;
        case PieceCommand::StoneHit: rules::hitStone(model_, cell, out); break;
        case PieceCommand::StoneCutBlood:
            // Lowers the counter without going through rules::hitStone(). At 0 the record still
            // holds a stone, since nothing in this case removes it.
            if (p.kind == KIND_STONE && p.hits > 0) {
                --p.hits;
                if (auto* stone = dynamic_cast<CStone*>(&piece)) stone->showHits(p.hits);
            }
            break;
        case PieceCommand::StoneSetHits:
            if (p.kind == KIND_STONE) {
                p.hits = value;
                if (auto* stone = dynamic_cast<CStone*>(&piece)) stone->showHits(value);
            }
            break;
        case PieceCommand::GhostRelive:
            if (p.kind == KIND_GHOST) {
                // Full revival sets the blood to 2 and ends the faint; a lock stays as it was.
                p.blood = 2;
                p.fainted = false;
                out.add(BoardEventType::GhostRevived, cell, p.id);
            }
            break;
        case PieceCommand::GhostSetLocked:
            if (p.kind == KIND_GHOST) {
                p.locked = value != 0;
                // The node is given its whole state, because the lock is shown together with blood
                // and faint.
                if (auto* ghost = dynamic_cast<CGhost*>(&piece)) ghost->showState(p.blood, p.fainted, p.locked);
            }
            break;
        case PieceCommand::GemBecome: rules::turnGem(model_, cell, value, out); break;
        case PieceCommand::CannonFire: obstacles_->fire(p.id); break;
    }
    // Played once the record is final. For the commands that updated their node directly, the
    // batch is simply empty.
    play(out);
}

float ChessLayer::ghostEats(CObject& ghost, CObject& food) {
    auto* g = dynamic_cast<CGhost*>(&ghost);
    auto* f = dynamic_cast<Candy*>(&food);
    // The result is -1 unless the first piece is a ghost and the second a candy.
    return g && f ? obstacles_->ghostEats(*g, *f) : -1;
}

bool ChessLayer::ropeUnder(InPos cell) const { return model_.ropeOf(cell, true) > 0; }

// Keeps the record right when a piece's node leaves the scene by some way other than the board's
// own removal.
void ChessLayer::pieceNodeExits(CObject& piece) {
    // While the view itself is removing the node, it does its own bookkeeping, and a second pass
    // here would interfere with it.
    if (view_->isRemoving(&piece)) return;
    const InPos cell = view_->forget(&piece);
    // As in removeCObject(), the id makes sure that a newer piece in the same cell is not wiped.
    if (cell.isOnGrid() && model_.piece(cell).id == piece.getPieceId()) model_.at(cell).piece = ModelPiece{};
    // Without a host the piece can no longer send commands to a board it has left.
    piece.setHost(nullptr);
}

void ChessLayer::pieceSquashes(CObject& piece, float sx, float sy) { view_->squash(&piece, sx, sy); }

void ChessLayer::cellEffect(InPos cell, int effect, int shape) {
    // Only cells that belong to the level can carry an effect. The grid test must come first,
    // since the second half indexes the model.
    if (!cell.isOnGrid() || !model_.at(cell).levelCell) return;
    ModelCell& c = model_.at(cell);
    EventBatch out;
    // Removal is reported even when the cell had no effect, whereas setting the effect it already
    // has is ignored, whatever the shape.
    if (effect == EFFECT_NONE) {
        c.effect = EFFECT_NONE;
        out.add(BoardEventType::EffectRemoved, cell, -1, EFFECT_NONE);
    } else if (c.effect != effect) {
        c.effect = effect;
        // Only the plus effect has a direction; any shape other than CRASH_FOUR_ROW is stored as
        // CRASH_FOUR_LINE.
        if (effect == EFFECT_PLUS) c.effectShape = shape == CRASH_FOUR_ROW ? CRASH_FOUR_ROW : CRASH_FOUR_LINE;
        out.add(BoardEventType::EffectSet, cell, -1, effect, c.effectShape);
    }
    play(out);
}

void ChessLayer::ropeHit(InPos cell, bool horizontal) {
    if (!cell.isOnGrid()) return;
    // A reference, so the decrement below writes to the model. A new rope goes from 2 to 1 to 0,
    // and hits after that return early without an event.
    int& strength = horizontal ? model_.at(cell).ropeBottom : model_.at(cell).ropeLeft;
    if (strength <= 0) return;
    --strength;
    EventBatch out;
    // The event's piece id is -1 because it concerns an edge of the cell; it carries the direction
    // and the strength that is left.
    out.add(BoardEventType::RopeHit, cell, -1, horizontal ? 1 : 0, strength);
    play(out);
}
