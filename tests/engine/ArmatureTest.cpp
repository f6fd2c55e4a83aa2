/*
 * Drives skeletal animations on the director's virtual clock and compares the events they report,
 * the poses they show and the pictures they draw with values worked out from a small fixture file.
 * A test loads the fixture through the data manager, puts an armature in the running scene, starts
 * a movement and steps the director; callbacks then append time-stamped strings to a list that is
 * compared whole, so order and repetition count as well as content. The director, data manager and
 * file utilities are process-wide singletons, so they are reset around each test. The last test
 * leaves the fixture and checks the game's own animation files.
 */
#include "engine/Armature.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/ArmatureDataManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

namespace {

using namespace engine;

// Relative to the search path that SetUp installs. The same string is the key by which the manager
// is later asked whether the file is loaded and told to remove it.
const std::string kFile = "anim_basic/anim_basic.ExportJson";

// A running scene, the fixture folder as the search path, log lines captured, and every event
// of the armatures under test recorded with the virtual time it was reported at.
class ArmatureTest : public ::testing::Test {
protected:
    // The singletons are reset before use as well as after, so a test starts from virtual time
    // zero with nothing loaded, whatever ran before it. Expected times such as "1 START" count on
    // that zero.
    void SetUp() override {
        Director::resetForTests();
        ArmatureDataManager::destroyInstance();
        FileUtils::resetForTests();
        FileUtils::getInstance()->setSearchPaths({std::string(TIVRA_SOURCE_DIR) + "/tests/engine/data/"});
        // The sink captures this fixture object, so it has to be taken out again before the object
        // is destroyed; TearDown does so as its last step, after the resets, so that lines logged
        // during them still have a live list to go to.
        setLogSink([this](LogPriority, const std::string& tag, const std::string& message) {
            logs_.push_back(tag + ": " + message);
        });
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
    }
    void TearDown() override {
        Director::resetForTests();
        ArmatureDataManager::destroyInstance();
        FileUtils::resetForTests();
        setLogSink(nullptr);
    }

    // An armature in the scene whose events are appended to events_ as "t=FRAMES NAME".
    Armature* make(const std::string& name) {
        // Creation with an unknown name also gives an armature rather than null, which the tests
        // for missing content use. The scene takes the armature as a child, and the returned
        // pointer is only good while it stays there.
        Armature* armature = Armature::create(name);
        scene_->addChild(armature);
        armature->getAnimation()->setMovementEventCallFunc(
            [this](Armature*, MovementEventType type, const std::string& id) {
                // Indexed by the enum's numeric value, so the order of the names must match
                // MovementEventType: START is 0, COMPLETE is 1 and LOOP_COMPLETE is 2. A new enum
                // value needs a name here, or the lookup reads past the array.
                static const char* kNames[] = {"START", "COMPLETE", "LOOP_COMPLETE"};
                record(std::string(kNames[static_cast<int>(type)]) + ":" + id);
            });
        // The number after "@" is the frame the event has in the movement, whereas the number
        // record() puts in front is the clock's frame when it was reported. They differ after a
        // long step, a pause or a late start: "15 hit@10/arm" is the event of frame 10 reported at
        // clock frame 15.
        armature->getAnimation()->setFrameEventCallFunc([this](Bone* bone, const std::string& event, int origin, int) {
            record(event + "@" + std::to_string(origin) + (bone ? "/" + bone->getBoneName() : ""));
        });
        return armature;
    }
    void record(const std::string& what) {
        // Total time is a sum of fractional steps, so it is rounded to the nearest sixtieth
        // instead of truncated; a sum slightly below 10/60 still gives 10.
        long frames = std::lround(Director::getInstance()->getTotalTime() * 60);
        events_.push_back(std::to_string(frames) + " " + what);
    }
    int logsMentioning(const std::string& word) const {
        int n = 0;
        // Adds 0 or 1 for each line, so a line that holds the word twice counts once.
        for (const std::string& line : logs_) n += line.find(word) != std::string::npos;
        return n;
    }

