/*
 * Lets the keyboard move a focus over what can be pressed in the running scene, and marks it with
 * a ring. No list of targets is kept between calls: `walk` collects them afresh and picks the one
 * scope that takes input, `sync` reconciles the stored focus with that result, and the key
 * handling then moves or presses. The focus is therefore stored as an id and a name, never as an
 * index. Arrows go to a `FocusCursor` instead when the chosen scope supplies one, and `active_`
 * decides whether the ring and the cursor are shown at all.
 */
#include "engine/KeyboardFocus.h"

#include <cmath>
#include <limits>

#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/Scene.h"
#include "engine/UIScrollView.h"
#include "engine/UIWidget.h"

namespace engine {
namespace {

// Far above ordinary z orders, so that the ring is drawn over the scene's other children.
constexpr int kRingZ = std::numeric_limits<int>::max() / 2;

Vec2 centreOf(const Rect& r) { return {r.getMidX(), r.getMidY()}; }

bool inWindow(Vec2 p) {
    const Size win = Director::getInstance()->getWinSize();
    return p.x >= 0 && p.y >= 0 && p.x <= win.width && p.y <= win.height;
}

// The nearest scroll view around `node`, or null.
ui::ScrollView* scrollViewAround(const Node* node) {
    // Starts at the parent, so a scroll view does not count as being around itself.
    for (Node* n = node->getParent(); n; n = n->getParent())
        if (auto* view = dynamic_cast<ui::ScrollView*>(n)) return view;
    return nullptr;
}

// Moves the scroll view around `widget` so that the widget's centre is in the view.
void revealInScrollView(ui::Widget* widget) {
    ui::ScrollView* view = scrollViewAround(widget);
    if (!view) return;
    const Rect shown = view->getWorldBoundingBox();
    const Rect box = widget->getWorldBoundingBox();
    Vec2 shift;
    // Shifts by just the overhang on each axis: with the view at 100 to 500 and the box at 480 to
    // 560, the shift is -60. A box that sticks out on both sides is aligned by its lower edge,
    // since that test comes first.
    if (box.getMinX() < shown.getMinX()) shift.x = shown.getMinX() - box.getMinX();
    else if (box.getMaxX() > shown.getMaxX()) shift.x = shown.getMaxX() - box.getMaxX();
    if (box.getMinY() < shown.getMinY()) shift.y = shown.getMinY() - box.getMinY();
    else if (box.getMaxY() > shown.getMaxY()) shift.y = shown.getMaxY() - box.getMaxY();
    if (shift.x != 0 || shift.y != 0) view->setInnerContainerPosition(view->getInnerContainerPosition() + shift);
}

}  // namespace

// Matches the whole name, case included. `out` is left untouched when the name is unknown.
bool keyCodeFromName(const std::string& name, KeyCode& out) {
    static const std::pair<const char*, KeyCode> names[] = {
        {"left", KeyCode::KEY_LEFT_ARROW}, {"right", KeyCode::KEY_RIGHT_ARROW}, {"up", KeyCode::KEY_UP_ARROW},
        {"down", KeyCode::KEY_DOWN_ARROW}, {"space", KeyCode::KEY_SPACE},       {"enter", KeyCode::KEY_ENTER},
        {"tab", KeyCode::KEY_TAB},         {"backtab", KeyCode::KEY_BACK_TAB},  {"escape", KeyCode::KEY_BACK},
    };
    for (const auto& [n, key] : names) {
        if (name == n) {
            out = key;
            return true;
        }
    }
    return false;
}

// ---- The walk -------------------------------------------------------------------------------

// One thing the keyboard can press, as found by a walk.
struct KeyboardFocus::Target {
    // Identifies a target together with `name`, because one owner can register several items that
    // share its pointer.
    const void* id = nullptr;  // the widget, or the owner of a registered item
    std::string name;
    Rect box;
    Rect area;
    // May be empty; `KeyboardFocus::press` then sends a touch to the centre of `box` instead.
    std::function<void()> press;
    // Run when the target takes the focus; for a widget clipped away in a scroll view it does the
    // scrolling.
    std::function<void()> focused;
    bool preferred = false;
    int path = -1;  // the place along its owner's path, -1 when not on one
    bool same(const void* otherId, const std::string& otherName) const { return id == otherId && name == otherName; }
};

// What the walk of the running scene found: the screen (scope 0) and every panel, in draw order.
struct KeyboardFocus::Walk {
    struct Scope {
        const Node* node = nullptr;
        bool registered = false;
        bool keepCursor = false;
        FocusCursor* cursor = nullptr;
        std::vector<Target> targets;
    };
    std::vector<Scope> scopes;
    size_t chosen = 0;
    FocusCursor* cursor = nullptr;  // the cursor the arrows go to, or null

