// BoardCursor: the board played with the keyboard. The arrows move a frame from cell to cell
// (over holes to the next cell that way); Space or Enter picks the candy under it, and an arrow
// then swaps that candy with its neighbour that way; Space or Enter again puts it back. While
// a booster waits for its target, Space or Enter strikes the cell under the frame.
//
// Every gesture is made as the mouse makes it, through the event dispatcher (a tap at the
// cell's centre, a slide of 40 points), so the board, a lesson over it and the session see
// the same touches as from a player's finger. The cursor is drawn on the game screen above
// the board, while the keyboard's focus walk says it is in use (see engine::KeyboardFocus).
//
//   cursor_ = std::make_unique<BoardCursor>(*this, *board);
//   engine::Director::getInstance()->getKeyboardFocus()->setCursor(this, cursor_.get());
#pragma once

#include <functional>
#include <optional>

#include "board/BoardTypes.h"
#include "engine/KeyboardFocus.h"

class ChessLayer;
namespace engine {
class DrawNode;
class Node;
}  // namespace engine

class BoardCursor : public engine::FocusCursor {
public:
    // Where the cursor is drawn (the game screen) and the board it walks; neither is owned,
    // both outlive the cursor.
    BoardCursor(engine::Node& screen, ChessLayer& board);
    ~BoardCursor() override;
    BoardCursor(const BoardCursor&) = delete;
    BoardCursor& operator=(const BoardCursor&) = delete;

    // ---- Keys (the focus walk calls these) --------------------------------------------------

    void moveCursor(int dx, int dy) override;
    void pressCursor() override;
    void setCursorShown(bool shown) override;

    // ---- Where it is ------------------------------------------------------------------------

    InPos getCell() const { return cell_; }
    bool isPicked() const { return picked_; }
    bool isShown() const { return shown_; }
    // Puts the cursor on `cell` (nothing happens outside the board or on a hole).
    void placeAt(InPos cell);
    // Asked once a frame: a cell the player is asked to act on (a lesson's gesture); the cursor
    // goes there each time the answer changes.
    void setSuggestion(std::function<std::optional<InPos>()> suggestion) { suggestion_ = std::move(suggestion); }

private:
    bool isCell(InPos p) const;
    void tap(InPos p);
    void slide(InPos p, int dx, int dy);
    void unpick();
    void follow();
    void draw();

    engine::Node& screen_;
    ChessLayer& board_;
    engine::DrawNode* frame_ = nullptr;  // child of the screen
    InPos cell_{4, 4};
    bool picked_ = false;
    bool shown_ = false;
    std::function<std::optional<InPos>()> suggestion_;
    std::optional<InPos> lastSuggestion_;
};
