// Obstacles on the headless board: ghosts eating, fainting, reviving and dying; cannon shots
// and what stops them; stones, ice, gems and paper candies; obstacles a boss throws.
#include "board/CCannon.h"
#include "board/CGem.h"
#include "board/CGhost.h"
#include "board/CRope.h"
#include "board/CStone.h"
#include "engine/Boxed.h"
#include "tests/board/BoardFixture.h"

using namespace boardtest;

namespace {

// A board whose every cell holds a candy of `color`.
std::vector<std::string> filledRows(const char* code) {
    // Each cell takes three characters, a two-letter code and a space, so a full row is 27 long.
    std::vector<std::string> rows(9);
    for (auto& r : rows)
        for (int ix = 0; ix < 9; ++ix) r += std::string(code) + " ";
    return rows;
}

// Whether the piece is still in the board's piece layer.
bool inPieceLayer(ChessLayer* board, CObject* piece) {
    // Only addresses are compared and the piece itself is not touched, so this also works for a
    // piece that has already left the board.
    for (CObject* p : board->getAllCObjects())
        if (p == piece) return true;
    return false;
}

}  // namespace

// ---- Ghosts ---------------------------------------------------------------------------------

TEST_F(BoardTest, GhostsEatTheFirstCandyOfTheirColourInBoardOrder) {
    auto rows = filledRows("c1");
    setCell(rows, 0, 0, "g2");
    setCell(rows, 8, 0, "g2");
    setCell(rows, 2, 1, "C2");  // frozen: no food
    setCell(rows, 6, 3, "c2");  // the only red food
    setCell(rows, 5, 5, "g3");  // eats blue: there is none
    load(rows);
    auto* first = static_cast<CGhost*>(board->getCObjectByInPos(0, 0));
    auto* second = static_cast<CGhost*>(board->getCObjectByInPos(8, 0));
    auto* blue = static_cast<CGhost*>(board->getCObjectByInPos(5, 5));
    Candy* food = board->getCandyByInPos(6, 3);
    // The eaten candy leaves the board during the test. This reference keeps it alive so that its
    // parent can still be read at the end.
    engine::RefPtr<Candy> keepFood(food);

    // checkFinishStep ends a turn only when a step is pending; without this flag it returns false
    // and no ghost moves.
    board->setStepFlag(true);
    EXPECT_TRUE(board->checkFinishStep());
    EXPECT_EQ(rec.count("finish"), 1);
    // The first ghost owns the candy's cell at once; the candy is no board piece any more.
    EXPECT_EQ(board->getCObjectByInPos(6, 3), first);
    EXPECT_EQ(first->getState(), CGhost::STATE_MOVING);
    EXPECT_EQ(first->getTargetFood(), food);
    EXPECT_EQ(food->getTag(), -1);
    EXPECT_EQ(board->getCObjectByInPos(0, 0), nullptr);
    // The first ghost has taken the only red candy off the list, so the second finds nothing and
    // stays where it is.
    EXPECT_EQ(board->getCObjectByInPos(8, 0), second);
    EXPECT_EQ(board->getCObjectByInPos(5, 5), blue);
    EXPECT_TRUE(board->isLocked());
    EXPECT_EQ(soundCount("sounds/SFX/ghost_move.mp3"), 1);
    // Facing right: its animation is mirrored.
    ASSERT_FALSE(first->getChildren().empty());
    EXPECT_LT(first->getChildren().front()->getScaleX(), 0);

    // Locked for the move time, 0.1 s per cell: sqrt(6^2 + 3^2) cells.
    director->advance(0.65f);
    // The move time is 0.1 * sqrt(45), about 0.67 s, so the board is still locked at 0.65 s and
    // free at 0.70 s.
    EXPECT_TRUE(board->isLocked());
    director->advance(0.05f);
    EXPECT_FALSE(board->isLocked());
    EXPECT_TRUE(board->checkRunnings());  // still in the air
    director->advance(2.0f);
    EXPECT_EQ(food->getParent(), nullptr);
    // A ghost does not stand on the exact centre of its cell; the same offset applies wherever one
    // is placed.
    EXPECT_EQ(first->getPosition(), geometry::cellCentre({6, 3}) + engine::Vec2(CGhost::kOffsetX, CGhost::kOffsetY));
    EXPECT_EQ(first->getState(), CGhost::STATE_IDLE);
    EXPECT_EQ(rec.blasts + rec.count("crash"), 0);  // an eaten candy is not reported
    EXPECT_TRUE(board->getCandyByInPos(2, 1)->isFrozen());
}

