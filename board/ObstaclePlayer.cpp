/*
 * Carries out ghost turns, cannon shots and thrown obstacles on the board. Most actions follow one
 * path: find the piece's cell, let the model or the rules make the change while an EventBatch
 * collects it, then pass the batch to the board's play. Cannon shots also live over time: fire
 * adds an entry to shots_ and starts its flight, and watch follows the flight to raise candies'
 * numbers and stop at ropes. An entry leaves the list through watch, shotFlownOff or clearShots,
 * whichever comes first. The serial number, not the list position, identifies a shot.
 */
#include "board/ObstaclePlayer.h"

#include <algorithm>

#include "board/BoardFx.h"
#include "board/BoardView.h"
#include "board/CCannon.h"
#include "board/CGhost.h"
#include "board/Candy.h"
#include "board/ChessGeometry.h"
#include "board/ChessLayer.h"
#include "board/PieceRules.h"
#include "board/TurnCycle.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"

using namespace engine;

namespace {

// A shot's flight: its progress and where it is, moved on like any move of the board's clock.
// The shot's node (particles, or a bare node headless) follows it.
class ShotFlight : public ActionInterval {
public:
    static ShotFlight* create(float duration, Vec2 start, Vec2 delta) {
        auto* f = new ShotFlight();
        f->initWithDuration(duration);
        f->start_ = start;
        f->delta_ = delta;
        // Set before the first update, because watch may ask for the position before the action
        // has advanced.
        f->position_ = start;
        f->autorelease();
        return f;
    }
    ShotFlight* clone() const override { return create(duration_, start_, delta_); }
    ShotFlight* reverse() const override { return create(duration_, start_ + delta_, Vec2() - delta_); }
    void update(float t) override {
        // Computed from the start and the progress rather than added up step by step, so uneven
        // frames cause no drift.
        position_ = start_ + delta_ * t;
        if (target_) target_->setPosition(position_);
        if (t >= 1.0f) flownOff_ = true;
    }
    Vec2 position() const { return position_; }
    // It has flown its whole way (off the screen).
    bool flownOff() const { return flownOff_; }

private:
    Vec2 start_, delta_, position_;
    bool flownOff_ = false;
};

// A rope as a rectangle in board coordinates: its cell edge, a little thick.
Rect ropeRect(InPos p, bool horizontal) {
    // A horizontal rope centred at (100, 200) covers x from 65 to 135 and y from 195 to 205.
    const Vec2 c = geometry::ropeCentre(p, horizontal);
    constexpr float kLength = 70, kThickness = 10;
    return horizontal ? Rect(c.x - kLength / 2, c.y - kThickness / 2, kLength, kThickness)
                      : Rect(c.x - kThickness / 2, c.y - kLength / 2, kThickness, kLength);
}

bool meets(const Rect& a, const Rect& b) {
    // Rectangles that only touch at an edge count as meeting.
    return a.getMinX() <= b.getMaxX() && b.getMinX() <= a.getMaxX() && a.getMinY() <= b.getMaxY() &&
           b.getMinY() <= a.getMaxY();
}

Vec2 fireVector(int dir) {
    switch (dir) {
        case CCannon::DIR_FIRE_UP: return {0, 1};
        case CCannon::DIR_FIRE_LEFT: return {-1, 0};
        case CCannon::DIR_FIRE_DOWN: return {0, -1};
        // Any direction other than up, left or down fires to the right, as in ropesInLineOfFire;
        // the two must agree, or a shot would be tested against ropes it never crosses.
        default: return {1, 0};
    }
}

// The ropes across a cannon's line of fire: firing up, the horizontal ropes of the cells above
// (each on its cell's bottom edge); down, those of its own cell and the cells below; left, the
// vertical ropes of its own cell and the cells to its left; right, those of the cells to its right.
std::vector<std::pair<InPos, bool>> ropesInLineOfFire(const BoardModel& m, InPos at, int dir) {
    std::vector<std::pair<InPos, bool>> out;
    auto add = [&](InPos p, bool horizontal) {
        // Only ropes present at the moment of firing are collected. One added during the flight
        // does not stop the shot.
        if (m.ropeOf(p, horizontal) > 0) out.push_back({p, horizontal});
    };
    switch (dir) {
        case CCannon::DIR_FIRE_UP:
            for (int iy = at.iy + 1; iy < kBoardRows; ++iy) add({at.ix, iy}, true);
            break;
        case CCannon::DIR_FIRE_DOWN:
            for (int iy = at.iy; iy >= 0; --iy) add({at.ix, iy}, true);
            break;
        case CCannon::DIR_FIRE_LEFT:
            for (int ix = at.ix; ix >= 0; --ix) add({ix, at.iy}, false);
            break;
        default:
            for (int ix = at.ix + 1; ix < kBoardCols; ++ix) add({ix, at.iy}, false);
            break;
    }
    return out;
}

}  // namespace

