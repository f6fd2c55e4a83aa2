#include "session/BoardCursor.h"

#include "board/Candy.h"
#include "board/ChessGeometry.h"
#include "board/ChessLayer.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"

using engine::Vec2;

namespace {

// Above the board, the display and a lesson's veil (so that it shows in the lesson's holes and
// out of them), below the panels, which hide it anyway.
constexpr int kCursorZ = 3;
// How far a keyboard slide moves, as the simulator's swap does.
constexpr float kSlide = 40;
constexpr const char* kFollowTimer = "board cursor";

}  // namespace

BoardCursor::BoardCursor(engine::Node& screen, ChessLayer& board) : screen_(screen), board_(board) {
    frame_ = engine::DrawNode::create();
    frame_->setName("board_cursor");
    frame_->setVisible(false);
    screen_.addChild(frame_, kCursorZ);
    frame_->schedule([this](float) { follow(); }, kFollowTimer);
}

BoardCursor::~BoardCursor() {
    if (frame_) {
        frame_->unschedule(kFollowTimer);
        frame_->removeFromParent();
    }
}

// ---- Keys -----------------------------------------------------------------------------------

void BoardCursor::moveCursor(int dx, int dy) {
    if (picked_) {
        // The picked candy swaps with its neighbour that way.
        picked_ = false;
        slide(cell_, dx, dy);
        draw();
        return;
    }
    for (InPos p{cell_.ix + dx, cell_.iy + dy}; p.isOnGrid(); p = {p.ix + dx, p.iy + dy}) {
        if (isCell(p)) {
            cell_ = p;
            break;
        }
    }
    draw();
}

void BoardCursor::pressCursor() {
    if (board_.getState() == ChessLayer::STATE_TOOL) {
        // A waiting booster strikes here.
        picked_ = false;
        tap(cell_);
    } else if (picked_) {
        unpick();
    } else {
        picked_ = true;
        tap(cell_);
    }
    draw();
}

void BoardCursor::setCursorShown(bool shown) {
    if (shown == shown_) return;
    shown_ = shown;
    if (!shown && picked_) unpick();
    if (shown && !isCell(cell_)) {
        // The cell nearest the middle that the level has.
        int best = -1;
        for (int iy = 0; iy < kBoardRows; ++iy)
            for (int ix = 0; ix < kBoardCols; ++ix) {
                const int d = std::abs(ix - 4) + std::abs(iy - 4);
                if (isCell({ix, iy}) && (best < 0 || d < best)) {
                    best = d;
                    cell_ = {ix, iy};
                }
            }
    }
    draw();
}

void BoardCursor::placeAt(InPos cell) {
    if (!isCell(cell)) return;
    if (picked_ && !(cell == cell_)) unpick();
    cell_ = cell;
    draw();
}

// ---- Gestures -------------------------------------------------------------------------------

bool BoardCursor::isCell(InPos p) const { return p.isOnGrid() && board_.getBoxEnabled(p.ix, p.iy); }

void BoardCursor::tap(InPos p) {
    const Vec2 at = board_.convertToWorldSpace(geometry::cellCentre(p));
    engine::Director* director = engine::Director::getInstance();
    director->injectTouchBegan(engine::KeyboardFocus::kTouchId, at.x, at.y);
    director->injectTouchEnded(engine::KeyboardFocus::kTouchId, at.x, at.y);
}

void BoardCursor::slide(InPos p, int dx, int dy) {
    // The pick's tap selected the candy; a touch on a selected candy lets it go, so it is let
    // go first and the slide selects it again, as a drag from a fresh touch does.
    if (Candy* candy = board_.getCandyByInPos(p); candy && candy->isHilighted()) candy->unHilight();
    const Vec2 at = board_.convertToWorldSpace(geometry::cellCentre(p));
    const Vec2 to = at + Vec2(kSlide * static_cast<float>(dx), kSlide * static_cast<float>(dy));
    engine::Director* director = engine::Director::getInstance();
    director->injectTouchBegan(engine::KeyboardFocus::kTouchId, at.x, at.y);
    director->injectTouchMoved(engine::KeyboardFocus::kTouchId, to.x, to.y);
    director->injectTouchEnded(engine::KeyboardFocus::kTouchId, to.x, to.y);
}

void BoardCursor::unpick() {
    picked_ = false;
    if (Candy* candy = board_.getCandyByInPos(cell_); candy && candy->isHilighted()) candy->unHilight();
}

void BoardCursor::follow() {
    if (!suggestion_) return;
    const std::optional<InPos> wanted = suggestion_();
    if (wanted == lastSuggestion_) return;
    lastSuggestion_ = wanted;
    if (wanted) placeAt(*wanted);
}

// ---- Drawing --------------------------------------------------------------------------------

void BoardCursor::draw() {
    frame_->setVisible(shown_);
    frame_->clear();
    if (!shown_) return;
    // The cell's corners on the screen.
    const Vec2 corner = geometry::cellCorner(cell_);
    const float inset = 2;
    const Vec2 a = screen_.convertToNodeSpace(board_.convertToWorldSpace(corner + Vec2(inset, inset)));
    const Vec2 b = screen_.convertToNodeSpace(
        board_.convertToWorldSpace(corner + Vec2(geometry::kCellSize - inset, geometry::kCellSize - inset)));
    const Vec2 box[4] = {{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}};
    const engine::Color4F dark{0.12f, 0.05f, 0.2f, 0.9f};
    const engine::Color4F bright = picked_ ? engine::Color4F{1, 1, 1, 1} : engine::Color4F{1.0f, 0.86f, 0.1f, 1.0f};
    frame_->drawPolygon(box, 4, engine::Color4F{0, 0, 0, 0}, 7.0f, dark);
    frame_->drawPolygon(box, 4, picked_ ? engine::Color4F{1, 1, 1, 0.18f} : engine::Color4F{0, 0, 0, 0}, 3.5f, bright);
    if (!picked_) return;
    // Picked: four arrows out of the cell say that an arrow key swaps.
    const Vec2 mid((a.x + b.x) / 2, (a.y + b.y) / 2);
    const float half = (b.x - a.x) / 2, tip = 14, base = 9;
    const Vec2 ways[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const Vec2& w : ways) {
        const Vec2 side(-w.y, w.x);
        const Vec2 root = mid + w * (half + 3);
        frame_->drawTriangle(root + side * base, root - side * base, root + w * tip, dark);
        frame_->drawTriangle(root + side * (base - 3), root - side * (base - 3), root + w * (tip - 4), bright);
    }
}
