// UITips: what the popups of the game share: loading their layout (with a plain stand-in when
// the file cannot be read, so that a panel keeps its buttons), the pop-up open and close
// animations (the game screen's panels and, through MetaPopup, every popup around the map and
// on the home screen), and the slow pulse of a button that asks to be pressed.
//
// Example:
//   auto* root = UITips::loadLayout("GUI/SugarBee_Pause_Ad_0.json", kPauseFallback);
//   addChild(root);
//   UITips::widgetRunOpenAction(root);
#pragma once

#include <string>

namespace engine {
class FiniteTimeAction;
class Node;
namespace ui {
class Layout;
}
}  // namespace engine

class UITips {
public:
    // ---- Layouts ----------------------------------------------------------------------------

    // The layout of `file`; when it is missing or broken (logged once per file), the layout of
    // the JSON text `fallback`. Autoreleased; never null (an empty panel at worst).
    static engine::ui::Layout* loadLayout(const std::string& file, const char* fallback);
    // Forgets which files failed (tests).
    static void resetForTests();

    // ---- Animations -------------------------------------------------------------------------

    // Centres `layout` at scale 0.5 (anchor in its middle), grows it to 1.1, 0.98 and 1 in 0.53 s
    // and plays "sounds/SFX/tan.mp3".
    static void widgetRunOpenAction(engine::Node* layout);
    // The three scalings of the open animation (of a node shown at `scale`), and the same after
    // 0.13 s.
    static engine::FiniteTimeAction* getOpenAction(float scale = 1.0f);
    static engine::FiniteTimeAction* getDelayOpenAction();
    // Scales to 1.1 in 0.2 s, then to 0.5 in 0.17 s.
    static engine::FiniteTimeAction* getCloseAction();
    // Forever: to (1.03 s, 0.94 s) in 0.3 s and back to (s, s) in 0.3 s.
    static engine::FiniteTimeAction* getNormalBtnAction(float s);
    // Runs the pulse on `button` when it exists.
    static void pulse(engine::Node* button, float s);
};
