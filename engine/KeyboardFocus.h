// KeyboardFocus: playing without a mouse. Tab walks the things a player could press on the
// panel on top (or on the screen when no panel is open), Enter or Space presses the one with
// the focus ring, the arrows move the ring to the nearest one that way (or along a path of
// items, such as a map's road), or move a cursor (a board's cell cursor) where one is set. Escape stays the back key of the game's own listeners.
//
// What can be pressed: every widget that is touch enabled, enabled and visible with its
// ancestors, has something to do when pressed (Widget::isPressable), and has its centre in the
// window and inside its clipping parents; plus the items nodes register (a map's level buttons,
// an ad's close button). Pressing makes a tap at the centre of the thing, through the event
// dispatcher as the mouse would (touch id kTouchId), unless the item has its own press.
//
// Which panel: a scope is a node registered with addScope (always modal, even with nothing to
// press) or a named Layer child of the screen (the scene's layers) that has something to press;
// the walk takes the one drawn on top, else the whole screen without its panels. Items are in
// draw order, a node's registered items before its children. When a new scope comes up while
// the keyboard is in use, its preferred item (else its first) takes the focus, unless a cursor
// is active there; a preferred item that comes up in a scope on show takes it too. A scope
// uncovered again gives the focus back to what had it.
//
// The ring and the cursor show from the first navigation key until the next touch of a pointer.
// The director owns the one instance (Director::getKeyboardFocus), hands it every key before
// the listeners and every pointer touch, and updates it once a frame before drawing.
//
//   focus->addItems(map, [map] { return map->levelFocusItems(); });
//   focus->setCursor(game, &boardCursor);
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class DrawNode;
class Node;

// ---- Types ----------------------------------------------------------------------------------

// Something the keyboard can press that is not a widget.
struct FocusItem {
    std::string name;              // what the simulator and the tests see
    std::function<Rect()> box;     // where it is now, design points, y up
    std::function<void()> press;   // empty: a tap at the centre of the box
    std::function<void()> focused; // called when the focus comes to it (scroll it into view)
    std::function<Rect()> area;    // where a touch would press it, when not the box (a popup that
                                   // closes at a touch anywhere)
    bool preferred = false;        // the first focus of its scope
    bool onPath = false;           // one of a path of its owner's items, in their order: the
                                   // arrows up and right go to the next, down and left back
};

using FocusItems = std::function<std::vector<FocusItem>()>;

// The key of a name the simulator and `tivra --input` use: left, right, up, down, space, enter,
// tab, backtab (Shift and Tab) and escape (the back key). False for any other name.
bool keyCodeFromName(const std::string& name, KeyCode& out);

// One stop of the walk as it stands (tests and the simulator).
struct FocusStop {
    std::string name;
    Rect box;   // where the ring is drawn
    Rect area;  // where a touch would press it
};

// What the arrow keys move where a screen has a cursor of its own (a board's cells).
class FocusCursor {
public:
    virtual ~FocusCursor() = default;
    // An arrow: dx and dy are -1, 0 or 1.
    virtual void moveCursor(int dx, int dy) = 0;
    // Space or Enter while no item has the focus.
    virtual void pressCursor() = 0;
    // Drawn while the keyboard is in use and the cursor's scope is on top.
    virtual void setCursorShown(bool shown) = 0;
};

class KeyboardFocus {
public:
    // The finger number of the taps the keyboard makes (the mouse is 0).
    static constexpr int kTouchId = 7;
    // Points between a thing and its ring.
    static constexpr float kRingGap = 5;

    KeyboardFocus();
    ~KeyboardFocus();
    KeyboardFocus(const KeyboardFocus&) = delete;
    KeyboardFocus& operator=(const KeyboardFocus&) = delete;

    // ---- Registration (owners are not retained; a destroyed node is forgotten) --------------

    // Items walked with whatever scope `owner` is in, asked anew at each walk.
    void addItems(Node* owner, FocusItems items);
    // Makes `owner` a modal scope while it is in the running scene; with `keepCursor` the
    // screen's cursor stays active under it (a lesson over the board).
    void addScope(Node* owner, FocusItems items, bool keepCursor);
    // A popup that closes at a touch anywhere: one item, `name`, ringed around `shown` (its
    // reward, its panel), pressed by a tap there; its area is the whole window.
    void addTapAnywhere(Node* owner, const std::string& name, Node* shown);
    // The cursor of the scope `owner` is in (not owned; forgotten with the owner).
    void setCursor(Node* owner, FocusCursor* cursor);
    // Drops every registration of `owner` (its destructor does it too).
    void forget(Node* owner);
    // Forgets everything and leaves keyboard use (Director::resetForTests).
    void reset();

    // ---- Input (the director calls these) ---------------------------------------------------

    // A key pressed; true when the focus walk took it (the listeners do not hear it).
    bool keyPressed(KeyCode key);
    // A key released; true for the release of a key the walk took.
    bool keyReleased(KeyCode key);
    // A pointer touched the screen: the ring and the cursor hide until the next key.
    void pointerTouched();
    // Once a frame: follows scene changes, new panels and moving things; draws the ring.
    void update();

    // ---- What is on show (tests and the simulator) ------------------------------------------

    // Whether the keyboard is in use (from a navigation key to the next pointer touch).
    bool isActive() const { return active_; }
    // The name of the thing with the focus, empty when none.
    const std::string& getFocusedName() const { return focusedName_; }
    // The box the ring is drawn around; empty when no ring.
    Rect getRingBox() const { return ringBox_; }
    // The things Tab walks now, in order, and their names alone.
    std::vector<FocusStop> walkStops();
    std::vector<std::string> walkNames();
    // Whether the arrows and Space go to a cursor now.
    bool isCursorActive();
    // The ring's node (in the running scene while shown), null before the first.
    DrawNode* getRing() const { return ring_.get(); }

private:
    struct Target;
    struct Walk;
    struct Registration {
        FocusItems items;
        bool scope = false;
        bool keepCursor = false;
        FocusCursor* cursor = nullptr;
    };

    Walk walk();
    // Follows what the walk found: a new scope, a preferred item come up (which take the focus
    // with `autoFocus`), a focus gone.
    void sync(const Walk& w, bool autoFocus);
    void focus(const Walk& w, size_t index);
    void clearFocus();
    void moveSpatially(const Walk& w, int dx, int dy);
    void press(const Target& target);
    void drawRing(const Rect* box);
    // Shows `cursor` (null: none) and hides the one shown before.
    void showCursor(FocusCursor* cursor);

    std::map<Node*, Registration> registrations_;
    std::set<KeyCode> taken_;  // pressed keys the walk took, whose release it takes too
    const void* focusedId_ = nullptr;  // compared only, never followed
    std::string focusedName_;
    const void* preferredId_ = nullptr;  // the preferred item last seen in the scope
    std::string preferredName_;
    const Node* scope_ = nullptr;      // compared only
    // The focus each scope under the one on top had when it was covered (compared only).
    std::map<const Node*, std::pair<const void*, std::string>> remembered_;
    FocusCursor* shownCursor_ = nullptr;
    RefPtr<DrawNode> ring_;
    Rect ringBox_;
    bool active_ = false;
};

}  // namespace engine