    const std::vector<Target>& targets() const { return scopes[chosen].targets; }
    // Searches the chosen scope alone, so a focus left in a panel that is now covered counts as
    // not found (-1).
    int indexOf(const void* id, const std::string& name) const {
        const std::vector<Target>& t = targets();
        for (size_t i = 0; i < t.size(); ++i)
            if (t[i].same(id, name)) return static_cast<int>(i);
        return -1;
    }
    // Falls back to 0 both when nothing is preferred and when there are no targets, so callers
    // check for an empty list before they use the index.
    size_t preferred() const {
        const std::vector<Target>& t = targets();
        for (size_t i = 0; i < t.size(); ++i)
            if (t[i].preferred) return i;
        return 0;
    }
};

KeyboardFocus::KeyboardFocus() = default;
KeyboardFocus::~KeyboardFocus() = default;

// Walks the visible nodes depth first, giving each target to the innermost scope around it, then
// chooses the scope that takes the input. It changes no focus state, which lets `focus` and the
// query methods call it freely.
KeyboardFocus::Walk KeyboardFocus::walk() {
    Walk w;
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) {
        // Scope 0 must exist even without a scene, because `targets` and `sync` index
        // `scopes[chosen]` unchecked.
        w.scopes.emplace_back();
        return w;
    }
    w.scopes.push_back({scene, false, false, nullptr, {}});
    // Scopes are passed by index and not by reference: the `push_back` for an inner scope can move
    // the vector's elements.
    std::function<void(Node*, size_t, bool)> visit = [&](Node* node, size_t scope, bool enabled) {
        for (Node* child : node->getChildren()) {
            // Skipping a hidden node skips its whole subtree, including registrations below it.
            // The ring must never become a target of its own walk.
            if (child == ring_.get() || !child->isVisible()) continue;
            size_t inner = scope;
            const auto reg = registrations_.find(child);
            const bool registeredScope = reg != registrations_.end() && reg->second.scope;
            // A panel: a named layer on a screen (a layer of the scene).
            const bool panel = !registeredScope && !child->getName().empty() && dynamic_cast<Layer*>(child) &&
                               dynamic_cast<Layer*>(node) && node->getParent() == scene;
            if (registeredScope || panel) {
                w.scopes.push_back({child, registeredScope, registeredScope && reg->second.keepCursor, nullptr, {}});
                inner = w.scopes.size() - 1;
            }
            if (reg != registrations_.end()) {
                // The first cursor found in a scope is kept; later ones in the same scope are
                // ignored.
                if (reg->second.cursor && !w.scopes[inner].cursor) w.scopes[inner].cursor = reg->second.cursor;
                if (reg->second.items) {
                    // Counts the items on the path only, so items off it leave no gap: off, on, on
                    // get -1, 0 and 1.
                    int along = 0;
                    for (FocusItem& item : reg->second.items()) {
                        Target t;
                        t.id = child;
                        t.name = item.name;
                        t.box = item.box ? item.box() : Rect();
                        t.area = item.area ? item.area() : t.box;
                        t.press = std::move(item.press);
                        t.focused = std::move(item.focused);
                        t.preferred = item.preferred;
                        t.path = item.onPath ? along++ : -1;
                        w.scopes[inner].targets.push_back(std::move(t));
                    }
                }
            }
            bool childEnabled = enabled;
            if (auto* widget = dynamic_cast<ui::Widget*>(child)) {
                // A disabled widget disables the widgets below it too. Registered items, gathered
                // above, do not depend on this flag.
                childEnabled = enabled && widget->isEnabled();
                const Size& size = widget->getContentSize();
                if (childEnabled && widget->isTouchEnabled() && widget->isPressable() && widget->isFocusEnabled() && size.width > 0 && size.height > 0) {
                    const Rect box = widget->getWorldBoundingBox();
                    const Vec2 centre = centreOf(box);
                    // Clipped away inside a scroll view it is still there: focusing it scrolls it in.
                    const bool shown = inWindow(centre) && widget->isClippingParentContainsPoint(centre);
                    const bool scrolled = !shown && scrollViewAround(widget) != nullptr;
                    if (shown || scrolled) {
                        Target t;
                        t.id = widget;
                        t.name = widget->getName();
                        t.box = box;
                        t.area = box;
                        if (scrolled) {
                            // The target's callback may run after other code has changed the
                            // scene, so it holds its own reference to the widget.
                            RefPtr<ui::Widget> keep(widget);
                            t.focused = [keep] { revealInScrollView(keep.get()); };
                        }
                        w.scopes[inner].targets.push_back(std::move(t));
                    }
                }
            }
            // Passes `inner` on, so that everything below a panel belongs to that panel.
            visit(child, inner, childEnabled);
        }
    };
    visit(scene, 0, true);
    // Tries the scopes from the last found back to 1. A panel without targets is passed over,
    // while a registered scope wins even when empty and so blocks what lies under it. If none
    // qualifies, `chosen` stays 0, the screen.
    for (size_t i = w.scopes.size(); i-- > 1;) {
        if (w.scopes[i].registered || !w.scopes[i].targets.empty()) {
            w.chosen = i;
            break;
        }
    }
    const Walk::Scope& top = w.scopes[w.chosen];
    // The scope's own cursor comes first. A scope registered with `keepCursor` otherwise borrows
    // the screen's, and any other scope hides it, so the arrows move among its targets.
    w.cursor = top.cursor ? top.cursor : top.keepCursor ? w.scopes[0].cursor : nullptr;
    return w;
}

