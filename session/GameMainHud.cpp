// GameMain: the display: moves, score, stars, the goal strip and the flights of goal pieces.
#include <cmath>
#include <cstdio>

#include "board/CObject.h"
#include "board/Candy.h"
#include "board/ChessLayer.h"
#include "common/ComfortSettings.h"
#include "common/SoundPlayer.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Armature.h"
#include "engine/Label.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/UIImageView.h"
#include "engine/UILoadingBar.h"
#include "engine/UITextBMFont.h"
#include "session/GameMain.h"
#include "session/CBoss.h"
#include "session/CChildren.h"

using namespace engine;

namespace {

constexpr float kCupHalf = 48;              // half of "images/candy/game_cup.png"
constexpr float kGoalGap = 14;              // between two goals of the strip
constexpr float kStripMargin = 16;          // between the goals and the strip's ends
const Vec2 kCountOffset(25, -25);           // a count's left middle from its goal's centre
// The stone lies just past the candy colours 1 to 6, so one integer key serves both in goalOf()
// and in the node tags.
constexpr int kStoneGoal = 7;

// Colour 3 gives "images/candy/guo(3)_cup.png".
std::string cupPicture(int color) {
    char name[64];
    std::snprintf(name, sizeof name, "images/candy/guo(%d)_cup.png", color);
    return name;
}

// The piece's position in `node`'s space.
Vec2 positionIn(Node* node, Node* piece) {
    Node* parent = piece->getParent();
    // A piece without a parent has no space of its own to convert from, so its position is taken
    // as world coordinates.
    const Vec2 world = parent ? parent->convertToWorldSpace(piece->getPosition()) : piece->getPosition();
    return node->convertToNodeSpace(world);
}

}  // namespace

// ---- Counters -------------------------------------------------------------------------------

void GameMain::setMovesLeft(unsigned moves) {
    movesLeft = moves;
    // The number is kept even when there is no label. Changing movesLeft through this method keeps
    // the two in step.
    if (labelMoves) labelMoves->setString(std::to_string(movesLeft));
}

void GameMain::addScore(int points) {
    if (points == 0) return;
    score += static_cast<unsigned>(points);
    if (labelScore) labelScore->setString(std::to_string(score));
    // Stars follow from the score, so they are worked out again after each change.
    updateStars();
}

void GameMain::updateStars() {
    const int earned = starsFor(score, thresholds, goalTotal);
    // Most score changes earn no star, and leaving here spares reloading the textures.
    if (earned == stars) return;
    stars = earned;
    if (earned == 0) return;
    for (int i = 0; i < 3; ++i) {
        if (ui::ImageView* star = starImages[static_cast<size_t>(i)]) {
            // With 2 stars earned, the icons at 0 and 1 get xx2 and the one at 2 gets xx1. A
            // missing icon is skipped.
            star->loadTexture(i + 1 <= earned ? "GUI/lever/xx2.png" : "GUI/lever/xx1.png");
        }
    }
}

SessionHud GameMain::hud() const {
    SessionHud h;
    h.moves = static_cast<int>(movesLeft);
    h.score = score;
    h.stars = stars;
    for (const Goal& g : goals) {
        SessionHud::Goal view;
        view.color = g.color;
        // -1 marks a goal without a count, as on boss levels. Otherwise the value stops at 0,
        // because the last piece can carry more than was still needed.
        view.left = g.count ? std::max(0, g.remaining) : -1;
        view.collected = g.collected;
        view.target = g.target;
        h.goals.push_back(view);
    }
    return h;
}

std::pair<int, int> GameMain::goalProgress(int color) const {
    const Goal* g = goalOf(color);
    // A colour that is no goal gives 0 of 0.
    return g ? std::make_pair(g->collected, g->target) : std::make_pair(0, 0);
}

int GameMain::remainingGoalCount(int goalIndex) {
    // The index starts at 1, so 1 reads dest_candys[0]. Anything outside the slots gives 0.
    if (goalIndex < 1 || goalIndex > kDestCandySlots) return 0;
    const _T_DEST_ITEM& slot = levelData.dest_candys[goalIndex - 1];
    const Goal* g = goalOf(slot.color);
    // Two slots of one colour share a goal, so both indexes return the joint remainder.
    return g ? std::max(0, g->remaining) : 0;
}

