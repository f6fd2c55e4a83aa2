/*
 * Runs particle systems inside a real scene on virtual time and checks how they are born, move,
 * are drawn and end. The fixture starts from reset singletons and a fixed random seed, and
 * collects log lines. Tests attach systems to one layer through add(), let the Director run
 * frames, then read the particles or count the layer's children to see whether a finished system
 * has left. Others give the plist parser broken text, or compare the game's own effects with the
 * content manifest.
 */
#include "engine/ParticleSystemQuad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

namespace {

using namespace engine;

// A running scene with a layer to hold the systems, the fixture folder as the search path and
// the log captured.
class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::resetForTests();
        FileUtils::resetForTests();
        // Definitions left from an earlier test are dropped, because tests that count log lines
        // need the file to be read anew.
        purgeParticleDefinitions();
        Random::seedAll(11);
        FileUtils::getInstance()->setSearchPaths({std::string(TIVRA_SOURCE_DIR) + "/tests/engine/data/"});
        setLogSink([this](LogPriority, const std::string& tag, const std::string& message) {
            logs_.push_back(tag + ": " + message);
        });
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        layer_ = Node::create();
        scene->addChild(layer_);
    }
    void TearDown() override {
        Director::resetForTests();
        FileUtils::resetForTests();
        purgeParticleDefinitions();
        // The sink holds this fixture's address, so it has to go before the fixture is destroyed.
        setLogSink(nullptr);
    }
    ParticleSystemQuad* add(const std::string& file) {
        auto* p = ParticleSystemQuad::create(file);
        layer_->addChild(p);
        return p;
    }
    int logsMentioning(const std::string& word) const {
        int n = 0;
        for (const std::string& line : logs_) n += line.find(word) != std::string::npos;
        return n;
    }

    Node* layer_ = nullptr;
    std::vector<std::string> logs_;
};

// ---- Lifetime -------------------------------------------------------------------------------

TEST_F(ParticleTest, AFinishedSystemRemovesItselfAfterItsDurationAndLastLife) {
    auto* kept = add("anim_particles/puff.plist");
    auto* removed = add("anim_particles/puff.plist");
    removed->setAutoRemoveOnFinish(true);
    EXPECT_TRUE(removed->isActive());

    Director::getInstance()->advance(0.25f);
    EXPECT_GT(removed->getParticleCount(), 10u);
    Director::getInstance()->advance(0.25f);  // the 0.5 s of emission are over
    EXPECT_FALSE(removed->isActive());
    EXPECT_GT(removed->getParticleCount(), 0u);
    Director::getInstance()->advance(0.27f);  // the last particles, born at 0.5 s, live to 0.8 s
    // 0.77 s have passed, short of 0.8 s, so even the system with the flag must still be there.
    EXPECT_EQ(layer_->getChildrenCount(), 2u);
    Director::getInstance()->advance(0.05f);
    // At 0.82 s the last particle is dead and the flagged system has left the layer; its pointer
    // is not used from here on.
    EXPECT_EQ(layer_->getChildrenCount(), 1u);
    EXPECT_EQ(layer_->getChildren()[0], kept);
    EXPECT_TRUE(kept->isFinished());

    // A reset runs the effect again.
    kept->resetSystem();
    EXPECT_TRUE(kept->isActive());
    Director::getInstance()->advance(0.1f);
    EXPECT_EQ(kept->getParticleCount(), 6u);
}

TEST_F(ParticleTest, AnEndlessSystemRunsUntilStopped) {
    auto* p = add("anim_particles/still.plist");
    // The flag is set from the start: it must do nothing while emission goes on, and act only
    // after stopSystem() and the last death.
    p->setAutoRemoveOnFinish(true);
    Director::getInstance()->advance(10.0f);
    EXPECT_TRUE(p->isActive());
    EXPECT_EQ(p->getParticleCount(), 5u);  // capped at the maximum
    p->stopSystem();
    Director::getInstance()->step(1.0f / 60);
    EXPECT_EQ(layer_->getChildrenCount(), 1u);  // live particles live out their second
    EXPECT_GT(p->getParticleCount(), 0u);
    Director::getInstance()->advance(1.0f);
    EXPECT_EQ(layer_->getChildrenCount(), 0u);
}

