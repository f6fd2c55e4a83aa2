/*
 * Shows the offer for an extra challenge run: the popup wires its three buttons, and the buy path
 * pays first, then closes, then runs the caller's start callback.
 */
#include "meta/OutTimesCpoyDlicLayer.h"

#include "engine/UIWidget.h"
#include "meta/MetaServices.h"
#include "meta/OffersHeler.h"
#include "player/CopyDlicProgress.h"

OutTimesCpoyDlicLayer* OutTimesCpoyDlicLayer::create() {
    auto* offer = new OutTimesCpoyDlicLayer();
    if (!offer->init()) {
        delete offer;
        return nullptr;
    }
    offer->autorelease();
    return offer;
}

bool OutTimesCpoyDlicLayer::init() {
    if (!engine::Layer::init()) return false;
    if (!initPopup("out_times_cpoy_dlic", layoutName(kLayout), kVeilAlpha)) return false;
    onButton("Button_close", [this] { closePopup(); });
    onButton("Btn_buy", [this] { buy(); });
    onButton("Btn_share", [] { MetaServices::event("tap_delicious", "share"); });
    if (engine::ui::Widget* share = widget("Btn_share")) share->setVisible(OffersHeler::isSupportWxShare());
    return true;
}

// The tap is counted before the payment, so failed tries count too. onStart_ is copied so that the
// call after closePopup() needs no member; an unset callback is skipped.
void OutTimesCpoyDlicLayer::buy() {
    if (isClosing()) return;
    MetaServices::event("tap_delicious", "buy");
    if (!CopyDlicProgress::startWithGems()) {
        MetaServices::toast(MetaServices::text("gem_short"));
        return;
    }
    std::function<void()> start = onStart_;
    closePopup();
    if (start) start();
}