// One shot in flight. It keeps its own references to the node and the flight, so watch can still
// ask for the flight's state after the node has left its parent. The cannon may disappear
// meanwhile, so its reference is tested at each use. The hits are candy ids, which stay valid as a
// record even if a candy changes its cell.
struct ObstaclePlayer::Shot {
    int cannonId = -1;
    PieceRef<CCannon> cannon;
    int dir = 0;
    RefPtr<Node> node;
    RefPtr<ShotFlight> flight;
    std::vector<std::pair<InPos, bool>> ropes;
    std::vector<int> hits;
    unsigned id = 0;
    bool past = false;  // it has left the board
};

ObstaclePlayer::ObstaclePlayer(ChessLayer& board) : board_(board) {}

// Defined here because Shot is complete only in this file, and destroying the list of shots needs
// the full type.
ObstaclePlayer::~ObstaclePlayer() = default;

size_t ObstaclePlayer::shotsFlying() const { return shots_.size(); }

// ---- Ghosts -----------------------------------------------------------------------------------

float ObstaclePlayer::ghostTurn(int id, std::vector<int>& food) {
    const InPos at = board_.model().find(id);
    // A ghost that has left the board gives -1, and no events are played.
    if (!at.isOnGrid()) return -1;
    EventBatch out;
    const float moved = rules::ghostTurn(board_.model(), at, food, out);
    board_.play(out);
    return moved;
}

// Like ghostTurn, but with the food already chosen by the caller. Both pieces are looked up again
// in the model, and if either has no cell the result is -1 and nothing changes.
float ObstaclePlayer::ghostEats(CGhost& ghost, Candy& food) {
    const InPos at = board_.cellOf(&ghost);
    const InPos candy = board_.cellOf(&food);
    if (!at.isOnGrid() || !candy.isOnGrid()) return -1;
    EventBatch out;
    const float moved = rules::ghostEat(board_.model(), at, candy, out);
    board_.play(out);
    return moved;
}

// ---- Cannons ----------------------------------------------------------------------------------