TEST_F(BoardTest, GhostMoveTimeAndJump) {
    const struct {
        InPos ghost, food;
        float moveTime;
    } cases[] = {
        {{0, 0}, {1, 0}, 0.1f},
        {{0, 0}, {3, 4}, 0.5f},
        {{8, 8}, {0, 8}, 0.8f},
    };
    // The time is a tenth of a second per cell in a straight line: from (0, 0) to (3, 4) is 5
    // cells, so 0.5 s.
    for (const auto& c : cases) {
        auto rows = filledRows("c1");
        char g[3] = {'g', '2', 0}, f[3] = {'c', '2', 0};
        setCell(rows, c.ghost.ix, c.ghost.iy, g);
        setCell(rows, c.food.ix, c.food.iy, f);
        load(rows);
        auto* ghost = static_cast<CGhost*>(board->getCObjectByInPos(c.ghost));
        // The first candy in the list has the wrong colour. The ghost must pass over it and leave
        // it there, so that one entry remains after the meal.
        std::vector<Candy*> food = {board->getCandyByInPos(0, 1), board->getCandyByInPos(c.food)};
        EXPECT_NEAR(board->ghostTurns(ghost, food), c.moveTime, 1e-5) << c.food.ix << "," << c.food.iy;
        EXPECT_EQ(food.size(), 1u);
    }
    // The flight: 700 points a second across, never under half a second.
    EXPECT_FLOAT_EQ(CGhost::jumpTime({70, 0}), 0.5f);
    // Only the horizontal distance counts, and its sign is dropped: 560 / 700 = 0.8 s, with the 30
    // points of height ignored. In the line above, 70 / 700 = 0.1 s is raised to the half-second
    // minimum.
    EXPECT_FLOAT_EQ(CGhost::jumpTime({-560, 30}), 0.8f);
}

TEST_F(BoardTest, HitGhostFaintsRestsAndRevivesOrDiesWhenHitAgain) {
    // Hits before the first end of turn and between it and the second.
    const struct {
        // A ghost starts with 2 blood and each hit takes one. The first hit makes it faint, and a
        // second one before it has revived kills it.
        int hitsFirst, hitsSecond;
        bool alive;
        int bloodAfter;
        bool faintedAfter;
    } cases[] = {
        {0, 0, true, 2, false},
        {1, 0, true, 2, false},  // rests through the first turn, revives at the second
        {1, 1, false, 0, false},
        {2, 0, false, 0, false},
    };
    for (const auto& c : cases) {
        auto rows = filledRows("c1");
        setCell(rows, 4, 4, "g2");  // nothing red to eat
        load(rows);
        // The fixture's records run on from case to case, so they are emptied after loading; the
        // counts below then belong to this ghost alone.
        rec = Recorder();
        sounds.clear();
        // A dead ghost is taken off the board, yet its blood is read afterwards, so the test holds
        // its own reference.
        engine::RefPtr<CGhost> ghost(static_cast<CGhost*>(board->getCObjectByInPos(4, 4)));
        for (int k = 0; k < c.hitsFirst; ++k) ghost->crash();
        if (c.hitsFirst == 1) {
            EXPECT_TRUE(ghost->isFainted());
            EXPECT_EQ(ghost->getBlood(), 1);
            EXPECT_EQ(rec.breaks, 1);
            EXPECT_EQ(soundCount("sounds/SFX/ghost_faint.mp3"), 1);
        }
        // No candy on this board is red, so this turn can only let the ghost rest, not feed it.
        std::vector<Candy*> food = board->getAllCandys();
        board->ghostTurns(ghost.get(), food);
        if (c.hitsFirst == 1) {
            EXPECT_TRUE(ghost->isFainted()) << "stays fainted through the turn it was hit in";
        }
        for (int k = 0; k < c.hitsSecond; ++k) ghost->crash();
        food = {};  // no food: a healthy ghost stays where it is
        board->ghostTurns(ghost.get(), food);
        // Gives a dying ghost time to finish its last clip; it leaves the piece layer only then.
        director->advance(1.0f);
        EXPECT_EQ(inPieceLayer(board, ghost.get()), c.alive) << c.hitsFirst << "/" << c.hitsSecond;
        EXPECT_EQ(ghost->getBlood(), c.bloodAfter);
        if (c.alive) {
            EXPECT_EQ(ghost->isFainted(), c.faintedAfter);
        }
        // Only the death is reported as a blast. Fainting counts as a break, as checked above.
        EXPECT_EQ(rec.blasts, c.alive ? 0 : 1);
        EXPECT_EQ(soundCount("sounds/SFX/ghost_died.mp3"), c.alive ? 0 : 1);
        if (c.alive) {
            EXPECT_EQ(board->getCObjectByInPos(4, 4), ghost.get());
        }
    }
}

