// The battle camera: world shift, city wrapping, culling, automatic zoom and shake.

#include <cmath>
#include <map>
#include <string>

#include "ecs/gamerules.h"
#include "mk.h"
#include "platform.h"
#include "systems/camerasystem.h"
#include "systems/collisiongroups.h"
#include "worldfixture.h"

namespace {

namespace CG = CollisionGroup;
constexpr float kDt = 1.0f / 60.0f;

// Steps a lone CameraSystem by hand around one camera entity. No other system runs, so whatever
// moves, hides or changes its look in these tests does so through the camera system.
class Camera : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        system = Add(TRACKED_NEW(CameraSystem, graphics()), "Camera");
        camera = entities.NewEntity(EntityKind::Camera, "Camera")->GetComponent<CameraComponent>();
        // Off here so that the centre and zoom a test sets by hand stay as set; the two zoom tests
        // turn it on and give the camera its targets.
        camera->autoZoom = false;
    }
    // A building with a picture, as the layout makes them.
    BaseEntity* Building(float x, float y, const char* key = "Destroyed01") {
        BaseEntity* b = Make(EntityKind::StaticObject, x, y, CG::Building);
        graphics()->AttachTextureByKey(&Draw(b), key, 1, 1, 1, 1, 1, 1);
        return b;
    }
    // Finds the picture's name by searching the catalogue for the texture the entity draws; "?"
    // means that it draws none, or one the catalogue does not hold.
    std::string Look(BaseEntity* e) {
        for (const auto& [key, texture] : graphics()->textureCatalogue)
            if (texture && texture == Draw(e).texture) return key;
        return "?";
    }
    CameraSystem* system = nullptr;
    CameraComponent* camera = nullptr;
};

TEST_F(Camera, WorldShiftMovesEveryTransformByAScreenInTheSameStepWithoutAJump) {
    struct Case {
        MKVec2 translation, targetCentre, shift;
    };
    // A tile away from the origin (less one unit) and heading further out.
    const float w = GameRules::kTileWidth, h = GameRules::kTileHeight;
    // In the first case the pan carries x from w - 1 past w, so the camera drops back by w and
    // every transform gains w: position plus translation, which is the place on screen, changes by
    // the pan alone.
    const Case cases[] = {
        {{w - 1.0f, 0.0f}, {1.3f * w, 0.0f}, {w, 0.0f}},
        {{-(w - 1.0f), 0.0f}, {-1.3f * w, 0.0f}, {-w, 0.0f}},
        {{0.0f, h - 1.0f}, {0.0f, 1.4f * h}, {0.0f, h}},
        {{0.0f, -(h - 1.0f)}, {0.0f, -1.4f * h}, {0.0f, -h}},
        {{w - 20.0f, h - 80.0f}, {w - 20.0f, h - 80.0f}, {0.0f, 0.0f}},  // inside: no shift
    };
    BaseEntity* head = Make(EntityKind::VormHead, -1800.0f, 300.0f);
    BaseEntity* tile = Make(EntityKind::Background, 0.0f, 0.0f);
    BaseEntity* hidden = Make(EntityKind::Projectile, 500.0f, -200.0f);
    entities.SetEntityActive(hidden, false);  // inactive entities move too
    BaseEntity* moved[] = {head, tile, hidden};

    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "translation (" << c.translation.x << ", " << c.translation.y << ")");
        camera->translation = c.translation;
        camera->targetCentre = c.targetCentre;
        // Read afresh for each case, since the shifts of earlier cases stay in the positions.
        MKVec2 before[3];
        for (int i = 0; i < 3; ++i) before[i] = Tf(moved[i]).position;
        // The pan expected of this step, worked out before Update changes the translation: the
        // camera covers followRate * kDt of the distance left to its target centre.
        const MKVec2 panned{c.translation.x + (c.targetCentre.x - c.translation.x) * camera->followRate.x * kDt,
                            c.translation.y + (c.targetCentre.y - c.translation.y) * camera->followRate.y * kDt};
        system->Update(kDt);
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(Tf(moved[i]).position.x - before[i].x, c.shift.x);
            EXPECT_FLOAT_EQ(Tf(moved[i]).position.y - before[i].y, c.shift.y);
            // Where it shows on screen is only moved by the pan.
            EXPECT_NEAR(Tf(moved[i]).position.x + camera->translation.x, before[i].x + panned.x, 1e-2f);
            EXPECT_NEAR(Tf(moved[i]).position.y + camera->translation.y, before[i].y + panned.y, 1e-2f);
        }
        // After the shift the camera is again within one tile of the origin on both axes, so the
        // coordinates stay bounded however far a battle drifts.
        EXPECT_LE(std::fabs(camera->translation.x), w);
        EXPECT_LE(std::fabs(camera->translation.y), h);
    }
}