    // Set in SetUp and handed to the director to run; the fixture doesn't delete it.
    Scene* scene_ = nullptr;
    std::vector<std::string> events_;
    std::vector<std::string> logs_;
};

// ---- Timing of events -----------------------------------------------------------------------

TEST_F(ArmatureTest, EventsArriveAtTheirFramesInOrderAndOnce) {
    ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo(kFile));
    Armature* a = make("tester");
    a->getAnimation()->play("once");
    Director::getInstance()->advance(1.0f);
    // Frame 0's event comes with START in the first frame; two events of frame 10 in file order.
    std::vector<std::string> expected = {"1 START:once",     "1 begin@0/body", "10 hit@10/arm",
                                         "10 hit2@10/body", "30 end@30/body", "30 COMPLETE:once"};
    EXPECT_EQ(events_, expected);
    EXPECT_FALSE(a->getAnimation()->isPlaying());
    EXPECT_TRUE(a->getAnimation()->isComplete());
    EXPECT_EQ(a->getAnimation()->getCurrentMovementID(), "once");
}

// Two uneven steps replace the sixty small ones. The first moves the head from 0 to 15 and must
// report frames 0 and 10 together; the second would move it to 75, past the end at 30, and must
// still report the end event before COMPLETE. The reports carry the clock time of the step's end,
// 15 and 75.
TEST_F(ArmatureTest, AStepOverSeveralFramesStillReportsEachEventOnce) {
    ArmatureDataManager::getInstance()->addArmatureFileInfo(kFile);
    Armature* a = make("tester");
    a->getAnimation()->play("once");
    Director::getInstance()->step(0.25f);  // to frame 15
    Director::getInstance()->step(1.0f);   // past the end
    std::vector<std::string> expected = {"15 START:once",   "15 begin@0/body", "15 hit@10/arm",
                                         "15 hit2@10/body", "75 end@30/body",  "75 COMPLETE:once"};
    EXPECT_EQ(events_, expected);
}

// The movement is 20 frames long with one event at frame 5, so sixty frames give ticks at 5, 25
// and 45 and loop ends at 20, 40 and 60.
TEST_F(ArmatureTest, LoopsReportLoopCompleteAtEachEndAndNeverComplete) {
    ArmatureDataManager::getInstance()->addArmatureFileInfo(kFile);
    Armature* a = make("tester");
    a->getAnimation()->play("cycle");
    Director::getInstance()->advance(1.0f);
    std::vector<std::string> expected = {"1 START:cycle",         "5 tick@5/body",  "20 LOOP_COMPLETE:cycle",
                                         "25 tick@5/body",        "40 LOOP_COMPLETE:cycle", "45 tick@5/body",
                                         "60 LOOP_COMPLETE:cycle"};
    EXPECT_EQ(events_, expected);
    EXPECT_TRUE(a->getAnimation()->isPlaying());

    // One long frame passes the loop end twice: each pass's events, in order.
    events_.clear();
    // The head stands exactly on a loop end at clock frame 60. Forty more frames in one step cross
    // the ticks of 65 and 85 and the ends of 80 and 100, and the four reports share the stamp 100.
    Director::getInstance()->step(40.0f / 60);
    expected = {"100 tick@5/body", "100 LOOP_COMPLETE:cycle", "100 tick@5/body", "100 LOOP_COMPLETE:cycle"};
    EXPECT_EQ(events_, expected);

    // Forced to play once, the same movement completes.
    events_.clear();
    // The second argument is the blend length and the third the loop choice; 0 overrides the
    // looping set in the file. Played at clock frame 100, the movement ticks at 105 and ends at
    // 120 with COMPLETE instead of LOOP_COMPLETE.
    a->getAnimation()->play("cycle", -1, 0);
    Director::getInstance()->advance(0.5f);
    expected = {"101 START:cycle", "105 tick@5/body", "120 COMPLETE:cycle"};
    EXPECT_EQ(events_, expected);
}

