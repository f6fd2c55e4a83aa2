// Lesson files as the game screen loads them, and the shipped lessons and characters: every
// lesson can be followed to its end on its level's board, and every picture and movement they
// use exists.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "board/MapsLoader.h"
#include "engine/ArmatureData.h"
#include "session/CBoss.h"
#include "session/CChildren.h"
#include "session/DialogElem.h"
#include "session/ImageElem.h"
#include "session/SelectorElem.h"
#include "session/TeachDelegate.h"
#include "session/TeachDialog.h"
#include "session/TeachLayer.h"
#include "session/TeachParser.h"
#include "tests/session/PersonFixture.h"

using namespace sessiontest;
namespace fs = std::filesystem;

namespace {

class LessonFilesTest : public PersonTest {
protected:
    void SetUp() override {
        PersonTest::SetUp();
        engine::setLogLevel(engine::LogPriority::Warn);
        // Keeps only messages tagged teach, so warnings from other parts do not disturb the
        // counts.
        engine::setLogSink([this](engine::LogPriority, const std::string& tag, const std::string& message) {
            if (tag == "teach") logLines.push_back(message);
        });
    }
    void TearDown() override {
        // The sink captures this fixture, so it is removed first; the folder exists only if
        // write() was called.
        engine::setLogSink({});
        if (!folder.empty()) fs::remove_all(folder);
        PersonTest::TearDown();
    }
    // Writes config/<name> into a folder searched first.
    void write(const std::string& name, const std::string& text) {
        // Made on the first write, so tests that write nothing add no search path. The process id
        // keeps test programs running side by side out of each other's files.
        if (folder.empty()) {
            folder = fs::temp_directory_path() / ("tivra-lessons-" + std::to_string(::getpid()));
            fs::create_directories(folder / "config");
            engine::FileUtils::getInstance()->addSearchPath(folder.string(), true);
        }
        // The temporary stream is closed at the end of this statement, so the text is written out
        // before anything looks for it. Cached entries are dropped next, as the name may have been
        // searched for, and missed, before.
        std::ofstream(folder / "config" / name) << text;
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
    fs::path folder;
    std::vector<std::string> logLines;
};

// One dialog with a button is enough for a valid step; the image on its own in lesson 904 is not.
const char* kButtonStep =
    "<step><elem><classname>dialog</classname><option><withbtn>true</withbtn></option></elem></step>";

TEST_F(LessonFilesTest, ABoosterLessonComesFromTheFreeScript) {
    write("teach_901.xml", std::string("<teach><type>tool</type>") + kButtonStep + kButtonStep + "</teach>");
    write("teach_901_free.xml", std::string("<teach>") + kButtonStep + "</teach>");
    write("teach_902.xml", std::string("<teach><type>tool</type>") + kButtonStep + "</teach>");
    write("teach_903.xml", "<teach><step>");
    write("teach_904.xml", "<teach><step><elem><classname>image</classname></elem></step></teach>");
    write("teach_905_free.xml", std::string("<teach>") + kButtonStep + "</teach>");
    struct Case {
        unsigned level;
        int result, steps;
        size_t logged;
    };
    // Lesson 901 has two steps in its tool script and one in the free script, so a count of 1
    // shows which was read. 902 has no free script, 903 is cut off and 904 has a step the parser
    // refuses: each fails with one message. 905 has only a free script, which fails too but logs
    // nothing.
    for (Case c : {Case{901, 0, 1, 0}, Case{902, -1, 0, 1}, Case{903, -1, 0, 1}, Case{904, -1, 0, 1}, Case{905, -1, 0, 0}}) {
        SCOPED_TRACE(c.level);
        logLines.clear();
        TeachProcess p;
        EXPECT_EQ(TeachParser::loadLessonOfLevel(c.level, p), c.result);
        EXPECT_EQ(p.stepCount(), c.steps);
        EXPECT_EQ(p.isToolLesson, 0);  // the free script's own type decides
        EXPECT_EQ(logLines.size(), c.logged);
    }
}

// The session's side, reduced to what a lesson needs to go on: it takes every gesture and the
// next step follows.
struct Follower : TeachDelegate {
    TeachLayer* overlay = nullptr;
    int finished = 0, taken = 0;
    bool handlerTouchAction(engine::Vec2, const std::string&, const std::string&, const std::string&) override {
        ++taken;
        return true;
    }
    // A counter rather than a flag, so an ending reported twice in one step is caught.
    void handlerFinishTeach() override { ++finished; }
};

TEST_F(LessonFilesTest, EveryShippedLessonCanBeFollowedToItsEnd) {
    MapsLoader loader;
    ASSERT_TRUE(loader.loadPackageHeaderData());
    int lessons = 0;
    for (int number = 1; number <= loader.mapCount(); ++number) {
        TeachProcess p;
        // A level without a lesson file is passed over; the minimum at the end guards against
        // passing over nearly all of them, for instance when the content is not found.
        if (!engine::FileUtils::getInstance()->isFileExist(TeachParser::lessonPath(number))) continue;
        SCOPED_TRACE("level " + std::to_string(number));
        ++lessons;
        ASSERT_EQ(TeachParser::loadLessonOfLevel(number, p), 0);
        // Pictures in both languages.
        for (const auto& step : p.getSteps())
            for (const auto& e : step->getElems()) {
                auto* files = engine::FileUtils::getInstance();
                if (auto* d = dynamic_cast<const DialogElem*>(e.get()); d && !d->text.empty()) {
                    for (int language : {0, 1}) {
                        const std::string picture = "config/teachTxt_" + std::to_string(language) + "/" + d->text;
                        EXPECT_TRUE(files->isFileExist(picture)) << picture;
                    }
                }
                if (auto* i = dynamic_cast<const ImageElem*>(e.get())) {
                    EXPECT_TRUE(files->isFileExist(i->filename)) << i->filename;
                }
            }
        // Followed on the level's own board.
        _T_CANDY_MAPS record;
        ASSERT_TRUE(loader.loadMapJsData(record, MapsLoader::mapPath(number)));
        level = record;
        // A board of its own, as every play has: ropes stay on a board that lays out another level.
        board->removeFromParent();
        board = ChessLayer::create();
        director->getRunningScene()->addChild(board);
        board->loadMap(level);
        // The overlay is given the addresses of p and session, so both must outlive its use of
        // them; it is taken out of the scene at the end of the round, before they go out of scope.
        Follower session;
        TeachLayer* overlay = TeachLayer::create(&p);
        director->getRunningScene()->addChild(overlay, 2);
        // The delegate and the board are set before the first step is loaded, so they are there
        // from the start of the lesson.
        overlay->setTouchDelegate(&session);
        overlay->setChessLayer(board);
        overlay->loadFirstStep();
        // A lesson that never ends would loop forever; after 20 rounds the count of endings below
        // fails instead.
        for (int guard = 0; guard < 20 && !session.finished; ++guard) {
            director->step(1.0f / 60);
            // The frame just stepped may have ended the lesson, and then no selector is asked for.
            if (session.finished) break;
            const SelectorElem* s = overlay->getSelector();
            ASSERT_NE(s, nullptr);
            if (s->name == "dialogBtn") {
                // Half the size is added to x and y, so the touch lands in the middle of the
                // button's area and not on its corner.
                const engine::Vec2 at(s->x + s->width / 2, s->y + s->height / 2);
                director->injectTouchBegan(1, at.x, at.y);
                director->injectTouchEnded(1, at.x, at.y);
            } else {
                overlay->loadNextStep();  // as the session does once the board is at rest
            }
        }
        EXPECT_EQ(session.finished, 1);
        // The message is streamed only when the check fails, so front() is never called on an
        // empty list.
        EXPECT_TRUE(logLines.empty()) << logLines.front();
        overlay->removeFromParent();
    }
    EXPECT_GE(lessons, 14);
}

TEST_F(LessonFilesTest, TheCharactersHaveEveryMovementTheyPlay) {
    struct Character {
        const char* file;
        const char* armature;
        std::vector<std::string> movements;
    };
    const Character characters[] = {
        {CBoss::kArmatureFile, CBoss::kArmatureName,
         {"come", "stand1", "stand2", "stand3", "beg", "angry", "win", "throwbug", "hit1", "hit2", "yunxuan", "gaihouyun",
          "dead", "texiao"}},
        {CChildren::kArmatureFile, CChildren::kArmatureName,
         {"come", "out", "stand1", "stand2", "stand4", "stand5", "cheer1", "cheer2", "cheer3", "upset", "sleep", "win",
          "fail"}},
    };
    for (const Character& c : characters) {
        ASSERT_TRUE(engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(c.file)) << c.file;
        auto data = engine::ArmatureDataManager::getInstance()->getArmatureData(c.armature);
        ASSERT_NE(data, nullptr) << c.armature;
        std::set<std::string> have;
        for (const auto& m : data->movements) have.insert(m.name);
        // The check goes one way: movements beyond the list are fine. A missing one does not stop
        // the loop, so one run names every gap of this armature.
        for (const std::string& m : c.movements) EXPECT_TRUE(have.count(m)) << c.armature << " lacks " << m;
    }
}

}  // namespace
