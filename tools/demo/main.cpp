// tivra-demo: a short headless tour of the engine core. It builds a scene, runs a few actions
// and timers, injects a touch, and prints what happened with virtual timestamps.
#include <cstdio>

#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/NotificationCenter.h"
#include "engine/Scene.h"

using namespace engine;

namespace {
// The time is read when the line is printed, so a message from a callback shows the moment the
// callback ran, not when it was set up.
void say(const char* what) { std::printf("t=%6.3f  %s\n", Director::getInstance()->getTotalTime(), what); }
}  // namespace

int main() {
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->runWithScene(scene);

    Node* candy = Node::create();
    candy->setContentSize({70, 70});
    candy->setAnchorPoint({0.5f, 0.5f});
    candy->setPosition(35, 1000);
    scene->addChild(candy, 1, 42);
    say("candy placed at the top of column 0");

    // The steps take 0.4 + 0.1 + 0.1 = 0.6 s in all, and the two callbacks take their time stamps
    // from their places between them. The last scale returns to 1.0, so the candy ends at its
    // normal size.
    candy->runAction(Sequence::create({
        EaseIn::create(MoveTo::create(0.4f, {35, 35}), 2.0f),
        CallFunc::create([] { say("candy landed in cell (0, 0)"); }),
        ScaleTo::create(0.1f, 1.2f),
        ScaleTo::create(0.1f, 1.0f),
        CallFunc::create([] { say("candy bounced"); }),
    }));

    int ticks = 0;
    // The callback holds a reference to the local ticks, so it must not run once main has
    // returned.
    scene->schedule([&](float) { ++ticks; }, 0.05f, "board-update");
    scene->scheduleOnce([](float) { say("one-shot timer after 0.25 s"); }, 0.25f, "once");

    auto* touch = EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [candy](Touch* t, Event*) {
        bool hit = candy->getBoundingBox().containsPoint(t->getLocation());
        say(hit ? "touch began on the candy: claimed" : "touch began elsewhere");
        return hit;
    };
    touch->onTouchEnded = [](Touch*, Event*) { say("touch ended"); };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, candy);

    NotificationCenter::getInstance()->addObserver(scene, "MSG_CHANGE_COIN", [](Ref*) { say("notification MSG_CHANGE_COIN"); });

    // 0.7 s carries the candy past the end of its 0.6 s sequence before the touch is injected. At
    // rest its 70 by 70 box, centred on (35, 35), spans 0 to 70 both ways, so the touch at (35,
    // 35) hits it.
    director->advance(0.7f);
    director->injectTouchBegan(0, 35, 35);
    director->injectTouchEnded(0, 35, 35);
    NotificationCenter::getInstance()->postNotification("MSG_CHANGE_COIN");
    director->advance(0.3f);
    std::printf("t=%6.3f  the board update ran %d times (every 0.05 s), %llu frames in all\n", director->getTotalTime(),
                ticks, static_cast<unsigned long long>(director->getTotalFrames()));
    return 0;
}
