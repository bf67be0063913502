// Building, cutting, growing and rebuilding the Vorms' body chains.

#include "battleworld.h"

namespace battle {

using VormChain = BattleWorld;

// The starting length of 21 pieces fixed here is the base from which the later tests count, so
// changing it shifts their expected sizes too.
TEST_F(VormChain, NewVormsAreWholeLinkedChainsWithTheirPlayersGroupsAndKeys) {
    VormSystem* vorms = AddVorms();
    CreateStartVorms(vorms);

    struct Expect {
        int player;
        std::uint32_t headGroup, bodyGroup;
        int keyLeft, keyRight, keySkill;
        const char* headTexture;
    };
    const Expect expected[2] = {
        {0, CollisionGroup::P1Head, CollisionGroup::P1Body, 65, 68, 160, "P1SpeedVormHead"},
        {1, CollisionGroup::P2Head, CollisionGroup::P2Body, 37, 39, 161, "P2FlipVormHead"},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.player);
        BaseEntity* head = heads[e.player];
        VormHeadComponent& vorm = Vorm(head);
        ASSERT_EQ(vorm.body.size(), 21u);  // 20 segments, then the tail
        ExpectChainLinked(head);
        // The tail names no head and, as checked below, has an empty group list, so it is the one
        // piece that does not belong to its player's body group.
        EXPECT_EQ(Follow(vorm.body.back()).head, nullptr);
        EXPECT_EQ(head->GetComponent<CollisionComponent>()->groups, std::vector<std::uint32_t>{e.headGroup});
        // Adding 1 to i, instead of taking 1 from size(), leaves out the tail without the unsigned
        // wrap-around that an empty body would cause.
        for (std::size_t i = 0; i + 1 < vorm.body.size(); ++i)
            EXPECT_EQ(vorm.body[i]->GetComponent<CollisionComponent>()->groups,
                      std::vector<std::uint32_t>{e.bodyGroup});
        EXPECT_TRUE(vorm.body.back()->GetComponent<CollisionComponent>()->groups.empty());
        EXPECT_EQ(vorm.keyLeft, e.keyLeft);
        EXPECT_EQ(vorm.keyRight, e.keyRight);
        EXPECT_EQ(vorm.keySkill, e.keySkill);
        EXPECT_EQ(vorm.lives, 3);
        EXPECT_EQ(Phys(head).maxSpeed, 400.0f);
        EXPECT_EQ(head->GetComponent<DrawComponent>()->texture, graphics->GetTexture(e.headTexture));
        EXPECT_EQ(head->GetComponent<DrawComponent>()->layer, 4);
        // The head sheet has two frames side by side; its scale became 0.635 x
        // the frame's larger side.
        const MKGfxTexture* sheet = graphics->GetTexture(e.headTexture);
        ASSERT_NE(sheet, nullptr);
        // Only the width is halved, because the frames lie side by side. A sheet of 512 x 256
        // would give a side of max(256, 256) = 256 and a scale of 0.635 x 256 = 162.56.
        const float frameSide = std::max(sheet->width / 2.0f, static_cast<float>(sheet->height));
        EXPECT_FLOAT_EQ(Tf(head).scale.x, 0.635f * frameSide);
    }
    // This compares addresses, so the camera must hold the transforms of these very heads, player
    // 0 first. Once heads are replaced, the list has to be filled again.
    EXPECT_EQ(camera->targets, (std::vector<TransformComponent*>{&Tf(heads[0]), &Tf(heads[1])}));
    EXPECT_TRUE(camera->autoZoom);

    // The tail lies behind the head, away from where the head faces.
    const MKVec2 headPos = Tf(heads[0]).position;
    const MKVec2 tailPos = Tf(Vorm(heads[0]).body.back()).position;
    const float facing = Tf(heads[0]).rotation;
    // The dot product of the offset from head to tail with the facing direction is negative when
    // the two are more than 90 degrees apart. Facing 0 with the tail 100 units to the left gives
    // -100 x 1 + 0 = -100.
    EXPECT_LT((tailPos.x - headPos.x) * std::cos(facing) + (tailPos.y - headPos.y) * std::sin(facing), 0.0f);
}

