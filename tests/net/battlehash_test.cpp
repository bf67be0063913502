// The battle-state hash on a small world: every piece of state that steers the
// battle changes it, what is only shown does not, and reading the random
// generator for it leaves the generator's numbers alone.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "ecs/ecsystem.h"
#include "ecs/gamestate.h"
#include "net/battlehash.h"
#include "testworld.h"

namespace {

// A head with a tail, a building, a pick-up, a particle and the camera.
struct SmallBattle : TestWorld {
    // Member initializers run in declaration order once the TestWorld base is built, so every
    // SmallBattle creates its entities in the same sequence.
    BaseEntity* head = New(EntityKind::VormHead, "Head");
    BaseEntity* tail = New(EntityKind::VormTail, "Tail");
    BaseEntity* building = New(EntityKind::StaticObject, "Building");
    BaseEntity* pickup = New(EntityKind::PowerUpHolder, "PowerUp");
    BaseEntity* particle = New(EntityKind::Particle, "Particle");
    BaseEntity* camera = New(EntityKind::Camera, "Camera");

    // The game state, the time scale, the countdown and the C random generator are globals that
    // outlive a world. Setting them here undoes what an earlier change left behind, such as a
    // timeScale of 0 or a drawn random number; without it the next world would not start with the
    // same hash.
    SmallBattle() {
        head->GetComponent<VormHeadComponent>()->body.push_back(tail);
        currentState = requestedState = Battle;
        timeScale = 1.0f;
        countdownTimer = 0.0f;
        std::srand(99);
    }
    std::uint64_t Hash() { return HashBattleState(components()); }
    // The component pointer is dereferenced unchecked, so the entity must have been created with a
    // component of type T.
    template <typename T>
    T& Of(BaseEntity* e) {
        return *e->GetComponent<T>();
    }
};

// One named alteration of a world. The changes to globals ignore the world they are handed, but
// still run after its constructor has set those globals.
struct Change {
    const char* what;
    std::function<void(SmallBattle&)> apply;
};

TEST(BattleHash, EveryPieceOfBattleStateChangesTheHash) {
    // An entry proves something only if it moves a value away from its start in SmallBattle. Those
    // that assign a fixed number rely on the start being different, while += and the flip of
    // autoZoom with ^= work from whatever value is there.
    const Change changes[] = {
        {"a head moves", [](SmallBattle& w) { w.Of<TransformComponent>(w.head).position.x += 0.5f; }},
        {"a head turns", [](SmallBattle& w) { w.Of<TransformComponent>(w.head).rotation += 0.001f; }},
        {"a tail moves", [](SmallBattle& w) { w.Of<TransformComponent>(w.tail).position.y -= 1.0f; }},
        {"a piece grows", [](SmallBattle& w) { w.Of<TransformComponent>(w.tail).scaleMultiplier.x = 1.1f; }},
        {"a hit box changes", [](SmallBattle& w) { w.Of<DrawComponent>(w.building).meshScale.y = 0.5f; }},
        {"a head speeds up", [](SmallBattle& w) { w.Of<PhysicsComponent>(w.head).speed = 300.0f; }},
        {"a head accelerates", [](SmallBattle& w) { w.Of<PhysicsComponent>(w.head).acceleration = 200.0f; }},
        {"a life is lost", [](SmallBattle& w) { --w.Of<VormHeadComponent>(w.head).lives; }},
        {"the skill is used", [](SmallBattle& w) { w.Of<VormHeadComponent>(w.head).skillTimer = 0.0f; }},
        {"growth is earned", [](SmallBattle& w) { w.Of<VormHeadComponent>(w.head).growth += 1.0f; }},
        {"a segment is cut", [](SmallBattle& w) { w.Of<VormHeadComponent>(w.head).body.clear(); }},
        {"a power-up takes effect", [](SmallBattle& w) { w.Of<PowerUpComponent>(w.head).SetPowerUpKind(1); }},
        {"a power-up runs down", [](SmallBattle& w) { w.Of<PowerUpComponent>(w.head).timeLeft += 0.1f; }},
        {"a pick-up lies about longer", [](SmallBattle& w) { w.Of<PowerUpHolderComponent>(w.pickup).lifetime = 3.0f; }},
        {"a pick-up changes kind", [](SmallBattle& w) { w.Of<PowerUpHolderComponent>(w.pickup).powerUpKind = 2; }},
        {"a head blinks", [](SmallBattle& w) { w.Of<InvulnerableComponent>(w.head).timeLeft = 1.0f; }},
        {"a building falls", [](SmallBattle& w) { w.Of<CollisionComponent>(w.building).enabled = false; }},
        {"a building is culled", [](SmallBattle& w) { w.Of<CollisionComponent>(w.building).active = false; }},
        {"a pick-up is switched off", [](SmallBattle& w) { w.entities.SetEntityActive(w.pickup, false); }},
        {"the camera zooms", [](SmallBattle& w) { w.Of<CameraComponent>(w.camera).zoom = 0.9f; }},
        {"the camera pans", [](SmallBattle& w) { w.Of<CameraComponent>(w.camera).translation.x = 5.0f; }},
        {"the automatic zoom is switched", [](SmallBattle& w) { w.Of<CameraComponent>(w.camera).autoZoom ^= true; }},
        {"the game pauses", [](SmallBattle&) { currentState = Pause; }},
        {"a state is asked for", [](SmallBattle&) { requestedState = EndRound; }},
        {"time stops", [](SmallBattle&) { timeScale = 0.0f; }},
        {"the countdown runs", [](SmallBattle&) { countdownTimer = 1.0f; }},
        {"a random number is drawn", [](SmallBattle&) { (void)std::rand(); }},
    };
    // The reference hash comes from a world that is destroyed before the others are built. Later
    // worlds must reproduce it, so the hash may not depend on anything that differs between two
    // equal worlds, such as the addresses of their entities.
    std::uint64_t fresh = 0;
    {
        SmallBattle first;
        fresh = first.Hash();
    }
    for (const Change& c : changes) {
        SmallBattle world;
        // A mismatch here ends the whole test, since no later comparison would mean anything. The
        // EXPECT_NE below lets the loop go on, so one run names every change that the hash misses.
        ASSERT_EQ(world.Hash(), fresh) << "two worlds built alike hash alike";
        c.apply(world);
        EXPECT_NE(world.Hash(), fresh) << c.what << " is not in the hash";
    }
}

TEST(BattleHash, WhatIsOnlyShownLeavesTheHashAlone) {
    // These touch the same component types as the list above, but other fields or another entity:
    // a particle's position is left out where a head's counts, and shakeOffset is left out where
    // zoom and translation count.
    const Change shown[] = {
        {"a particle flies", [](SmallBattle& w) { w.Of<TransformComponent>(w.particle).position.x += 40.0f; }},
        {"a head flashes", [](SmallBattle& w) { w.Of<DrawComponent>(w.head).color.g = 0.0f; }},
        {"a building is drawn on another layer", [](SmallBattle& w) { w.Of<DrawComponent>(w.building).layer = 2; }},
        {"the screen shakes", [](SmallBattle& w) { w.Of<CameraComponent>(w.camera).shakeOffset.x = 3.0f; }},
    };
    for (const Change& c : shown) {
        SmallBattle world;
        // Here the hash is compared with the same world's own earlier value, so only the change
        // lies between the two readings.
        const std::uint64_t before = world.Hash();
        c.apply(world);
        EXPECT_EQ(world.Hash(), before) << c.what << " changed the hash";
    }
}

TEST(BattleHash, ReadingTheGeneratorLeavesItsNumbersAlone) {
    std::uint8_t first[128], second[128];
    std::srand(12345);
    // The return value is the number of bytes written, and 0 means the state cannot be read. Later
    // reads must give the same n, because memcmp compares just that many bytes.
    const std::size_t n = ReadGameRandomState(first, sizeof first);
    if (n == 0) GTEST_SKIP() << "this C library's generator cannot be read";
    std::vector<int> read;
    // The state is read before each of the 50 draws, so a read that advanced or altered the
    // generator would make these numbers differ from the undisturbed run below.
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(ReadGameRandomState(second, sizeof second), n);
        read.push_back(std::rand());
    }
    // The same seed again has to give the state saved in first, byte for byte, although 50 numbers
    // were drawn in between.
    std::srand(12345);
    ASSERT_EQ(ReadGameRandomState(second, sizeof second), n);
    EXPECT_EQ(0, std::memcmp(first, second, n)) << "one seed, two states";
    std::vector<int> plain;
    // The same 50 draws with no reads among them, as the sequence to compare with.
    for (int i = 0; i < 50; ++i) plain.push_back(std::rand());
    EXPECT_EQ(read, plain);
    // After those draws the state must differ from the freshly seeded one; otherwise a reader that
    // returned constant bytes would pass the checks above.
    ASSERT_EQ(ReadGameRandomState(second, sizeof second), n);
    EXPECT_NE(0, std::memcmp(first, second, n)) << "drawing did not show in the state";
}

}  // namespace
