#include "board/CCannon.h"

#include <algorithm>

#include "board/BoardFx.h"
#include "board/CRope.h"
#include "board/Candy.h"
#include "board/ChessGeometry.h"
#include "board/ChessLayer.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/ParticleSystem.h"

using namespace engine;

namespace {
const float kTurn[4] = {-90, -180, 90, 0};

// A rope as a rectangle in board coordinates: its cell edge, a little thick.
Rect ropeRect(CRope* rope) {
    const Vec2 c = rope->getPosition();
    constexpr float kLength = 70, kThickness = 10;
    return rope->isHorizontal() ? Rect(c.x - kLength / 2, c.y - kThickness / 2, kLength, kThickness)
                                : Rect(c.x - kThickness / 2, c.y - kLength / 2, kThickness, kLength);
}

bool meets(const Rect& a, const Rect& b) {
    return a.getMinX() <= b.getMaxX() && b.getMinX() <= a.getMaxX() && a.getMinY() <= b.getMaxY() &&
           b.getMinY() <= a.getMaxY();
}
}  // namespace

CCannon* CCannon::create(int direction) {
    auto* c = new CCannon();
    if (c->init(direction)) {
        c->autorelease();
        return c;
    }
    delete c;
    return nullptr;
}

CCannon::~CCannon() = default;

int CCannon::directionForShape(int shapeType) {
    switch (shapeType) {
        case SHAPE_CANNON_LEFT: return DIR_FIRE_LEFT;
        case SHAPE_CANNON_DOWN: return DIR_FIRE_DOWN;
        case SHAPE_CANNON_RIGHT: return DIR_FIRE_RIGHT;
        default: return DIR_FIRE_UP;
    }
}

bool CCannon::init(int direction) {
    direction_ = direction & 3;
    setContentSize({70, 70});
    setAnchorPoint({0.5f, 0.5f});
    body_ = boardfx::playAnimation(this, {"yuansu", "tiaoliaoguan", {}, true, false}, {35, 35}, 0);
    body_->setRotation(kTurn[direction_]);
    return true;
}

Vec2 CCannon::getFireVector() const {
    switch (direction_) {
        case DIR_FIRE_UP: return {0, 1};
        case DIR_FIRE_LEFT: return {-1, 0};
        case DIR_FIRE_DOWN: return {0, -1};
        default: return {1, 0};
    }
}

std::vector<RefPtr<CRope>> CCannon::ropesInLineOfFire() {
    std::vector<RefPtr<CRope>> out;
    auto add = [&](InPos p, bool horizontal) {
        if (CRope* r = board_->getRopeOf(p, horizontal)) out.emplace_back(r);
    };
    const InPos at = inPos_;
    switch (direction_) {
        case DIR_FIRE_UP:
            for (int iy = at.iy + 1; iy < kBoardRows; ++iy) add({at.ix, iy}, true);
            break;
        case DIR_FIRE_DOWN:
            for (int iy = at.iy; iy >= 0; --iy) add({at.ix, iy}, true);
            break;
        case DIR_FIRE_LEFT:
            for (int ix = at.ix; ix >= 0; --ix) add({ix, at.iy}, false);
            break;
        default:
            for (int ix = at.ix + 1; ix < kBoardCols; ++ix) add({ix, at.iy}, false);
            break;
    }
    return out;
}

void CCannon::fire() {
    // The body hides while the firing clip plays in its place.
    body_->setVisible(false);
    Node* recoil = boardfx::playAnimation(this, {"yuansu", "tiaoliaoguan_fashe", {"fashe"}, false, true}, {35, 35}, 1, {},
                                          [this] { body_->setVisible(true); });
    recoil->setRotation(kTurn[direction_]);
    if (!board_) return;

    const Vec2 dir = getFireVector();
    Node* layer = board_->getTopEffectLayer();
    const Vec2 centre = getPosition();
    boardfx::showParticles(layer, "armature/yuansu/tiaoliao/fashelizi2.plist", centre + dir * kMuzzle, 1);

    const Size win = Director::getInstance()->getWinSize();
    const float distance = direction_ == DIR_FIRE_LEFT || direction_ == DIR_FIRE_RIGHT ? win.width : win.height;
    Node* shotNode = boardfx::showParticles(layer, "armature/yuansu/tiaoliao/fashelizi.plist", centre, 2, TAG_SHOT);
    // The particles stay until the flight is over, however short their own life.
    if (auto* particles = dynamic_cast<ParticleSystem*>(shotNode)) {
        particles->setAutoRemoveOnFinish(false);
    }
    shotNode->runAction(Sequence::create({MoveBy::create(distance / kShotSpeed, dir * distance), RemoveSelf::create()}));

    Shot shot;
    shot.node = shotNode;
    shot.ropes = ropesInLineOfFire();
    shot.id = ++shotSerial_;
    shots_.push_back(std::move(shot));
    hits_.clear();
    schedule([this](float dt) { watchShots(dt); }, 0.0f, "cannon_shots");
}

void CCannon::watchShots(float) {
    const bool sideways = direction_ == DIR_FIRE_LEFT || direction_ == DIR_FIRE_RIGHT;
    const float w = sideways ? 30.0f : 23.0f, h = sideways ? 23.0f : 30.0f;
    for (size_t k = 0; k < shots_.size();) {
        Shot& shot = shots_[k];
        Node* node = shot.node.get();
        // Flown off: its flight removed it.
        if (!node || !node->getParent() || !board_) {
            shots_.erase(shots_.begin() + static_cast<long>(k));
            continue;
        }
        const Vec2 at = node->getPosition();
        if (Candy* candy = board_->getCandyByPos(at);
            candy && candy->TYPE() == KIND_CANDY && board_->isCollectObject(candy) &&
            std::find(shot.hits.begin(), shot.hits.end(), candy->getSerial()) == shot.hits.end()) {
            shot.hits.push_back(candy->getSerial());
            if (shot.id == shotSerial_) hits_.push_back(candy->getSerial());
            candy->addIncresement();
            boardfx::showParticles(candy, "armature/yuansu/tiaoliao/hitlizi.plist", {35, 35}, 3);
        }
        const Rect box(at.x - w / 2, at.y - h / 2, w, h);
        bool stopped = false;
        for (auto& rope : shot.ropes)
            if (rope->getParent() && meets(box, ropeRect(rope.get()))) stopped = true;
        if (stopped) {
            node->removeFromParent();
            shots_.erase(shots_.begin() + static_cast<long>(k));
            continue;
        }
        ++k;
    }
    if (shots_.empty()) unschedule("cannon_shots");
}