TEST_F(BoardTest, FaintedGhostDoesNotEat) {
    auto rows = filledRows("c1");
    setCell(rows, 0, 0, "g2");
    setCell(rows, 1, 0, "c2");
    load(rows);
    auto* ghost = static_cast<CGhost*>(board->getCObjectByInPos(0, 0));
    ghost->crash();
    // Clearing the lock skips the turn of rest, so the very next turn revives the ghost.
    ghost->setLocked(false);  // as after the turn it was hit in
    std::vector<Candy*> food = {board->getCandyByInPos(1, 0)};
    // A negative time means that the ghost did not move. Reviving uses up the whole turn, even
    // with its food in the next cell.
    EXPECT_LT(board->ghostTurns(ghost, food), 0);
    EXPECT_EQ(food.size(), 1u);
    EXPECT_FALSE(ghost->isFainted());  // revived instead
    EXPECT_EQ(ghost->getBlood(), 2);
    EXPECT_EQ(board->getCObjectByInPos(0, 0), ghost);
}

// ---- Cannons --------------------------------------------------------------------------------

TEST_F(BoardTest, CannonShotRaisesGoalCandiesOnceAndStopsAtTheFirstRope) {
    // From (4, 4) in each direction: the next cell red, the one after blue (no goal), the
    // third red, then a rope, then red beyond it.
    const struct {
        int shape;
        int dx, dy;
    } cases[] = {{SHAPE_CANNON_UP, 0, 1}, {SHAPE_CANNON_LEFT, -1, 0}, {SHAPE_CANNON_DOWN, 0, -1}, {SHAPE_CANNON_RIGHT, 1, 0}};
    for (const auto& c : cases) {
        load(filledRows("c2"));
        // The text board only fills the cells. The cannon, the blue candy and the goal go straight
        // into the level record, which is then loaded a second time.
        level.maps[4][4].fill_type = FILL_CANNON;
        level.maps[4][4].shape_type = static_cast<int16_t>(c.shape);
        level.maps[4 + 2 * c.dy][4 + 2 * c.dx].color = COLOR_BLUE;
        // Only candies that the level asks for are raised. With red as the sole goal, the blue one
        // in the line of fire must keep its number.
        level.dest_candys[0] = {COLOR_RED, 10};
        board->loadMap(level);
        // A rope between the third and the fourth cell of the line of fire.
        const InPos third{4 + 3 * c.dx, 4 + 3 * c.dy}, fourth{4 + 4 * c.dx, 4 + 4 * c.dy};
        _T_MAP_ITEM rope;
        // A shot that flies up or down crosses a horizontal rope, and one that flies sideways a
        // vertical rope.
        const bool horizontal = c.dy != 0;
        // A rope belongs to the cell above it or to its right, the one with the larger coordinate.
        // Firing up, the rope between (4, 7) and (4, 8) is stored in (4, 8); firing down, the one
        // between (4, 1) and (4, 0) is in (4, 1).
        const InPos ropeCell = horizontal ? (third.iy > fourth.iy ? third : fourth) : (third.ix > fourth.ix ? third : fourth);
        rope.ix = ropeCell.ix;
        rope.iy = ropeCell.iy;
        (horizontal ? rope.rope_hori : rope.rope_vert) = 1;
        board->addNewRope(rope);
        auto* cannon = static_cast<CCannon*>(board->getCObjectByInPos(4, 4));
        ASSERT_NE(cannon, nullptr);

        cannon->fire();
        EXPECT_NE(board->getTopEffectLayer()->getChildByTag(CCannon::TAG_SHOT), nullptr);
        director->advance(3.0f);
        EXPECT_FALSE(cannon->isShotFlying());
        EXPECT_EQ(board->getTopEffectLayer()->getChildByTag(CCannon::TAG_SHOT), nullptr);
        // Counts cells along the line of fire from the cannon, so a negative k lies behind it.
        auto number = [&](int k) { return board->getCandyByInPos(4 + k * c.dx, 4 + k * c.dy)->getIncreasement(); };
        EXPECT_EQ(number(1), 2) << "shape " << c.shape;
        EXPECT_EQ(number(2), 1) << "blue is no goal";
        EXPECT_EQ(number(3), 2);
        EXPECT_EQ(number(4), 1) << "beyond the rope";
        EXPECT_EQ(number(-1), 1) << "behind the cannon";
        // Swapping dx and dy turns the direction by a right angle or mirrors it into the other
        // axis: for a shot up this is (5, 4), right beside the cannon.
        EXPECT_EQ(board->getCandyByInPos(4 + c.dy, 4 + c.dx)->getIncreasement(), 1) << "beside the line";
        // These are the red candies at distances 1 and 3.
        EXPECT_EQ(cannon->getHitCandys().size(), 2u);
        // The rope is not damaged by the shot.
        EXPECT_EQ(board->getRopeOf(ropeCell, horizontal)->getStrength(), 2);
    }
}