TEST_F(ParticleTest, AMissingFileGivesAnEmptySystemThatFinishesAtOnce) {
    auto* a = add("anim_particles/none.plist");
    auto* b = add("anim_particles/none.plist");
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(a->isActive());
    EXPECT_TRUE(a->isFinished());
    EXPECT_EQ(logsMentioning("none.plist"), 1);
    // Only a gets the flag, so the one child left after the frame is b, and only b is read below.
    a->setAutoRemoveOnFinish(true);
    Director::getInstance()->step(1.0f / 60);
    EXPECT_EQ(layer_->getChildrenCount(), 1u);
    EXPECT_EQ(b->getParticleCount(), 0u);
}

// ---- Motion and looks -----------------------------------------------------------------------

TEST_F(ParticleTest, ThePositionTypeDecidesWhatParticlesFollow) {
    struct Case {
        PositionType type;
        Vec2 expected;  // the particle in the system's space after both moves
    };
    // The particle is born at (100, 100), then the system moves 50 right and the layer 30 up,
    // which puts the system at (150, 130) in the world. FREE stays put in the world: 100 - 150 =
    // -50 and 100 - 130 = -30. RELATIVE follows the layer but not the system, so only the -50
    // remains. GROUPED follows both and stays at (0, 0).
    const Case cases[] = {{PositionType::FREE, {-50, -30}}, {PositionType::RELATIVE, {-50, 0}}, {PositionType::GROUPED, {0, 0}}};
    for (const Case& c : cases) {
        layer_->setPosition(0, 0);
        auto* p = add("anim_particles/still.plist");
        p->setPositionType(c.type);
        p->setPosition(100, 100);
        Director::getInstance()->step(1.0f / 60);
        ASSERT_EQ(p->getParticleCount(), 1u);
        // Stops births, so the second frame leaves the one particle born before the moves; a newer
        // one would start at the new place.
        p->stopSystem();
        p->setPosition(150, 100);
        layer_->setPosition(0, 30);
        Director::getInstance()->step(1.0f / 60);
        std::vector<ParticleView> views = p->getParticleViews();
        ASSERT_EQ(views.size(), 1u);
        EXPECT_TRUE(views[0].position.equals(c.expected, 1e-3f)) << static_cast<int>(c.type) << ": "
                                                                 << views[0].position.x << ", " << views[0].position.y;
        p->removeFromParent();
    }
}

// A renderer that counts the particles it is asked to draw.
class ParticleRecorder : public Renderer {
public:
    void drawColorRect(const Rect&, const AffineTransform&, const Color4B&) override {}
    void drawSprite(const Sprite&, const AffineTransform&) override {}
    void drawParticles(const ParticleSystem& system, const AffineTransform&) override {
        drawn.push_back(system.getParticleViews().size());
    }
    std::vector<size_t> drawn;
};

TEST_F(ParticleTest, TheRendererGetsTheLiveParticles) {
    add("anim_particles/still.plist");
    ParticleRecorder recorder;
    Director::getInstance()->setRenderer(&recorder);
    Director::getInstance()->advance(3.0f / 60);
    // The Director holds a pointer to a local object, and TearDown runs after that object is gone.
    Director::getInstance()->setRenderer(nullptr);
    // The first entry is 1 and not 0, so a frame updates the systems before it draws them.
    EXPECT_EQ(recorder.drawn, (std::vector<size_t>{1, 2, 3}));
}