TEST_F(Camera, WrappedBuildingsStandAgainWithAFreshLookAndTilesJustWrap) {
    struct Case {
        MKVec2 from, to;
    };
    // The city spans 9600 x 5400 units about the origin. One unit past an edge comes back one unit
    // inside the opposite one: -4801 + 9600 = 4799, and -2701 + 5400 = 2699. The fifth case wraps
    // on both axes in a single step.
    const Case cases[] = {
        {{-4801.0f, 10.0f}, {4799.0f, 10.0f}},      {{4801.0f, 10.0f}, {-4799.0f, 10.0f}},
        {{10.0f, -2701.0f}, {10.0f, 2699.0f}},      {{10.0f, 2701.0f}, {10.0f, -2699.0f}},
        {{-4801.0f, 2701.0f}, {4799.0f, -2699.0f}}, {{-4799.0f, 2699.0f}, {-4799.0f, 2699.0f}},  // inside: untouched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from (" << c.from.x << ", " << c.from.y << ")");
        // A knocked-down building: rubble, no collision.
        BaseEntity* building = Building(c.from.x, c.from.y);
        // Both flags start false so that the checks below can tell them apart: the wrap has to
        // restore `enabled`, and culling has to restore `active`.
        Col(building).enabled = false;
        Col(building).active = false;
        BaseEntity* tile = Make(EntityKind::Background, c.from.x, c.from.y);
        graphics()->AttachTextureByKey(&Draw(tile), "Background01", 1, 1, 1, 1, 1, 1);
        camera->zoom = 0.25f;  // the whole city in view, so culling leaves it on

        system->Update(kDt);
        EXPECT_FLOAT_EQ(Tf(building).position.x, c.to.x);
        EXPECT_FLOAT_EQ(Tf(building).position.y, c.to.y);
        EXPECT_FLOAT_EQ(Tf(tile).position.x, c.to.x);
        EXPECT_FLOAT_EQ(Tf(tile).position.y, c.to.y);
        EXPECT_EQ(Look(tile), "Background01");
        const bool wrapped = c.from.x != c.to.x || c.from.y != c.to.y;
        // Only a wrap makes a fallen building solid again. The last case, which stays inside, ends
        // as rubble that is in view: active, but still not enabled.
        EXPECT_EQ(Col(building).enabled, wrapped);
        EXPECT_EQ(Col(building).active, true);  // in view: culling keeps it on
        if (wrapped)
            EXPECT_NE(Look(building).find("Building0"), std::string::npos) << Look(building);
        else
            EXPECT_EQ(Look(building), "Destroyed01");
        entities.DeleteEntity(building);
        entities.DeleteEntity(tile);
    }
}

TEST_F(Camera, RerolledLooksFollowTheirShares) {
    BaseEntity* building = Building(0.0f, 0.0f);
    std::map<std::string, int> looks;
    // With 4000 draws the standard deviation of a share is at most about 0.008, so the tolerance
    // of 0.03 is nearly four of them.
    const int draws = 4000;
    for (int i = 0; i < draws; ++i) {
        system->RerollBuilding(Tf(building));
        ++looks[Look(building)];
    }
    // Checked before the loop below, because looks[key] would add a missing key with a count of
    // zero. Four entries also rule out any look besides the four listed.
    EXPECT_EQ(looks.size(), 4u);
    const std::pair<const char*, double> shares[] = {
        {"Building01", 0.40}, {"Building02", 0.35}, {"Building03", 0.20}, {"Building04", 0.05}};
    for (const auto& [key, share] : shares) EXPECT_NEAR(looks[key] / double(draws), share, 0.03) << key;
}

