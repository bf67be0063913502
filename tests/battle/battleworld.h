#pragma once
// A small battle world for the Vorm tests: the real game object without its
// start-up, a camera, the program's pictures (loaded once, never drawn), and
// only the systems a test asks for.
// Input is scripted and one Step is one pass of the game's frame loop without drawing.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "components/components.h"
#include "ecs/componentmanager.h"
#include "ecs/ecsystem.h"
#include "ecs/entitymanager.h"
#include "ecs/eventmanager.h"
#include "ecs/gamestate.h"
#include "ecs/systemmanager.h"
#include "ecs/trackedalloc.h"
#include "mk.h"
#include "platform.h"
#include "systems/collisiongroups.h"
#include "systems/followsystem.h"
#include "systems/graphicssystem.h"
#include "systems/physicssystem.h"
#include "systems/projectilesystem.h"
#include "systems/vormsystem.h"

#include "eventrecorder.h"
#include "sharedpictures.h"
#include "testworld.h"

namespace battle {

// Hears the skills and the shots.
using EventRecorder =
    ::EventRecorder<Events::EV_SPECIAL_SKILL_BOOST, Events::EV_SPECIAL_SKILL_FLIP, Events::EV_CREATE_PROJECTILE>;

class BattleWorld : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SharedPictures()) << "no window: run under xvfb-run";
        PlatUseScriptedInput(true);
        for (int key = 0; key < 256; ++key) PlatSetKey(key, false);
        MKInputReset();
        requestedState = currentState = Battle;
        timeScale = 1.0f;
        game = TRACKED_NEW(ECSystem, (::testing::TempDir() + "battle_log.txt").c_str());
        game->ConnectManagers();
        entities = game->entityManager;
        components = entities->componentManager;
        camera = entities->NewEntity(EntityKind::Camera, "Camera")->GetComponent<CameraComponent>();
        graphics = SharedPictures();
    }
    void TearDown() override {
        delete game;
        PlatUseScriptedInput(false);
        requestedState = currentState = Splash;
    }

    template <typename T>
    T* Add(T* system, const char* name) {
        return AddSystem(*game->systemManager, system, name);
    }
    ProjectileSystem* AddProjectiles() { return Add(TRACKED_NEW(ProjectileSystem, graphics), "Projectile"); }
    VormSystem* AddVorms() { return Add(TRACKED_NEW(VormSystem, graphics), "Vorm"); }
    FollowSystem* AddFollow() { return Add(TRACKED_NEW(FollowSystem), "Follow"); }
    PhysicsSystem* AddPhysics() { return Add(TRACKED_NEW(PhysicsSystem), "Physics"); }

    // The two Vorms of the start of a match: player 1 Speed, player 2 Flip.
    void CreateStartVorms(VormSystem* vorms, VormType p1 = VormType::Speed, VormType p2 = VormType::Flip) {
        heads[0] = vorms->CreateVorm(-200.0f, 0.0f, 2.3561945f, p1, 0, 3);
        heads[1] = vorms->CreateVorm(200.0f, 0.0f, 5.497787f, p2, 1, 3);
    }

    // One pass of the game's frame loop with time step `dt`, without drawing
    // and without a frame (no clear, no present, the kit's clock stands still).
    void Step(float dt) {
        PassOptions options;
        options.draw = false;
        options.frame = false;
        game->RunPass(dt, options);
    }

    void Collide(BaseEntity* a, BaseEntity* b) {
        game->eventManager->Emit(
            Events::EV_PLAYER_COLLISION{a->GetComponent<CollisionComponent>(), b->GetComponent<CollisionComponent>()});
    }

    static VormHeadComponent& Vorm(BaseEntity* head) { return *head->GetComponent<VormHeadComponent>(); }
    static TransformComponent& Tf(BaseEntity* e) { return *e->GetComponent<TransformComponent>(); }
    static PhysicsComponent& Phys(BaseEntity* e) { return *e->GetComponent<PhysicsComponent>(); }
    static FollowComponent& Follow(BaseEntity* e) { return *e->GetComponent<FollowComponent>(); }
    static float ShieldTime(BaseEntity* e) { return e->GetComponent<InvulnerableComponent>()->timeLeft; }
    static std::size_t BodySize(BaseEntity* head) { return Vorm(head).body.size(); }
    void SetVelocity(BaseEntity* head, float vx, float vy) {
        Phys(head).velocity = MKVec2{vx, vy};
        Phys(head).speed = std::sqrt(vx * vx + vy * vy);
    }
    int HeadCount() const {
        int count = 0;
        components->ForEachComponentUnchecked<VormHeadComponent>([&](VormHeadComponent*) { ++count; });
        return count;
    }

    ECSystem* game = nullptr;
    EntityManager* entities = nullptr;
    ComponentManager* components = nullptr;
    CameraComponent* camera = nullptr;
    GraphicsSystem* graphics = nullptr;
    BaseEntity* heads[2] = {nullptr, nullptr};
};

// Every piece of the Vorm follows the one ahead; segments know their head.
inline void ExpectChainLinked(BaseEntity* head) {
    const std::vector<BaseEntity*>& body = head->GetComponent<VormHeadComponent>()->body;
    ASSERT_FALSE(body.empty());
    EXPECT_STREQ(body.back()->name, "Tail");
    TransformComponent* ahead = head->GetComponent<TransformComponent>();
    for (std::size_t i = 0; i < body.size(); ++i) {
        FollowComponent* follow = body[i]->GetComponent<FollowComponent>();
        EXPECT_EQ(follow->target, ahead) << "piece " << i;
        if (i + 1 < body.size()) {
            EXPECT_STREQ(body[i]->name, "Body") << "piece " << i;
            EXPECT_EQ(follow->head, head) << "piece " << i;
        }
        ahead = body[i]->GetComponent<TransformComponent>();
    }
}

}  // namespace battle