TEST_F(ParticleTest, SizeColourAndGravityChangeOverALife) {
    ParticleDefinition d;
    // With room for one particle, the rate of 60 a second gives a single birth, and index 0 below
    // is that particle.
    d.maxParticles = 1;
    d.emissionRate = 60;
    d.life = 1;
    d.startSize = 10;
    d.endSize = 30;
    d.startColor = {1, 1, 1, 1};
    d.endColor = {1, 1, 1, 0};
    d.gravity = {0, -100};
    d.positionType = PositionType::GROUPED;
    auto* p = ParticleSystemQuad::createWithDefinition(d);
    layer_->addChild(p);
    Director::getInstance()->advance(31.0f / 60);  // born in the first frame, then 30 frames old
    ASSERT_EQ(p->getParticleCount(), 1u);
    ParticleView v = p->getParticleViews()[0];
    // Half of the one-second life is over: 10 + (30 - 10) * 0.5 = 20 for the size, alpha halfway
    // from 1 to 0, and -100 * 0.5 = -50 for the speed.
    EXPECT_NEAR(v.size, 20, 0.01);
    EXPECT_NEAR(v.color.a, 0.5, 0.01);
    EXPECT_NEAR(p->getParticles()[0].velocity.y, -50, 0.01);
    // The wide tolerance allows for motion added up in 30 frames: depending on whether speed or
    // position is updated first, the sum is about -12.9 or -12.1.
    EXPECT_NEAR(v.position.y, -0.5 * 100 * 0.5 * 0.5, 1.0);  // about -12.5 after half a second
}

TEST_F(ParticleTest, TheSameSeedGivesTheSameEffect) {
    auto run = [this](long seed) {
        Random::seedAll(seed);
        auto* p = add("anim_particles/puff.plist");
        Director::getInstance()->advance(0.3f);
        std::vector<float> xs;
        for (const ParticleView& v : p->getParticleViews()) xs.push_back(v.position.x);
        // Taken out so that it cannot go on emitting during the next run.
        p->removeFromParent();
        return xs;
    };
    std::vector<float> first = run(5);
    // 0.3 s is 18 frames with one birth each, and the first particle is not yet 0.3 s old.
    EXPECT_EQ(first.size(), 18u);
    EXPECT_EQ(run(5), first);
    EXPECT_NE(run(6), first);
}

// ---- Files ----------------------------------------------------------------------------------