void ObstaclePlayer::fire(int id) {
    // The cannon must exist both in the model, which gives its cell and direction, and in the
    // view, which shows the firing. If either is missing no shot is made.
    const InPos at = board_.model().find(id);
    auto* cannon = dynamic_cast<CCannon*>(board_.view().byId(id));
    if (!at.isOnGrid() || !cannon) return;
    const int dir = board_.model().piece(at).dir;
    cannon->showFiring();
    const Vec2 direction = fireVector(dir);
    Node* layer = board_.getTopEffectLayer();
    const Vec2 centre = BoardView::restPosition(at, KIND_CANNON);
    boardfx::showParticles(layer, "armature/yuansu/tiaoliao/fashelizi2.plist", centre + direction * CCannon::kMuzzle, 1);

    const Size win = Director::getInstance()->getWinSize();
    // The shot travels a whole window width or height along its axis, so a cannon anywhere inside
    // the window sends it past the edge.
    const float distance = dir == CCannon::DIR_FIRE_LEFT || dir == CCannon::DIR_FIRE_RIGHT ? win.width : win.height;
    Node* shotNode = nullptr;
    if (boardfx::isDrawing()) {
        shotNode = boardfx::showParticles(layer, "armature/yuansu/tiaoliao/fashelizi.plist", centre, 2, CCannon::TAG_SHOT);
        // The particles stay until the flight is over, however short their own life.
        if (auto* particles = dynamic_cast<ParticleSystem*>(shotNode)) particles->setAutoRemoveOnFinish(false);
    } else {
        // Without drawing, a bare node with the same name, tag and place stands in, so the flight,
        // the hits and the ropes work the same way.
        shotNode = Node::create();
        shotNode->setName("armature/yuansu/tiaoliao/fashelizi.plist");
        shotNode->setPosition(centre);
        layer->addChild(shotNode, 2, CCannon::TAG_SHOT);
    }
    // The duration grows with the distance, which keeps the speed the same in both axes and for
    // every window size.
    ShotFlight* flight = ShotFlight::create(distance / CCannon::kShotSpeed, centre, direction * distance);
    // Must equal the id given below by ++shotSerial_, or the callback would not find its shot.
    // Nothing between the two may fire another one.
    const unsigned serial = shotSerial_ + 1;
    shotNode->runAction(Sequence::create({flight, CallFunc::create([this, serial] { shotFlownOff(serial); }), RemoveSelf::create()}));

    Shot shot;
    shot.cannonId = id;
    shot.cannon = PieceRef<CCannon>(cannon);
    shot.dir = dir;
    shot.node = shotNode;
    shot.flight = flight;
    shot.ropes = ropesInLineOfFire(board_.model(), at, dir);
    shot.id = ++shotSerial_;
    shots_.push_back(std::move(shot));
    cannon->showShot(true);
    cannon->showHits({});
    // Scheduled at each shot because watch unschedules itself once no shot is over the board. The
    // key is the one watch and clearShots use to stop it.
    board_.schedule([this](float) { watch(); }, 0.0f, "cannon_shots");
}

// Ends a shot whose flight is complete. This matters most for shots past the board, since watch
// may no longer be running to remove them. If watch has already dropped the entry, no serial
// matches and nothing happens.
void ObstaclePlayer::shotFlownOff(unsigned serial) {
    for (size_t k = 0; k < shots_.size(); ++k)
        if (shots_[k].id == serial) {
            if (CCannon* cannon = shots_[k].cannon.get()) cannon->showShot(false);
            shots_.erase(shots_.begin() + static_cast<long>(k));
            return;
        }
}

void ObstaclePlayer::watch() {
    BoardModel& m = board_.model();
    const _T_CANDY_MAPS* level = board_.getLevel();
    bool watching = false;
    // The index advances only when a shot is kept: erasing moves the next one into position k. The
    // reference to the erased shot is no longer valid, so each erase is followed at once by
    // continue.
    for (size_t k = 0; k < shots_.size();) {
        Shot& shot = shots_[k];
        CCannon* cannon = shot.cannon.get();
        // Flown off the screen (its flight then removed its node), or taken away.
        if (shot.flight->flownOff() || !shot.node->getParent()) {
            if (cannon) cannon->showShot(false);
            shots_.erase(shots_.begin() + static_cast<long>(k));
            continue;
        }
        // Past the board nothing is left to hit or to stop it: it flies on to its end.
        if (shot.past) {
            ++k;
            continue;
        }
        const Vec2 at = shot.flight->position();
        if (!geometry::cellAt(at)) {
            shot.past = true;
            ++k;
            continue;
        }
        // Reached only by shots over a cell, so shots that are past the board do not keep the
        // watch running.
        watching = true;
        if (auto cell = geometry::cellAt(at)) {
            const ModelPiece& candy = m.piece(*cell);
            // Only plain candies that the level collects are raised. A shot stays over one cell
            // for several frames, so the list of hit ids makes each candy count once per shot.
            if (candy.kind == KIND_CANDY && level && rules::isCollectPiece(*level, candy) &&
                std::find(shot.hits.begin(), shot.hits.end(), candy.id) == shot.hits.end()) {
                shot.hits.push_back(candy.id);
                if (cannon && shot.id == shotSerial_) cannon->showHits(shot.hits);
                EventBatch out;
                rules::raiseNumber(m, *cell, out);
                // The number has already been raised in the model, so a missing node costs only
                // the particles.
                if (CObject* node = board_.view().at(*cell))
                    boardfx::showParticles(node, "armature/yuansu/tiaoliao/hitlizi.plist", {35, 35}, 3);
                board_.play(out);
            }
        }
        const bool sideways = shot.dir == CCannon::DIR_FIRE_LEFT || shot.dir == CCannon::DIR_FIRE_RIGHT;
        // The longer side lies along the flight. Flying right at (100, 200), the box covers x from
        // 85 to 115 and y from 188.5 to 211.5.
        const float w = sideways ? 30.0f : 23.0f, h = sideways ? 23.0f : 30.0f;
        const Rect box(at.x - w / 2, at.y - h / 2, w, h);
        bool stopped = false;
        // Strength is read again each frame, so a rope that has gone since the firing lets the
        // shot through. The rope that stops a shot is not changed here.
        for (const auto& [p, horizontal] : shot.ropes)
            if (m.ropeOf(p, horizontal) > 0 && meets(box, ropeRect(p, horizontal))) stopped = true;

        if (stopped) {
            shot.node->removeFromParent();
            if (cannon) cannon->showShot(false);
            shots_.erase(shots_.begin() + static_cast<long>(k));
            continue;
        }
        ++k;
    }
    // Shots past the board may still be in the list at this point; shotFlownOff removes them when
    // their flight ends.
    if (!watching) board_.unschedule("cannon_shots");
}