TEST_F(BoardTest, CannonsFireAtTheStartAndAfterEveryAcceptedSwap) {
    auto rows = quietRows();
    setCell(rows, 0, 8, "n0");
    load(rows);
    board->setState(ChessLayer::STATE_FREE);
    board->cannonFirst();
    EXPECT_TRUE(board->isLocked());
    // The opening shot makes no sound at all: the count is still only 1 after the turn below has
    // fired its own.
    EXPECT_EQ(soundCount("sounds/SFX/cannon_fire.mp3"), 0);
    director->advance(0.65f);
    EXPECT_FALSE(board->isLocked());

    board->setStepFlag(true);
    EXPECT_TRUE(board->checkFinishStep());
    EXPECT_EQ(soundCount("sounds/SFX/cannon_fire.mp3"), 1);
    EXPECT_TRUE(board->isLocked());
    EXPECT_EQ(rec.count("finish"), 1);
    // The turn's shot holds the lock for between 0.55 and 0.65 s.
    director->advance(0.55f);
    EXPECT_TRUE(board->isLocked());
    director->advance(0.1f);
    EXPECT_FALSE(board->isLocked());
    // Without a step there is no turn.
    EXPECT_FALSE(board->checkFinishStep());
    EXPECT_EQ(rec.count("finish"), 1);
}