TEST_F(Camera, CullsWhatIsMoreThanAViewWidthBeyondTheView) {
    // View centre (100, 50), the window's size w x h: culled beyond 100 +- w and
    // 50 +- h, measured from the near edge of the sprite.
    camera->translation = camera->targetCentre = MKVec2{-100.0f, -50.0f};
    struct Case {
        MKVec2 position;
        bool visible;
    };
    const float w = GameRules::kWindowWidth, h = GameRules::kWindowHeight;
    // Position is the sprite's centre, so half its size is added to each limit: on the right the
    // sprite is culled once its centre passes 100 + w + 20. The cases stand one unit to either
    // side of such limits.
    const float half = 20.0f;  // 40 x 40 sprites
    const Case cases[] = {
        {{100.0f, 50.0f}, true},
        {{100.0f + w + half - 1.0f, 50.0f}, true},
        {{100.0f + w + half + 1.0f, 50.0f}, false},
        {{100.0f - w - half + 1.0f, 50.0f}, true},
        {{100.0f - w - half - 1.0f, 50.0f}, false},
        {{100.0f, 50.0f + h + half + 1.0f}, false},
        {{100.0f, 50.0f - h - half - 1.0f}, false},
        {{100.0f, 50.0f - h - half + 1.0f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at (" << c.position.x << ", " << c.position.y << ")");
        BaseEntity* thing = Make(EntityKind::Projectile, c.position.x, c.position.y, CG::Projectile);
        Tf(thing).scale = MKVec2{40.0f, 40.0f};
        // A step of no length, with the camera already at its target: nothing pans, and the
        // position alone decides what is culled.
        system->Update(0.0f);
        EXPECT_EQ(Draw(thing).active, c.visible);
        EXPECT_EQ(Col(thing).active, c.visible);
        // Back in view, it draws and collides again.
        Tf(thing).position = MKVec2{100.0f, 50.0f};
        system->Update(0.0f);
        EXPECT_TRUE(Draw(thing).active);
        EXPECT_TRUE(Col(thing).active);
        entities.DeleteEntity(thing);
    }

    // An inactive entity is left as it is.
    BaseEntity* off = Make(EntityKind::Projectile, 9000.0f, 0.0f, CG::Projectile);
    entities.SetEntityActive(off, false);
    // Now at the view centre, where culling would switch the drawing on if it treated inactive
    // entities like the others.
    Tf(off).position = MKVec2{100.0f, 50.0f};
    system->Update(0.0f);
    EXPECT_FALSE(Draw(off).active);
}

TEST_F(Camera, AutoZoomStepsByHowCloseAHeadIsToAnEdge) {
    struct Case {
        const char* what;
        MKVec2 head;  // the other head sits at the view centre
        float zoom;
        float velocity;  // after one step, damped by 0.9
    };
    const float w = GameRules::kWindowWidth, h = GameRules::kWindowHeight;
    // A side edge gives -0.03 or, further in, -0.015; top and bottom give -0.039 or -0.0195. The
    // two axes add up, so beyond the corner it is -0.03 - 0.039 = -0.069. Below zoom 0.5 nothing
    // zooms out further: there 0.49w / 0.45 in the world shows at 0.49w on screen, close to the
    // edge, and the velocity still stays 0. Centred heads add 0.02 until zoom 1 is reached.
    const Case cases[] = {
        {"side edge within 2.5%", {w / 2 - 0.01f * w, 0.0f}, 1.0f, -0.03f * 0.9f},
        {"side edge within 5%", {-(w / 2 - 0.04f * w), 0.0f}, 1.0f, -0.015f * 0.9f},
        {"top within 7.5%", {0.0f, h / 2 - 0.05f * h}, 1.0f, -0.039f * 0.9f},
        {"bottom within 15%", {0.0f, -(h / 2 - 0.1f * h)}, 1.0f, -0.0195f * 0.9f},
        {"beyond the corner", {w, h}, 1.0f, -0.069f * 0.9f},
        {"zoomed out below 0.5", {0.49f * w / 0.45f, 0.0f}, 0.45f, 0.0f},
        {"centred, zoomed out", {10.0f, 10.0f}, 0.8f, 0.02f * 0.9f},
        {"centred at zoom 1", {10.0f, 10.0f}, 1.0f, 0.0f},
    };
    BaseEntity* a = Make(EntityKind::VormHead, 0.0f, 0.0f);
    BaseEntity* b = Make(EntityKind::VormHead, 0.0f, 0.0f);
    camera->targets = {&Tf(a), &Tf(b)};
    camera->autoZoom = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tf(a).position = c.head;
        Tf(b).position = MKVec2{0.0f, 0.0f};
        // Camera, zoom and velocity are all put back for each case, because the step before may
        // have changed them; the velocity read afterwards is then the work of one step.
        camera->translation = MKVec2{0.0f, 0.0f};
        camera->zoom = c.zoom;
        camera->zoomVelocity = 0.0f;
        system->Update(kDt);
        EXPECT_NEAR(camera->zoomVelocity, c.velocity, 1e-6f);
    }
}

TEST_F(Camera, ZoomingInSettlesNearPointOneEightAndTheVKeyStopsFollowing) {
    BaseEntity* a = Make(EntityKind::VormHead, -100.0f, 0.0f);
    BaseEntity* b = Make(EntityKind::VormHead, 100.0f, 40.0f);
    camera->targets = {&Tf(a), &Tf(b)};
    camera->autoZoom = true;
    for (int i = 0; i < 120; ++i) {
        camera->zoom = 0.6f;  // held zoomed out: every step adds 0.02
        system->Update(kDt);
    }
    // Each step turns the velocity v into (v + 0.02) * 0.9, which comes to rest where v = 0.18.
    // After 120 steps the remaining difference is far below the tolerance.
    EXPECT_NEAR(camera->zoomVelocity, 0.18f, 1e-3f);
    EXPECT_NEAR(camera->targetCentre.x, 0.0f, 1e-4f);
    // The target centre is the negated midpoint of the two heads: (-100, 0) and (100, 40) have
    // their middle at (0, 20), which gives (0, -20).
    EXPECT_NEAR(camera->targetCentre.y, -20.0f, 1e-4f);

    // Pressing and releasing V stops the zoom and the following.
    PlatSetKey(86, true);
    MKInputUpdate();
    system->Update(kDt);
    // The release gets an input update and a step of its own, so that the system meets the key
    // down and the key up in separate steps.
    PlatSetKey(86, false);
    MKInputUpdate();
    system->Update(kDt);
    // No key changed since the last input update, so the 300 steps below run without a fresh press
    // or release.
    MKInputUpdate();
    EXPECT_FALSE(camera->autoZoom);
    // If the camera still followed, the midpoint would now be (400, 250) and the target centre
    // (-400, -250). It stays at -20 instead, and five seconds of steps bring the translation
    // there.
    Tf(b).position = MKVec2{900.0f, 500.0f};
    for (int i = 0; i < 300; ++i) system->Update(kDt);
    EXPECT_NEAR(camera->targetCentre.y, -20.0f, 1e-4f);
    EXPECT_NEAR(camera->translation.y, -20.0f, 0.5f);
    EXPECT_EQ(camera->zoomVelocity, 0.0f);
}

TEST_F(Camera, HitsSetTheShakeWhichDecaysToRest) {
    struct Case {
        int first, second;
        float intensity;  // starting from 7
    };
    // A hit replaces the intensity instead of raising it: a projectile on a body brings 7 down to
    // 0.4. A head on the other player's head or body gives 13, but on its own side's body only 3.
    // Pairs that still read 7 left the shake alone.
    const Case cases[] = {
        {CG::Projectile, CG::P1Body, 0.4f}, {CG::Projectile, CG::P2Body, 0.4f}, {CG::Projectile, CG::Building, 7.0f},
        {CG::Projectile, CG::P1Head, 7.0f}, {CG::P1Head, CG::P2Head, 13.0f},    {CG::P1Head, CG::P2Body, 13.0f},
        {CG::P2Head, CG::P1Body, 13.0f},    {CG::P2Head, CG::P2Body, 3.0f},     {CG::P1Head, CG::Building, 3.0f},
        {CG::P2Head, CG::PowerUp, 3.0f},    {CG::Mouse, CG::UIButton, 7.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "groups " << c.first << ", " << c.second);
        // No kind of hit sets 7, so finding it afterwards means that the pair was ignored.
        system->shake->intensity = 7.0f;
        Collide(Make(EntityKind::Projectile, 0, 0, c.first), Make(EntityKind::Projectile, 0, 0, c.second));
        EXPECT_FLOAT_EQ(system->shake->intensity, c.intensity);
    }
    // Outside the battle nothing shakes.
    currentState = Pause;
    system->shake->intensity = 0.0f;
    // In the battle this same pair gives 13, so the zero comes from the state alone.
    Collide(Make(EntityKind::Projectile, 0, 0, CG::P1Head), Make(EntityKind::Projectile, 0, 0, CG::P2Head));
    EXPECT_EQ(system->shake->intensity, 0.0f);

    // Every 0.05 s the shake loses a tenth and points a new way; below 0.2 it stops.
    system->shake->intensity = 13.0f;
    system->shake->timer = 0.0f;
    system->Update(0.04f);
    EXPECT_FLOAT_EQ(system->shake->intensity, 13.0f);
    // The timer now stands at 0.04 + 0.02 = 0.06 s, past the 0.05 s mark, so one decay is due: 13
    // x 0.9 = 11.7.
    system->Update(0.02f);
    EXPECT_FLOAT_EQ(system->shake->intensity, 11.7f);
    // The offset's direction may be any, but its length equals the intensity, so only the length
    // is compared.
    EXPECT_NEAR(std::hypot(camera->shakeOffset.x, camera->shakeOffset.y), 11.7f, 1e-3f);
    // Starts at 1 for the decay already seen above; each step of 0.06 s in the loop then brings
    // exactly one more. The limit of 100 ends the loop should the shake never come to rest.
    int updates = 1;
    while (system->shake->intensity > 0.0f && updates < 100) {
        system->Update(0.06f);
        ++updates;
    }
    EXPECT_EQ(updates, 40);  // 13 x 0.9^40 < 0.2 <= 13 x 0.9^39
    EXPECT_EQ(camera->shakeOffset.x, 0.0f);
    EXPECT_EQ(camera->shakeOffset.y, 0.0f);
}

}  // namespace
