/*
 * Holds the board's scene nodes and the table cells_, which says which piece node stands in which
 * cell. A change of place has to update the table, the node's own cell and its tag together,
 * because the lookups rely on them. Nodes that leave stay referenced in leaving_ or batchKeep_, so
 * they can still be found by id for a while. Timed waits are kept in a list that a single clock
 * action on the board advances. build() must run first, since the other methods use the layers it
 * creates.
 */
#include "board/BoardView.h"

#include <algorithm>

#include "board/BoardFx.h"
#include "board/CBox.h"
#include "board/CCannon.h"
#include "board/CGem.h"
#include "board/CGhost.h"
#include "board/CRope.h"
#include "board/CStone.h"
#include "board/Candy.h"
#include "board/ChessGeometry.h"
#include "board/ChessLayer.h"
#include "board/PaperCandy.h"
#include "engine/Action.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"

using namespace engine;

namespace {
constexpr int kCells = kBoardCols * kBoardRows;
// As the engine's interval actions: times this close to their end count as ended.
constexpr float kTimeEpsilon = 1e-6f;
// The tag by which wait() recognises a clock that is already running on the board.
constexpr int kClockTag = 0x77616974;

// Steps the view's waits once a frame while there are any.
class WaitClock : public engine::Action {
public:
    static WaitClock* create(BoardView* view) {
        auto* c = new WaitClock();
        c->view_ = view;
        c->autorelease();
        return c;
    }
    WaitClock* clone() const override { return create(view_); }
    void step(float dt) override { view_->tick(dt); }
    // The clock ends itself once the list is empty; the next wait() starts a new one.
    bool isDone() const override { return !view_->hasWaits(); }

private:
    // A plain pointer, so the view must outlive the running clock.
    BoardView* view_ = nullptr;
};

// Marks a node as being removed by the view for the length of a scope.
struct Removing {
    const CObject*& slot;
    // Put back on leaving the scope, so a removal started inside another one leaves the outer node
    // marked again.
    const CObject* before;
    Removing(const CObject*& s, const CObject* node) : slot(s), before(s) { slot = node; }
    ~Removing() { slot = before; }
};
}  // namespace

BoardView::BoardView(ChessLayer& board) : board_(board) {}

// ---- Layers -----------------------------------------------------------------------------------

void BoardView::build() {
    cellRoot_ = Node::create();
    board_.addChild(cellRoot_, 0, ChessLayer::TAG_CELL_ROOT);
    // The index is the cell's parity, which addCell() uses to choose the batch.
    for (int k = 0; k < 2; ++k) {
        batches_[k] = Node::create();
        batches_[k]->setName(k == 0 ? "images/candy/background1.png" : "images/candy/background2.png");
        cellRoot_->addChild(batches_[k]);
    }
    backFx_ = Node::create();
    // The z orders stack the board: cells and this layer at 0, the clipped pieces at 1, the front
    // effects, edges and ropes at 2, the top effects at 3.
    board_.addChild(backFx_, 0);
    // Pieces show only over cells: the cell root is also the clip's stencil.
    clip_ = engine::ClippingNode::create(cellRoot_);
    board_.addChild(clip_, 1);
    pieceLayer_ = Node::create();
    clip_->addChild(pieceLayer_, 0);
    // Inside the clip and above the pieces, so what is drawn here is cut off at holes as the
    // pieces are.
    crossFx_ = Node::create();
    clip_->addChild(crossFx_, 1);
    frontFx_ = Node::create();
    board_.addChild(frontFx_, 2);
    edgeH_ = Node::create();
    // drawEdges() reads the picture's path from this name, so changing the name changes the
    // picture that is loaded.
    edgeH_->setName("images/candy/bian1.png");
    board_.addChild(edgeH_, 2, ChessLayer::TAG_EDGE_H);
    edgeV_ = Node::create();
    edgeV_->setName("images/candy/bian2.png");
    board_.addChild(edgeV_, 2, ChessLayer::TAG_EDGE_V);
    ropeNode_ = Node::create();
    board_.addChild(ropeNode_, 2);
    topFx_ = Node::create();
    board_.addChild(topFx_, 3);
}

