// Pickups dropped by buildings, taking them, and the timed effects.

#include <map>
#include <set>
#include <tuple>

#include "systems/collisiongroups.h"
#include "systems/powerupsystem.h"
#include "systems/vormsystem.h"
#include "worldfixture.h"

namespace {

namespace CG = CollisionGroup;
constexpr float kDt = 1.0f / 60.0f;
// The kind bytes as the components store them; kNone is what a head's component reads once a Speed
// or a Star has ended.
constexpr std::uint8_t kSpeed = 0, kStar = 1, kHealth = 2, kNone = 6;

// Two Vorms of different players, 500 units apart, with the Vorm system there to build them. Only
// the power-up system is ever stepped, so the heads do not travel and the effects are read
// straight from their components.
class PowerUps : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        vorms = Add(TRACKED_NEW(VormSystem, graphics()), "Vorm");
        power = Add(TRACKED_NEW(PowerUpSystem, graphics()), "Power Up");
        counter = Add(TRACKED_NEW(PowerUpEvents), "Counter");
        head = vorms->CreateVorm(0.0f, 0.0f, 0.0f, VormType::Speed, 0, 3);
        other = vorms->CreateVorm(500.0f, 0.0f, 0.0f, VormType::Flip, 1, 3);
    }
    VormHeadComponent& Vorm(BaseEntity* h) { return *h->GetComponent<VormHeadComponent>(); }
    PowerUpComponent& Power(BaseEntity* h) { return *h->GetComponent<PowerUpComponent>(); }
    PhysicsComponent& Phys(BaseEntity* e) { return *e->GetComponent<PhysicsComponent>(); }
    float Squeeze(BaseEntity* piece) { return piece->GetComponent<FollowComponent>()->squeeze; }
    // Hands the head a pickup of a chosen kind without a pickup entity or a collision. The holder
    // lives on the stack, for the length of this call only.
    void Take(std::uint8_t kind) {
        PowerUpHolderComponent holder;
        holder.powerUpKind = kind;
        power->ApplyPickup(Power(head), holder);
    }
    // Runs the power-up system for `seconds` of 1/60 s steps.
    void Run(float seconds) {
        // The half rounds to the nearest whole step: 0.15 s is 9 steps, which a quotient just
        // below 9 would otherwise cut to 8.
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) power->Update(kDt);
    }
    // Lets a building at (120, -45) fall to a destroyer of the given speed. Returns null when the
    // draw gives no pickup, so callers that need one raise spawnChance first.
    BaseEntity* Spawn(float destroyerSpeed) {
        BaseEntity* building = Make(EntityKind::StaticObject, 120.0f, -45.0f, CG::Building);
        BaseEntity* destroyer = Make(EntityKind::Projectile, 0.0f, 0.0f, CG::Projectile);
        Phys(destroyer).speed = destroyerSpeed;
        return power->SpawnPickup(Tf(building), Tf(destroyer));
    }

    VormSystem* vorms = nullptr;
    PowerUpSystem* power = nullptr;
    PowerUpEvents* counter = nullptr;
    BaseEntity* head = nullptr;
    BaseEntity* other = nullptr;
};

TEST_F(PowerUps, DropChanceAndKindOddsOverManySeededDraws) {
    std::map<int, int> kinds;
    // The three shares, 5/12 + 5/12 + 2/12, make up the whole. At 60000 draws one standard
    // deviation is about 0.002, a fifth of the tolerance.
    const int draws = 60000;
    for (int i = 0; i < draws; ++i) ++kinds[PowerUpSystem::DrawKind()];
    EXPECT_EQ(kinds.size(), static_cast<std::size_t>(kPowerUpKindCount));  // every kind, and no other byte
    EXPECT_NEAR(kinds[kSpeed] / double(draws), 5.0 / 12.0, 0.01);
    EXPECT_NEAR(kinds[kStar] / double(draws), 5.0 / 12.0, 0.01);
    EXPECT_NEAR(kinds[kHealth] / double(draws), 1.0 / 6.0, 0.01);

    int dropped = 0;
    const int falls = 2000;
    for (int i = 0; i < falls; ++i) dropped += Spawn(400.0f) != nullptr;
    EXPECT_NEAR(dropped / double(falls), 0.25, 0.03);
}