// ---- Registration ---------------------------------------------------------------------------

void KeyboardFocus::addItems(Node* owner, FocusItems items) {
    // Replaces the items alone; a cursor or scope flag registered earlier for the same owner
    // stays.
    if (owner) registrations_[owner].items = std::move(items);
}

void KeyboardFocus::addScope(Node* owner, FocusItems items, bool keepCursor) {
    if (!owner) return;
    Registration& r = registrations_[owner];
    r.items = std::move(items);
    r.scope = true;
    r.keepCursor = keepCursor;
}

void KeyboardFocus::addTapAnywhere(Node* owner, const std::string& name, Node* shown) {
    if (!owner) return;
    // Kept alive with the registration, unless it is the owner (which the walk finds alive).
    RefPtr<Node> keep(shown != owner ? shown : nullptr);
    // The items are built on each walk, so the box follows `shown` as it moves. No `press` is set,
    // which makes Enter send a touch at the centre of the box.
    addItems(owner, [name, shown, keep] {
        FocusItem item;
        item.name = name;
        const Size win = Director::getInstance()->getWinSize();
        const Rect window(0, 0, win.width, win.height);
        // The box used when there is no node to frame: 240 by 120 in the middle of the window, at
        // (200, 508) in one of 640 by 1136.
        Rect box(win.width / 2 - 120, win.height / 2 - 60, 240, 120);
        if (shown && shown->getParent()) {
            box = shown->getParent()->getNodeToWorldTransform().applyRect(shown->getBoundingBox());
        }
        item.box = [box] { return box; };
        item.area = [window] { return window; };
        item.preferred = true;
        return std::vector<FocusItem>{item};
    });
}

void KeyboardFocus::setCursor(Node* owner, FocusCursor* cursor) {
    // The pointer is stored without ownership, so the cursor has to outlive its registration.
    if (owner) registrations_[owner].cursor = cursor;
}

void KeyboardFocus::forget(Node* owner) {
    if (registrations_.empty()) return;
    const auto it = registrations_.find(owner);
    if (it == registrations_.end()) return;
    // Drops the pointer without a call to the cursor, so that a later `showCursor` or `update`
    // does not reach one that may be gone.
    if (it->second.cursor && it->second.cursor == shownCursor_) shownCursor_ = nullptr;
    registrations_.erase(it);
}