// ---- Layout -----------------------------------------------------------------------------------

void BoardView::clearForLayout() {
    // Goes through the piece removal, which clears the hosts before the nodes are dropped.
    removeAllPieces();
    edgeH_->removeAllChildren();
    edgeV_->removeAllChildren();
    for (int k = 0; k < 2; ++k) batches_[k]->removeAllChildren();
    // Emptied along with the batches; otherwise box() would go on returning boxes that are no
    // longer on the board.
    boxes_.fill(nullptr);
    backFx_->removeAllChildren();
    frontFx_->removeAllChildren();
}

CBox* BoardView::addCell(InPos p) {
    // Makes the checkerboard: cell (2, 3) has the sum 5, is odd and takes the second background.
    const int parity = (p.ix + p.iy) % 2;
    CBox* box = CBox::create(parity == 0 ? "images/candy/background1.png" : "images/candy/background2.png");
    box->setInpos(p);
    box->setPosition(geometry::cellCorner(p));
    box->setEffectNodes(backFx_, frontFx_);
    box->setHost(&board_);
    batches_[parity]->addChild(box, 0, p.index());
    boxes_[p.index()] = box;
    return box;
}

void BoardView::drawEdges(const BoardModel& m) {
    for (int iy = 0; iy < kBoardRows; ++iy) {
        for (int ix = 0; ix < kBoardCols; ++ix) {
            if (!m.enabled({ix, iy})) continue;
            const Vec2 c = geometry::cellCentre({ix, iy});
            auto edge = [&](Node* batch, Vec2 at) {
                Node* piece = boardfx::createPicture(batch->getName());
                piece->setPosition(at);
                batch->addChild(piece);
            };
            // An edge is drawn where the neighbour is not enabled, from the side of the enabled
            // cell, so a border between a cell and a hole is drawn once. At the rim this asks
            // about row 9 or column -1, which must count as not enabled for the outer border to
            // appear.
            if (!m.enabled({ix, iy + 1})) edge(edgeH_, {c.x, c.y + 35});
            if (!m.enabled({ix, iy - 1})) edge(edgeH_, {c.x, c.y - 35});
            if (!m.enabled({ix - 1, iy})) edge(edgeV_, {c.x - 35, c.y});
            if (!m.enabled({ix + 1, iy})) edge(edgeV_, {c.x + 35, c.y});
        }
    }
}

CRope* BoardView::placeRope(InPos p, bool horizontal) {
    const int tag = ChessLayer::_convertToRopeTag(p, horizontal);
    // Clears the rope already under this tag, so placing one twice on the same edge does not stack
    // two nodes.
    ropeNode_->removeChildByTag(tag);
    CRope* rope = CRope::create(p, horizontal);
    rope->setPosition(geometry::ropeCentre(p, horizontal));
    rope->setHost(&board_);
    ropeNode_->addChild(rope, 0, tag);
    return rope;
}

void BoardView::removeRope(InPos p, bool horizontal) {
    if (CRope* r = rope(p, horizontal)) {
        // Cleared before the removal, so a rope still referenced elsewhere no longer points to the
        // board.
        r->setHost(nullptr);
        r->removeFromParent();
    }
}

// ---- Lookups ----------------------------------------------------------------------------------

CObject* BoardView::byId(int id) const {
    // Pieces in cells are searched first, then those leaving, then those kept for the batch, so a
    // piece on the board wins over a removed one with the same id.
    if (id < 0) return nullptr;
    for (CObject* node : cells_)
        if (node && node->getPieceId() == id) return node;
    for (const auto& node : leaving_)
        if (node->getPieceId() == id) return node.get();
    for (const auto& node : batchKeep_)
        if (node->getPieceId() == id) return node.get();
    return nullptr;
}

// The hint saves the search when it is right; a wrong or outdated one costs nothing but the full
// lookup.
CObject* BoardView::byId(int id, InPos hint) const {
    if (hint.isOnGrid()) {
        CObject* node = cells_[hint.index()];
        if (node && node->getPieceId() == id) return node;
    }
    return byId(id);
}

