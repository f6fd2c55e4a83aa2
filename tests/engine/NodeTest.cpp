#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"

namespace engine::test {
namespace {

// Records enter and exit calls in one shared log.
class Probe : public Node {
public:
    static Probe* create(std::string id, std::vector<std::string>* log) {
        auto* p = new Probe();
        p->id = std::move(id);
        p->log = log;
        p->autorelease();
        return p;
    }
    void onEnter() override {
        Node::onEnter();
        log->push_back("enter " + id);
    }
    void onExit() override {
        log->push_back("exit " + id);
        Node::onExit();
    }
    ~Probe() override {
        if (log) log->push_back("destroy " + id);
    }
    std::string id;
    std::vector<std::string>* log = nullptr;
};

std::vector<int> tagsOf(const Node* parent) {
    std::vector<int> tags;
    for (Node* c : parent->getChildren()) tags.push_back(c->getTag());
    return tags;
}

using NodeTree = EngineTest;

TEST_F(NodeTree, ChildrenAreOrderedByZThenInsertion) {
    Node* parent = Node::create();
    parent->addChild(Node::create(), 2, 1);
    parent->addChild(Node::create(), -1, 2);
    parent->addChild(Node::create(), 2, 3);
    parent->addChild(Node::create(), 0, 4);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{2, 4, 1, 3}));

    // Reordering puts the child after the others of its new z-order.
    parent->reorderChild(parent->getChildByTag(1), 2);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{2, 4, 3, 1}));
    parent->getChildByTag(2)->setLocalZOrder(5);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{4, 3, 1, 2}));
}

TEST_F(NodeTree, LookupByTagAndNameAndMisuse) {
    Node* parent = Node::create();
    Node* a = Node::create();
    parent->addChild(a, 0, "alpha");
    parent->addChild(Node::create(), 0, 7);
    EXPECT_EQ(parent->getChildByName("alpha"), a);
    EXPECT_EQ(parent->getChildByTag(7)->getParent(), parent);
    EXPECT_EQ(parent->getChildByTag(99), nullptr);

    Node* other = Node::create();
    other->addChild(a);  // already has a parent: refused
    EXPECT_EQ(a->getParent(), parent);
    EXPECT_EQ(other->getChildrenCount(), 0u);
}

TEST_F(NodeTree, EnterParentFirstExitChildrenFirstInReverse) {
    std::vector<std::string> log;
    Probe* root = Probe::create("root", &log);
    Probe* a = Probe::create("a", &log);
    a->addChild(Probe::create("a1", &log));
    root->addChild(a);
    root->addChild(Probe::create("b", &log));
    scene->addChild(root);
    EXPECT_EQ(log, (std::vector<std::string>{"enter a1", "enter a", "enter b", "enter root"}))
        << "the base onEnter enters the children before the override's own code";
    EXPECT_TRUE(a->isRunning());

    log.clear();
    scene->removeChild(root);
    director()->step(0);  // the autorelease pool lets go of the last reference
    EXPECT_EQ(log, (std::vector<std::string>{"exit root", "exit b", "exit a", "exit a1", "destroy root", "destroy a",
                                             "destroy a1", "destroy b"}));
}

TEST_F(NodeTree, ChildAddedToRunningNodeEntersAndStartsItsActions) {
    RefPtr<Node> n = Node::create();  // kept past the frame's autorelease
    n->runAction(MoveBy::create(1.0f, {60, 0}));
    director()->advance(0.5f);
    EXPECT_FLOAT_EQ(n->getPositionX(), 0) << "actions of a node outside the scene wait";
    scene->addChild(n.get());
    director()->advance(1.1f);
    EXPECT_NEAR(n->getPositionX(), 60, 1e-3);
}

TEST_F(NodeTree, TransformsConvertBetweenSpaces) {
    Node* board = Node::create();
    board->setContentSize({630, 630});
    board->setAnchorPoint({0.5f, 0.5f});
    board->setPosition(320, 568);
    board->setScale(0.5f);
    scene->addChild(board);
    Node* piece = Node::create();
    piece->setPosition(35, 35);
    board->addChild(piece);

    Vec2 world = piece->convertToWorldSpace({0, 0});
    EXPECT_TRUE(world.equals({320 - 157.5f + 17.5f, 568 - 157.5f + 17.5f})) << world.x << "," << world.y;
    EXPECT_TRUE(board->convertToNodeSpace(world).equals({35, 35}));
    EXPECT_TRUE(board->getBoundingBox() == Rect(320 - 157.5f, 568 - 157.5f, 315, 315));

    board->setRotation(90);  // clockwise: the node's +x points down the screen
    Vec2 p = board->convertToWorldSpaceAR({100, 0});
    EXPECT_TRUE(p.equals({320, 568 - 50}, 1e-3f)) << p.x << "," << p.y;
}

TEST_F(NodeTree, RemovalWithoutCleanupKeepsActionsForLater) {
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(MoveBy::create(1.0f, {100, 0}));
    n->retain();
    n->removeFromParentAndCleanup(false);
    director()->advance(0.5f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    scene->addChild(n);
    director()->advance(1.1f);
    EXPECT_NEAR(n->getPositionX(), 100, 1e-3);

    n->removeFromParent();  // with cleanup
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    n->release();
}

TEST_F(NodeTree, AutoreleasedNodesNobodyKeepsDieAtTheEndOfTheFrame) {
    int64_t before = Ref::liveCount();
    Node::create();
    Node* kept = Node::create();
    scene->addChild(kept);
    director()->step(1.0f / 60);
    EXPECT_EQ(Ref::liveCount(), before + 1);
    kept->runAction(Sequence::create({DelayTime::create(0.1f), RemoveSelf::create()}));
    director()->advance(0.2f);
    EXPECT_EQ(Ref::liveCount(), before);
}

}  // namespace
}  // namespace engine::test