TEST_F(PowerUps, APickupDriftsFromTheBuildingAtAClampedShareOfTheDestroyersSpeed) {
    power->spawnChance = 1.1f;  // always drop
    // The pickup takes 0.3 of the destroyer's speed, held between 50 and 250: 500 gives 150, while
    // 100 would give 30 and is raised to 50, and 1400 would give 420 and is cut to 250.
    const std::pair<float, float> cases[] = {
        {0.0f, 50.0f}, {100.0f, 50.0f}, {500.0f, 150.0f}, {1400.0f, 250.0f}, {4000.0f, 250.0f}};
    for (const auto& [destroyer, drift] : cases) {
        SCOPED_TRACE(testing::Message() << "destroyer speed " << destroyer);
        BaseEntity* pickup = Spawn(destroyer);
        ASSERT_NE(pickup, nullptr);
        EXPECT_FLOAT_EQ(Phys(pickup).speed, drift);
        EXPECT_EQ(Phys(pickup).acceleration, 0.0f);
        EXPECT_FLOAT_EQ(Tf(pickup).position.x, 120.0f);
        EXPECT_FLOAT_EQ(Tf(pickup).position.y, -45.0f);
        EXPECT_EQ(Col(pickup).groups, std::vector<std::uint32_t>{CG::PowerUp});
        EXPECT_EQ(pickup->GetComponent<InvulnerableComponent>()->timeLeft, 1.0f);
        EXPECT_TRUE(pickup->GetComponent<BloomComponent>()->pulsing);
        const auto* holder = pickup->GetComponent<PowerUpHolderComponent>();
        // The kind is drawn at random for each pickup, so the icon is compared with the one for
        // whatever kind it holds.
        EXPECT_EQ(Draw(pickup).texture, graphics()->GetTexture(PowerUpSystem::IconKey(holder->powerUpKind)));
        EXPECT_NE(Draw(pickup).texture, nullptr);
    }
}

TEST_F(PowerUps, HeadsTakePickupsThroughCollisionsAndUntakenOnesExpireAfter11Seconds) {
    power->spawnChance = 1.1f;
    // A head knocking down a building drops a pickup there.
    BaseEntity* building = Make(EntityKind::StaticObject, 300.0f, 200.0f, CG::Building);
    Collide(head, building);
    BaseEntity* pickup = entities.Head(EntityKind::PowerUpHolder);
    ASSERT_NE(pickup, nullptr);
    // The drawn kind is overwritten with a Star, so the test knows which effect and which event to
    // expect.
    pickup->GetComponent<PowerUpHolderComponent>()->powerUpKind = kStar;
    // Collide emits the event directly, so the second of invulnerability that a new pickup carries
    // does not keep the head from taking it.
    Collide(head, pickup);
    EXPECT_EQ(Power(head).powerUpKind, kStar);
    EXPECT_EQ(counter->Count<Events::EV_POWERUP_PICKUP_STARMODE>(), 1);
    EXPECT_FALSE(pickup->active);
    // A taken pickup is only switched off and queued, which is why it can still be read here;
    // after the flush below the pointer must not be used.
    EXPECT_EQ(entities.deletionQueue, std::vector<BaseEntity*>{pickup});
    entities.FlushDeletionQueue();

    BaseEntity* lying = Spawn(400.0f);
    // 10.9 s and then 0.1 s more: the pickup has to outlast the first stretch and be gone at 11 s.
    Run(10.9f);
    EXPECT_TRUE(lying->active);
    EXPECT_TRUE(entities.deletionQueue.empty());
    Run(0.1f);
    EXPECT_FALSE(lying->active);
    EXPECT_EQ(entities.deletionQueue, std::vector<BaseEntity*>{lying});
}

TEST_F(PowerUps, SpeedCoilsFor1Point2SecondsDashesFor1SecondThenEnds) {
    VormHeadComponent& vorm = Vorm(head);
    PhysicsComponent& physics = Phys(head);
    BaseEntity* segment = vorm.body.front();
    Take(kSpeed);
    EXPECT_EQ(Power(head).timeLeft, 6.0f);

    Run(0.5f);  // coiling: nearly still, the body bunching up
    EXPECT_EQ(counter->Count<Events::EV_POWERUP_PICKUP_SPEED>(), 1);
    EXPECT_EQ(Power(head).phase, 0);
    EXPECT_EQ(physics.maxSpeed, 10.0f);
    EXPECT_EQ(vorm.minSpeed, -100.0f);
    // Half a second is 30 steps, and each adds 8 to the normal squeeze of 100, which makes 340.
    EXPECT_EQ(Squeeze(segment), 100.0f + 8.0f * 30);

    // 0.5 + 0.75 = 1.25 s, just past the 1.2 s of coiling.
    Run(0.75f);  // dashing: fast, no steering, body spaced again
    EXPECT_EQ(Power(head).phase, 1);
    EXPECT_EQ(vorm.acceleration, 30000.0f);
    EXPECT_EQ(physics.maxSpeed, 4000.0f);
    EXPECT_EQ(vorm.turnSpeed, 0.0f);
    EXPECT_EQ(Squeeze(segment), 100.0f);

    Take(kStar);  // wasted while a Speed runs
    EXPECT_EQ(Power(head).powerUpKind, kSpeed);
    EXPECT_EQ(counter->Count<Events::EV_POWERUP_PICKUP_STARMODE>(), 0);

    // The dash ends at 1.2 + 1 = 2.2 s. The end clears the 6 s timer and puts back the head's
    // normal limits, which the checks below spell out.
    Run(1.0f);  // 2.25 s: over long before its 6 s
    EXPECT_EQ(Power(head).powerUpKind, kNone);
    EXPECT_EQ(Power(head).timeLeft, 0.0f);
    EXPECT_EQ(vorm.acceleration, 200.0f);
    EXPECT_EQ(physics.maxSpeed, 400.0f);
    EXPECT_EQ(physics.speed, 400.0f);
    EXPECT_EQ(vorm.minSpeed, 100.0f);
    EXPECT_EQ(vorm.turnSpeed, 6.0f);
    EXPECT_EQ(counter->Count<Events::EV_POWERUP_PICKUP_SPEED>(), 1);
}