CBox* BoardView::box(InPos p) const { return p.isOnGrid() ? boxes_[p.index()] : nullptr; }

CRope* BoardView::rope(InPos p, bool horizontal) const {
    if (!p.isOnGrid()) return nullptr;
    // The cast relies on ropeNode_ holding nothing but ropes under these tags.
    return static_cast<CRope*>(ropeNode_->getChildByTag(ChessLayer::_convertToRopeTag(p, horizontal)));
}

// The node's own cell is believed only if the table agrees; otherwise the whole table is searched.
// A detached node gives {-1, -1}.
InPos BoardView::cellOf(const CObject* node) const {
    if (!node) return {-1, -1};
    const InPos p = node->getInPos();
    if (p.isOnGrid() && cells_[p.index()] == node) return p;
    for (int i = 0; i < kCells; ++i)
        if (cells_[i] == node) return {i % kBoardCols, i / kBoardCols};
    return {-1, -1};
}

// ---- Pieces -----------------------------------------------------------------------------------

CObject* BoardView::makeNode(const ModelPiece& piece) {
    const auto color = static_cast<E_CANDY_COLOR>(piece.color);
    CObject* node = nullptr;
    switch (piece.kind) {
        case KIND_CANDY: node = Candy::create(color); break;
        case KIND_PAPER_CANDY: node = PaperCandy::create(color); break;
        case KIND_STONE: node = CStone::create(piece.hits); break;
        case KIND_GHOST: node = CGhost::create(color); break;
        case KIND_CANNON: node = CCannon::create(piece.dir); break;
        case KIND_GEM: node = CGem::create(); break;
        // An empty or unknown kind gives null, which put() ignores.
        default: return nullptr;
    }
    // For a node that is not a Candy the cast gives null, and ice and number are skipped.
    if (auto* candy = dynamic_cast<Candy*>(node)) {
        candy->showFrozen(piece.frozen);
        if (piece.number != 1) candy->showNumber(piece.number, false);
    }
    return node;
}

void BoardView::put(CObject* node, const ModelPiece& piece, InPos cell, Vec2 at, int z) {
    if (!node) return;
    node->setInPos(cell);
    node->setPieceId(piece.id);
    node->setPosition(at);
    node->setHost(&board_);
    // Another node in the cell is removed before the slot is filled below, so it does not stay in
    // the layer without a place in the table.
    if (cell.isOnGrid() && cells_[cell.index()] && cells_[cell.index()] != node) remove(cell);
    pieceLayer_->addChild(node, z, ChessLayer::_convertToCandyTag(cell));
    // A node put outside the grid is shown but not listed in the table; relocate() can give it a
    // cell later.
    if (cell.isOnGrid()) cells_[cell.index()] = node;
}

void BoardView::move(InPos from, InPos to) {
    if (!from.isOnGrid() || !to.isOnGrid() || from == to) return;
    CObject* node = cells_[from.index()];
    cells_[from.index()] = nullptr;
    if (!node) return;
    // Whatever the target slot held is overwritten, not removed, so the caller must have freed
    // that cell. Here, as in swap() and relocate(), the position on screen is left alone.
    cells_[to.index()] = node;
    node->setInPos(to);
    node->setTag(ChessLayer::_convertToCandyTag(to));
}

void BoardView::swap(InPos a, InPos b) {
    if (!a.isOnGrid() || !b.isOnGrid()) return;
    // Either slot may be empty; the loop then updates just the node that exists.
    std::swap(cells_[a.index()], cells_[b.index()]);
    for (InPos p : {a, b})
        if (CObject* node = cells_[p.index()]) {
            node->setInPos(p);
            node->setTag(ChessLayer::_convertToCandyTag(p));
        }
}