// A cut removes the piece it is given and the segments behind it, but the tail survives and must
// be linked to the last piece left, or to the head if none is.
TEST_F(VormChain, CuttingKeepsTheTailAndClosesTheChain) {
    VormSystem* vorms = AddVorms();
    struct Case {
        const char* what;
        int cutAt;  // index in body passed to CutBody
        // Counts the tail: a cut at index 7 keeps segments 0 to 6 and the tail, which makes 8.
        std::size_t left;
    };
    const Case cases[] = {
        {"at the first element: only the tail remains", 0, 1},
        {"in the middle", 7, 8},
        {"at the tail itself: nothing goes", 20, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BaseEntity* head = vorms->CreateVorm(0.0f, 0.0f, 0.0f, VormType::Shoot, 0, 3);
        VormHeadComponent& vorm = Vorm(head);
        // This has to be a copy, since CutBody shortens vorm.body itself and the removed pieces
        // could no longer be reached through it.
        std::vector<BaseEntity*> before = vorm.body;
        vorms->CutBody(before[static_cast<std::size_t>(c.cutAt)], vorm);
        ASSERT_EQ(vorm.body.size(), c.left);
        EXPECT_EQ(vorm.body.back(), before.back());
        ExpectChainLinked(head);
        // With 8 pieces left, segments 0 to 6 must be active and 7 to 19 inactive. The tail is
        // outside this loop because it is compared by pointer above.
        for (std::size_t i = 0; i + 1 < before.size(); ++i)
            EXPECT_EQ(before[i]->active, i + 1 < c.left) << "segment " << i;
        // The flush must come after the active flags are read, because the cut pieces in before
        // are not to be touched once their deletion has been carried out.
        entities->FlushDeletionQueue();
        vorms->DeleteVorm(head);
        // Clears the old Vorm completely before the next row creates another one for the same
        // player 0.
        entities->FlushDeletionQueue();
    }
}

// With no segment left there is no last segment to append behind, so the new one has to take its
// place directly between head and tail.
TEST_F(VormChain, ASegmentAddedToATailOnlyVormGoesBeforeTheTail) {
    VormSystem* vorms = AddVorms();
    BaseEntity* head = vorms->CreateVorm(0.0f, 0.0f, 0.0f, VormType::Speed, 1, 3);
    VormHeadComponent& vorm = Vorm(head);
    BaseEntity* tail = vorm.body.back();
    // Cutting at the first element takes all 20 segments and leaves only the tail.
    vorms->CutBody(vorm.body.front(), vorm);
    entities->FlushDeletionQueue();
    ASSERT_EQ(vorm.body.size(), 1u);

    BaseEntity* segment = vorms->AddBodySegment(head, "P2SpeedVormBody", 1);
    ASSERT_EQ(vorm.body, (std::vector<BaseEntity*>{segment, tail}));
    EXPECT_EQ(Follow(segment).target, &Tf(head));
    // The tail followed the head after the cut and must now be moved over to the new segment;
    // otherwise both pieces would trail the same leader.
    EXPECT_EQ(Follow(tail).target, &Tf(segment));
    EXPECT_EQ(segment->GetComponent<CollisionComponent>()->groups, std::vector<std::uint32_t>{CollisionGroup::P2Body});
}

TEST_F(VormChain, TenBuildingsGrowOneSegmentAndRaiseTheThreshold) {
    VormSystem* vorms = AddVorms();
    CreateStartVorms(vorms);
    std::vector<BaseEntity*> buildings;
    // Ten buildings are for the head to knock down; the eleventh stays standing until the
    // projectile hits it at the end.
    for (int i = 0; i < 11; ++i) {
        BaseEntity* b = entities->NewEntity(EntityKind::StaticObject, "Building");
        b->GetComponent<CollisionComponent>()->groups.push_back(CollisionGroup::Building);
        graphics->AttachTextureByKey(b->GetComponent<DrawComponent>(), "Building01", 1, 1, 1, 1, 1, 1);
        buildings.push_back(b);
    }
    for (int i = 0; i < 9; ++i) Collide(heads[0], buildings[static_cast<std::size_t>(i)]);
    // Nine hits must stay below the threshold, so that the growth can be put down to the tenth hit
    // alone.
    EXPECT_EQ(BodySize(heads[0]), 21u);
    Collide(heads[0], buildings[9]);
    EXPECT_EQ(BodySize(heads[0]), 22u);
    ExpectChainLinked(heads[0]);
    EXPECT_FLOAT_EQ(Vorm(heads[0]).growthThreshold, 5.5f);
    // Growth starts again from zero after the new segment, and the next one needs the raised
    // threshold of 5.5.
    EXPECT_EQ(Vorm(heads[0]).growth, 0.0f);
    EXPECT_EQ(BodySize(heads[1]), 21u);

    // A knocked-down building shows rubble and stops colliding.
    CollisionComponent* fallen = buildings[0]->GetComponent<CollisionComponent>();
    EXPECT_FALSE(fallen->enabled);
    EXPECT_FALSE(fallen->active);
    EXPECT_EQ(buildings[0]->GetComponent<DrawComponent>()->texture, graphics->GetTexture("Destroyed01"));

    // A projectile knocks buildings down too but earns nobody growth.
    BaseEntity* moon = entities->NewEntity(EntityKind::Projectile, "Moon");
    moon->GetComponent<CollisionComponent>()->groups.push_back(CollisionGroup::Projectile);
    // Uses the one building not yet knocked down, since the collision component of a fallen one is
    // already disabled.
    Collide(moon, buildings[10]);
    EXPECT_FALSE(buildings[10]->GetComponent<CollisionComponent>()->enabled);
    EXPECT_EQ(Vorm(heads[0]).growth, 0.0f);
    EXPECT_EQ(Vorm(heads[1]).growth, 0.0f);
}

TEST_F(VormChain, RebuildsKeepLivesAndTypes) {
    VormSystem* vorms = AddVorms();
    CreateStartVorms(vorms);
    entities->FlushDeletionQueue();

    // Two type changes in one step: the second rebuild must not pick up the
    // heads the first one already deleted.
    Vorm(heads[0]).lives = 3;
    Vorm(heads[1]).lives = 1;
    vorms->SetVormType(0, VormType::Shoot);
    // Setting 2 between the two rebuilds tells the sources apart: the deleted head still says 3,
    // so GetLives(0) can return 2 below only if the second rebuild read the new head.
    components->ForEachComponent<VormHeadComponent>([](VormHeadComponent* v) {
        if (v->player == 0) v->lives = 2;  // the new head, not the deleted one
    });
    vorms->SetVormType(1, VormType::Speed);
    entities->FlushDeletionQueue();
    ASSERT_EQ(HeadCount(), 2);
    EXPECT_EQ(vorms->GetLives(0), 2);
    EXPECT_EQ(vorms->GetLives(1), 1);
    EXPECT_EQ(vorms->GetLives(7), 0);  // nobody's head
    std::vector<BaseEntity*> rebuilt;
    // The heads are gathered in the order they are visited, and the checks below take rebuilt[0]
    // as player 0 at x = -200 and rebuilt[1] as player 1 at x = 200.
    components->ForEachComponentUnchecked<VormHeadComponent>([&](VormHeadComponent* v) {
        rebuilt.push_back(v->owner);
        EXPECT_EQ(v->vormType, static_cast<std::uint8_t>(v->player == 0 ? VormType::Shoot : VormType::Speed));
        EXPECT_EQ(v->body.size(), 21u);
    });
    EXPECT_EQ(camera->targets, (std::vector<TransformComponent*>{&Tf(rebuilt[0]), &Tf(rebuilt[1])}));
    EXPECT_FLOAT_EQ(Tf(rebuilt[0]).position.x, -200.0f);
    EXPECT_FLOAT_EQ(Tf(rebuilt[1]).position.x, 200.0f);

    // The win screen hides the heads; a restart after it keeps the chosen types.
    for (BaseEntity* head : rebuilt) entities->SetEntityActive(head, false);
    // The only heads to read the types from are now inactive, so a rebuild that looked at active
    // heads alone would lose the choice made above.
    vorms->RebuildVorms();
    entities->FlushDeletionQueue();
    ASSERT_EQ(HeadCount(), 2);
    components->ForEachComponentUnchecked<VormHeadComponent>([&](VormHeadComponent* v) {
        EXPECT_TRUE(v->owner->active);
        EXPECT_EQ(v->vormType, static_cast<std::uint8_t>(v->player == 0 ? VormType::Shoot : VormType::Speed));
    });
}

TEST_F(VormChain, ResetRoundClearsTheArena) {
    VormSystem* vorms = AddVorms();
    CreateStartVorms(vorms);
    int buildingResets = 0;
    // The buildings are reset through this callback, not by the Vorm system itself. The counter is
    // captured by reference and must outlive the calls.
    vorms->resetBuildings = [&] { ++buildingResets; };
    BaseEntity* pickup = entities->NewEntity(EntityKind::PowerUpHolder, "PowerUpHolder");
    BaseEntity* particle = entities->NewEntity(EntityKind::Particle, "Particle");
    particle->GetComponent<ParticleComponent>()->timeLeft = 0.5f;
    // A growth other than zero is needed here, or the ratio of 0 at the end would hold even
    // without a reset.
    Vorm(heads[0]).growth = 3.0f;

    vorms->ResetRound();
    // Read before the flush, while the pickup that was switched off can still be looked at.
    EXPECT_FALSE(pickup->active);
    EXPECT_EQ(particle->GetComponent<ParticleComponent>()->timeLeft, 0.0f);
    EXPECT_FALSE(particle->GetComponent<ParticleComponent>()->active);
    EXPECT_EQ(buildingResets, 1);
    entities->FlushDeletionQueue();
    // Counting after the flush leaves out heads that were only waiting to be deleted.
    EXPECT_EQ(HeadCount(), 2);
    EXPECT_EQ(vorms->GetGrowthRatio(0), 0.0f);
    // A new round starts with the skill ready to fire: 1 is a full charge.
    EXPECT_EQ(vorms->GetSkillCharge(0), 1.0f);
}

}  // namespace battle