// ---- The goal strip -------------------------------------------------------------------------

GameMain::Goal* GameMain::goalOf(int color) {
    // The pointer leads into the vector, so it must not be kept across a clear() or push_back() on
    // `goals`.
    for (Goal& g : goals)
        if (g.color == color) return &g;
    return nullptr;
}

const GameMain::Goal* GameMain::goalOf(int color) const {
    for (const Goal& g : goals)
        if (g.color == color) return &g;
    return nullptr;
}

// Works in passes: gather the goals, create their nodes and measure them, then place the row
// around the holder's origin, scale it and slide it in. The counts' widths are known only once the
// labels exist, so placing has to come second.
void GameMain::buildGoalStrip() {
    goals.clear();
    // The old icons, counts and marks go with their holder. `goals` is emptied first, so no entry
    // still points at them.
    if (goalHolder) goalHolder->removeFromParent();
    goalHolder = Node::create();
    // On boss levels `count` and `mark` stay null, and hud() and onFlightLanded() take a null
    // count as a goal that is not counted.
    const bool labels = !isBossLevel();

    auto addGoal = [&](int color, int num) {
        // Each piece asked for is worth 100: 20 candies and 5 stones add 2500. The star
        // calculation and the failure report read this total.
        goalTotal += num * 100;
        if (Goal* same = goalOf(color)) {  // two slots of one colour make one goal
            // Slots of 10 and 15 in colour 2 become one goal of 25, which also keeps the
            // colour-based tags below unique.
            same->target += num;
            same->remaining += num;
            return;
        }
        Goal g;
        g.color = color;
        g.target = g.remaining = num;
        goals.push_back(g);
    };
    for (const _T_DEST_ITEM& slot : levelData.dest_candys) {
        if (slot.num > 0 && isCandyColor(slot.color)) addGoal(slot.color, slot.num);
    }
    if (levelData.dest_blanks[0].num > 0) addGoal(kStoneGoal, levelData.dest_blanks[0].num);

    // Each goal is as wide as its cup, or reaches from the cup's left edge to the end of its count
    // when the count stands out beyond the cup. Goals stand kGoalGap apart, and a row wider than
    // the strip is scaled down to fit it, so no count runs into the next goal's cup.
    std::vector<float> rights;  // each goal's right edge from its centre
    for (size_t i = 0; i < goals.size(); ++i) {
        Goal& g = goals[i];
        auto* cup = Sprite::create("images/candy/game_cup.png");
        // Tags are a base plus the colour: 100 for the count, 200 the icon, 300 the cup, 400 the
        // mark. The placing pass finds the cup by its tag, since Goal keeps no pointer to it here.
        goalHolder->addChild(cup, 0, 300 + g.color);
        g.icon = Sprite::create(g.color == kStoneGoal ? std::string("images/candy/shitou1.png") : cupPicture(g.color));
        goalHolder->addChild(g.icon, 1, 200 + g.color);
        float right = kCupHalf;
        if (labels) {
            g.count = Label::createWithBMFont("GUI/fonts/tangshu.fnt", std::to_string(g.remaining));
            // Anchored at its left middle, the count grows to the right, which is what the width
            // below relies on.
            g.count->setAnchorPoint({0.0f, 0.5f});
            goalHolder->addChild(g.count, 2, 100 + g.color);
            g.mark = Label::createWithBMFont("GUI/fonts/tangshu.fnt", "*");
            g.mark->setAnchorPoint({1.0f, 0.5f});
            goalHolder->addChild(g.mark, 2, 400 + g.color);
            // A count 40 wide reaches 25 + 40 = 65, past the cup's 48, so the goal takes 65 on its
            // right side.
            right = std::max(right, kCountOffset.x + g.count->getContentSize().width);
        }
        rights.push_back(right);
    }
    // Two goals with right edges of 65 and 48 get centres at 48 and 175 and a row of 223. Less
    // half the row, they stand at -63.5 and 63.5.
    float row = 0;
    std::vector<float> centres;
    for (float right : rights) {
        centres.push_back(row + kCupHalf);
        row += kCupHalf + right + kGoalGap;
    }
    // Takes off the gap after the last goal. Without goals this leaves the row negative, which the
    // row > 0 test below keeps out of the division.
    row -= kGoalGap;
    for (size_t i = 0; i < goals.size(); ++i) {
        Goal& g = goals[i];
        const Vec2 at(centres[i] - row / 2, 0);
        goalHolder->getChildByTag(300 + g.color)->setPosition(at);
        g.icon->setPosition(at);
        if (g.count) g.count->setPosition(at + kCountOffset);
        // The mark is anchored at its right middle, so it ends 4 units before the count begins.
        if (g.mark) g.mark->setPosition(at + kCountOffset - Vec2(4, 0));
    }
    const float room = tableBg ? tableBg->getContentSize().width - 2 * kStripMargin
                               : Director::getInstance()->getWinSize().width - 2 * kStripMargin;
    // A row of 600 in a room of 480 is scaled to 0.8. A shorter row keeps its size.
    if (row > room && row > 0) goalHolder->setScale(room / row);
    goalHolder->setName("goal_strip");

    // The holder stands in the middle of the window, in the strip's holder when there is one.
    const Size win = Director::getInstance()->getWinSize();
    Node* parent = tableBg ? static_cast<Node*>(tableBg) : static_cast<Node*>(this);
    // The window's middle is converted into the parent's space for x. The y that comes with it is
    // replaced on the next line.
    Vec2 place = parent->convertToNodeSpace({win.width / 2, 0});
    place.y = tableBg ? tableBg->getContentSize().height / 2 : 70;
    parent->addChild(goalHolder, 1);
    // It slides in from the nearer edge of the window.
    const float worldY = parent->convertToWorldSpace(place).y;
    // Starts 220 above its place in the upper half of the window and 220 below it in the lower
    // half.
    goalHolder->setPosition(place.x, place.y + (worldY > win.height / 2 ? 220 : -220));
    goalHolder->runAction(EaseIn::create(MoveTo::create(1.5f, place), 0.5f));
}