// Works in two passes, so that all the nodes have left their slots before the first takes a new
// one. With A going from cell 0 to 1 and B from 1 to 0, both slots are empty when the second pass
// begins.
void BoardView::relocate(const std::vector<std::pair<CObject*, InPos>>& places) {
    for (const auto& [node, to] : places) {
        if (!node) continue;
        const InPos at = node->getInPos();
        if (at.isOnGrid() && cells_[at.index()] == node) cells_[at.index()] = nullptr;
        else if (at.isOnGrid())
            for (auto& slot : cells_)
                if (slot == node) slot = nullptr;
    }
    for (const auto& [node, to] : places) {
        // A node sent off the grid has lost its old slot by now and gets no new one.
        if (!node || !to.isOnGrid()) continue;
        cells_[to.index()] = node;
        node->setInPos(to);
        node->setTag(ChessLayer::_convertToCandyTag(to));
    }
}

// Takes the piece out of the table but leaves its node in the layer, where it can finish its
// actions. The reference in leaving_ lets byId() find it until it is forgotten.
CObject* BoardView::detach(InPos cell) {
    CObject* node = at(cell);
    if (!node) return nullptr;
    cells_[cell.index()] = nullptr;
    // The negative tag also tells forget() that there is no slot to search for.
    node->setTag(-1);
    node->setHost(nullptr);
    leaving_.emplace_back(node);
    return node;
}

void BoardView::remove(InPos cell) {
    CObject* node = at(cell);
    if (!node) return;
    cells_[cell.index()] = nullptr;
    removeNode(node);
}

void BoardView::removeNode(CObject* node) {
    if (!node) return;
    // Must come first: the layer may hold the last other reference, and the node is still used
    // after removeChild().
    keepAlive(node);
    for (auto& slot : cells_)
        if (slot == node) slot = nullptr;
    node->setHost(nullptr);
    // A node that is no longer in the piece layer is just struck from the lists.
    if (node->getParent() == pieceLayer_) {
        // Marks the node in removing_ just while removeChild() runs.
        Removing scope(removing_, node);
        pieceLayer_->removeChild(node);
    }
    // The slots are already clear here, so what this still does is drop the node from leaving_.
    forget(node);
}

void BoardView::removeAllPieces() {
    for (auto& slot : cells_)
        if (slot) slot->setHost(nullptr);
    cells_.fill(nullptr);
    // A second pass over the layer reaches pieces that are shown but have no slot, such as those
    // put outside the grid.
    for (Node* n : pieceLayer_->getChildren())
        if (auto* piece = dynamic_cast<CObject*>(n)) piece->setHost(nullptr);
    pieceLayer_->removeAllChildren();
    leaving_.clear();
}

void BoardView::keepAlive(CObject* node) {
    if (node) batchKeep_.emplace_back(node);
}

// Batches can nest: kept nodes are released when the outermost one ends. A call with no batch open
// leaves the depth at 0 and still releases them.
void BoardView::endBatch() {
    if (batchDepth_ > 0) --batchDepth_;
    if (batchDepth_ == 0) batchKeep_.clear();
}

// Strikes the node from the table and from leaving_, and returns the cell it held, or {-1, -1} if
// it held none.
InPos BoardView::forget(const CObject* node) {
    InPos cell{-1, -1};
    const InPos at = node->getInPos();
    if (at.isOnGrid() && cells_[at.index()] == node) {
        cells_[at.index()] = nullptr;
        cell = at;
    } else if (node->getTag() >= 0) {
        // The node's own cell did not match, so the table is searched. Detached nodes, with tag
        // -1, skip this.
        for (int i = 0; i < kCells; ++i)
            if (cells_[i] == node) {
                cells_[i] = nullptr;
                cell = {i % kBoardCols, i / kBoardCols};
            }
    }
    // This may release the last reference, so the node must not be used after it.
    leaving_.erase(std::remove_if(leaving_.begin(), leaving_.end(), [node](const auto& n) { return n.get() == node; }),
                   leaving_.end());
    return cell;
}

// ---- Where pieces rest ------------------------------------------------------------------------

Vec2 BoardView::restPosition(InPos cell, int kind) {
    Vec2 at = geometry::cellCentre(cell);
    // Ghosts rest a fixed offset away from the cell's centre; the other kinds rest right on it.
    if (kind == KIND_GHOST) at += Vec2(CGhost::kOffsetX, CGhost::kOffsetY);
    return at;
}

// ---- Time -------------------------------------------------------------------------------------

