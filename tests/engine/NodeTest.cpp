/*
 * Builds small node trees under the fixture's running scene and checks child order, entering and
 * leaving, actions, transforms, lifetime, cascaded colour and drawing. Time moves only when a test
 * calls step, for one frame, or advance, for a span of time. The end of a frame also empties the
 * autorelease pool, so a node that has to outlive a frame needs a parent, a RefPtr or a retain.
 * Two helpers make hidden work visible: one node type writes its lifecycle calls into a log, and
 * one renderer stores the fills it is asked for.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Boxed.h"
#include "engine/Renderer.h"

namespace engine::test {
namespace {

// Records enter and exit calls in one shared log.
class Probe : public Node {
public:
    // The log is borrowed and even the destructor writes to it, so the vector must outlive the
    // probe. The returned node is autoreleased: unless something takes hold of it, it is gone
    // after the frame.
    static Probe* create(std::string id, std::vector<std::string>* log) {
        auto* p = new Probe();
        p->id = std::move(id);
        p->log = log;
        p->autorelease();
        return p;
    }
    // The base call comes first and enters the children, so their lines stand before this node's
    // own.
    void onEnter() override {
        Node::onEnter();
        log->push_back("enter " + id);
    }
    // Here the line is written before the base call, so a parent's exit is logged ahead of its
    // children's.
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
    // Sorted by z, the tags are 2 (z -1), 4 (z 0), then 1 and 3, which share z 2 and keep the
    // order they were added in.
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{2, 4, 1, 3}));

    // Reordering puts the child after the others of its new z-order.
    parent->reorderChild(parent->getChildByTag(1), 2);
    // Tag 1 already had z 2. Asking for the same z again still moves it behind tag 3.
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

    // Already has a parent: refused by every form of addChild, the child left as it was.
    a->setTag(3);
    Node* other = Node::create();
    // Each form of addChild is tried, since a refused call must not leave its z-order, tag or name
    // on the child. The last call offers the node to itself.
    other->addChild(a);
    other->addChild(a, 9);
    other->addChild(a, 9, 42);
    other->addChild(a, 9, "beta");
    a->addChild(a, 1, 43);
    EXPECT_EQ(a->getParent(), parent);
    EXPECT_EQ(a->getTag(), 3);
    EXPECT_EQ(a->getName(), "alpha");
    EXPECT_EQ(a->getLocalZOrder(), 0);
    EXPECT_EQ(other->getChildrenCount(), 0u);
    EXPECT_EQ(a->getChildrenCount(), 0u);
    EXPECT_EQ(parent->getChildByName("alpha"), a);
}

TEST_F(NodeTree, EnterParentFirstExitChildrenFirstInReverse) {
    std::vector<std::string> log;
    Probe* root = Probe::create("root", &log);
    Probe* a = Probe::create("a", &log);
    a->addChild(Probe::create("a1", &log));
    root->addChild(a);
    root->addChild(Probe::create("b", &log));
    scene->addChild(root);
    // The calls nest: root's base onEnter enters a, whose base onEnter enters a1. So a1 logs
    // first, then a, then its sibling b, and root last.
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
    // The half second outside the scene did not count, so the move needs its full second from
    // here. The extra 0.1 leaves room for frame rounding, and the move stops at 60 instead of
    // running on to 66.
    director()->advance(1.1f);
    EXPECT_NEAR(n->getPositionX(), 60, 1e-3);
}

TEST_F(NodeTree, APausedSubtreeRestsAndResumesWhereItStopped) {
    Node* top = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    top->addChild(child);
    child->addChild(grandchild, -1);
    scene->addChild(top);
    int ticks = 0;
    // The timer sits two levels below the paused node and the rotation one level below, so the
    // pause has to reach the whole subtree and both kinds of work.
    grandchild->schedule([&](float) { ++ticks; }, 0.1f, "tick");
    child->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
    director()->advance(0.55f);
    const int ticksBefore = ticks;
    const float angle = child->getRotation();
    EXPECT_GT(ticksBefore, 0);
    top->pauseSubtree();
    director()->advance(1.0f);
    EXPECT_EQ(ticks, ticksBefore);
    EXPECT_FLOAT_EQ(child->getRotation(), angle);
    top->resumeSubtree();
    // A quarter second turns the child by 90 degrees, which cannot be taken for the old angle as a
    // full turn could, and leaves time for two ticks at 0.1.
    director()->advance(0.25f);
    EXPECT_GT(ticks, ticksBefore);
    EXPECT_NE(child->getRotation(), angle);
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
    // The board is 630 wide at scale 0.5, so its corner lies 157.5 left of and below its position.
    // The piece's 35 shrinks to 17.5, which puts it at (180, 428).
    EXPECT_TRUE(world.equals({320 - 157.5f + 17.5f, 568 - 157.5f + 17.5f})) << world.x << "," << world.y;
    EXPECT_TRUE(board->convertToNodeSpace(world).equals({35, 35}));
    EXPECT_TRUE(board->getBoundingBox() == Rect(320 - 157.5f, 568 - 157.5f, 315, 315));

    board->setRotation(90);  // clockwise: the node's +x points down the screen
    // The AR form measures from the anchor, which sits at the board's position. The 100 along x is
    // halved by the scale and turned to point down, giving (320, 518).
    Vec2 p = board->convertToWorldSpaceAR({100, 0});
    EXPECT_TRUE(p.equals({320, 568 - 50}, 1e-3f)) << p.x << "," << p.y;
}

TEST_F(NodeTree, RemovalWithoutCleanupKeepsActionsForLater) {
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(MoveBy::create(1.0f, {100, 0}));
    // Once the scene lets go, this reference is what keeps the node alive through the frames that
    // follow. The release at the end pairs with it.
    n->retain();
    n->removeFromParentAndCleanup(false);
    director()->advance(0.5f);
    // Removed without cleanup, the move stays attached but does not advance, so it still has to
    // cover the whole distance after the node returns.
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
    // Nothing keeps this node, so the frame's end destroys it. The count after the step rises by
    // one for the kept node alone.
    Node::create();
    Node* kept = Node::create();
    scene->addChild(kept);
    director()->step(1.0f / 60);
    EXPECT_EQ(Ref::liveCount(), before + 1);
    kept->runAction(Sequence::create({DelayTime::create(0.1f), RemoveSelf::create()}));
    director()->advance(0.2f);
    EXPECT_EQ(Ref::liveCount(), before);
}

TEST_F(NodeTree, ConversionsRoundTripUnderRotationAndUnevenScale) {
    Node* outer = Node::create();
    outer->setContentSize({200, 100});
    outer->setAnchorPoint({0.5f, 0.5f});
    outer->setPosition(300, 500);
    outer->setRotation(30);
    // An uneven scale outside the child's rotation skews the result, so the way back needs the
    // inverse of the whole matrix; undoing rotation and scale one by one would miss.
    outer->setScale(2.0f, 0.5f);
    Node* inner = Node::create();
    inner->setContentSize({40, 40});
    inner->setAnchorPoint({0.25f, 0.75f});
    inner->setPosition(50, 20);
    inner->setRotation(-75);
    inner->setScaleX(-1);  // mirrored, as a ghost facing the other way
    outer->addChild(inner);
    scene->addChild(outer);

    // The last two points lie outside the 40 by 40 node: conversion does not clamp to the content
    // size.
    for (Vec2 p : {Vec2(0, 0), Vec2(40, 40), Vec2(-13.5f, 7.25f), Vec2(100, -60)}) {
        Vec2 back = inner->convertToNodeSpace(inner->convertToWorldSpace(p));
        EXPECT_TRUE(back.equals(p, 1e-3f)) << p.x << "," << p.y << " came back as " << back.x << "," << back.y;
        back = inner->convertToNodeSpaceAR(inner->convertToWorldSpaceAR(p));
        EXPECT_TRUE(back.equals(p, 1e-3f)) << p.x << "," << p.y;
    }
    // The child's anchor sits where the parent places its position.
    EXPECT_TRUE(inner->convertToWorldSpaceAR({0, 0}).equals(outer->convertToWorldSpace({50, 20}), 1e-3f));

    // A quarter turn swaps the bounding box's sides about the anchor.
    Node* bar = Node::create();
    bar->setContentSize({200, 100});
    bar->setAnchorPoint({0.5f, 0.5f});
    bar->setPosition(300, 500);
    bar->setRotation(90);
    Rect box = bar->getBoundingBox();
    // Turned about its centre (300, 500), the 200 by 100 bar becomes 100 wide and 200 high, so it
    // starts at 300 - 50 and 500 - 100.
    EXPECT_NEAR(box.getMinX(), 250, 1e-3);
    EXPECT_NEAR(box.getMinY(), 400, 1e-3);
    EXPECT_NEAR(box.size.width, 100, 1e-3);
    EXPECT_NEAR(box.size.height, 200, 1e-3);
}

TEST_F(NodeTree, UserObjectIsRetainedWhileSet) {
    int64_t before = Ref::liveCount();
    Node* marker = Node::create();
    scene->addChild(marker);
    marker->setUserObject(Integer::create(2));
    director()->step(0);  // the pool lets go: the node alone keeps the box
    ASSERT_NE(marker->getUserObject(), nullptr);
    // With a count of one, the next line is the hard case: a setter that released the old object
    // before retaining the new one would destroy the very object it is given.
    EXPECT_EQ(marker->getUserObject()->getReferenceCount(), 1u);
    marker->setUserObject(marker->getUserObject());  // setting it again must not free it
    EXPECT_EQ(static_cast<Integer*>(marker->getUserObject())->getValue(), 2);

    marker->setUserObject(String::create("recipe"));
    director()->step(0);
    EXPECT_EQ(Ref::liveCount(), before + 2) << "the integer went with its replacement; node and text are left";
    EXPECT_STREQ(static_cast<String*>(marker->getUserObject())->getCString(), "recipe");
    // The pool was emptied by the step, so the scene held the last reference and the node dies at
    // once, with no further frame.
    marker->removeFromParent();
    EXPECT_EQ(Ref::liveCount(), before) << "a destroyed node releases its user object";
}

TEST_F(NodeTree, OpacityAndColourCascadeOnlyThroughParentsThatAskForIt) {
    Node* panel = Node::create();
    Node* mid = Node::create();
    Node* leaf = Node::create();
    panel->addChild(mid);
    mid->addChild(leaf);
    panel->setOpacity(128);
    leaf->setOpacity(200);
    panel->setColor({255, 0, 128});
    leaf->setColor({100, 200, 255});
    EXPECT_EQ(leaf->getDisplayedOpacity(), 200) << "no cascade by default";
    panel->setCascadeOpacityEnabled(true);
    panel->setCascadeColorEnabled(true);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 200) << "the chain stops at a parent that does not cascade";
    mid->setCascadeOpacityEnabled(true);
    mid->setCascadeColorEnabled(true);
    // Integer arithmetic: 200 * 128 / 255 is 100, rounded down. The colour works the same way per
    // channel: 100 * 255 / 255, 200 * 0 / 255 and 255 * 128 / 255 give 100, 0 and 128. The middle
    // node is itself opaque and white, so it passes the panel's values on unchanged.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 200 * 128 / 255);
    EXPECT_EQ(leaf->getDisplayedColor(), (Color3B{100, 0, 128}));
    EXPECT_EQ(mid->getDisplayedOpacity(), 128);
}

// Records the colour fills a visit asks for, in world coordinates.
struct FillRecorder : Renderer {
    struct Fill {
        Rect world;
        Color4B color;
    };
    std::vector<Fill> fills;
    // Stores the rectangle already moved into world space, so fills from different depths of the
    // tree can be compared directly.
    void drawColorRect(const Rect& rect, const AffineTransform& toWorld, const Color4B& color) override {
        fills.push_back({toWorld.applyRect(rect), color});
    }
    void drawSprite(const Sprite&, const AffineTransform&) override {}
};

TEST_F(NodeTree, LayerColorFillsItsRectangleInDrawOrder) {
    LayerColor* veil = LayerColor::create(Color4B(0, 0, 0, 229));
    EXPECT_EQ(veil->getContentSize(), Size(640, 1136)) << "a veil covers the window";
    LayerColor* box = LayerColor::create(Color4B(255, 0, 0, 255), 100, 50);
    box->setPosition(10, 20);
    EXPECT_EQ(box->getBoundingBox(), Rect(10, 20, 100, 50)) << "layers are placed by their corner";
    LayerColor* under = LayerColor::create(Color4B(0, 255, 0, 255), 5, 5);
    scene->addChild(veil, 1);
    veil->addChild(box);
    veil->addChild(under, -1);
    veil->setCascadeOpacityEnabled(true);

    FillRecorder recorder;
    director()->setRenderer(&recorder);
    director()->step(0);
    // Negative z puts a child before its parent, so the order is under, veil, box. Both children
    // are opaque themselves and take the veil's alpha: 255 * 229 / 255 = 229.
    ASSERT_EQ(recorder.fills.size(), 3u);
    EXPECT_EQ(recorder.fills[0].color, Color4B(0, 255, 0, 229)) << "negative z under the parent, alpha cascaded";
    EXPECT_EQ(recorder.fills[1].color, Color4B(0, 0, 0, 229));
    EXPECT_EQ(recorder.fills[2].world, Rect(10, 20, 100, 50));
    EXPECT_EQ(recorder.fills[2].color, Color4B(255, 0, 0, 229));

    recorder.fills.clear();
    veil->setVisible(false);
    director()->step(0);
    EXPECT_TRUE(recorder.fills.empty()) << "an invisible node hides its children";
    // The director holds a plain pointer to the recorder, a local of this test, so it must be
    // unset before the test returns and the fixture is torn down.
    director()->setRenderer(nullptr);
}

}  // namespace
}  // namespace engine::test