void KeyboardFocus::reset() {
    registrations_.clear();
    taken_.clear();
    focusedId_ = nullptr;
    focusedName_.clear();
    preferredId_ = nullptr;
    preferredName_.clear();
    remembered_.clear();
    scope_ = nullptr;
    shownCursor_ = nullptr;
    active_ = false;
    ringBox_ = Rect();
    if (ring_ && ring_->getParent()) ring_->removeFromParent();
    ring_.reset();
}

// ---- Focus ----------------------------------------------------------------------------------

void KeyboardFocus::focus(const Walk& w, size_t index) {
    const std::vector<Target>& t = w.targets();
    if (index >= t.size()) return;
    // Recorded before the callback runs, because the second walk looks the target up by this
    // identity.
    focusedId_ = t[index].id;
    focusedName_ = t[index].name;
    if (t[index].focused) t[index].focused();
    // The box as it is after the scroll the focus may have made.
    const Walk again = walk();
    const int i = again.indexOf(focusedId_, focusedName_);
    drawRing(i >= 0 ? &again.targets()[static_cast<size_t>(i)].box : nullptr);
}

void KeyboardFocus::clearFocus() {
    focusedId_ = nullptr;
    focusedName_.clear();
    drawRing(nullptr);
}

void KeyboardFocus::moveSpatially(const Walk& w, int dx, int dy) {
    const std::vector<Target>& t = w.targets();
    const int current = w.indexOf(focusedId_, focusedName_);
    // With nothing focused, the first arrow lands on the preferred target, whichever way it
    // points.
    if (current < 0) {
        if (!t.empty()) focus(w, w.preferred());
        return;
    }
    // Along a path (a map's road): up and right to the next stop, down and left to the one before.
    const Target& here = t[static_cast<size_t>(current)];
    if (here.path >= 0) {
        // Right (1, 0) and up (0, 1) sum to 1 and step forward; left and down sum to -1 and step
        // back.
        const int wanted = here.path + (dx + dy > 0 ? 1 : -1);
        for (size_t i = 0; i < t.size(); ++i) {
            if (t[i].id == here.id && t[i].path == wanted) {
                focus(w, i);
                return;
            }
        }
        return;  // an end of the path: the focus stays (Tab leaves it)
    }
    // The nearest thing that way, a step aside counting twice a step ahead.
    const Vec2 from = centreOf(here.box);
    int best = -1;
    float bestScore = std::numeric_limits<float>::max();
    for (size_t i = 0; i < t.size(); ++i) {
        if (static_cast<int>(i) == current) continue;
        const Vec2 d = centreOf(t[i].box) - from;
        const float ahead = d.x * static_cast<float>(dx) + d.y * static_cast<float>(dy);
        // Leaves out what is level with or behind the current target, so the arrows do not wrap
        // round.
        if (ahead < 1) continue;
        const float aside = std::fabs(d.x * static_cast<float>(dy) - d.y * static_cast<float>(dx));
        // Going right from (100, 100), a target at (200, 100) scores 100 and one at (150, 140)
        // scores 50 + 2 * 40 = 130, so the first wins although the second is closer. On a tie the
        // one found earlier is kept.
        const float score = ahead + 2 * aside;
        if (score < bestScore) {
            bestScore = score;
            best = static_cast<int>(i);
        }
    }
    if (best >= 0) focus(w, static_cast<size_t>(best));
}

void KeyboardFocus::press(const Target& target) {
    if (target.press) {
        target.press();
        return;
    }
    // Goes through the director's normal touch path, so the widget reacts as it would to a finger.
    const Vec2 at = centreOf(target.box);
    Director* director = Director::getInstance();
    director->injectTouchBegan(kTouchId, at.x, at.y);
    director->injectTouchEnded(kTouchId, at.x, at.y);
}

// ---- Input ----------------------------------------------------------------------------------