// This armature's file runs at 30 frames a second: its 15 frames last 0.5 s, and its event at
// frame 3 comes after 0.1 s, which is clock frame 6 at 60 a second.
TEST_F(ArmatureTest, TheFileFrameRateAndTheSpeedScaleSetTheDuration) {
    ArmatureDataManager::getInstance()->addArmatureFileInfo(kFile);
    auto data = ArmatureDataManager::getInstance()->getArmatureData("slowpoke");
    ASSERT_TRUE(data);
    EXPECT_FLOAT_EQ(data->movements[0].getDurationSeconds(), 0.5f);

    Armature* a = make("slowpoke");
    a->getAnimation()->playWithIndex(0);
    Director::getInstance()->advance(1.0f);
    EXPECT_EQ(events_, (std::vector<std::string>{"1 START:m", "6 e@3/only", "30 COMPLETE:m"}));

    events_.clear();
    // Doubling the speed halves the clock time but leaves the event's own frame number alone.
    // Starting from clock frame 60, the event comes 3 frames later at 63 and the end 15 frames
    // later at 75.
    a->getAnimation()->setSpeedScale(2);
    a->getAnimation()->play("m");
    Director::getInstance()->advance(1.0f);
    EXPECT_EQ(events_, (std::vector<std::string>{"61 START:m", "63 e@3/only", "75 COMPLETE:m"}));
}

// The head reaches 5, stands still for the 60 paused frames while the clock goes on to 65, then
// needs 5 more to reach the events of frame 10, hence the stamp 70. After stop() neither the end
// event nor COMPLETE may come, and the head stays readable at 10.
TEST_F(ArmatureTest, PauseHoldsTheHeadAndStopDropsTheRest) {
    ArmatureDataManager::getInstance()->addArmatureFileInfo(kFile);
    Armature* a = make("tester");
    ArmatureAnimation* anim = a->getAnimation();
    anim->play("once");
    Director::getInstance()->advance(5.0f / 60);
    anim->pause();
    EXPECT_FALSE(anim->isPlaying());
    Director::getInstance()->advance(1.0f);
    EXPECT_EQ(anim->getCurrentFrameIndex(), 5);
    anim->resume();
    Director::getInstance()->advance(5.0f / 60);  // frame 10 at t = 70 frames
    anim->stop();
    Director::getInstance()->advance(1.0f);
    std::vector<std::string> expected = {"1 START:once", "1 begin@0/body", "70 hit@10/arm", "70 hit2@10/body"};
    EXPECT_EQ(events_, expected);
    EXPECT_EQ(anim->getCurrentFrameIndex(), 10);
}

// ---- Callbacks that change the animation ------------------------------------------------------

TEST_F(ArmatureTest, ACallbackMayRemoveTheArmature) {
    ArmatureDataManager::getInstance()->addArmatureFileInfo(kFile);
    // Taken after the file is loaded and before the armature exists, so the comparison at the end
    // covers just the armature and what it owns, not the manager's records.
    int64_t before = Ref::liveCount();
    Armature* a = make("tester");
    // Replaces the frame callback set by make(), so these lines lack the "@frame/bone" part; START
    // still comes through make()'s movement callback. The removal happens while the animation is
    // in the middle of reporting frame 10, so the update has to survive losing its armature and
    // must stop before "hit2".
    a->getAnimation()->setFrameEventCallFunc([this](Bone* bone, const std::string& name, int, int) {
        record(name);
        if (name == "hit") bone->getArmature()->removeFromParent();
    });
    a->getAnimation()->play("once");
    Director::getInstance()->advance(1.0f);
    // "hit2" of the same frame and everything after it are dropped with the armature.
    EXPECT_EQ(events_, (std::vector<std::string>{"1 START:once", "1 begin", "10 hit"}));
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    EXPECT_EQ(Ref::liveCount(), before);
}