TEST_F(BoardTest, CollectObjectsFollowTheLevelsGoals) {
    auto rows = quietRows();
    setCell(rows, 0, 0, "s0");
    setCell(rows, 1, 0, "p2");
    load(rows);
    // The goals are changed after loading and take effect at once, without loading the board
    // again.
    level.dest_candys[2] = {COLOR_RED, 4};
    Candy* red = nullptr;
    Candy* blue = nullptr;
    for (Candy* c : board->getAllCandys()) {
        // The list also holds paper candies, and the one at (1, 0) is red. Without this check it
        // could be taken for the plain red candy.
        if (c->TYPE() != KIND_CANDY) continue;
        if (c->getCandyColor() == COLOR_RED) red = c;
        if (c->getCandyColor() == COLOR_BLUE) blue = c;
    }
    CObject* stone = board->getCObjectByInPos(0, 0);
    CObject* paper = board->getCObjectByInPos(1, 0);
    EXPECT_TRUE(board->isCollectObject(red));
    EXPECT_FALSE(board->isCollectObject(blue));
    EXPECT_FALSE(board->isCollectObject(stone));
    // The paper candy is red like the goal, but a colour goal counts plain candies only.
    EXPECT_FALSE(board->isCollectObject(paper));
    // One goal in the first blank slot is enough to make both the stone and the paper candy count.
    level.dest_blanks[0].num = 3;
    EXPECT_TRUE(board->isCollectObject(stone));
    EXPECT_TRUE(board->isCollectObject(paper));
    EXPECT_FALSE(board->isCollectObject(blue));
}

// ---- Stones, ice, gems, paper candies -------------------------------------------------------

TEST_F(BoardTest, StoneTakesThreeHitsWithItsLooksAndSounds) {
    auto rows = quietRows();
    setCell(rows, 4, 4, "s0");
    load(rows);
    // The third hit removes the stone from the board, and the test goes on using it, so it needs a
    // reference of its own.
    engine::RefPtr<CStone> stone(static_cast<CStone*>(board->getCObjectByInPos(4, 4)));
    EXPECT_NE(stone->getChildByName("danke/danke_ok"), nullptr);
    const struct {
        int hits;
        const char* look;
        const char* report;
    } steps[] = {{2, "danke/danke_broken", "break"}, {1, "danke/danke_stand", "break"}, {0, nullptr, "blast"}};
    int n = 0;
    for (const auto& s : steps) {
        director->advance(0.2f);  // past the sound limiter
        stone->crash();
        ++n;
        EXPECT_EQ(stone->getHits(), s.hits);
        // The first two hits are reported as breaks and the last one as a blast, always as the
        // latest call.
        EXPECT_EQ(rec.calls.back(), s.report);
        EXPECT_EQ(soundCount("sounds/SFX/crack_jawbreaker.mp3"), n);
        if (s.hits == 2) {
            EXPECT_NE(board->getChildByName("armature/danke/danke/danke_suipian/danke_suipian.plist/"), nullptr);
        }
        if (s.look) {
            EXPECT_NE(stone->getChildByName(s.look), nullptr) << s.look;
        }
    }
    EXPECT_EQ(board->getCObjectByInPos(4, 4), nullptr);
    EXPECT_EQ(stone->getParent(), nullptr);
    stone->crash();  // off the board: nothing
    EXPECT_EQ(rec.blasts, 1);
}

TEST_F(BoardTest, IceBreaksOnceWithItsSoundAndStaysInItsCell) {
    auto rows = quietRows();
    setCell(rows, 2, 2, "C3");
    load(rows);
    Candy* candy = board->getCandyByInPos(2, 2);
    ASSERT_TRUE(candy->isFrozen());
    EXPECT_FALSE(candy->canTouch());
    EXPECT_FALSE(candy->canFall());
    // The hit is used up by the ice. The same candy object stays in its cell, visible and
    // unfrozen.
    candy->crash();
    EXPECT_FALSE(candy->isFrozen());
    EXPECT_EQ(board->getCandyByInPos(2, 2), candy);
    EXPECT_TRUE(candy->isVisible());
    EXPECT_EQ(rec.breaks, 1);
    EXPECT_EQ(soundCount("sounds/SFX/unlock_gate.mp3"), 1);
    EXPECT_NE(board->getChildByName("armature/jineng1/texiao/bingkuai/bingkuai0.plist/"), nullptr);
    candy->unFrozen();  // no ice left: nothing
    EXPECT_EQ(rec.breaks, 1);
}

