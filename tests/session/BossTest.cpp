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

}  // namespace
