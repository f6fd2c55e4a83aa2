// The cat child's moods and reactions.
#include "session/CChildren.h"

#include "tests/session/PersonFixture.h"

using namespace sessiontest;

namespace {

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
    c->upset();
    c->cheers();
    c->sleep();
    EXPECT_EQ(c->getMood(), CHILD_UPSET);
    EXPECT_FALSE(c->isCheering());
    EXPECT_EQ(reactions, (std::vector<std::string>{"upset"}));
}

TEST_F(ChildTest, OnlyAnAsleepChildWakesUp) {
    CChildren* c = makeChild();
    c->wakeUp();
    EXPECT_TRUE(reactions.empty());
    c->sleep();
    EXPECT_TRUE(c->isAsleep());
    c->wakeUp();
    EXPECT_EQ(c->getMood(), CHILD_NORMAL);
    EXPECT_EQ(reactions, (std::vector<std::string>{"sleep", "idle"}));
}

}  // namespace