void ObstaclePlayer::clearShots() {
    // A node may already have left its parent while its entry waits for the next watch, hence the
    // test.
    for (Shot& shot : shots_)
        if (shot.node->getParent()) shot.node->removeFromParent();
    shots_.clear();
    board_.unschedule("cannon_shots");
}

// Fires every cannon on the board and then holds the turn. The ids are gathered first, and fire
// looks each one up again. Without cannons the turn state is left alone.
void ObstaclePlayer::cannonFirst() {
    std::vector<int> cannons;
    for (const InPos& p : board_.model().cellsInBoardOrder())
        if (board_.model().piece(p).kind == KIND_CANNON) cannons.push_back(board_.model().piece(p).id);
    if (cannons.empty()) return;
    for (int id : cannons) fire(id);
    board_.turn().set(TurnCycle::State::Locked);
    // The turn is freed after a fixed 0.6 seconds, whether or not the shots are still flying.
    board_.turn().setAfter(TurnCycle::State::Free, 0.6f);
}

// ---- Thrown obstacles ---------------------------------------------------------------------------

void ObstaclePlayer::place(int kind, Candy* candy, int recipe) {
    // The cell is looked up on arrival, not at the throw, so the obstacle lands wherever the candy
    // is now.
    const InPos cell = board_.cellOf(candy);
    if (!cell.isOnGrid()) {
        logInfo("board", "onPlaceObject: the candy left the board before the obstacle (kind %d) arrived", kind);
        return;
    }
    BoardModel& m = board_.model();
    EventBatch out;
    // Must be read before place puts a new piece in the cell, because the replaced event needs
    // both ids.
    const int oldId = m.piece(cell).id;
    switch (kind) {
        // Freezing goes through the rules and acts on the piece already there, while stone and
        // ghost put a new piece in the cell and report the replacement themselves. Only the ghost
        // uses the recipe.
        case 0: rules::freezeCandy(m, cell, out); break;
        case 1: {
            const int id = m.place(cell, ModelPiece::stone(3));
            out.replaced(cell, oldId, id, ReplaceReason::Thrown, KIND_STONE, COLOR_NONE);
            break;
        }
        case 2: {
            // A thrown ghost stands above the candies but below the ghosts of the level.
            const int id = m.place(cell, ModelPiece::ghost(recipe), 1);
            out.replaced(cell, oldId, id, ReplaceReason::Thrown, KIND_GHOST, recipe);
            break;
        }
        // An unknown kind leaves the model as it was, and the batch played below is empty.
        default: logWarn("board", "onPlaceObject: unknown obstacle kind %d (0 ice, 1 stone, 2 ghost)", kind); break;
    }
    board_.play(out);
}