TEST_F(ParticleTest, FilesAreReadWithTheirKeysAndBadOnesRejected) {
    auto* p = add("anim_particles/puff.plist");
    const ParticleDefinition& d = p->getDefinition();
    EXPECT_EQ(d.maxParticles, 100);
    EXPECT_FLOAT_EQ(d.duration, 0.5f);
    EXPECT_FLOAT_EQ(d.positionVariance.x, 5);
    EXPECT_FLOAT_EQ(d.startColor.g, 0.5f);
    EXPECT_EQ(p->getTexturePath(), "anim_particles/dot.png");
    EXPECT_EQ(logsMentioning("unknown keys ignored: sparkle"), 1);

    struct Case {
        const char* body;
        // Part of the expected message, so rewording the parser's errors means changing these too.
        const char* reason;
    };
    // 1e30 fits in a float and so passes as a number, but fails as a count; 1e300 is beyond a
    // float's range of about 3.4e38 and is refused as a number. For max_particles, nan is refused
    // as a number before the whole-number check is reached.
    const Case cases[] = {
        {"<plist/>", "no <dict>"},
        {"<plist><dict><key>life</key></dict></plist>", "has no value"},
        {"<plist><dict><key>life</key><string>long</string></dict></plist>", "needs a number"},
        {"<plist><dict><key>position_type</key><string>sideways</string></dict></plist>", "\"free\""},
        {"<plist><dict><key>end_color</key><array><real>1</real></array></dict></plist>", "4 numbers"},
        {"<plist><dict><key>duration</key><real>-3</real></dict></plist>", "forever"},
        {"<dict/>", "not <plist>"},
        // Counts are checked as numbers before they become integers; numbers must be finite floats.
        {"<plist><dict><key>max_particles</key><real>1e30</real></dict></plist>", "whole number"},
        {"<plist><dict><key>max_particles</key><real>-1</real></dict></plist>", "whole number"},
        {"<plist><dict><key>max_particles</key><real>2.5</real></dict></plist>", "whole number"},
        {"<plist><dict><key>max_particles</key><real>nan</real></dict></plist>", "holds no number"},
        {"<plist><dict><key>life</key><real>inf</real></dict></plist>", "holds no number"},
        {"<plist><dict><key>speed</key><real>1e300</real></dict></plist>", "holds no number"},
    };
    for (const Case& c : cases) {
        ParticleDefinition out;
        std::string error;
        EXPECT_FALSE(parseParticlePlist(c.body, "x.plist", out, error)) << c.body;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// ---- The game's particle files ------------------------------------------------------------------

TEST_F(ParticleTest, TheGamesParticleFilesReadCleanlyAndOneShotsEnd) {
    FileUtils::getInstance()->setSearchPaths({std::string(TIVRA_SOURCE_DIR) + "/assets/"});
    std::set<std::string> pictures;
    std::ifstream in(std::string(TIVRA_SOURCE_DIR) + "/assets/content-manifest.txt");
    // Takes the path from lines that start with "picture ", which is 8 characters long. In
    // "picture a/b.png 64" the next space is at 15, so 15 - 8 = 7 characters are kept. If the file
    // cannot be opened the set stays empty and each check against it below fails.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("picture ", 0) == 0) pictures.insert(line.substr(8, line.find(' ', 8) - 8));

    struct Case {
        const char* file;
        bool endless;  // kept until the game removes it
    };
    const Case cases[] = {
        {"flash/broken.plist", false},
        {"armature/jineng1/texiao/bingkuai/bingkuai0.plist", false},
        {"armature/danke/danke/danke_suipian/danke_suipian.plist", false},
        {"armature/yuansu/tiaoliao/fashelizi.plist", true},
        {"armature/yuansu/tiaoliao/fashelizi2.plist", false},
        {"armature/yuansu/tiaoliao/hitlizi.plist", false},
        {"armature/wenhao/wenhao.plist", false},
        {"armature/guoguan_0/guoguan/guoguan.plist", false},
        {"armature/UI_shengli_shibai/yuzhu/yuzhu3.plist", true},
        {"armature/UI_tili/tili/tili_xing.plist", false},
        {"armature/get_star/jianglixingxing/get_star.plist", true},
        {"armature/get_star/jianglixingxing/get_star2.plist", true},
        {"armature/libao/plist/caidai0.plist", false},
        {"armature/libao/plist/star.plist", true},
        {"armature/UI_nengliang_xing/lingtili/lingtili.plist", false},
    };
    for (const Case& c : cases) {
        auto* p = add(c.file);
        p->setAutoRemoveOnFinish(true);
        EXPECT_TRUE(p->isActive()) << c.file;
        EXPECT_TRUE(pictures.count(p->getTexturePath())) << c.file << " draws " << p->getTexturePath();
    }
    // One-shot effects are gone within three seconds; the endless ones stay.
    Director::getInstance()->advance(3.0f);
    size_t endless = 0;
    for (const Case& c : cases) endless += c.endless;
    // Five of the fifteen cases are endless, so five systems should be left.
    EXPECT_EQ(layer_->getChildrenCount(), endless);
    for (Node* child : layer_->getChildren()) EXPECT_GT(static_cast<ParticleSystem*>(child)->getParticleCount(), 0u);
    // Unknown keys or a missing file would show up here as log lines; front() is reached only on
    // failure, when the list has an entry.
    EXPECT_TRUE(logs_.empty()) << logs_.front();
}

}  // namespace
