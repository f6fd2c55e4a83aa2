/*
 * Fills the SessionHooks table with functions that build this layer's popups, so the game screen
 * can open them through the table. The hooks receive the game as an argument instead of capturing
 * it at install, so one registration serves whichever game screen calls.
 */
#include "meta/MetaSessionHooks.h"

#include "meta/AdLayer.h"
#include "meta/GiftLayer.h"
#include "meta/LeversCopyDlic.h"
#include "meta/MetaServices.h"
#include "meta/OffersHeler.h"
#include "meta/OutMovesCpoyDlicLayer.h"
#include "meta/RewardLayer.h"
#include "meta/RotaryResultLayer.h"
#include "meta/SettingsLayer.h"
#include "player/ConfigManage.h"
#include "session/GameMain.h"

void MetaSessionHooks::install() {
    SessionHooks& hooks = SessionHooks::get();
    hooks.giftPanel = [](GameMain* game, int level) -> engine::Node* {
        return AdLayer::create(level, [game] { game->showStartBanner(); });
    };
    hooks.rewardOffer = [](GameMain* game, std::function<void()> done) -> engine::Node* {
        // Video readiness is asked at the moment of the offer, and `done` is moved into the one
        // popup that is built.
        if (MetaServices::isVideoAvailable(GiftLayer::kPlacement)) return GiftLayer::create(std::move(done));
        return RewardLayer::create(game->getLevel(), std::move(done));
    };
    hooks.rewardPopup = [](int type, int amount, bool temporary) -> engine::Node* {
        return RotaryResultLayer::create(type, amount, false, temporary);
    };
    // Each call deals a card from the video deck, so asking twice uses up two rewards.
    hooks.giftVideoRewardType = [] { return OffersHeler::getGameVideoRewardType(); };
    hooks.challengeOutMoves = [](GameMain* game, int level) -> engine::Node* {
        return OutMovesCpoyDlicLayer::create(level, [game] { game->addGameFailed(); });
    };
    hooks.settingsPanel = [](GameMain*) -> engine::Node* { return SettingsLayer::create(); };
    hooks.levelCompleted = [](int level) { ConfigManage::getInstance()->getTaskNovice().completeOneLevel(level); };
    LeversCopyDlic::registerRoute();
}