TEST_F(PowerUps, ARamEndsASpeedAndLeavesNoBodyBunchedUp) {
    for (float coil : {0.5f, 1.5f}) {  // while coiling, while dashing
        SCOPED_TRACE(testing::Message() << coil << " s into the Speed");
        // The second round also depends on the first: a pickup is wasted while a Speed runs, so
        // this one takes effect only because the ram ended the Speed before it.
        Take(kSpeed);
        Run(coil);
        Collide(head, Vorm(other).body.front());
        EXPECT_EQ(Power(head).powerUpKind, kNone);
        EXPECT_EQ(Phys(head).speed, 400.0f);
        EXPECT_EQ(Vorm(head).turnSpeed, 6.0f);
        // Every piece is checked, since one left with a larger squeeze would keep part of the body
        // bunched up after the effect.
        for (BaseEntity* piece : Vorm(head).body) EXPECT_EQ(Squeeze(piece), 100.0f);
    }
}

TEST_F(PowerUps, StarFlashesBrightColoursAndATakenStarRestartsIt) {
    DrawComponent& draw = Draw(head);
    Take(kStar);
    EXPECT_EQ(counter->Count<Events::EV_POWERUP_PICKUP_STARMODE>(), 1);
    std::set<std::tuple<float, float, float>> seen;
    Color4 last = draw.color;
    int changes = 0;
    // 120 steps are 2 s. At a steady 0.2 s that would be 10 changes; the growing interval allows
    // for as few as 8.
    for (int i = 0; i < 120; ++i) {
        power->Update(kDt);
        const Color4 c = draw.color;
        if (c.r == last.r && c.g == last.g && c.b == last.b) continue;
        ++changes;
        seen.insert({c.r, c.g, c.b});
        // The body shows the head's colour.
        for (BaseEntity* piece : Vorm(head).body) EXPECT_EQ(Draw(piece).color.g, c.g);
        last = c;
    }
    // About every 0.2 s at the start (the interval grows as the time runs out).
    EXPECT_GE(changes, 8);
    EXPECT_LE(changes, 10);
    const std::set<std::tuple<float, float, float>> bright = {
        {1.5f, 1.5f, 1.5f}, {0.0f, 1.5f, 1.5f}, {1.5f, 0.0f, 1.5f}, {1.5f, 1.5f, 0.0f}};
    // Each colour seen must be one of the four, but not all four need turn up in so few changes.
    for (const auto& c : seen) EXPECT_TRUE(bright.count(c));

    // A second Star: white at once, then a fresh 5 s.
    Take(kStar);
    EXPECT_EQ(counter->Count<Events::EV_POWERUP_PICKUP_STARMODE>(), 2);
    EXPECT_EQ(draw.color.r, 1.0f);
    EXPECT_EQ(draw.color.b, 1.0f);
    // The timer restarts at 5 s and does not add up with the roughly 3 s the first Star had left.
    EXPECT_EQ(Power(head).timeLeft, 5.0f);
    Run(4.9f);
    EXPECT_EQ(Power(head).powerUpKind, kStar);
    // 4.9 + 0.15 = 5.05 s, just past the end; head and body must then be back to plain white.
    Run(0.15f);
    EXPECT_EQ(Power(head).powerUpKind, kNone);
    for (BaseEntity* piece : Vorm(head).body) {
        EXPECT_EQ(Draw(piece).color.r, 1.0f);
        EXPECT_EQ(Draw(piece).color.g, 1.0f);
        EXPECT_EQ(Draw(piece).color.b, 1.0f);
    }
}

TEST_F(PowerUps, HealthAddsExactlyFiveSegmentsAheadOfTheTail) {
    // A reference to the live body, so the new segments show in it without another lookup.
    std::vector<BaseEntity*>& body = Vorm(head).body;
    const std::size_t before = body.size();
    BaseEntity* tail = body.back();
    Take(kHealth);
    EXPECT_EQ(body.size(), before + 5);
    // The new segments go in before the last piece, so the same entity stays the tail.
    EXPECT_EQ(body.back(), tail);
    EXPECT_EQ(counter->Count<Events::EV_POWERUP_PICKUP_HEALTH>(), 1);
    // Health acts at once and leaves its kind behind with no time left, unlike a Speed or a Star,
    // which end at kNone. The second of steps below shows that it adds nothing more.
    EXPECT_EQ(Power(head).powerUpKind, kHealth);
    EXPECT_EQ(Power(head).timeLeft, 0.0f);
    Run(1.0f);
    EXPECT_EQ(body.size(), before + 5);

    // The next pickup acts normally.
    Take(kHealth);
    // The Health kind still stored from the first pickup must not block this one: 5 + 5 segments
    // in all.
    EXPECT_EQ(body.size(), before + 10);
}

}  // namespace