bool BoardView::anyRunning() const {
    // A wait counts while its node is still in the scene, so a piece that was taken away does not
    // keep the board busy.
    for (const Wait& w : waits_)
        if (w.node->getParent()) return true;
    // When every running action is the board's own (its wait clock, its effects' timing), no
    // piece moves: no need to ask each.
    const ActionManager* actions = Director::getInstance()->getActionManager();
    if (actions->getNumberOfRunningActions() == actions->getNumberOfRunningActionsInTarget(&board_)) return false;
    for (Node* n : pieceLayer_->getChildren())
        if (n->getNumberOfRunningActions() > 0) return true;
    return false;
}

void BoardView::wait(CObject* node, float seconds, std::function<void(CObject*)> done, int tag) {
    if (!node) return;
    auto* director = Director::getInstance();
    Wait w;
    w.node = node;
    // A negative time becomes 0, which ends at the wait's first counted step.
    w.duration = std::max(0.0f, seconds);
    // An action added while the actions are stepped begins with the next frame.
    w.firstFrame = director->getTotalFrames() + (director->getActionManager()->isUpdating() ? 1 : 0);
    w.tag = tag;
    w.done = std::move(done);
    waits_.push_back(std::move(w));
    // One clock serves all the waits, so it is started just when none is running.
    if (!board_.getActionByTag(kClockTag)) {
        Action* clock = WaitClock::create(this);
        clock->setTag(kClockTag);
        board_.runAction(clock);
    }
}

// Drops the matching waits without calling their done functions. Waits that end in the current
// tick have already left the list and can no longer be cancelled.
void BoardView::cancelWaits(CObject* node, int tag) {
    waits_.erase(std::remove_if(waits_.begin(), waits_.end(),
                                [node, tag](const Wait& w) { return w.node.get() == node && w.tag == tag; }),
                 waits_.end());
}

void BoardView::squash(CObject* node, float sx, float sy) {
    // When nothing is drawn, a plain wait takes the squash's place, so anyRunning() still reports
    // the node as busy.
    if (boardfx::isDrawing()) boardfx::squash(node, sx, sy);
    else wait(node, 0.1f + 0.4f);  // the same end as the two steps' of the squash
}

void BoardView::tick(float dt) {
    const uint64_t frame = Director::getInstance()->getTotalFrames();
    bool anyOver = false;
    for (Wait& w : waits_) {
        if (!w.node->getParent()) {  // taken away: its time stops
            w.over = true;
            anyOver = true;
            continue;
        }
        // A wait begun while actions were being stepped sits out the rest of that frame.
        if (frame < w.firstFrame) continue;
        // The first step adds no time. A wait of 0.5 s with steps of 0.25 s counts 0, 0.25, 0.5
        // and ends on the third.
        if (w.firstTick) w.firstTick = false;
        else w.elapsed += dt;
        // Without the tolerance, a sum of steps that rounds to just under the duration would cost
        // one more frame.
        if (w.elapsed + kTimeEpsilon >= w.duration) {
            w.over = true;
            w.ended = true;
            anyOver = true;
        }
    }
    if (!anyOver) return;
    ended_.clear();
    size_t kept = 0;
    // Closes the gaps in place and keeps the order. If the second of three waits is over, the
    // third moves to slot 1 and the list shrinks to two.
    for (size_t i = 0; i < waits_.size(); ++i) {
        Wait& w = waits_[i];
        if (w.over) {
            // A wait whose node was taken away is over but not ended, so it is dropped without its
            // done call.
            if (w.ended && w.done) ended_.push_back(std::move(w));
            continue;
        }
        if (kept != i) waits_[kept] = std::move(w);
        ++kept;
    }
    waits_.resize(kept);
    // What ends may start more waits: they begin with the next frame.
    std::vector<Wait> ended;
    // The done calls run from a local list after waits_ is in order again, because they may call
    // wait() or cancelWaits() and so change waits_.
    ended.swap(ended_);
    for (Wait& w : ended) w.done(w.node.get());
    ended.clear();
    // Hands the emptied vector back so its storage is used again next time, unless ended_ was
    // filled meanwhile.
    if (ended_.empty()) ended_.swap(ended);
}
