// The boss's turns, blows, faints, death and throws.
#include "session/CBoss.h"

#include "board/Candy.h"
#include "board/CObject.h"
#include "tests/session/PersonFixture.h"

using namespace sessiontest;

namespace {

class BossTest : public PersonTest {
protected:
    CBoss* makeBoss(const _T_BOSS_DATA& data) {
        CBoss* b = CBoss::createWithData(data);
        b->setPosition(320, 896);
        director->getRunningScene()->addChild(b, -3);
        return b;
    }
    // A finished step, and the boss's attack (if any) played out.
    void step(CBoss* b) {
        b->updateState();
        run(1.2f);
    }
};

TEST_F(BossTest, PreparationFollowsStrength) {
    struct Case {
        int strength, prepare;
    };
    for (Case c : {Case{0, 2}, Case{1, 3}, Case{2, 4}, Case{7, 4}}) {
        CBoss* b = makeBoss(bossRecord(100, c.strength, 5));
        EXPECT_EQ(b->getAttackPrepare(), c.prepare) << "strength " << c.strength;
        // It prepares at the prepare-th idle step end and attacks at the next one.
        for (int i = 1; i < c.prepare; ++i) {
            step(b);
            EXPECT_EQ(b->getState(), BOSS_IDLE);
        }
        step(b);
        EXPECT_EQ(b->getState(), BOSS_PREPARING) << "strength " << c.strength;
        b->updateState();
        EXPECT_EQ(b->getState(), BOSS_ATTACKING);
        run(1.2f);
        EXPECT_EQ(b->getState(), BOSS_IDLE);
        b->removeFromParent();
    }
}

TEST_F(BossTest, WithoutSkillsItNeverPreparesNorFaints) {
    CBoss* b = makeBoss(bossRecord(40, 0, 3, ""));
    for (int i = 0; i < 6; ++i) step(b);
    EXPECT_EQ(b->getState(), BOSS_IDLE);
    b->beAttack(20);
    EXPECT_NE(b->getState(), BOSS_FAINTED);
    EXPECT_EQ(b->getBloodPersence(), 50);
}

TEST_F(BossTest, HeavyBlowFaintsForThreeStepsWithoutAttacking) {
    CBoss* b = makeBoss(bossRecord(40, 0, 3));
    b->beAttack(2);
    b->beAttack(2);  // 4 of 40 in one step: a tenth
    EXPECT_EQ(b->getState(), BOSS_FAINTED);
    run(0.5f);
    for (int i = 0; i < 2; ++i) {
        step(b);
        EXPECT_EQ(b->getState(), BOSS_FAINTED);
    }
    step(b);
    EXPECT_EQ(b->getState(), BOSS_IDLE);
    EXPECT_EQ(b->getIdleSteps(), 0);
    // 3 of 40 in a step is no heavy blow.
    b->beAttack(3);
    run(0.5f);
    EXPECT_EQ(b->getState(), BOSS_IDLE);
}

TEST_F(BossTest, BloodPercentAndDeath) {
    CBoss* b = makeBoss(bossRecord(200, 0, 3, ""));
    b->beAttack(199);
    EXPECT_EQ(b->getBlood(), 1);
    EXPECT_EQ(b->getBloodPersence(), 1);
    run(0.5f);
    b->beAttack(5);
    EXPECT_EQ(b->getBlood(), 0);
    EXPECT_EQ(b->getBloodPersence(), 0);
    EXPECT_EQ(b->getState(), BOSS_DEAD);
    b->beAttack(5);
    b->updateState();
    EXPECT_EQ(b->getState(), BOSS_DEAD);
    EXPECT_EQ(b->getBlood(), 0);
}

TEST_F(BossTest, ExtraMovesAfterWinningMakeItVulnerable) {
    CBoss* b = makeBoss(bossRecord(50, 0, 3, ""));
    b->wins();
    b->beAttack(10);
    EXPECT_EQ(b->getBlood(), 50);
    b->idle();
    b->beAttack(10);
    EXPECT_EQ(b->getBlood(), 40);
}

// Pieces of each kind on the board, and frozen candies.
struct Census {
    int candies = 0, frozen = 0, stones = 0, ghosts = 0;
};
Census census(ChessLayer* board) {
    Census c;
    for (CObject* p : board->getAllCObjects()) {
        switch (p->TYPE()) {
            case KIND_CANDY:
                ++c.candies;
                c.frozen += static_cast<Candy*>(p)->isFrozen();
                break;
            case KIND_STONE: ++c.stones; break;
            case KIND_GHOST: ++c.ghosts; break;
            default: break;
        }
    }
    return c;
}

TEST_F(BossTest, AnAttackThrowsFiveMinusRatingObjectsOntoTheBoard) {
    struct Case {
        const char* skills;
        int rating, frozen, stones, ghosts;
    };
    for (Case c : {Case{"\1", 3, 2, 0, 0}, Case{"\0\1", 2, 0, 0, 0}, Case{"\1\1\1", 5, 0, 0, 0}, Case{"\1\1\1", 0, -1, -1, -1}}) {
        SCOPED_TRACE(std::string("rating ") + std::to_string(c.rating));
        load(boardtest::quietRows());
        board->unlockState();  // free, but not running its turns
        CBoss* b = makeBoss(bossRecord(100, 0, c.rating, c.skills));
        b->setChessLayer(board);
        step(b);
        step(b);  // prepares
        ASSERT_EQ(b->getState(), c.skills[0] ? BOSS_PREPARING : BOSS_IDLE);
        b->updateState();
        if (c.skills[0]) {
            EXPECT_EQ(b->getState(), BOSS_ATTACKING);
            EXPECT_TRUE(board->isPaused());
        }
        run(1.2f);
        EXPECT_FALSE(board->isPaused());
        const Census n = census(board);
        if (c.frozen >= 0) {
            EXPECT_EQ(n.frozen, c.frozen);
            EXPECT_EQ(n.stones, c.stones);
            EXPECT_EQ(n.ghosts, c.ghosts);
        } else {
            // All three skills and rating 0: five objects of any kind.
            EXPECT_EQ(n.frozen + n.stones + n.ghosts, 5);
            EXPECT_EQ(n.candies, 81 - n.stones - n.ghosts);
        }
        b->removeFromParent();
    }
}

TEST_F(BossTest, ThrowsSkipTheTopCellsAndCandiesAlreadyCleared) {
    // Stones everywhere but column 4, whose top candy is no target: one candy is left to aim at.
    std::vector<std::string> rows(9, "s0 s0 s0 s0 c1 s0 s0 s0 s0");
    for (int iy = 1; iy < 8; ++iy) boardtest::setCell(rows, 4, iy, "s0");
    load(rows);
    CBoss* b = makeBoss(bossRecord(100, 0, 2, "\0\1"));  // stones, three a throw
    b->setChessLayer(board);
    Candy* target = board->getCandyByInPos(4, 0);
    ASSERT_NE(target, nullptr);
    b->attack();
    // Cleared while the stone flies (its copy on the way to the goals): the throw is dropped.
    run(0.3f);
    target->setVisible(false);
    run(1.0f);
    EXPECT_EQ(board->getCObjectByInPos(4, 0), target);
    EXPECT_EQ(census(board).stones, 79);

    // A board with no candy to aim at: nothing is thrown.
    load(std::vector<std::string>(9, "s0 s0 s0 s0 s0 s0 s0 s0 s0"));
    b->attack();
    run(1.2f);
    EXPECT_EQ(census(board).stones, 81);
    EXPECT_EQ(b->getState(), BOSS_IDLE);
}

TEST_F(BossTest, AStepThatEndsDuringAHitIsTakenWhenTheHitEnds) {
    CBoss* b = makeBoss(bossRecord(1000, 0, 5));
    step(b);
    step(b);
    ASSERT_EQ(b->getState(), BOSS_PREPARING);
    b->beAttack(1);
    EXPECT_TRUE(b->isBusy());
    b->updateState();
    EXPECT_TRUE(b->hasPendingTurn());
    EXPECT_EQ(b->getState(), BOSS_PREPARING);
    run(0.45f);
    EXPECT_FALSE(b->isBusy());
    EXPECT_FALSE(b->hasPendingTurn());
    EXPECT_EQ(b->getState(), BOSS_ATTACKING);
}

TEST_F(BossTest, ItStaysDeadOrWinningWhileAnAttackEnds) {
    for (bool killed : {true, false}) {
        CBoss* b = makeBoss(bossRecord(10, 0, 5));
        step(b);
        step(b);
        b->updateState();
        ASSERT_EQ(b->getState(), BOSS_ATTACKING);
        if (killed) b->beAttack(10);
        else b->wins();
        run(1.2f);
        EXPECT_EQ(b->getState(), killed ? BOSS_DEAD : BOSS_WON);
        run(3.0f);  // its movements end; it does not go back to idle
        EXPECT_EQ(b->getState(), killed ? BOSS_DEAD : BOSS_WON);
        b->removeFromParent();
    }
}

TEST_F(BossTest, IdleLooksFollowTheBloodLeft) {
    CBoss* b = makeBoss(bossRecord(100, 0, 5, ""));
    std::vector<std::string> changes;
    b->setChangeListener([&](const CBoss& boss) {
        changes.push_back(std::string(CBoss::stateName(boss.getState())) + " " + std::to_string(boss.getBloodPersence()));
    });
    b->beAttack(70);
    run(0.5f);
    EXPECT_EQ(b->getAnimation()->getCurrentMovementID(), "angry");
    b->beAttack(27);
    run(0.5f);
    EXPECT_EQ(b->getAnimation()->getCurrentMovementID(), "beg");
    b->beAttack(3);
    EXPECT_EQ(b->getAnimation()->getCurrentMovementID(), "dead");
    EXPECT_EQ(changes, (std::vector<std::string>{"idle 30", "idle 3", "dead 0"}));

    // A heavy blow changes the state and the blood at once: one report.
    CBoss* other = makeBoss(bossRecord(40));
    changes.clear();
    other->setChangeListener([&](const CBoss& boss) {
        changes.push_back(std::string(CBoss::stateName(boss.getState())) + " " + std::to_string(boss.getBloodPersence()));
    });
    other->beAttack(4);
    EXPECT_EQ(changes, (std::vector<std::string>{"fainted 90"}));
}

}  // namespace