bool GameMain::countsForGoal(CObject* piece) {
    if (!piece) return false;
    // The kind is tested before the cast. A paper candy has a colour too, but its kind differs, so
    // it does not count here even in a goal colour.
    if (piece->TYPE() == KIND_CANDY) return goalOf(static_cast<Candy*>(piece)->getCandyColor()) != nullptr;
    if (piece->TYPE() == KIND_STONE) return goalOf(kStoneGoal) != nullptr;
    return false;
}

bool GameMain::goalsMet() const {
    // Tests for more than 0 because `remaining` may drop below it. An empty list counts as met,
    // and landings on boss levels do not lower `remaining`.
    for (const Goal& g : goals)
        if (g.remaining > 0) return false;
    return true;
}

// ---- Flights --------------------------------------------------------------------------------

void GameMain::flyToGoal(const Flight& flight) {
    // The flying piece is a new node built from the Flight record, so the board's own piece may
    // disappear meanwhile. Counting waits for onFlightLanded().
    Node* piece = nullptr;
    if (flight.kind == KIND_STONE) {
        piece = Sprite::create("images/candy/shitou1.png");
    } else {
        Candy* candy = Candy::create(static_cast<E_CANDY_COLOR>(flight.color));
        candy->setIncreasement(flight.number);
        piece = candy;
    }
    // flight.from is in world space, so it is converted into the flight node's.
    piece->setPosition(flightNode->convertToNodeSpace(flight.from));
    flightNode->addChild(piece);

    const int goalColor = flight.kind == KIND_STONE ? kStoneGoal : flight.color;
    // Stays the target when there is neither a living boss nor a matching goal, so the piece
    // returns to where it began.
    Vec2 target = piece->getPosition();
    // While the boss has blood left, pieces go at the boss instead of the strip.
    const bool intoBoss = boss && boss->getBlood() >= 1;
    if (intoBoss) {
        target = flightNode->convertToNodeSpace(convertToWorldSpace(boss->randomHitPoint()));
    } else if (const Goal* g = goalOf(goalColor)) {
        target = flightNode->convertToNodeSpace(g->icon->getParent()->convertToWorldSpace(g->icon->getPosition()));
    }
    if (flight.kind == KIND_STONE) target.y -= 50;

    const Vec2 start = piece->getPosition();
    const Vec2 bend = start + Vec2(50, 50);
    // With reduced motion the piece flies there quicker and does not spin.
    const ComfortSettings& comfort = ComfortSettings::get();
    // Timed at 500 units a second from the bend to the target, plus 0.1 s: a distance of 400 takes
    // 0.9 s before the comfort setting is applied.
    const float duration = comfort.flightSeconds((target - bend).length() / 500.0f + 0.1f);
    std::vector<FiniteTimeAction*> together = {CardinalSplineTo::create(duration, {start, bend, target}, 0)};
    if (!comfort.reducedMotion()) together.push_back(RotateBy::create(duration, -360));
    if (isBossLevel()) {
        // On boss levels the piece shrinks to half its size on the way, except when the boss is
        // already dead or has won.
        if (!(boss && (boss->getState() == BOSS_DEAD || boss->getState() == BOSS_WON))) {
            together.push_back(ScaleTo::create(duration, 0.5f));
        }
    } else if (piece->getScale() != 1.0f) {
        together.push_back(ScaleTo::create(duration, 1.0f));
    }
    std::vector<FiniteTimeAction*> steps;
    // Stones wait half a second before they set off.
    if (flight.kind == KIND_STONE) steps.push_back(DelayTime::create(0.5f));
    steps.push_back(Spawn::create(together));
    // The landing runs before RemoveSelf, while the node still has its parent and position, which
    // the boss's hit effect needs. The flight is copied into the callback.
    steps.push_back(CallFuncN::create([this, flight](Node* node) { onFlightLanded(node, flight); }));
    steps.push_back(RemoveSelf::create());
    piece->runAction(Sequence::create(steps));
}

