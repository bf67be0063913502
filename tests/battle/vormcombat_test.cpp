// Rams, star protection, head-on clashes and projectile hits.

#include "battleworld.h"

namespace battle {

using VormCombat = BattleWorld;

namespace {

// Rejects infinity as well as NaN, either of which a division by a zero length can leave in a
// transform.
bool Finite(const TransformComponent& t) {
    return std::isfinite(t.position.x) && std::isfinite(t.position.y) && std::isfinite(t.rotation);
}

}  // namespace

TEST_F(VormCombat, RamAtFullSpeedCutsSixAndPushesTheVictim) {
    VormSystem* vorms = AddVorms();
    CreateStartVorms(vorms);
    // Only the scalar speed matters for the rating: base 2 at speed 400 gives 2 x (1 + 2 x 400 /
    // 400) = 6. The ram then cuts by this stored rating, so Update must run before the collision.
    Phys(heads[0]).speed = 400.0f;
    vorms->Update(0.0f);  // rates the attacker's damage from its speed
    ASSERT_EQ(Vorm(heads[0]).damage, 6);
    SetVelocity(heads[0], 400.0f, 0.0f);
    SetVelocity(heads[1], 0.0f, 200.0f);

    Collide(heads[0], Vorm(heads[1]).body[3]);
    // A new Vorm has 21 pieces, 20 segments and the tail, so a rating of 6 leaves 15.
    EXPECT_EQ(BodySize(heads[1]), 15u);
    ExpectChainLinked(heads[1]);
    // Bounced off the victim's line of travel: (400, 0) becomes (-400, 0); the
    // speed is 1.5 x 400 capped at maxSpeed.
    EXPECT_NEAR(std::fabs(Tf(heads[0]).rotation), 3.14159265f, 1e-5f);
    EXPECT_FLOAT_EQ(Phys(heads[0]).speed, 400.0f);
    // Pushed along half the attacker's old velocity plus its own, not capped.
    EXPECT_NEAR(Tf(heads[1]).rotation, 0.78539816f, 1e-5f);
    // Half of (400, 0) plus (0, 200) is (200, 200), about 282.8 long; times 1.5 that is about
    // 424.3, above the 400 that limits the attacker.
    EXPECT_NEAR(Phys(heads[1]).speed, std::sqrt(200.0f * 200.0f * 2.0f) * 1.5f, 1e-2f);
    EXPECT_EQ(ShieldTime(heads[1]), 3.0f);
    for (BaseEntity* piece : Vorm(heads[1]).body) EXPECT_EQ(ShieldTime(piece), 3.0f);
    EXPECT_EQ(ShieldTime(heads[0]), 0.0f);
    entities->FlushDeletionQueue();

    // The victim blinks and cannot be hit for the 3 s, then is whole again.
    BaseEntity* segment = Vorm(heads[1]).body[0];
    CollisionComponent* segmentCollision = segment->GetComponent<CollisionComponent>();
    float lowestAlpha = 1.0f;
    // 29 steps of 0.1 s reach 2.9 s, just inside the 3 s shield, so collision has to stay off
    // after each of them.
    for (int i = 0; i < 29; ++i) {
        vorms->Update(0.1f);
        EXPECT_FALSE(segmentCollision->enabled) << "step " << i;
        lowestAlpha = std::min(lowestAlpha, segment->GetComponent<DrawComponent>()->color.a);
    }
    // Only the lowest alpha seen is checked, so the test does not depend on the phase of the
    // blinking.
    EXPECT_LT(lowestAlpha, 0.6f);
    // Three more steps reach 3.2 s; the spare time keeps rounding in the summed 0.1 steps from
    // deciding the result.
    for (int i = 0; i < 3; ++i) vorms->Update(0.1f);
    EXPECT_TRUE(segmentCollision->enabled);
    EXPECT_EQ(segment->GetComponent<DrawComponent>()->color.a, 1.0f);
}

// The rating a head rams and meets heads with: the base damage at rest, three
// times it at full speed, never under 2 nor over 10, however fast the head
// was thrown.
TEST(DamageRating, GrowsWithSpeedWithinTwoToTen) {
    struct Row {
        float speed;
        int base;
        int rating;
    };
    // The result is cut down to a whole number: 99.9 gives 2.9995 and rates 2, while 100 gives
    // exactly 3. Speed 3000 would give 32 and is held at 10; base 1 at rest is raised to 2.
    const Row rows[] = {
        {0.0f, 2, 2},    {99.9f, 2, 2},    {100.0f, 2, 3}, {400.0f, 2, 6}, {799.9f, 2, 9},
        {800.0f, 2, 10}, {3000.0f, 2, 10}, {0.0f, 1, 2},   {400.0f, 3, 9}, {0.0f, 4, 4},
    };
    for (const Row& row : rows)
        EXPECT_EQ(DamageRating(row.speed, row.base), row.rating) << "speed " << row.speed << ", base " << row.base;
}

TEST_F(VormCombat, RammingAStarProtectedVormHurtsTheRammer) {
    VormSystem* vorms = AddVorms();
    CreateStartVorms(vorms);
    heads[0]->GetComponent<PowerUpComponent>()->SetPowerUpKind(1);  // player 1 has a Star
    // Set by hand because no Update runs here to rate it from the speed.
    Vorm(heads[1]).damage = 6;
    SetVelocity(heads[1], 0.0f, 400.0f);
    // The star's owner moves, so a push or a turn wrongly given to it would show in the speed and
    // rotation checks below.
    SetVelocity(heads[0], 100.0f, 0.0f);
    const float victimRotation = Tf(heads[0]).rotation;

    Collide(heads[1], Vorm(heads[0]).body[5]);
    EXPECT_EQ(BodySize(heads[0]), 21u);
    EXPECT_EQ(BodySize(heads[1]), 15u);
    ExpectChainLinked(heads[1]);
    EXPECT_EQ(ShieldTime(heads[1]), 3.0f);
    EXPECT_EQ(ShieldTime(heads[0]), 0.0f);
    EXPECT_EQ(Phys(heads[0]).speed, 100.0f);
    EXPECT_EQ(Tf(heads[0]).rotation, victimRotation);
}

TEST_F(VormCombat, RammingAVictimThatStandsStillLeavesNoNaN) {
    VormSystem* vorms = AddVorms();
    CreateStartVorms(vorms);
    // The heading expected below, a quarter turn, comes from this velocity and not from the
    // rotation the Vorm was created with.
    SetVelocity(heads[0], 0.0f, 250.0f);
    SetVelocity(heads[1], 0.0f, 0.0f);

    Collide(heads[0], Vorm(heads[1]).body[0]);
    ASSERT_TRUE(Finite(Tf(heads[0])));
    ASSERT_TRUE(Finite(Tf(heads[1])));
    EXPECT_TRUE(std::isfinite(Phys(heads[0]).speed));
    // No line to bounce off: the attacker keeps its heading, raised to 300.
    EXPECT_NEAR(Tf(heads[0]).rotation, 1.5707963f, 1e-5f);
    EXPECT_FLOAT_EQ(Phys(heads[0]).speed, 400.0f);  // 300 x 1.5 capped
    // No Update has rated the attacker, so it still has its starting damage of 2: 21 - 2 = 19.
    EXPECT_EQ(BodySize(heads[1]), 19u);
    // The victim adds nothing of its own, so the push is half of 250, times 1.5: 187.5.
    EXPECT_NEAR(Phys(heads[1]).speed, 125.0f * 1.5f, 1e-3f);
}

TEST_F(VormCombat, HeadOnOutcomes) {
    struct Case {
        const char* what;
        bool tailOnly[2];
        int lives[2];
        std::size_t bodyAfter[2];
        int livesAfter[2];
        int state;
        int losingPlayer;  // -1: unchanged
        bool bounced;
    };
    // A side with segments loses two of its 21 pieces even when the other side loses a life. A
    // lost life with lives to spare ends the round without a bounce; a last life goes to the win
    // screen, and the heads still bounce.
    const Case cases[] = {
        {"both with segments", {false, false}, {3, 3}, {19, 19}, {3, 3}, Battle, -1, true},
        {"player 1 tail only", {true, false}, {3, 3}, {1, 19}, {2, 3}, EndRound, -1, false},
        {"player 1 tail only, last life", {true, false}, {1, 3}, {1, 19}, {0, 3}, WinScreen, 0, true},
        {"both tail only, both last lives", {true, true}, {1, 1}, {1, 1}, {0, 0}, WinScreen, 1, true},
    };
    VormSystem* vorms = AddVorms();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All rows share one world, so the state and the loser left by the row before must be
        // cleared first.
        requestedState = Battle;
        vorms->losingPlayer = -1;
        CreateStartVorms(vorms);
        for (int p = 0; p < 2; ++p) {
            Vorm(heads[p]).lives = c.lives[p];
            // Cutting at the front piece takes every segment and leaves the tail alone, a body
            // size of 1.
            if (c.tailOnly[p]) vorms->CutBody(Vorm(heads[p]).body.front(), Vorm(heads[p]));
        }
        // Unequal speeds show that the slower head does not keep its own 150 after a bounce: both
        // must leave at 250.
        Phys(heads[0]).speed = 150.0f;
        Phys(heads[1]).speed = 250.0f;
        const float rotations[2] = {Tf(heads[0]).rotation, Tf(heads[1]).rotation};

        Collide(heads[0], heads[1]);
        for (int p = 0; p < 2; ++p) {
            EXPECT_EQ(BodySize(heads[p]), c.bodyAfter[p]) << "player " << p;
            EXPECT_EQ(Vorm(heads[p]).lives, c.livesAfter[p]) << "player " << p;
        }
        EXPECT_EQ(requestedState, c.state);
        EXPECT_EQ(vorms->losingPlayer, c.losingPlayer);
        if (c.bounced) {
            const float apart = Tf(heads[1]).rotation - Tf(heads[0]).rotation;
            EXPECT_NEAR(apart, 3.1415925f, 1e-4f);
            EXPECT_EQ(Phys(heads[0]).speed, 250.0f);
            EXPECT_EQ(Phys(heads[1]).speed, 250.0f);
            EXPECT_EQ(ShieldTime(heads[0]), 1.0f);
            EXPECT_EQ(ShieldTime(heads[1]), 1.0f);
        } else {
            EXPECT_EQ(Tf(heads[0]).rotation, rotations[0]);
            EXPECT_EQ(Tf(heads[1]).rotation, rotations[1]);
            EXPECT_EQ(ShieldTime(heads[0]), 0.0f);
        }
        // CreateStartVorms overwrites the head pointers, so the old pair has to be deleted while
        // they can still be reached.
        for (BaseEntity* head : heads) vorms->DeleteVorm(head);
        entities->FlushDeletionQueue();
    }
}