TEST_F(BoardTest, GemBecomesACandyOfTheMatchOrRedInACross) {
    // Next to a blue group: blue.
    auto rows = quietRows();
    setCell(rows, 0, 0, "c3");
    setCell(rows, 1, 0, "c3");
    setCell(rows, 2, 0, "c3");
    // Ends the blue run at three, whatever the base rows hold in this cell.
    setCell(rows, 3, 0, "c5");
    setCell(rows, 1, 1, "m0");
    load(rows);
    // The gem object is replaced, so its tag and position are noted first; the new candy has to
    // take over both.
    const int gemTag = board->getCObjectByInPos(1, 1)->getTag();
    const engine::Vec2 gemAt = board->getCObjectByInPos(1, 1)->getPosition();
    ASSERT_TRUE(board->checkCrash());
    Candy* fromGem = board->getCandyByInPos(1, 1);
    ASSERT_NE(fromGem, nullptr);
    EXPECT_EQ(fromGem->TYPE(), KIND_CANDY);
    EXPECT_EQ(fromGem->getCandyColor(), COLOR_BLUE);
    EXPECT_EQ(fromGem->getTag(), gemTag);
    EXPECT_EQ(fromGem->getPosition(), gemAt);
    EXPECT_EQ(soundCount("sounds/SFX/gem_to_candy.mp3"), 1);

    // A cross fired in the gem's own cell: red.
    rows = quietRows();
    setCell(rows, 5, 5, "m0");
    load(rows);
    // The cross starts in the gem's own cell, so there is no candy there whose colour the gem
    // could take, and it falls back to red.
    board->crashCross({5, 5});
    Candy* red = board->getCandyByInPos(5, 5);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->getCandyColor(), COLOR_RED);
}

TEST_F(BoardTest, GemFallsToTheBottomAndStaysAGem) {
    auto rows = quietRows();
    setCell(rows, 0, 2, "m0");
    // These two empty cells leave the gem a drop from row 2 to row 0.
    setCell(rows, 0, 1, "..");
    setCell(rows, 0, 0, "..");
    load(rows);
    CObject* gem = board->getCObjectByInPos(0, 2);
    board->onStart();
    director->advance(0.3f);  // landed; the refill's lock still holds off any match
    EXPECT_EQ(board->getCObjectByInPos(0, 0), gem);
    EXPECT_EQ(gem->TYPE(), KIND_GEM);
    EXPECT_EQ(gem->getPosition(), geometry::cellCentre({0, 0}));
    // Still a gem at the bottom; a match next to it (a red candy) turns it.
    gem->affected(board->getCObjectByInPos(1, 0), 0);
    EXPECT_EQ(board->getCandyByInPos(0, 0)->getCandyColor(), COLOR_RED);
}

TEST_F(BoardTest, PaperCandyIgnoresMatchesNextToItAndIsClearedByEffects) {
    auto rows = quietRows();
    setCell(rows, 0, 0, "c2");
    setCell(rows, 1, 0, "c2");
    setCell(rows, 2, 0, "c2");
    setCell(rows, 3, 0, "c4");
    setCell(rows, 1, 1, "p2");  // red paper next to a red run: not part of it
    load(rows);
    Candy* paper = board->getCandyByInPos(1, 1);
    ASSERT_TRUE(board->checkCrash());
    EXPECT_EQ(board->getCandyByInPos(1, 1), paper);
    EXPECT_TRUE(paper->isVisible());
    // An effect that starts in the paper candy's own cell does clear it, unlike the match beside
    // it.
    board->crashCross({1, 1});
    EXPECT_FALSE(paper->isVisible());
}

