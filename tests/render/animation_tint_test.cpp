// Sprite-sheet frames on the fixed step, and the red flashes of struck Vorms.
#include <gtest/gtest.h>

#include "ecs/ecsystem.h"
#include "render_world.h"
#include "systems/animationsystem.h"
#include "systems/collisiongroups.h"
#include "systems/tintsystem.h"

namespace {

// The start frame is passed twice, so a new clip already stands on its own first frame.
AnimationClip Clip(int columns, int rows, int start, int count, float frameDuration) {
    return AnimationClip{"Sheet", columns, rows, start, count, start, 0.0f, frameDuration};
}

// A sprite (with a draw component) playing one clip.
AnimationComponent* Sprite(World& world, const AnimationClip& clip) {
    BaseEntity* sprite = world.New(EntityKind::CanvasBasicSprite, "Sprite");
    auto* animation = sprite->GetComponent<AnimationComponent>();
    animation->clips.push_back(clip);
    return animation;
}

// Reads the component's own clip. Sprite copied the one it was given, so a test's original does
// not change as the system steps.
const AnimationClip& ClipOf(const AnimationComponent* animation) { return animation->clips[0]; }
const MKVec2& OffsetOf(const AnimationComponent* animation) {
    return animation->owner->GetComponent<DrawComponent>()->textureOffset;
}

// The column is frame % columns and the row frame / columns, each divided by the sheet's size:
// frame 5 of a 4 x 2 sheet is column 1, row 1, so (0.25, 0.5). Frame 27 of 4 x 7 is column 3, row
// 6, the last cell.
TEST(Animation, FrameOffsetSelectsTheSheetCell) {
    const struct {
        int columns, rows, frame;
        float x, y;
    } cases[] = {
        {4, 2, 0, 0.0f, 0.0f}, {4, 2, 5, 0.25f, 0.5f},         {4, 2, 7, 0.75f, 0.5f},
        {5, 1, 3, 0.6f, 0.0f}, {4, 7, 27, 0.75f, 6.0f / 7.0f},
    };
    World world;
    for (const auto& c : cases) {
        AnimationComponent* animation = Sprite(world, Clip(c.columns, c.rows, 0, c.columns * c.rows, 1.0f));
        animation->clips[0].currentFrame = c.frame;
        AnimationSystem::ApplyFrame(animation);
        EXPECT_FLOAT_EQ(OffsetOf(animation).x, c.x) << c.columns << "x" << c.rows << " frame " << c.frame;
        EXPECT_FLOAT_EQ(OffsetOf(animation).y, c.y) << c.columns << "x" << c.rows << " frame " << c.frame;
    }
}

TEST(Animation, FramesAdvanceOnTheFixedStepAndLoopWithinTheClip) {
    const struct {
        const char* what;
        AnimationClip clip;
        int firstFrame;  // frame set by the sprite's creator before the first step
        std::vector<int> framesAfterEachStep;
    } cases[] = {
        // 0.1 s frames on 1/45 s steps: the timer reaches 0.111 at the fifth step.
        {"0.1 s frames", Clip(4, 2, 0, 8, 0.1f), 0, {0, 0, 0, 0, 1, 1, 1, 1, 1, 2}},
        {"0 s frames", Clip(4, 2, 0, 8, 0.0f), 0, {1, 2, 3, 4}},
        {"clip 2..4", Clip(5, 1, 2, 3, 0.0f), 2, {3, 4, 2, 3, 4, 2}},
        // Below the clip it counts up into it; only the upper end wraps.
        {"below the clip", Clip(8, 1, 4, 2, 0.0f), 1, {2, 3, 4, 5, 4}},
    };
    for (const auto& c : cases) {
        World world;
        // Added before the sprite exists: set-up puts clips back on their first frame, which would
        // undo a firstFrame outside the clip, such as 1 in a clip of 4..5.
        auto* system = world.Add(new AnimationSystem, "Animation");
        AnimationComponent* animation = Sprite(world, c.clip);
        animation->clips[0].currentFrame = c.firstFrame;
        std::vector<int> frames;
        for (std::size_t i = 0; i < c.framesAfterEachStep.size(); ++i) {
            // The frame is read after the step, so the first entry of each list is the state after
            // one step, not the starting frame.
            system->Update(kFixedStep);
            frames.push_back(ClipOf(animation).currentFrame);
        }
        EXPECT_EQ(frames, c.framesAfterEachStep) << c.what;
        // The draw component always shows the frame reached.
        EXPECT_FLOAT_EQ(OffsetOf(animation).x,
                        static_cast<float>(frames.back() % c.clip.columns) / static_cast<float>(c.clip.columns))
            << c.what;
    }
}

TEST(Animation, StoppedClipStillShowsItsCurrentFrame) {
    World world;
    auto* system = world.Add(new AnimationSystem, "Animation");
    AnimationComponent* animation = Sprite(world, Clip(4, 2, 0, 8, 0.0f));
    // With 0 s frames a playing clip would move on at every step, so a frame still at 6 shows that
    // the stop holds. The offset has not been set by the test: it becomes column 2 of 4, row 1 of
    // 2 because the system applies the frame even to a stopped clip.
    animation->playing = false;
    animation->clips[0].currentFrame = 6;
    for (int i = 0; i < 3; ++i) system->Update(kFixedStep);
    EXPECT_EQ(ClipOf(animation).currentFrame, 6);
    EXPECT_FLOAT_EQ(OffsetOf(animation).x, 0.5f);
    EXPECT_FLOAT_EQ(OffsetOf(animation).y, 0.5f);
}

TEST(Animation, InactiveSpritesWaitButAreRestartedAtSetUp) {
    World world;
    AnimationComponent* hidden = Sprite(world, Clip(4, 1, 1, 3, 0.0f));
    hidden->clips[0].currentFrame = 3;
    // Hidden before the system is added, so that set-up meets an inactive sprite standing on the
    // clip's last frame.
    world.entities.SetEntityActive(hidden->owner, false);
    auto* system = world.Add(new AnimationSystem, "Animation");
    // Set-up puts every clip, shown or not, back on its first frame.
    EXPECT_EQ(ClipOf(hidden).currentFrame, 1);
    EXPECT_FLOAT_EQ(OffsetOf(hidden).x, 0.25f);
    // An active sprite with 0 s frames would go to frame 2 here.
    system->Update(kFixedStep);
    EXPECT_EQ(ClipOf(hidden).currentFrame, 1);
}

TEST(Animation, OnlyTheAnimationSystemRunsOnRealTime) {
    AnimationSystem animations;
    TintSystem tint;
    EXPECT_TRUE(RunsOnRealTime(&animations));
    EXPECT_FALSE(RunsOnRealTime(&tint));
}

// Two Vorms of a head and two body pieces each, with their collision groups.
struct TwoVorms {
    explicit TwoVorms(World& world) {
        for (int p = 0; p < 2; ++p) {
            head[p] = world.New(EntityKind::VormHead, "Head");
            // Each player has two groups, the even one for the head and the odd one for the body:
            // 0 and 1 for the first Vorm, 2 and 3 for the second.
            head[p]->GetComponent<CollisionComponent>()->groups.push_back(2u * p);
            auto* vorm = head[p]->GetComponent<VormHeadComponent>();
            vorm->player = static_cast<std::uint16_t>(p);
            for (int i = 0; i < 2; ++i) {
                BaseEntity* segment = world.New(EntityKind::VormBody, "Body");
                segment->GetComponent<CollisionComponent>()->groups.push_back(2u * p + 1);
                // The link is kept both ways: a piece knows its head, and the head lists its
                // pieces in order. A hit on a piece can so be traced to the whole Vorm.
                segment->GetComponent<FollowComponent>()->head = head[p];
                vorm->body.push_back(segment);
            }
        }
    }
    // The attacker's head comes first in the event, then the other Vorm's last body piece. The
    // attacker must be 0 or 1, as 1 - attacker picks the struck one. Hitting a tail piece rather
    // than the head shows that the flash spreads over the whole Vorm.
    Events::EV_PLAYER_COLLISION Ram(int attacker) const {
        BaseEntity* struck = head[1 - attacker]->GetComponent<VormHeadComponent>()->body[1];
        return {head[attacker]->GetComponent<CollisionComponent>(), struck->GetComponent<CollisionComponent>()};
    }
    Events::EV_PLAYER_COLLISION HeadOn() const {
        return {head[0]->GetComponent<CollisionComponent>(), head[1]->GetComponent<CollisionComponent>()};
    }
    // Colours of the Vorm's head and body pieces.
    std::vector<Color4> Colours(int p) const {
        // The head is at index 0 and the body pieces follow at 1 and 2; the tests below index the
        // list by this order.
        std::vector<Color4> colours{head[p]->GetComponent<DrawComponent>()->color};
        for (BaseEntity* piece : head[p]->GetComponent<VormHeadComponent>()->body)
            colours.push_back(piece->GetComponent<DrawComponent>()->color);
        return colours;
    }
    BaseEntity* head[2];
};

::testing::AssertionResult AllColoured(const std::vector<Color4>& colours, Color4 want) {
    // Each channel may be off by 1e-4. The failure message gives the first colour that differs,
    // and an empty list passes.
    for (const Color4& c : colours)
        if (std::abs(c.r - want.r) > 1e-4f || std::abs(c.g - want.g) > 1e-4f || std::abs(c.b - want.b) > 1e-4f ||
            std::abs(c.a - want.a) > 1e-4f)
            return ::testing::AssertionFailure() << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
    return ::testing::AssertionSuccess();
}

const Color4 kRed{1, 0, 0, 1}, kWhite{1, 1, 1, 1};

TEST(Tint, StruckVormsFlashRedAndFadeToWhiteInHalfASecond) {
    const struct {
        const char* what;
        bool headOn;
        bool flashed[2];
    } cases[] = {
        {"player 1 rams", false, {false, true}},
        {"head-on", true, {true, true}},
    };
    for (const auto& c : cases) {
        World world;
        auto* tint = world.Add(new TintSystem, "Tint");
        TwoVorms vorms(world);
        // A blinking attacker keeps its own colour.
        for (int p = 0; p < 2; ++p) vorms.head[p]->GetComponent<DrawComponent>()->color.a = 0.5f;
        world.events.Emit(c.headOn ? vorms.HeadOn() : vorms.Ram(0));

        // The first update after the hit paints full red: a flash is painted from the time counted
        // before this step, still 0 here.
        tint->Update(kFixedStep);
        for (int p = 0; p < 2; ++p) {
            if (c.flashed[p]) {
                EXPECT_TRUE(AllColoured(vorms.Colours(p), kRed)) << c.what << " player " << p + 1;
            }
        }
        // In the ram case the attacker's head must keep its alpha of 0.5, whereas a struck head is
        // painted with alpha 1, as kRed requires.
        if (!c.flashed[0]) {
            EXPECT_TRUE(AllColoured({vorms.Colours(0)[0]}, Color4{1, 1, 1, 0.5f})) << c.what;
        }

        // Halfway the green and blue are halfway up.
        for (int step = 1; step < 12; ++step) tint->Update(kFixedStep);
        // The second Vorm is struck in both cases, so its last body piece can stand for either.
        const Color4 mid = vorms.Colours(1)[2];
        // Twelve updates have run, but the first painted time 0, so 11 steps count: 11 / 45 s over
        // 0.5 s is about 0.489.
        EXPECT_NEAR(mid.g, 11 * kFixedStep / 0.5f, 1e-4f) << c.what;
        EXPECT_EQ(mid.g, mid.b) << c.what;

        // Brings the updates to 24, which paints 23 / 45 = 0.511 s, just past the end. One update
        // fewer would paint 0.489 s, not yet white.
        for (int step = 12; step < 24; ++step) tint->Update(kFixedStep);
        for (int p = 0; p < 2; ++p) {
            if (c.flashed[p]) {
                EXPECT_TRUE(AllColoured(vorms.Colours(p), kWhite)) << c.what << " player " << p + 1;
            }
        }
        // A duration of 0 marks that no flash is running.
        EXPECT_EQ(vorms.head[1]->GetComponent<TintComponent>()->flashDuration, 0.0f) << c.what;
    }
}

TEST(Tint, RamDuringAFlashDoesNotRestartIt) {
    World world;
    auto* tint = world.Add(new TintSystem, "Tint");
    TwoVorms vorms(world);
    // Player 2 rams here, so the first Vorm is the one that flashes.
    world.events.Emit(vorms.Ram(1));
    const float step = 0.1f;
    for (int i = 0; i < 3; ++i) tint->Update(step);  // 0.3 s into the flash
    world.events.Emit(vorms.Ram(1));
    // Paints 0.3 / 0.5 = 0.6 of green. Had the second ram restarted the flash, green would be 0
    // again.
    tint->Update(step);
    EXPECT_NEAR(vorms.Colours(0)[0].g, 0.6f, 1e-5f);  // continues from 0.3 s
    tint->Update(step);
    tint->Update(step);  // 0.5 s since the first ram: over
    EXPECT_TRUE(AllColoured(vorms.Colours(0), kWhite));
    // The timer is back at 0 as well, so a later flash starts from full red.
    EXPECT_EQ(vorms.head[0]->GetComponent<TintComponent>()->flashTimer, 0.0f);
}

}  // namespace