// Goals and the boss's blood change here, on arrival, so the counts lag behind the board while
// pieces are in the air.
void GameMain::onFlightLanded(Node* piece, const Flight& flight) {
    // A candy counts for the number it carries, a stone for one.
    const int n = flight.kind == KIND_STONE ? 1 : flight.number;
    if (boss && boss->getBlood() >= 1) {
        boss->beAttack(static_cast<unsigned>(n));
        setBossBloodPercent(boss->getBloodPersence());
        // Asked again after the blow, so the hit that takes the last blood shows no hit effect.
        if (boss->getBlood() >= 1) {
            engine::Armature* hit = CBoss::createHitEffect();
            hit->setPosition(convertToNodeSpace(flightNode->convertToWorldSpace(piece->getPosition())));
            addChild(hit, 22);
        }
        return;
    }
    if (isBossLevel()) return;  // the boss is beaten: the strip only shows the icons
    Goal* g = goalOf(flight.kind == KIND_STONE ? kStoneGoal : flight.color);
    if (!g || !g->count) return;
    g->collected += n;
    // May go below zero: 2 left and a candy of 3 give -1. Readers of this field clamp it or
    // compare it with 0.
    g->remaining -= n;
    if (g->remaining > 0) {
        g->count->setString(std::to_string(g->remaining));
    } else {
        g->count->setString("");
        if (g->mark) g->mark->setString("");
        // Pieces keep landing after the goal is met, and the name keeps them from adding a second
        // tick.
        if (!g->icon->getChildByName("tick")) {
            auto* tick = Sprite::create("GUI/game/gou.png");
            tick->setPosition(g->icon->getContentSize().width / 2, g->icon->getContentSize().height / 2 - 15);
            g->icon->addChild(tick, 1, "tick");
        }
    }
    // A landing during the 0.2 s pulse would leave two pulses working on one scale, so the old one
    // is stopped and the size reset first.
    g->icon->stopAllActions();
    g->icon->setScale(1.0f);
    g->icon->runAction(Sequence::create({ScaleTo::create(0.1f, 1.5f), ScaleTo::create(0.1f, 1.0f)}));
    GC_PLAY_EFFECT("sounds/SFX/candy_bezier.mp3", false);
}

