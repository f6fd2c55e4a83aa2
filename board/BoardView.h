// BoardView: the board's nodes: cell sprites, edges, ropes and one node per piece of the
// record, in the board's layer structure.
//
// The view shows what the record holds and what the events say; it keeps, for every cell, the
// node that draws the cell's piece, and moves it along when the piece moves. Nodes of pieces
// that left the board (a candy a ghost swallows, a paper candy flying into its group's key
// candy, a shuffled candy shrinking away) stay in the piece layer until their animation ends,
// but no cell refers to them. At rest every node stands exactly on its cell (see BoardCheck).
//
// Headless (nothing draws) pieces still move and take time, but without easing or scaling:
// a move is a wait of the same length followed by the piece put on its cell, so the turn cycle
// is paced exactly as in the window.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "board/BoardModel.h"
#include "engine/Node.h"
#include "engine/Ref.h"

class CBox;
class CObject;
class CRope;
class ChessLayer;

class BoardView {
public:
    explicit BoardView(ChessLayer& board);
    BoardView(const BoardView&) = delete;
    BoardView& operator=(const BoardView&) = delete;

    // ---- Layers -------------------------------------------------------------------------------

    // Builds the board's layers under the board node.
    void build();
    engine::Node* batch(int parity) const { return batches_[parity & 1]; }
    engine::Node* pieceLayer() const { return pieceLayer_; }
    engine::Node* crossEffects() const { return crossFx_; }
    engine::Node* edges(bool horizontal) const { return horizontal ? edgeH_ : edgeV_; }
    engine::Node* ropeNode() const { return ropeNode_; }
    engine::Node* topEffects() const { return topFx_; }

    // ---- Layout -------------------------------------------------------------------------------

    // Removes the pieces, edge lines, effect decorations and cell sprites (not the ropes).
    void clearForLayout();
    // The sprite of a level cell.
    CBox* addCell(InPos p);
    // Border pieces along every side of an enabled cell that has no enabled neighbour there.
    void drawEdges(const BoardModel& m);
    // The node of a rope (replacing one on the same edge).
    CRope* placeRope(InPos p, bool horizontal);
    void removeRope(InPos p, bool horizontal);

    // ---- Lookups ------------------------------------------------------------------------------

    // The node drawing the piece of a cell (null for an empty cell or off the grid).
    CObject* at(InPos p) const { return p.isOnGrid() ? cells_[p.index()] : nullptr; }
    // The node of a piece id: on the board, or leaving it, or taken off it in the batch being
    // played; null when there is none.
    CObject* byId(int id) const;
    // The same, looking in `hint` first (the cell the piece is known to stand in).
    CObject* byId(int id, InPos hint) const;
    CBox* box(InPos p) const;
    CRope* rope(InPos p, bool horizontal) const;
    // The cell a node is mapped to, or (-1, -1).
    InPos cellOf(const CObject* node) const;

    // ---- Pieces -------------------------------------------------------------------------------

    // A new node for the piece, not placed yet; autoreleased.
    CObject* makeNode(const ModelPiece& piece);
    // Puts a node into the piece layer for the piece in `cell`, at `at`, with z-order `z`.
    void put(CObject* node, const ModelPiece& piece, InPos cell, engine::Vec2 at, int z);
    // The node of `from`'s piece now draws the piece of `to` (tag and cell move; its screen
    // position stays). `to` must be empty in the view.
    void move(InPos from, InPos to);
    // Two cells swap their nodes.
    void swap(InPos a, InPos b);
    // Every node of the list now draws the piece of its cell (nodes may trade cells).
    void relocate(const std::vector<std::pair<CObject*, InPos>>& places);
    // The cell's node no longer draws a piece of the board but stays in the layer (tag -1)
    // until it removes itself; returns it.
    CObject* detach(InPos cell);
    // The cell's node leaves the piece layer now; kept alive until the batch ends.
    void remove(InPos cell);
    // Any node out of the piece layer now.
    void removeNode(CObject* node);
    // Removes every piece node.
    void removeAllPieces();
    // Nodes taken away while a batch plays stay alive until it has been played (batches may
    // nest: the outermost one's end lets them go).
    void keepAlive(CObject* node);
    void beginBatch() { ++batchDepth_; }
    void endBatch();
    // Whether `node` is being removed by the view itself (not by another hand).
    bool isRemoving(const CObject* node) const { return removing_ == node; }
    // A node left the scene by another hand: the cell no longer refers to it. Returns its cell.
    InPos forget(const CObject* node);

    // ---- Where pieces rest ------------------------------------------------------------------

    // The centre of a cell, or for a ghost 6 to the right and 8 above it.
    static engine::Vec2 restPosition(InPos cell, int kind);

    // ---- Time -----------------------------------------------------------------------------------

    // Whether any node in the piece layer has an action running or a wait going.
    bool anyRunning() const;
    // Headless time on a piece: `seconds` pass on it (it counts as moving, as if an action ran
    // on it: counted from the same frame, ending at the very frame the action would), then
    // `done` runs. A piece taken out of the piece layer stops waiting.
    void wait(CObject* node, float seconds, std::function<void(CObject*)> done = {}, int tag = 0);
    // Ends the piece's waits of `tag` without their `done`.
    void cancelWaits(CObject* node, int tag);
    // The squash of a landing or an arriving candy (drawn: the scaling; headless: its time).
    void squash(CObject* node, float sx, float sy);
    // One frame of the waits (the board's clock action calls it).
    void tick(float dt);
    bool hasWaits() const { return !waits_.empty(); }

private:
    ChessLayer& board_;
    engine::Node* cellRoot_ = nullptr;
    engine::Node* batches_[2] = {nullptr, nullptr};
    engine::Node* backFx_ = nullptr;
    engine::Node* frontFx_ = nullptr;
    engine::Node* clip_ = nullptr;
    engine::Node* pieceLayer_ = nullptr;
    engine::Node* crossFx_ = nullptr;
    engine::Node* edgeH_ = nullptr;
    engine::Node* edgeV_ = nullptr;
    engine::Node* ropeNode_ = nullptr;
    engine::Node* topFx_ = nullptr;

    std::array<CObject*, kBoardCols * kBoardRows> cells_{};  // owned by the piece layer
    std::array<CBox*, kBoardCols * kBoardRows> boxes_{};     // owned by the batches
    std::vector<engine::RefPtr<CObject>> leaving_;           // detached, still animating
    std::vector<engine::RefPtr<CObject>> batchKeep_;         // taken off during the batch
    const CObject* removing_ = nullptr;
    int batchDepth_ = 0;

    struct Wait {
        engine::RefPtr<CObject> node;
        float duration = 0;
        float elapsed = 0;
        bool firstTick = true;
        uint64_t firstFrame = 0;
        int tag = 0;
        bool over = false;   // ended or stopped this frame
        bool ended = false;  // its time has passed
        std::function<void(CObject*)> done;
    };
    std::vector<Wait> waits_;
    std::vector<Wait> ended_;  // kept between frames for its storage
};