// ---- Thrown obstacles -----------------------------------------------------------------------

TEST_F(BoardTest, ThrownObstaclesReplaceOrFreezeTheCandy) {
    load(quietRows());
    const struct {
        int kind;
        int expectKind;
    } cases[] = {{0, KIND_CANDY}, {1, KIND_STONE}, {2, KIND_GHOST}};
    // Each case uses the next column of row 3, so no case meets the obstacle of the one before.
    int ix = 0;
    for (const auto& c : cases) {
        Candy* candy = board->getCandyByInPos(ix, 3);
        candy->retain();  // as the boss does while its obstacle flies
        engine::RefPtr<engine::Node> marker(engine::Node::create());
        // The marker carries the kind of obstacle as its user object: 0 for ice, 1 for a stone, 2
        // for a ghost. A ghost's colour travels separately in the user data.
        marker->setUserObject(engine::Integer::create(c.kind));
        if (c.kind == 2) marker->setUserData(new ChessLayer::PlacedGhost{COLOR_PURPLE});
        const unsigned before = candy->getReferenceCount();
        board->onPlaceObject(marker.get(), candy);
        // onPlaceObject takes over the ghost data and clears the pointer, so the marker is left
        // with nothing that could be used twice.
        EXPECT_EQ(marker->getUserData(), nullptr);
        CObject* now = board->getCObjectByInPos(ix, 3);
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->TYPE(), c.expectKind);
        if (c.kind == 0) {
            EXPECT_EQ(now, candy);
            EXPECT_TRUE(candy->isFrozen());
            // The call gives back the reference taken by retain above. This is checked only for
            // ice, where the candy itself stays on the board.
            EXPECT_EQ(candy->getReferenceCount(), before - 1);
        }
        if (c.kind == 1) {
            EXPECT_EQ(static_cast<CStone*>(now)->getHits(), 3);
        }
        if (c.kind == 2) {
            EXPECT_EQ(static_cast<CGhost*>(now)->getRecipe(), COLOR_PURPLE);
            EXPECT_EQ(now->getPosition(), geometry::cellCentre({ix, 3}) + engine::Vec2(CGhost::kOffsetX, CGhost::kOffsetY));
        }
        ++ix;
    }
    // The boss's older calls leave the board as it is.
    CObject* before = board->getCObjectByInPos(5, 5);
    board->placeStoneTo({5, 5});
    board->placeIceTo({5, 5});
    board->placeGhostTo(COLOR_RED, {5, 5});
    EXPECT_EQ(board->getCObjectByInPos(5, 5), before);
    EXPECT_FALSE(board->getCandyByInPos(5, 5)->isFrozen());
}

TEST_F(BoardTest, GhostKilledInTheAirTakesItsFoodWithIt) {
    auto rows = filledRows("c1");
    setCell(rows, 0, 0, "g2");
    setCell(rows, 8, 0, "c2");
    load(rows);
    engine::RefPtr<CGhost> ghost(static_cast<CGhost*>(board->getCObjectByInPos(0, 0)));
    // Both pieces are gone from the board at the end, so the test holds references to them.
    engine::RefPtr<Candy> food(board->getCandyByInPos(8, 0));
    std::vector<Candy*> list = {food.get()};
    ASSERT_GT(board->ghostTurns(ghost.get(), list), 0);
    // A flight lasts at least half a second, so after 0.3 s the ghost is still on its way.
    director->advance(0.3f);  // in the air
    ghost->crash();
    // The first hit makes the ghost faint and the second kills it before it lands.
    ghost->crash();
    director->advance(1.5f);
    EXPECT_FALSE(inPieceLayer(board, ghost.get()));
    EXPECT_EQ(food->getParent(), nullptr) << "no candy is left behind without a cell";
    // The ghost has owned this cell since take-off, so its death must empty the cell.
    EXPECT_EQ(board->getCObjectByInPos(8, 0), nullptr);
}