bool KeyboardFocus::keyPressed(KeyCode key) {
    int dx = 0, dy = 0;
    const bool wasActive = active_;
    active_ = true;  // any key: the player is at the keyboard, the ring shows
    switch (key) {
    case KeyCode::KEY_LEFT_ARROW: dx = -1; break;
    case KeyCode::KEY_RIGHT_ARROW: dx = 1; break;
    case KeyCode::KEY_UP_ARROW: dy = 1; break;
    case KeyCode::KEY_DOWN_ARROW: dy = -1; break;
    case KeyCode::KEY_TAB:
    case KeyCode::KEY_BACK_TAB:
    case KeyCode::KEY_ENTER:
    case KeyCode::KEY_SPACE: break;
    // Not recorded in `taken_`, so the release of such a key is not claimed either.
    default: return false;
    }
    // The first key after the mouse only shows where the focus is.
    const Walk w = walk();
    // `wasActive` keeps `sync` from placing the focus on the first key. Otherwise it could focus
    // the preferred target and Tab would at once step past it.
    sync(w, wasActive);
    showCursor(w.cursor);
    const std::vector<Target>& targets = w.targets();
    const int current = w.indexOf(focusedId_, focusedName_);
    bool took = true;
    if (key == KeyCode::KEY_TAB || key == KeyCode::KEY_BACK_TAB) {
        if (!targets.empty()) {
            const int n = static_cast<int>(targets.size());
            // Needed because `preferred` also answers 0 when nothing is preferred; in that case
            // Tab starts at the first target and back-tab at the last.
            const bool anyPreferred = targets[w.preferred()].preferred;
            const int first = anyPreferred ? static_cast<int>(w.preferred()) : key == KeyCode::KEY_TAB ? 0 : n - 1;
            // Adding n - 1 steps back without a negative remainder: with 4 targets, back-tab from
            // 0 gives 3 and Tab from 3 gives 0.
            const int next = current < 0 ? first : (current + (key == KeyCode::KEY_TAB ? 1 : n - 1)) % n;
            focus(w, static_cast<size_t>(next));
        }
    } else if (key == KeyCode::KEY_ENTER || key == KeyCode::KEY_SPACE) {
        // A focused target goes before the cursor. With neither, the key just places the focus and
        // presses nothing.
        if (current >= 0) press(targets[static_cast<size_t>(current)]);
        else if (w.cursor) w.cursor->pressCursor();
        else if (!targets.empty()) focus(w, w.preferred());
        else took = false;
    } else if (w.cursor) {
        // Gives up the focus first, so that the next Enter reaches the cursor and not a button
        // focused earlier.
        clearFocus();
        w.cursor->moveCursor(dx, dy);
    } else if (!targets.empty()) {
        moveSpatially(w, dx, dy);
    } else {
        took = false;
    }
    // An arrow that finds no target that way is still taken, as long as the scope has targets.
    if (took) taken_.insert(key);
    return took;
}

// Claims a release exactly when the press was claimed, so no one else sees half of a key stroke.
bool KeyboardFocus::keyReleased(KeyCode key) { return taken_.erase(key) != 0; }

// The focus itself is kept; `update` hides the ring and the cursor.
void KeyboardFocus::pointerTouched() { active_ = false; }

// Brings the stored focus into line with a fresh walk: first a change of scope, then a newly
// arrived preferred target, last a focus that has vanished. `autoFocus` says whether it may place
// the focus itself.
void KeyboardFocus::sync(const Walk& w, bool autoFocus) {
    const Walk::Scope& top = w.scopes[w.chosen];
    if (top.node != scope_) {
        // A new panel (or back to the one below): what had the focus there gets it again, else
        // its preferred item.
        if (scope_ && focusedId_) remembered_[scope_] = {focusedId_, focusedName_};
        scope_ = top.node;
        focusedId_ = nullptr;
        focusedName_.clear();
        preferredId_ = nullptr;
        preferredName_.clear();
        const auto before = remembered_.find(scope_);
        const int again = before != remembered_.end() ? w.indexOf(before->second.first, before->second.second) : -1;
        // A remembered focus is good for one return; leaving the scope again stores a new one.
        if (before != remembered_.end()) remembered_.erase(before);
        // With a cursor in play the focus stays empty, so that Enter goes to the cursor.
        if (autoFocus && !w.cursor && !top.targets.empty()) {
            // The preferred item counts as seen: it has had its chance to take the focus.
            for (const Target& t : top.targets)
                if (t.preferred) {
                    preferredId_ = t.id;
                    preferredName_ = t.name;
                }
            focus(w, again >= 0 ? static_cast<size_t>(again) : w.preferred());
        }
        // Over a board's cursor (a lesson) nothing has the focus yet: a preferred item takes it
        // below, as one that comes up does.
    }
    // A preferred item that comes up (a lesson's next button) takes the focus once.
    const Target* preferred = nullptr;
    for (const Target& t : top.targets)
        if (t.preferred) preferred = &t;
    if (!preferred) {
        // Forgotten once it is gone, so that the same item may take the focus when it comes up
        // again.
        preferredId_ = nullptr;
        preferredName_.clear();
    } else if (!preferred->same(preferredId_, preferredName_)) {
        preferredId_ = preferred->id;
        preferredName_ = preferred->name;
        // Takes the focus only if nothing valid holds it, so a newcomer never pulls it away from
        // the player's choice.
        if (autoFocus && w.indexOf(focusedId_, focusedName_) < 0) focus(w, w.preferred());
    }
    if (focusedId_ && w.indexOf(focusedId_, focusedName_) < 0) {
        focusedId_ = nullptr;
        focusedName_.clear();
    }
}

