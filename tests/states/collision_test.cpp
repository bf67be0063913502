// Overlap tests by group pairs: table order, one hit per object per step,
// touching edges, and what keeps an object out of the tests.

#include <string>
#include <utility>
#include <vector>

#include "systems/collisiongroups.h"
#include "systems/collisionsystem.h"
#include "world.h"

namespace {

namespace CG = CollisionGroup;
using Hits = std::vector<std::pair<std::string, std::string>>;  // (first owner, second owner)

class Collisions : public ::testing::Test {
protected:
    void SetUp() override {
        collisions = world.Add(TRACKED_NEW(CollisionSystem), "Collisions");
        hits = world.Add(TRACKED_NEW(EventRecorder<Events::EV_PLAYER_COLLISION>), "Hits");
    }
    // A w x h box centred at (x, y) in one group.
    BaseEntity* Box(const char* name, std::uint32_t group, float x, float y, float w = 10.0f, float h = 10.0f) {
        BaseEntity* e = world.entities.NewEntity(EntityKind::StaticObject, name);
        auto* t = e->GetComponent<TransformComponent>();
        t->position = MKVec2{x, y};
        t->scale = MKVec2{w, h};
        e->GetComponent<DrawComponent>()->meshScale = MKVec2{1.0f, 1.0f};
        e->GetComponent<CollisionComponent>()->groups.push_back(group);
        return e;
    }
    Hits Step() {
        hits->seen.clear();
        collisions->Update(0.0f);
        Hits out;
        for (const auto& e : hits->seen) out.emplace_back(e.first->owner->name, e.second->owner->name);
        return out;
    }

    World world;
    CollisionSystem* collisions = nullptr;
    EventRecorder<Events::EV_PLAYER_COLLISION>* hits = nullptr;
};

TEST_F(Collisions, EachObjectReportsOnlyItsFirstHitInTableOrder) {
    // Head 1 touches head 2 and a body segment of Vorm 2: head-on wins.
    Box("P1Head", CG::P1Head, 0.0f, 0.0f);
    Box("P2Body", CG::P2Body, 4.0f, 0.0f);
    Box("P2Head", CG::P2Head, -4.0f, 0.0f);
    // A moon over a building and a segment of Vorm 1: the segment pair comes first.
    Box("Building", CG::Building, 500.0f, 0.0f, 40.0f, 40.0f);
    Box("Moon", CG::Projectile, 500.0f, 10.0f);
    Box("P1Body", CG::P1Body, 505.0f, 15.0f);
    EXPECT_EQ(Step(), (Hits{{"P1Head", "P2Head"}, {"Moon", "P1Body"}}));
    EXPECT_EQ(Step(), (Hits{{"P1Head", "P2Head"}, {"Moon", "P1Body"}}));  // counts start afresh each step
}

TEST_F(Collisions, BoxesThatShareOnlyAnEdgeCollide) {
    struct Case {
        float dx, dy;
        bool hit;
    };
    const Case cases[] = {
        {10.0f, 0.0f, true}, {0.0f, -10.0f, true}, {10.0f, 10.0f, true}, {10.01f, 0.0f, false}, {0.0f, 10.01f, false}};
    BaseEntity* mouse = Box("Mouse", CG::Mouse, 0.0f, 0.0f);
    BaseEntity* button = Box("Button", CG::UIButton, 0.0f, 0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
        button->GetComponent<TransformComponent>()->position = MKVec2{c.dx, c.dy};
        EXPECT_EQ(Step().size(), c.hit ? 1u : 0u);
    }
    // The box follows scale, its multiplier and the picture's shape; not rotation.
    auto* t = button->GetComponent<TransformComponent>();
    t->position = MKVec2{20.0f, 0.0f};
    t->scaleMultiplier = MKVec2{2.0f, 1.0f};  // half width 10: from 10, still 5 short
    t->rotation = 1.0f;
    EXPECT_TRUE(Step().empty());
    button->GetComponent<DrawComponent>()->meshScale = MKVec2{1.5f, 1.0f};  // half width 15: touches at 5
    EXPECT_EQ(Step().size(), 1u);
    (void)mouse;
}

TEST_F(Collisions, ObjectsThatAreOffOrGrouplessNeverCollide) {
    BaseEntity* head = Box("P1Head", CG::P1Head, 0.0f, 0.0f);
    BaseEntity* other = Box("P2Head", CG::P2Head, 3.0f, 0.0f);
    BaseEntity* tail = Box("Tail", CG::P2Body, 0.0f, 3.0f);
    tail->GetComponent<CollisionComponent>()->groups.clear();
    Box("Unused", 5, 0.0f, 0.0f);  // a group with no pair
    auto* collision = other->GetComponent<CollisionComponent>();

    const struct {
        const char* what;
        void (*off)(BaseEntity*, CollisionComponent*);
        void (*on)(BaseEntity*, CollisionComponent*);
    } cases[] = {
        {"disabled", [](BaseEntity*, CollisionComponent* c) { c->enabled = false; },
         [](BaseEntity*, CollisionComponent* c) { c->enabled = true; }},
        {"component inactive", [](BaseEntity*, CollisionComponent* c) { c->active = false; },
         [](BaseEntity*, CollisionComponent* c) { c->active = true; }},
        {"entity inactive", [](BaseEntity* e, CollisionComponent*) { e->active = false; },
         [](BaseEntity* e, CollisionComponent*) { e->active = true; }},
    };
    EXPECT_EQ(Step(), (Hits{{"P1Head", "P2Head"}}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.off(other, collision);
        EXPECT_TRUE(Step().empty());
        c.on(other, collision);
    }
    (void)head;
}

TEST_F(Collisions, IdenticalBoxesAreSkipped) {
    // Two things exactly on top of each other (or one object in both groups
    // of a pair) are not reported.
    Box("P1Head", CG::P1Head, 0.0f, 0.0f);
    Box("P2Head", CG::P2Head, 0.0f, 0.0f);
    BaseEntity* both = Box("Both", CG::Projectile, 100.0f, 0.0f);
    both->GetComponent<CollisionComponent>()->groups.push_back(CG::Building);
    EXPECT_TRUE(Step().empty());
}

TEST_F(Collisions, AListenerThatDisablesAnObjectKeepsItOutOfLaterPairs) {
    BaseEntity* head = Box("P2Head", CG::P2Head, 0.0f, 0.0f);
    Box("P1Body", CG::P1Body, 4.0f, 0.0f);
    Box("Building", CG::Building, -4.0f, 0.0f);
    BaseEntity* moon = Box("Moon", CG::Projectile, 0.0f, 4.0f);
    moon->GetComponent<CollisionComponent>()->maxHitsPerFrame = 2;
    // The pair (2, 1) hits first; the listener switches the head off, so the
    // moon's later (11, 2) test does not see it.
    class Disabler : public BaseSystem, public EventListener<Events::EV_PLAYER_COLLISION> {
    public:
        void Initialize() override { eventManager->Subscribe<Events::EV_PLAYER_COLLISION>(this, this); }
        void OnEvent(const Events::EV_PLAYER_COLLISION& e) override {
            if (std::string(e.first->owner->name) == "P2Head") e.first->enabled = false;
        }
    };
    world.Add(TRACKED_NEW(Disabler), "Disabler");
    EXPECT_EQ(Step(), (Hits{{"P2Head", "P1Body"}, {"Moon", "Building"}}));
    (void)head;
}

}  // namespace