TEST_F(ArmatureTest, ACompletionCallbackMayRemoveOrPlayAgain) {
    ArmatureDataManager::getInstance()->addArmatureFileInfo(kFile);
    int64_t before = Ref::liveCount();
    // Created without make(), so it adds nothing to events_. It plays beside the second armature
    // and leaves the scene in its own COMPLETE callback, while the scene's children are being
    // updated; the other one must carry on undisturbed.
    Armature* gone = Armature::create("tester");
    scene_->addChild(gone);
    gone->getAnimation()->setMovementEventCallFunc([](Armature* a, MovementEventType type, const std::string&) {
        if (type == MovementEventType::COMPLETE) a->removeFromParent();
    });
    gone->getAnimation()->play("once");

    Armature* chain = make("tester");
    chain->getAnimation()->setMovementEventCallFunc([this](Armature* a, MovementEventType type, const std::string& id) {
        record(std::to_string(static_cast<int>(type)) + ":" + id);
        // Starting a movement from inside COMPLETE must take effect. The new one begins at clock
        // frame 30, so its START is reported at 31, its tick at 35 and its first loop end at 50.
        if (type == MovementEventType::COMPLETE && id == "once") a->getAnimation()->play("cycle");
    });
    chain->getAnimation()->play("once");
    Director::getInstance()->advance(1.0f);

    EXPECT_EQ(scene_->getChildrenCount(), 1u);
    std::vector<std::string> expected = {"1 0:once",   "1 begin@0/body", "10 hit@10/arm", "10 hit2@10/body",
                                         "30 end@30/body", "30 1:once",  "31 0:cycle",    "35 tick@5/body",
                                         "50 2:cycle",     "55 tick@5/body"};
    EXPECT_EQ(events_, expected);
    chain->removeFromParent();
    // Runs one more frame without moving the clock before the count is compared with the baseline.
    Director::getInstance()->step(0);
    EXPECT_EQ(Ref::liveCount(), before);
}

// ---- Missing and broken content -------------------------------------------------------------

TEST_F(ArmatureTest, MissingContentCompletesAtOnceAndIsLoggedOnce) {
    auto* manager = ArmatureDataManager::getInstance();
    EXPECT_FALSE(manager->addArmatureFileInfo("anim_basic/nothing.ExportJson"));
    EXPECT_FALSE(manager->addArmatureFileInfo("anim_basic/nothing.ExportJson"));
    EXPECT_EQ(logsMentioning("nothing.ExportJson"), 1);
    manager->addArmatureFileInfo(kFile);

    struct Case {
        const char* armature;
        const char* movement;  // null: play by index 7
        int loop;
    };
    const Case cases[] = {{"ghost", "stand", -1}, {"ghost", "stand", 1}, {"tester", "nope", 1}, {"tester", nullptr, -1}};
    for (const Case& c : cases) {
        events_.clear();
        Armature* a = make(c.armature);
        ASSERT_NE(a, nullptr);
        if (c.movement)
            a->getAnimation()->play(c.movement, -1, c.loop);
        else
            a->getAnimation()->playWithIndex(7);
        Director::getInstance()->advance(0.5f);
        std::string id = c.movement ? c.movement : "";
        // Half a second is 30 frames, so the first of them is the total minus 29: in the first
        // case 30 - 29 = 1. A play by index has no name to report, hence the empty id.
        long now = std::lround(Director::getInstance()->getTotalTime() * 60) - 29;
        EXPECT_EQ(events_, (std::vector<std::string>{std::to_string(now) + " START:" + id,
                                                     std::to_string(now) + " COMPLETE:" + id}))
            << c.armature << " " << id;
    }
    Armature* empty = Armature::create("ghost");
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_EQ(empty->getAnimation()->getMovementCount(), 0);
    EXPECT_EQ(logsMentioning("\"ghost\""), 1);
    EXPECT_EQ(logsMentioning("\"nope\""), 1);
}