void KeyboardFocus::update() {
    if (!active_) {
        drawRing(nullptr);
        if (shownCursor_) shownCursor_->setCursorShown(false);
        shownCursor_ = nullptr;
        return;
    }
    // Walking again lets the ring follow targets that move, appear or go without any key being
    // pressed.
    const Walk w = walk();
    sync(w, true);
    const int current = w.indexOf(focusedId_, focusedName_);
    drawRing(current >= 0 ? &w.targets()[static_cast<size_t>(current)].box : nullptr);
    showCursor(w.cursor);
}

void KeyboardFocus::showCursor(FocusCursor* cursor) {
    if (cursor == shownCursor_) return;
    // Hides the old cursor before showing the new one, so two are never shown by this class at
    // once.
    if (shownCursor_) shownCursor_->setCursorShown(false);
    shownCursor_ = cursor;
    if (shownCursor_) shownCursor_->setCursorShown(true);
}

// ---- What is on show ------------------------------------------------------------------------

std::vector<FocusStop> KeyboardFocus::walkStops() {
    std::vector<FocusStop> stops;
    const Walk w = walk();
    for (const Target& t : w.targets()) stops.push_back({t.name, t.box, t.area});
    return stops;
}

std::vector<std::string> KeyboardFocus::walkNames() {
    std::vector<std::string> names;
    const Walk w = walk();
    for (const Target& t : w.targets()) names.push_back(t.name);
    return names;
}

bool KeyboardFocus::isCursorActive() { return walk().cursor != nullptr; }

// ---- The ring -------------------------------------------------------------------------------

void KeyboardFocus::drawRing(const Rect* box) {
    if (!box) {
        // Clearing the stored box makes the next call draw the outline anew.
        ringBox_ = Rect();
        if (ring_) ring_->setVisible(false);
        return;
    }
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return;
    if (!ring_) {
        ring_.reset(DrawNode::create());
        ring_->setName("keyboard_focus");
    }
    // After a change of scene the ring still hangs on the old one and has to be moved across.
    if (ring_->getParent() != scene) {
        if (ring_->getParent()) ring_->removeFromParent();
        scene->addChild(ring_.get(), kRingZ);
    }
    const Rect r(box->origin.x - kRingGap, box->origin.y - kRingGap, box->size.width + 2 * kRingGap,
                 box->size.height + 2 * kRingGap);
    ring_->setVisible(true);
    // The outline is rebuilt only when the box has changed, which spares the work for a target at
    // rest.
    if (r == ringBox_) return;
    ringBox_ = r;
    ring_->clear();
    const Vec2 corners[4] = {{r.getMinX(), r.getMinY()}, {r.getMaxX(), r.getMinY()}, {r.getMaxX(), r.getMaxY()},
                             {r.getMinX(), r.getMaxY()}};
    // A bright line between two dark ones, plain on any background.
    ring_->drawPolygon(corners, 4, Color4F{0, 0, 0, 0}, 7.0f, Color4F{0.12f, 0.05f, 0.2f, 0.9f});
    // Drawn second, on top of the wider dark line, which stays visible along both sides.
    ring_->drawPolygon(corners, 4, Color4F{0, 0, 0, 0}, 3.5f, Color4F{1.0f, 0.86f, 0.1f, 1.0f});
}

}  // namespace engine