void GameMain::showFloatingScore(Candy* candy, int value) {
    // The colour picks the font file, so a candy without a regular colour borrows that of colour
    // 1.
    const int color = isCandyColor(candy->getCandyColor()) ? candy->getCandyColor() : 1;
    char font[64];
    std::snprintf(font, sizeof font, "GUI/fonts/fontScore%d.fnt", color);
    auto* label = Label::createWithBMFont(font, std::to_string(value));
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(positionIn(this, candy) + Vec2(0, 30));
    addChild(label, 2);
    label->runAction(Sequence::create({DelayTime::create(0.5f),
                                       Spawn::create({FadeOut::create(1.0f), MoveBy::create(1.0f, {0, 20})}),
                                       RemoveSelf::create()}));
}

void GameMain::setBossBloodPercent(int percent) {
    // A negative percentage leaves bar and label as they were.
    if (percent < 0) return;
    if (bloodBar) bloodBar->setPercent(static_cast<float>(percent));
    if (bloodLabel) bloodLabel->setString(std::to_string(percent) + "%");
}

// ---- Scoring (the board's reports) ----------------------------------------------------------

void GameMain::onCandysCrash(const std::vector<Candy*>& group) {
    // The middle piece is read below, which an empty group does not have.
    if (group.empty()) return;
    for (Candy* candy : group) {
        // A candy carrying 3 shows 300. The label is display only, as the score is added at the
        // end from collectedValue().
        const int value = 100 * candy->getIncreasement();
        if (value > 0) showFloatingScore(candy, value);
    }
    // The middle piece decides for the whole group, index 2 of 5, so the group is expected to
    // share one colour.
    if (countsForGoal(group[group.size() / 2])) {
        std::vector<FiniteTimeAction*> queue;
        int numbers = 0;
        for (Candy* candy : group) {
            // Frozen candies do not fly to the goal, though the scoring loop below still includes
            // them.
            if (candy->isFrozen()) continue;
            // Kind, colour, number and world position are copied now, since the candy may be gone
            // when its turn in the queue comes.
            Flight flight{candy->TYPE(), candy->getCandyColor(), candy->getIncreasement(),
                          convertToWorldSpace(positionIn(this, candy))};
            numbers += flight.number;
            queue.push_back(CallFunc::create([this, flight] { flyToGoal(flight); }));
            // Pieces leave a tenth of a second apart, so the third starts 0.2 s after the first.
            queue.push_back(DelayTime::create(0.1f));
        }
        if (!queue.empty()) {
            // A marker in the flight node keeps the decision waiting until the queue has run.
            Node* marker = Node::create();
            flightNode->addChild(marker);
            queue.push_back(RemoveSelf::create());
            marker->runAction(Sequence::create(queue));
        }
        if (child && numbers > 0) child->cheers();
    }
    int points = 0;
    // The goal test is made again for each candy, so points do not depend on the middle piece
    // alone.
    for (Candy* candy : group) points += collectedValue(candy->TYPE(), candy->getIncreasement(), countsForGoal(candy));
    addScore(points);
}

void GameMain::onCObjectBlast(CObject* piece) {
    if (!piece) return;
    const bool goal = countsForGoal(piece);
    int number = 1;
    int color = 0;
    // Only these two kinds are read as Candy. Other pieces keep number 1 and colour 0.
    if (piece->TYPE() == KIND_CANDY || piece->TYPE() == KIND_PAPER_CANDY) {
        number = static_cast<Candy*>(piece)->getIncreasement();
        color = static_cast<Candy*>(piece)->getCandyColor();
    }
    if (goal) {
        // A single piece takes off at once, so it needs neither queue nor marker.
        flyToGoal({piece->TYPE(), color, number, convertToWorldSpace(positionIn(this, piece))});
        if (child) child->cheers();
    }
    // Points are added whether or not the piece was a goal. The flag only goes into the
    // calculation.
    addScore(collectedValue(piece->TYPE(), number, goal));
}

void GameMain::onCObjectBreak(CObject* piece) {
    // Breaking brings points by kind alone, with no flight and no goal progress.
    if (piece) addScore(breakPoints(piece->TYPE()));
}

void GameMain::onCObjectAffected(const std::vector<CObject*>& pieces) {
    for (CObject* piece : pieces) {
        // Stones are passed over even when they are a goal, because the call belongs to Candy and
        // the kind check makes the cast valid.
        if (piece && piece->TYPE() == KIND_CANDY && countsForGoal(piece)) static_cast<Candy*>(piece)->addIncresement();
    }
}