// A refused file must leave nothing behind: its armature name gives an empty armature, and the
// parser's output list stays empty even though the error lies deep inside an entry.
TEST_F(ArmatureTest, MalformedFilesAreRejectedWithTheReason) {
    EXPECT_FALSE(ArmatureDataManager::getInstance()->addArmatureFileInfo("anim_basic/anim_bad.ExportJson"));
    EXPECT_EQ(logsMentioning("\"duration\" (frames) is missing"), 1);
    EXPECT_TRUE(Armature::create("bad")->isEmpty());

    struct Case {
        const char* text;
        const char* reason;
    };
    // Each text breaks one rule of the format: the top level is an object, a parent bone comes
    // before its children, an event lies inside its movement (6 is past 5), the easing is a known
    // one, and a looping movement has at least one frame. Only a fragment of the message is
    // compared, so the rest of the wording may change.
    const Case cases[] = {
        {"[1]", "top level"},
        {"{\"armatures\": [{\"name\": \"a\", \"bones\": [{\"name\": \"b\", \"parent\": \"c\"}]}]}", "listed before"},
        {"{\"armatures\": [{\"name\": \"a\", \"movements\": [{\"name\": \"m\", \"duration\": 5, "
         "\"events\": [{\"frame\": 6, \"name\": \"x\"}]}]}]}",
         "within the movement"},
        {"{\"armatures\": [{\"name\": \"a\", \"bones\": [{\"name\": \"b\"}], \"movements\": [{\"name\": \"m\", "
         "\"duration\": 5, \"tracks\": [{\"bone\": \"b\", \"frames\": [{\"frame\": 0, \"easing\": \"wobbly\"}]}]}]}]}",
         "unknown \"easing\""},
        {"{\"armatures\": [{\"name\": \"a\", \"movements\": [{\"name\": \"m\", \"duration\": 0, \"loop\": true}]}]}",
         "at least 1 frame"},
    };
    for (const Case& c : cases) {
        std::vector<ArmatureData> out;
        std::string error;
        EXPECT_FALSE(parseArmatureFile(c.text, "x.ExportJson", out, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(out.empty());
    }
}

// ---- Poses ----------------------------------------------------------------------------------

TEST_F(ArmatureTest, BonesFollowTheKeyframes) {
    ArmatureDataManager::getInstance()->addArmatureFileInfo(kFile);
    Armature* a = make("tester");
    a->setPosition(200, 300);
    Bone* body = a->getBone("body");
    Bone* arm = a->getBone("arm");
    ASSERT_TRUE(body && arm);
    EXPECT_EQ(arm->getParentBone(), body);
    EXPECT_EQ(body->getDisplayNames().size(), 2u);

    a->getAnimation()->play("once");
    EXPECT_FLOAT_EQ(body->getPose().x, 10);  // frame 0 is shown at once
    Director::getInstance()->advance(0.25f);  // frame 15
    EXPECT_NEAR(body->getPose().x, 60, 1e-3);
    EXPECT_NEAR(body->getOpacity(), 128, 1);
    EXPECT_EQ(body->getDisplayName(), "body.png");
    EXPECT_EQ(body->getDisplayPath(), "anim_basic/body.png");
    EXPECT_FLOAT_EQ(arm->getScaleX(), 2);  // a step keyframe holds its value
    EXPECT_EQ(arm->getDisplayName(), "shared/arm.png");
    EXPECT_EQ(arm->getDisplayPath(), "shared/arm.png");  // a name with a folder is from the content root
    // The arm hangs 20 above the body; the root sits at the centre of the 70 by 70 armature.
    Vec2 armOrigin = arm->getArmatureTransform().apply({0, 0});
    EXPECT_NEAR(armOrigin.x, 35 + 60, 1e-3);
    EXPECT_NEAR(armOrigin.y, 35 + 20, 1e-3);
    // The armature's position places its centre, so the offset of 35 seen in armature space
    // cancels out in the world: 200 + 60 and 300 + 20.
    Vec2 world = arm->getNodeToWorldTransform().apply({0, 0});
    EXPECT_NEAR(world.x, 200 + 60, 1e-3);
    EXPECT_NEAR(world.y, 300 + 20, 1e-3);

    // The clock is now at frame 45, past the end at 30, and the bones hold the last pose. A
    // display index of -1 means that the bone shows no picture, and its display name is then
    // empty.
    Director::getInstance()->advance(0.5f);
    EXPECT_NEAR(body->getPose().x, 110, 1e-3);
    EXPECT_EQ(body->getDisplayName(), "body_lit.png");
    EXPECT_EQ(arm->getDisplayIndex(), -1);
    EXPECT_EQ(arm->getDisplayName(), "");
    EXPECT_FLOAT_EQ(arm->getScaleX(), 1);

    // Blending over 10 frames from the end pose back to frame 0.
    a->getAnimation()->play("once", 10);
    Director::getInstance()->advance(5.0f / 60);
    // Halfway between the old pose (110) and the new one at frame 5 (10 + 100 * 5 / 30).
    EXPECT_NEAR(body->getPose().x, (110 + 10 + 100.0f * 5 / 30) / 2, 1e-3);
}

// Bones of this movement are posed 15 times a second, on ticks of the director's clock and not
// counted from when each armature began. Armatures started at different moments thus change in the
// same frames.
TEST_F(ArmatureTest, APoseRateMovesTheBonesOnTheClocksTicksOnly) {
    ArmatureDataManager::getInstance()->addArmatureFileInfo(kFile);
    Armature* first = make("tester");
    Director::getInstance()->advance(3.0f / 60);  // the second starts in another phase
    Armature* second = make("tester");
    first->getAnimation()->play("breathe");
    Director::getInstance()->advance(1.0f / 60);
    second->getAnimation()->play("breathe");
    Bone* a = first->getBone("body");
    Bone* b = second->getBone("body");
    float lastA = a->getPose().x, lastB = b->getPose().x;
    int changes = 0;
    for (int frame = 0; frame < 60; ++frame) {
        // The tick number is read before and after the step; a difference means that this frame
        // crossed a tick. At 60 frames and 15 ticks a second that is one frame in four, giving the
        // 15 changes counted below.
        const int64_t tick = Director::getInstance()->getClockTick(15);
        Director::getInstance()->step(1.0f / 60);
        const bool ticked = Director::getInstance()->getClockTick(15) != tick;
        const bool movedA = a->getPose().x != lastA, movedB = b->getPose().x != lastB;
        // Both change on the same frames, those on which the clock passed a tick of 15 a second.
        EXPECT_EQ(movedA, ticked) << "frame " << frame;
        EXPECT_EQ(movedB, ticked) << "frame " << frame;
        // A pose shown is the play head's (x runs from 10, the rest, to 70 over the 60 frames).
        if (ticked) EXPECT_NEAR(a->getPose().x, 10 + first->getAnimation()->getCurrentFrame(), 1e-3);
        changes += movedA;
        lastA = a->getPose().x, lastB = b->getPose().x;
    }
    EXPECT_EQ(changes, 15);
    // Events keep their frames.
    for (const char* event : {"10 breath@7/body", "11 breath@7/body"})
        EXPECT_EQ(std::count(events_.begin(), events_.end(), event), 1) << event << ::testing::PrintToString(events_);
}

// A renderer that notes the pictures of the bones it is asked to draw.
class BoneRecorder : public Renderer {
public:
    void drawColorRect(const Rect&, const AffineTransform&, const Color4B&) override {}
    void drawSprite(const Sprite&, const AffineTransform&) override {}
    void drawBone(const Bone& bone, const AffineTransform&) override { drawn.push_back(bone.getDisplayPath()); }
    // Grows over frames in drawing order until a test clears it.
    std::vector<std::string> drawn;
};

TEST_F(ArmatureTest, TheRendererIsAskedForEveryShownPicture) {
    ArmatureDataManager::getInstance()->addArmatureFileInfo(kFile);
    Armature* a = make("tester");
    a->getAnimation()->play("once");
    BoneRecorder recorder;
    Director::getInstance()->setRenderer(&recorder);
    Director::getInstance()->step(1.0f / 60);
    EXPECT_EQ(recorder.drawn, (std::vector<std::string>{"anim_basic/body.png", "shared/arm.png"}));
    recorder.drawn.clear();
    // Thirty steps draw frames 2 to 31; the arm is drawn up to frame 19, which makes 18 times.
    Director::getInstance()->advance(0.5f);  // the arm shows nothing from frame 20 on
    // The recorder is a local of this test and the director was given only its address, so it is
    // detached before the recorder goes out of scope.
    Director::getInstance()->setRenderer(nullptr);
    EXPECT_EQ(recorder.drawn.back(), "anim_basic/body_lit.png");
    EXPECT_EQ(std::count(recorder.drawn.begin(), recorder.drawn.end(), "shared/arm.png"), 18);  // frames 2 to 19
}

// ---- Files ----------------------------------------------------------------------------------

TEST_F(ArmatureTest, AsyncLoadsCallBackOnTheMainThreadAndRemovalForgets) {
    auto* manager = ArmatureDataManager::getInstance();
    std::vector<float> progress;
    // The value passed is the finished share of the files queued: 0.5 after the first of two and 1
    // after the second. The file that doesn't exist counts as finished too, so a loading screen
    // still gets to the end. The vector needs no lock because the callbacks run inside step() on
    // this thread.
    manager->addArmatureFileInfoAsync(kFile, [&](float p) { progress.push_back(p); });
    manager->addArmatureFileInfoAsync("anim_basic/nothing.ExportJson", [&](float p) { progress.push_back(p); });
    // The loading thread finishes in its own time; the callbacks come in frames.
    for (int i = 0; i < 5000 && progress.size() < 2; ++i) {
        Director::getInstance()->step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(progress, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_TRUE(manager->getArmatureData("tester"));

    // Already loaded: still called back, in a later frame.
    progress.clear();
    manager->addArmatureFileInfoAsync(kFile, [&](float p) { progress.push_back(p); });
    EXPECT_TRUE(progress.empty());
    Director::getInstance()->step(1.0f / 60);
    EXPECT_EQ(progress, (std::vector<float>{1.0f}));

    // A playing armature keeps its record after its file is removed.
    Armature* a = make("tester");
    manager->removeArmatureFileInfo(kFile);
    EXPECT_FALSE(manager->getArmatureData("tester"));
    EXPECT_FALSE(manager->isArmatureFileLoaded(kFile));
    a->getAnimation()->play("once");
    Director::getInstance()->advance(0.5f);
    EXPECT_TRUE(a->getAnimation()->isComplete());
    // The clock depends on how many rounds the loading took, so the time up to the first space is
    // cut off before comparing.
    EXPECT_EQ(events_.back().substr(events_.back().find(' ') + 1), "COMPLETE:once");
}

// ---- The game's animations ------------------------------------------------------------------

// Pictures the content build draws, from its manifest ("picture PATH W H" lines).
std::set<std::string> manifestPictures() {
    std::set<std::string> pictures;
    std::ifstream in(std::string(TIVRA_SOURCE_DIR) + "/assets/content-manifest.txt");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("picture ", 0) != 0) continue;
        // 8 is the length of "picture ", so the path runs from there to the next space and can't
        // itself contain one. From "picture a/b.png 70 70" this takes "a/b.png".
        size_t end = line.find(' ', 8);
        pictures.insert(line.substr(8, end - 8));
    }
    return pictures;
}

TEST_F(ArmatureTest, TheBoardsAnimationsHaveTheMovementsAndEventsTheGamePlays) {
    // Replaces the fixture folder by the game's real assets for this test.
    FileUtils::getInstance()->setSearchPaths({std::string(TIVRA_SOURCE_DIR) + "/assets/"});
    struct Movement {
        std::string name;
        bool loop;
        std::string event;  // a frame event the game waits for, or ""
    };
    struct Family {
        std::string file, armature;
        std::vector<Movement> movements;  // the first is the one played by index 0
    };
    std::vector<Family> families = {
        {"armature/Jiahao_1/Jiahao_1.ExportJson", "Jiahao_1", {{"jiahao_1", false, "jiahao"}}},
        {"armature/jiahao_2_loop/jiahao_2_loop.ExportJson", "jiahao_2_loop", {{"jiahao_2_loop", true, ""}}},
        {"armature/shizi_1/shizi_1.ExportJson", "shizi_1", {{"shizi_1", false, "shizi"}}},
        {"armature/shizi_2_loop/shizi_2_loop.ExportJson", "shizi_2_loop", {{"shizi_2_loop", true, ""}}},
        {"armature/shizi_3/shizi_3.ExportJson", "shizi_3", {{"shizi_3", false, ""}}},
        {"armature/tongse_1/tongse_1.ExportJson", "tongse_1", {{"tongse_1", false, "tongse"}}},
        {"armature/tongse_2_loop/tongse_2_loop.ExportJson", "tongse_2_loop", {{"tongse_2_loop", true, ""}}},
        {"armature/tongse_3/tongse_3.ExportJson", "tongse_3", {{"tongse_3", false, "fashe"}}},
        {"armature/jineng2/jineng2.ExportJson", "jineng2", {{"tongse_4", false, ""}}},
        {"armature/jineng4/jineng4.ExportJson", "jineng4", {{"zengjia", false, ""}, {"zengjia2", false, "hit"}}},
        {"armature/shuaxin/shuaxin.ExportJson", "shuaxin", {}},
        {"armature/danke/danke.ExportJson", "danke",
         {{"danke_ok", false, ""}, {"danke_broken", false, ""}, {"danke_stand", false, ""}, {"danke_gone", false, ""}}},
        {"armature/yuansu/yuansu.ExportJson", "yuansu", {{"tiaoliaoguan", true, ""}, {"tiaoliaoguan_fashe", false, ""}}},
    };
    for (int c = 1; c <= 6; ++c) {
        std::string n = std::to_string(c);
        families.push_back({"armature/xiaochu/xiaochu_" + n + "/xiaochu_" + n + ".ExportJson", "xiaochu_" + n,
                            {{"xiaochu_" + n, false, ""}}});
        families.push_back({"armature/bug/bug_" + n + "/bug_" + n + ".ExportJson", "bug_" + n,
                            {{"bughuxi", true, ""}, {"bugtiao", false, ""}, {"bugchi", false, ""}, {"bugyun", true, ""},
                             {"bugbao", false, ""}}});
        // Entries 10 and 9 are the "shuaxin" and "jineng4" families of the list above, counted
        // from 0. The loop appends only at the end, so these positions hold, but a family inserted
        // earlier in the list would shift them.
        families[10].movements.push_back({"shuaxin_" + n, false, ""});
        families[9].movements.push_back({"shuaxin_" + n, false, ""});
    }

    std::set<std::string> pictures = manifestPictures();
    auto* manager = ArmatureDataManager::getInstance();
    for (const Family& f : families) {
        ASSERT_TRUE(manager->addArmatureFileInfo(f.file)) << f.file;
        auto data = manager->getArmatureData(f.armature);
        ASSERT_TRUE(data) << f.armature;
        // Position is checked only for families with a single movement; where there are several,
        // each is looked up by name below and may stand anywhere.
        if (f.movements.size() == 1) {
            EXPECT_EQ(data->movements[0].name, f.movements[0].name) << f.armature;
        }
        for (const Movement& m : f.movements) {
            int index = data->findMovement(m.name);
            ASSERT_GE(index, 0) << f.armature << " " << m.name;
            const MovementData& movement = data->movements[static_cast<size_t>(index)];
            // The flag decides which event the game gets at the end: a looping movement reports
            // LOOP_COMPLETE and goes on, while one played once reports COMPLETE.
            EXPECT_EQ(movement.loop, m.loop) << f.armature << " " << m.name;
            EXPECT_GT(movement.duration, 0) << f.armature << " " << m.name;
            if (!m.event.empty()) {
                bool found = false;
                for (const FrameEventData& e : movement.events) found = found || e.name == m.event;
                EXPECT_TRUE(found) << f.armature << " " << m.name << " lacks \"" << m.event << "\"";
            }
        }
        for (const BoneData& bone : data->bones)
            for (const std::string& display : bone.displays)
                EXPECT_TRUE(pictures.count(data->displayPath(display))) << f.armature << " shows "
                                                                         << data->displayPath(display);
    }
    // Loading the files must log nothing. The message after << is evaluated only when the check
    // fails, so front() is not called on an empty list.
    EXPECT_TRUE(logs_.empty()) << logs_.front();
}

}  // namespace
