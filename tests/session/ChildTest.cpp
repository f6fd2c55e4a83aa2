// The cat child's moods and reactions.
#include "session/CChildren.h"

#include "tests/session/PersonFixture.h"

using namespace sessiontest;

namespace {

// Drives the child with mood calls and passing time, then checks its mood, its movement and the
// reactions it reported. makeChild() sets the listener before the child joins the scene, and the
// reactions are kept in order, so a test can compare the whole list. Some moods change when a
// movement ends, which is why run() has to come between a call and its check.
class ChildTest : public PersonTest {
protected:
    CChildren* makeChild() {
        CChildren* c = CChildren::create();
        c->setReactionListener([this](const std::string& r) { reactions.push_back(r); });
        director->getRunningScene()->addChild(c, -3);
        return c;
    }
    std::vector<std::string> reactions;
};

TEST_F(ChildTest, UpsetChildDoesNotCheerNorSleep) {
    CChildren* c = makeChild();
    c->upset();
    // The repeated call must not report "upset" again: the list below holds it once.
    c->upset();
    c->cheers();
    c->sleep();
    EXPECT_EQ(c->getMood(), CHILD_UPSET);
    EXPECT_FALSE(c->isCheering());
    EXPECT_EQ(reactions, (std::vector<std::string>{"upset"}));
}

TEST_F(ChildTest, OnlyAnAsleepChildWakesUp) {
    CChildren* c = makeChild();
    c->wake();
    EXPECT_TRUE(reactions.empty());
    c->sleep();
    EXPECT_TRUE(c->isAsleep());
    c->wake();
    EXPECT_EQ(c->getMood(), CHILD_NORMAL);
    EXPECT_EQ(reactions, (std::vector<std::string>{"sleep", "idle"}));
}

}  // namespace

namespace {

TEST_F(ChildTest, ExtraMovesComfortAnUpsetChildAndCheersComeBack) {
    CChildren* c = makeChild();
    c->upset();
    c->get5Steps();
    EXPECT_EQ(c->getMood(), CHILD_UPSET);
    run(1.1f);  // "cheer2" ends
    EXPECT_EQ(c->getMood(), CHILD_COMFORTED);
    c->cheers();
    EXPECT_TRUE(c->isCheering());
    c->cheers();  // a cheer is playing: ignored
    EXPECT_EQ(std::count(reactions.begin(), reactions.end(), "cheer"), 1);
    // The cheer's end also turns the comforted mood into the normal one.
    run(1.1f);
    EXPECT_FALSE(c->isCheering());
    EXPECT_EQ(c->getMood(), CHILD_NORMAL);
}

TEST_F(ChildTest, OutAndFailStayWhileStandsKeepChanging) {
    CChildren* c = makeChild();
    c->cry();
    run(3.0f);
    EXPECT_EQ(c->getAnimation()->getCurrentMovementID(), "fail");
    c->idle();
    run(10.0f);  // several stand loops: each picks a new idle movement
    EXPECT_GE(std::count(reactions.begin(), reactions.end(), "idle"), 4);
    c->out();
    // Unlike the stands, which pick a new movement after each loop, "out" must still be current
    // after its own length has passed.
    run(3.0f);
    EXPECT_EQ(c->getAnimation()->getCurrentMovementID(), "out");
}

}  // namespace
