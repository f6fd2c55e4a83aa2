/*
 * Builds the challenge's introduction and wires two buttons: close ends the popup, while start
 * hands over to the challenge map and does not itself close this popup.
 */
#include "meta/PlayCopyDlicLayer.h"

#include "meta/LeversCopyDlic.h"

PlayCopyDlicLayer* PlayCopyDlicLayer::create() {
    auto* intro = new PlayCopyDlicLayer();
    if (!intro->init()) {
        delete intro;
        return nullptr;
    }
    intro->autorelease();
    return intro;
}

bool PlayCopyDlicLayer::init() {
    if (!engine::Layer::init()) return false;
    if (!initPopup("play_copy_dlic", layoutName(kLayout), kVeilAlpha)) return false;
    onButton("Button_close", [this] { closePopup(); });
    onButton("Button_start", [] { LeversCopyDlic::show(); });
    return true;
}