TEST_F(VormCombat, ProjectilesCutBodiesAndPassThroughHeadsAndBuildings) {
    AddProjectiles();
    VormSystem* vorms = AddVorms();
    CreateStartVorms(vorms);
    BaseEntity* building = entities->NewEntity(EntityKind::StaticObject, "Building");
    building->GetComponent<CollisionComponent>()->groups.push_back(CollisionGroup::Building);

    // The event carries pointers to these locals, which end with the call, and the projectile is
    // looked up straight after the emit, so it must be handled at once. Moons that passed through
    // their target stay in the list, hence the walk to its last entry; with none found the result
    // is null.
    auto fire = [&] {
        const MKVec2 at{0.0f, 0.0f};
        const MKVec2 still{0.0f, 0.0f};
        game->eventManager->Emit(Events::EV_CREATE_PROJECTILE{0.0f, 1400.0f, 0.1f, &at, &still, "Moon"});
        BaseEntity* moon = entities->FindEntity(EntityKind::Projectile, "Moon");
        for (BaseEntity* e = moon; e; e = e->next) moon = e;  // the newest
        return moon;
    };

    struct Case {
        const char* what;
        int target;  // 0 head of player 2, 1 its first segment, 2 the building
        std::size_t segmentsBefore;
        std::size_t bodyAfter;
        bool projectileGoes;
    };
    // Row order matters, as the Vorm is shared and can only be cut shorter. The first two rows
    // leave all 20 segments for the third. segmentsBefore leaves out the tail and bodyAfter counts
    // it: in the last row 2 pieces become 1, because the tail is never cut.
    const Case cases[] = {
        {"head: passes through", 0, 20, 21, false},
        {"building: knocks it down and flies on", 2, 20, 21, false},
        {"body: cuts two", 1, 20, 19, true},
        {"body with one segment: cuts it", 1, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VormHeadComponent& victim = Vorm(heads[1]);
        while (victim.body.size() > c.segmentsBefore + 1) vorms->CutSegments(victim, 1);
        entities->FlushDeletionQueue();
        BaseEntity* moon = fire();
        ASSERT_NE(moon, nullptr);
        BaseEntity* target = c.target == 0 ? heads[1] : c.target == 1 ? victim.body.front() : building;
        Collide(moon, target);
        EXPECT_EQ(victim.body.size(), c.bodyAfter);
        // Checked before the flush, so a spent projectile must be inactive and unable to hit again
        // as soon as the collision is handled.
        EXPECT_EQ(moon->active, !c.projectileGoes);
        EXPECT_EQ(moon->GetComponent<CollisionComponent>()->enabled, !c.projectileGoes);
        // Unlike a ram, a projectile hit gives its victim no shield.
        EXPECT_EQ(ShieldTime(heads[1]), 0.0f);
        if (c.target == 2) {
            EXPECT_FALSE(building->GetComponent<CollisionComponent>()->enabled);
        }
        entities->FlushDeletionQueue();
    }
}

}  // namespace battle
