// The popups drawn off-screen with the real content, in both languages: each one draws over
// the screen it opens on. With TIVRA_SHOTS=DIR set, each picture is written there as a PNG for
// looking at.
#ifdef TIVRA_META_DRAWING

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "MetaFixture.h"
#include "desktop/GLRenderer.h"
#include "desktop/PngCodec.h"
#include "tests/desktop/DrawingFixture.h"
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

using desktop::test::kSurfaceHeight;
using desktop::test::kSurfaceWidth;

// Draws the running scene into the shared off-screen surface and hands back its pixels. Each test
// gets its own renderer, while the surface is shared.
class MetaDrawing : public MetaTest {
protected:
    void SetUp() override {
        MetaTest::SetUp();
        // The skip leaves SetUp at once, so the renderer stays null. TearDown still runs and copes
        // with that.
        if (!desktop::test::sharedSurface()) GTEST_SKIP() << "no OpenGL ES context can be made here";
        // Textures cached earlier are dropped before the new renderer starts, so that it does not
        // meet any left from another one.
        engine::TextureCache::resetForTests();
        renderer = std::make_unique<desktop::GLRenderer>();
        ASSERT_TRUE(renderer->init());
        renderer->setDesignSize({640, 1136});
        renderer->setClearColor({40, 90, 60, 255});
    }
    void TearDown() override {
        renderer.reset();
        engine::TextureCache::resetForTests();
        MetaTest::TearDown();
    }
    std::vector<uint8_t> shot(const std::string& name) {
        // The scene is recorded first, then drawn with the surface bound, then read back. Reading
        // before submit would return the picture of the shot before.
        renderer->recordTree(engine::Director::getInstance()->getRunningScene());
        desktop::test::sharedSurface()->bind();
        renderer->submit(kSurfaceWidth, kSurfaceHeight);
        std::vector<uint8_t> px = renderer->readPixels(kSurfaceWidth, kSurfaceHeight);
        // Without the variable no file is written, and the pixels are still returned for
        // comparing. A folder that exists already is no error.
        if (const char* dir = std::getenv("TIVRA_SHOTS")) {
            std::filesystem::create_directories(dir);
            desktop::writePng(std::string(dir) + "/" + name + ".png", px, kSurfaceWidth, kSurfaceHeight);
        }
        return px;
    }
    std::unique_ptr<desktop::GLRenderer> renderer;
};

TEST_F(MetaDrawing, EveryPopupDrawsOverItsScreen) {
    // The list holds functions, not popups, so each popup is built anew inside the language loop
    // and takes the texts of that language.
    const std::vector<std::pair<const char*, std::function<engine::Node*()>>> popups = {
        {"login", [] { return LoginLayer::create(); }},
        {"rotary", [] { return RotaryLayer::create(); }},
        {"rotary_result", [] { return RotaryResultLayer::create(1, 50, false, false); }},
        {"rotary_result_108", [] { return RotaryResultLayer::create(108, -1, false, false); }},
        {"task_novice", [] { return TaskNoviceLayer::create(); }},
        {"task_novice_gift", [] { return TaskNoviceGift::create(); }},
        {"play_copy_dlic", [] { return PlayCopyDlicLayer::create(); }},
        {"out_times_cpoy_dlic", [] { return OutTimesCpoyDlicLayer::create(); }},
        {"out_moves_cpoy_dlic", [] { return OutMovesCpoyDlicLayer::create(5, nullptr); }},
        {"gift_shop_free", [] { return GiftShopFreeLayer::create(false); }},
        {"gift", [] { return GiftLayer::create(); }},
        {"ad", [] { return AdLayer::create(12, nullptr); }},
        {"reward", [] { return RewardLayer::create(5); }},
        {"reward_gem", [] { return RewardGemLayer::create(3); }},
        {"energy_shop", [] { return EnergyShopLayer::create(); }},
        {"freeget_energy", [] { return FreegetEnergyLayer::create(); }},
    };
    for (int lang : {0, 1}) {
        // The tables and strings are dropped and the language is set before open() builds the
        // screen. Done later, the screen would keep texts of the previous round.
        ConfigManage::destroyInstance();
        ConfigManage::setLanguageIndex(lang);
        Strings::resetForTests();
        open();
        frames(2);
        // The empty screen is taken anew for each language, since its own texts may change with
        // it.
        const std::vector<uint8_t> bare = shot("screen");
        for (const auto& [name, make] : popups) {
            SCOPED_TRACE(std::string(name) + " in language " + std::to_string(lang));
            engine::Node* popup = make();
            screen->addChild(popup, 10);
            // The popup gets time to finish appearing, as a shot on its first frame could still
            // equal the bare screen.
            seconds(1.5f);
            // One differing pixel is enough to pass, so this shows that something was drawn, not
            // that it looks right. The name carries the language, as in login_0 and login_1.
            EXPECT_NE(shot(std::string(name) + "_" + std::to_string(lang)), bare);
            popup->removeFromParent();
            // A frame without the popup lets the next one start from the bare screen.
            frames(1);
        }
        // The challenge map is a whole screen and replaces the scene, so it comes after the
        // popups, which need `screen` to stand on.
        engine::Director::getInstance()->replaceScene(MainLayer::createScene(LeversCopyDlic::create()));
        seconds(1.0f);
        EXPECT_NE(shot("challenge_map_" + std::to_string(lang)), bare);
    }
}

}  // namespace

#endif
