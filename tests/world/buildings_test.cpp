// The city layout, the count of standing buildings and the new layout.

#include <set>
#include <utility>

#include "systems/buildingssystem.h"
#include "systems/collisiongroups.h"
#include "systems/vormsystem.h"
#include "worldfixture.h"

namespace {

namespace CG = CollisionGroup;

class Buildings : public WorldTest {
protected:
    // The Vorm system goes first, as in the game, so the city can hand it the reset.
    void SetUp() override {
        WorldTest::SetUp();
        vorms = Add(TRACKED_NEW(VormSystem, graphics()), "Vorm");
    }
    BuildingsSystem* AddCity() { return Add(TRACKED_NEW(BuildingsSystem, graphics()), "Buildings"); }
    VormSystem* vorms = nullptr;
};

TEST_F(Buildings, LayoutPlaces1500BuildingsOnDistinctFreeSlotsAboutOneInFourBig) {
    for (unsigned seed : {1u, 77u, 4242u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::srand(seed);
        BuildingsSystem* city = AddCity();
        EXPECT_EQ(city->gridSlots.size(), 14400u);
        ASSERT_EQ(city->buildings.size(), 1500u);
        EXPECT_EQ(city->standing, 1500);

        std::set<std::pair<float, float>> slots;
        for (const MKVec2& p : city->usedSlots) EXPECT_TRUE(slots.insert({p.x, p.y}).second) << p.x << ", " << p.y;

        int big = 0;
        std::set<std::pair<float, float>> centres;
        for (BaseEntity* b : city->buildings) {
            const TransformComponent& t = Tf(b);
            EXPECT_EQ(b->kind, EntityKind::StaticObject);
            EXPECT_EQ(Col(b).groups, std::vector<std::uint32_t>{CG::Building});
            EXPECT_EQ(Draw(b).layer, 9);
            EXPECT_NE(Draw(b).texture, nullptr);
            EXPECT_TRUE(centres.insert({t.position.x, t.position.y}).second);
            if (slots.count({t.position.x, t.position.y})) continue;
            // A big building sits in the middle of its four reserved points.
            ++big;
            for (float dx : {-40.0f, 40.0f})
                for (float dy : {-22.5f, 22.5f}) EXPECT_TRUE(slots.count({t.position.x + dx, t.position.y + dy}));
        }
        // Every small building has one point and every big one four.
        EXPECT_EQ(city->usedSlots.size(), 1500u + 3u * big);
        EXPECT_NEAR(big / 1500.0, 0.25, 0.04);
        systems.RemoveSystem(city);
        entities.FlushDeletionQueue();
    }
}

TEST_F(Buildings, The1001stFallSinceTheLayoutBringsANewCityNextStep) {
    BuildingsSystem* city = AddCity();
    const std::vector<BaseEntity*> first = city->buildings;
    BaseEntity* head = Make(EntityKind::Projectile, 0, 0, CG::P1Head);
    auto fall = [&](int n) {
        for (int i = 0; i < n; ++i) Collide(head, city->buildings[i % city->buildings.size()]);
    };

    fall(1000);
    EXPECT_EQ(city->standing, 500);
    city->Update(1.0f / 60.0f);
    EXPECT_EQ(city->buildings, first);
    EXPECT_TRUE(entities.deletionQueue.empty());

    fall(1);
    EXPECT_EQ(city->standing, 499);
    city->Update(1.0f / 60.0f);
    EXPECT_EQ(city->standing, 1500);
    EXPECT_EQ(city->buildings.size(), 1500u);
    EXPECT_EQ(entities.deletionQueue, first);  // the old city goes in the deletion pass
    for (BaseEntity* b : city->buildings) EXPECT_TRUE(b->active);
    entities.FlushDeletionQueue();

    // The round reset of the Vorm system lays out a fresh city too.
    ASSERT_TRUE(vorms->resetBuildings);
    const std::vector<BaseEntity*> second = city->buildings;
    fall(3);
    vorms->resetBuildings();
    EXPECT_EQ(city->standing, 1500);
    EXPECT_EQ(entities.deletionQueue, second);
    entities.FlushDeletionQueue();

    // Once the city is gone the Vorm system no longer calls into it.
    systems.RemoveSystem(city);
    EXPECT_FALSE(vorms->resetBuildings);
}

}  // namespace
