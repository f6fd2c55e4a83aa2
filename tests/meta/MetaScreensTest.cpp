// Every screen around the map opens, in both languages, with every picture, font, animation,
// layout and widget it names, and closes again.
#include <functional>

#include "MetaFixture.h"
#include "meta/AdLayer.h"
#include "meta/EnergyShopLayer.h"
#include "meta/FreegetEnergyLayer.h"
#include "meta/GiftLayer.h"
#include "meta/GiftShopFreeLayer.h"
#include "meta/LeversCopyDlic.h"
#include "meta/LoginLayer.h"
#include "meta/OutMovesCpoyDlicLayer.h"
#include "meta/OutTimesCpoyDlicLayer.h"
#include "meta/PlayCopyDlicLayer.h"
#include "meta/RewardGemLayer.h"
#include "meta/RewardLayer.h"
#include "meta/RotaryLayer.h"
#include "meta/RotaryResultLayer.h"
#include "meta/TaskNoviceGift.h"
#include "meta/TaskNoviceLayer.h"

namespace {

// Opens popups from a table on a running screen, once per language, and requires that each is
// found by its name, logs nothing at warning or above, and is gone after its close widget or a
// touch. A case holds a factory and not a popup, so each pass builds its own after the language
// has been set. The challenge map comes last in a pass, because it replaces the whole scene that
// the popups were opened on.
struct PopupCase {
    const char* panel;
    std::function<MetaPopup*()> make;
    const char* close;  // the widget that closes it, or null for a touch anywhere
};

// The first string has to match both the popup's panelName() and its node name, since the test
// checks it both ways.
std::vector<PopupCase> everyPopup() {
    return {
        {"login", [] { return LoginLayer::create(); }, "Button_close"},
        {"rotary", [] { return RotaryLayer::create(); }, "Button_Close"},
        {"rotary_result", [] { return RotaryResultLayer::create(108, -1, false, false); }, nullptr},
        {"task_novice", [] { return TaskNoviceLayer::create(); }, "Button_close"},
        {"task_novice_gift", [] { return TaskNoviceGift::create(); }, "Button_close"},
        {"play_copy_dlic", [] { return PlayCopyDlicLayer::create(); }, "Button_close"},
        {"out_times_cpoy_dlic", [] { return OutTimesCpoyDlicLayer::create(); }, "Button_close"},
        {"out_moves_cpoy_dlic", [] { return OutMovesCpoyDlicLayer::create(6, nullptr); }, "Button_close"},
        {"gift_shop_free", [] { return GiftShopFreeLayer::create(false); }, "Button_close"},
        {"gift", [] { return GiftLayer::create(); }, "Button_close"},
        {"ad", [] { return AdLayer::create(12, nullptr); }, "Button_Play"},
        {"reward", [] { return RewardLayer::create(5); }, "Button_close"},
        {"reward_gem", [] { return RewardGemLayer::create(3); }, nullptr},
        {"energy_shop", [] { return EnergyShopLayer::create(); }, "Button_close"},
        {"freeget_energy", [] { return FreegetEnergyLayer::create(); }, "Button_close"},
    };
}

TEST_F(MetaTest, EveryPopupOpensWholeAndClosesInBothLanguages) {
    for (int lang : {0, 1}) {
        // Config and strings live outside the screen, so they are reset before open(); otherwise
        // the second pass could run on what the first one loaded.
        ConfigManage::destroyInstance();
        ConfigManage::setLanguageIndex(lang);
        Strings::resetForTests();
        open();
        frames(2);
        for (const PopupCase& c : everyPopup()) {
            SCOPED_TRACE(std::string(c.panel) + " in language " + std::to_string(lang));
            // Cleared before make(), so a warning while the popup is built counts too, and is
            // blamed on this popup and not on the one before.
            logged.clear();
            MetaPopup* popup = c.make();
            ASSERT_NE(popup, nullptr);
            screen->addChild(popup, 10);
            seconds(1.0f);
            EXPECT_EQ(popup->panelName(), c.panel);
            EXPECT_EQ(panel(c.panel), popup);
            EXPECT_EQ(logged, std::vector<std::string>{});
            if (c.close != nullptr) {
                EXPECT_TRUE(press(popup, c.close)) << c.close;
            } else {
                tap(320, 200);
            }
            // Closing takes time. panel() looks among the screen's children, so null means the
            // popup was really removed, not just hidden.
            seconds(0.5f);
            EXPECT_EQ(panel(c.panel), nullptr);
        }
        logged.clear();
        // From here `screen` belongs to the scene being replaced; it is not used again until
        // open() assigns a new one.
        engine::Director::getInstance()->replaceScene(MainLayer::createScene(LeversCopyDlic::create()));
        frames(3);
        EXPECT_EQ(engine::Director::getInstance()->getRunningScene()->getTag(), 4);
        EXPECT_EQ(logged, std::vector<std::string>{}) << "the challenge map";
    }
}

}  // namespace
