// The graphics system's normal drawing against its reference drawing (every
// sprite blended, every glow as its copies, nothing skipped) on the same
// sprites: what is skipped or drawn another way must leave the picture as the
// reference draws it, within the tolerance stated for glow sums.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mk.h"
#include "render_world.h"
#include "systems/graphicssystem.h"
#include "testwindow.h"

namespace {

// Tolerance of a glow drawn from its cached sum against its copies: no
// channel of any pixel off by more than this, and few pixels off by more
// than kGlowNoise.
constexpr int kGlowLargest = 48;
constexpr int kGlowNoise = 8;
constexpr double kGlowNoisyShare = 0.002;

struct Difference {
    int largest = 0;
    long beyond = 0;  // pixels off by more than kGlowNoise
    long lit = 0;     // pixels not black in the reference
};

// A round sprite picture: a striped disc with a dark rim and a soft edge on a
// transparent ground, like a Vorm piece.
std::vector<unsigned char> Disc(int size) {
    std::vector<unsigned char> p(static_cast<std::size_t>(size) * size * 4, 0);
    const float c = size * 0.5f, r = size * 0.42f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
            unsigned char* px = &p[(static_cast<std::size_t>(y) * size + x) * 4];
            const float edge = std::min(1.0f, std::max(0.0f, r - d));
            const bool rim = d > r - 3.0f;
            const bool stripe = ((x + y) / 5) % 2 == 0;
            px[0] = rim ? 20 : (stripe ? 80 : 200);
            px[1] = rim ? 30 : (stripe ? 160 : 230);
            px[2] = rim ? 60 : 255;
            px[3] = static_cast<unsigned char>(edge * 255.0f + 0.5f);
        }
    return p;
}

std::vector<unsigned char> Solid(int w, int h, unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
    std::vector<unsigned char> p(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < p.size(); i += 4) p[i] = r, p[i + 1] = g, p[i + 2] = b, p[i + 3] = a;
    return p;
}

// One world of sprites, drawn both ways.
class Drawing : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Fresh();
    }
    void TearDown() override {
        graphics.reset();
        world.reset();
        for (MKGfxTexture* t : textures) MKGfxTextureUnload(t);
    }
    // An empty world and a new graphics system.
    void Fresh() {
        graphics.reset();
        world = std::make_unique<World>();
        graphics = std::make_unique<GraphicsSystem>();
        graphics->componentManager = &world->components();
        graphics->entityManager = &world->entities;
        graphics->glowCache.buildBudgetMs = 1e9;  // every glow from its sum
        graphics->glowCache.buildInBackground = false;
    }
    MKGfxTexture* Texture(const std::vector<unsigned char>& pixels, int w, int h) {
        textures.push_back(MKGfxTextureLoadFromMemory(pixels.data(), w, h));
        return textures.back();
    }
    // A sprite `size` world units across its larger side, at (x, y), turned.
    DrawComponent* Sprite(MKGfxTexture* texture, float x, float y, float size, float rotation, int layer,
                          Color4 colour = {1, 1, 1, 1}, EntityKind kind = EntityKind::Background) {
        BaseEntity* entity = world->New(kind, "Sprite");
        auto* t = entity->GetComponent<TransformComponent>();
        t->position = MKVec2{x, y};
        t->rotation = rotation;
        const float larger = static_cast<float>(std::max(texture->width, texture->height));
        t->scale = MKVec2{size / larger, size / larger};
        auto* draw = entity->GetComponent<DrawComponent>();
        graphics->AttachTexture(draw, texture, static_cast<float>(texture->width), static_cast<float>(texture->height),
                                colour.r, colour.g, colour.b, colour.a, 1, 1);
        draw->layer = layer;
        return draw;
    }
    void Glow(DrawComponent* draw, float intensity) {
        auto* bloom = draw->owner->GetComponent<BloomComponent>();
        ASSERT_NE(bloom, nullptr);
        bloom->intensity = intensity;
    }
    // Draws the frame the reference way and the normal way.
    Difference Compare() {
        std::vector<unsigned char> pictures[2];
        for (int way = 0; way < 2; ++way) {
            graphics->referenceDrawing = way == 0;
            MKSysFrameStart();
            graphics->Render();
            pictures[way] = ReadWindow();
        }
        Difference d;
        for (std::size_t i = 0; i < pictures[0].size(); i += 4) {
            int worst = 0;
            for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(pictures[0][i + c] - pictures[1][i + c]));
            d.largest = std::max(d.largest, worst);
            if (worst > kGlowNoise) ++d.beyond;
            if (pictures[0][i] || pictures[0][i + 1] || pictures[0][i + 2]) ++d.lit;
        }
        return d;
    }

    std::unique_ptr<World> world;
    std::unique_ptr<GraphicsSystem> graphics;
    std::vector<MKGfxTexture*> textures;
};

TEST_F(Drawing, GlowSumsStayWithinToleranceOfTheirCopies) {
    MKGfxTexture* disc = Texture(Disc(112), 112, 112);
    MKGfxTexture* ground = Texture(Solid(8, 8, 90, 70, 50, 255), 8, 8);
    const float halfAngleStep = 3.14159265f / 64.0f;      // halfway between two stored rotations
    const float halfScaleStep = std::exp2(1.0f / 16.0f);  // halfway between two stored scales
    const struct {
        const char* what;
        float size, rotation, intensity;
        Color4 colour;
        float x = 10.25f, y = 5.5f;
    } cases[] = {
        {"upright, as drawn, on whole pixels", 112.0f, 0.0f, 0.9f, {1, 1, 1, 1}, 10.0f, 5.0f},
        {"upright, as drawn", 112.0f, 0.0f, 0.9f, {1, 1, 1, 1}},
        {"between rotation steps", 112.0f, halfAngleStep, 0.9f, {1, 1, 1, 1}},
        {"turned, between scale steps", 112.0f * halfScaleStep, 2.2f, 0.9f, {1, 1, 1, 1}},
        {"enlarged 1.5 times, turned", 168.0f, 0.9f, 0.9f, {1, 1, 1, 1}},
        {"shrunk to a half, turned", 56.0f * halfScaleStep, 4.0f + halfAngleStep, 0.9f, {1, 1, 1, 1}},
        {"shrunk to a fifth", 22.0f, 1.0f, 0.3f, {1, 1, 1, 1}},
        {"red flash, strong", 140.0f, 3.0f, 1.5f, {1, 0.2f, 0.2f, 1}},
        {"star colours, brighter than white", 112.0f, 0.5f, 0.9f, {1.5f, 0, 1.5f, 1}},
        {"half transparent", 100.0f, -0.4f, 0.9f, {1, 1, 1, 0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        Sprite(ground, 0, 0, 2000, 0, 8);
        // Two overlapping glowing pieces, the second drawn over the first's glow.
        const EntityKind glowing = EntityKind::PowerUpHolder;
        Glow(Sprite(disc, c.x, c.y, c.size, c.rotation, 5, c.colour, glowing), c.intensity);
        Glow(Sprite(disc, c.x + c.size * 0.4f, c.y - c.size * 0.2f, c.size, c.rotation + 0.3f, 5, c.colour, glowing),
             c.intensity);
        const Difference d = Compare();
        EXPECT_EQ(graphics->lastFrame.glowSums, 2);
        EXPECT_EQ(graphics->lastFrame.glowCopies, 0);
        EXPECT_LE(d.largest, kGlowLargest);
        EXPECT_LE(static_cast<double>(d.beyond), kGlowNoisyShare * TestWindowWidth() * TestWindowHeight());
    }
}

}  // namespace

namespace {

TEST_F(Drawing, SkippingAndCheaperWaysLeaveThePictureAsTheReferenceDrawsIt) {
    const std::vector<unsigned char> disc = Disc(64);
    // Transparent margins round a small opaque block: 40 x 30 with the block
    // at columns 10..19, rows 5..14.
    std::vector<unsigned char> framed(40u * 30u * 4u, 0);
    for (int y = 5; y < 15; ++y)
        for (int x = 10; x < 20; ++x) {
            unsigned char* p = &framed[(static_cast<std::size_t>(y) * 40 + x) * 4];
            p[0] = static_cast<unsigned char>(x * 12), p[1] = static_cast<unsigned char>(y * 15), p[2] = 200,
            p[3] = 255;
        }
    // Two kinds of picture in one drawing state but for the texture.
    MKGfxTexture* kindA = Texture(disc, 64, 64);
    MKGfxTexture* kindB = Texture(Solid(5, 7, 200, 10, 10, 200), 5, 7);
    const struct {
        const char* what;
        std::function<void()> stage;
        int GraphicsSystem::FrameCounts::*count;  // the counter that must show it
        int expected;
        bool shows = true;  // the window is not left black
    } cases[] = {
        {"a sprite wholly outside the window", [&] { Sprite(Texture(disc, 64, 64), 1100.0f, 0.0f, 100.0f, 0.3f, 5); },
         &GraphicsSystem::FrameCounts::outside, 1, false},
        {"a glowing sprite outside, its glow reaching in",
         [&] {
             // Its left edge 2 px past the window's right edge, the copies 4 px out.
             DrawComponent* d = Sprite(Texture(Solid(4, 4, 255, 255, 255, 255), 4, 4), 1010.0f, 0.0f, 96.0f, 0.0f, 5,
                                       {1, 1, 1, 1}, EntityKind::PowerUpHolder);
             Glow(d, 3.0f);
         },
         &GraphicsSystem::FrameCounts::outside, 0},
        {"sprites behind an opaque picture covering the window",
         [&] {
             Sprite(Texture(disc, 64, 64), 0.0f, 0.0f, 300.0f, 0.5f, 6);
             DrawComponent* d =
                 Sprite(Texture(disc, 64, 64), 200.0f, 0.0f, 300.0f, 0.5f, 6, {1, 1, 1, 1}, EntityKind::PowerUpHolder);
             Glow(d, 0.9f);
             Sprite(Texture(Solid(16, 9, 0, 0, 0, 255), 16, 9), 0.0f, 0.0f, TestWindowWidth() + 10.0f, 0.0f, 5,
                    {0, 0, 0, 1});
             Sprite(Texture(disc, 64, 64), 0.0f, 0.0f, 300.0f, 0.5f, 4);  // in front: drawn
         },
         &GraphicsSystem::FrameCounts::covered, 2},
        {"a black picture over the whole window",
         [&] {
             Sprite(Texture(disc, 64, 64), 0.0f, 0.0f, 300.0f, 0.5f, 6);
             Sprite(Texture(Solid(16, 9, 90, 90, 90, 255), 16, 9), 0.0f, 0.0f, static_cast<float>(TestWindowWidth()),
                    0.0f, 5, {0, 0, 0, 1});
             Sprite(Texture(disc, 64, 64), 0.0f, 0.0f, 300.0f, 0.5f, 4);
         },
         &GraphicsSystem::FrameCounts::fills, 1},
        {"sprites behind a picture that is not quite opaque",
         [&] {
             Sprite(Texture(disc, 64, 64), 0.0f, 0.0f, 300.0f, 0.5f, 6);
             Sprite(Texture(Solid(16, 9, 0, 0, 0, 254), 16, 9), 0.0f, 0.0f, TestWindowWidth() + 10.0f, 0.0f, 5);
         },
         &GraphicsSystem::FrameCounts::covered, 0},
        {"a sprite in a transparent colour",
         [&] {
             Sprite(Texture(disc, 64, 64), 0.0f, 0.0f, 300.0f, 0.5f, 6, {1, 1, 1, 0});
         },
         &GraphicsSystem::FrameCounts::invisible, 1, false},
        {"a picture with transparent margins, turned",
         [&] {
             Sprite(Texture(Solid(8, 8, 40, 90, 60, 255), 8, 8), 0.0f, 0.0f, 2000.0f, 0.0f, 7);
             Sprite(Texture(framed, 40, 30), 33.3f, -12.7f, 400.0f, 0.4f, 6, {1, 0.8f, 0.6f, 0.9f});
         },
         &GraphicsSystem::FrameCounts::trimmed, 1},
        {"a black tint on opaque pictures, opaque and half transparent",
         [&] {
             Sprite(Texture(disc, 64, 64), 0.0f, 0.0f, 300.0f, 0.5f, 6);
             Sprite(Texture(Solid(5, 7, 200, 10, 10, 255), 5, 7), 10.5f, 20.25f, 150.0f, 0.7f, 5, {0, 0, 0, 1});
             Sprite(Texture(Solid(5, 7, 10, 200, 10, 255), 5, 7), -100.0f, 0.0f, 150.0f, 0.0f, 5, {0, 0, 0, 0.4f});
         },
         &GraphicsSystem::FrameCounts::flat, 2},
        {"pictures shown texel for pixel, and one half a pixel off",
         [&] {
             MKGfxTexture* busy = Texture(disc, 64, 64);
             Sprite(busy, 0.0f, 0.0f, 64.0f, 0.0f, 6);
             Sprite(busy, 200.0f, -31.0f, 64.0f, 0.0f, 6, {1, 0.5f, 1, 0.7f});
             Sprite(busy, -200.5f, 0.0f, 64.0f, 0.0f, 6);
         },
         &GraphicsSystem::FrameCounts::aligned, 2},
        {"opaque pictures over others",
         [&] {
             Sprite(Texture(disc, 64, 64), 0.0f, 0.0f, 300.0f, 0.5f, 6);
             Sprite(Texture(Solid(5, 7, 200, 10, 10, 255), 5, 7), 10.5f, 20.25f, 150.0f, 0.7f, 5);
             Sprite(Texture(Solid(5, 7, 10, 200, 10, 255), 5, 7), -100.0f, 0.0f, 150.0f, 0.0f, 5, {1, 1, 1, 0.5f});
         },
         &GraphicsSystem::FrameCounts::opaque, 1},
        // Pictures of two kinds taking turns: those apart join one draw call
        // per kind, those that overlap keep their order.
        {"two kinds taking turns, apart",
         [&] {
             for (int i = 0; i < 6; ++i) Sprite(i % 2 ? kindB : kindA, -750.0f + 300.0f * i, 0.0f, 150.0f, 0.5f, 6);
         },
         &GraphicsSystem::FrameCounts::runs, 2},
        {"two kinds taking turns, each over the one before",
         [&] {
             for (int i = 0; i < 4; ++i) Sprite(i % 2 ? kindB : kindA, -150.0f + 100.0f * i, 0.0f, 150.0f, 0.5f, 6);
         },
         &GraphicsSystem::FrameCounts::runs, 4},
        {"two kinds taking turns, one over the one before and one apart",
         [&] {
             Sprite(kindA, -600.0f, 0.0f, 150.0f, 0.5f, 6);
             Sprite(kindB, 0.0f, 0.0f, 150.0f, 0.5f, 6);
             Sprite(kindA, 60.0f, 30.0f, 150.0f, 0.5f, 6);   // over the one before: after it
             Sprite(kindA, 600.0f, 0.0f, 150.0f, 0.5f, 6);   // joins the one before
             Sprite(kindB, -600.0f, 0.0f, 100.0f, 0.2f, 6);  // over the first: after it
         },
         &GraphicsSystem::FrameCounts::runs, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        c.stage();
        const Difference d = Compare();
        EXPECT_EQ(d.lit > 0, c.shows);
        EXPECT_EQ(graphics->lastFrame.*c.count, c.expected);
        // Glows aside, the same pixels but for rounding in the rasteriser.
        EXPECT_LE(d.largest, graphics->lastFrame.glowSums ? kGlowLargest : 1);
    }
}

}  // namespace

namespace {

// The glow sums the worker thread makes: what arrives is the sum made at
// once, and what was asked for before a Clear never arrives.
class WorkerGlow : public Drawing {
protected:
    // One glowing disc turned by `rotation`, drawn the normal way.
    std::vector<unsigned char> Draw(float rotation) {
        disc->owner->GetComponent<TransformComponent>()->rotation = rotation;
        MKSysFrameStart();
        graphics->Render();
        return ReadWindow();
    }
    void Start(bool background) {
        Fresh();
        graphics->glowCache.buildInBackground = background;
        if (!picture) picture = Texture(Disc(112), 112, 112);
        disc = Sprite(picture, 10.25f, 5.5f, 112.0f, 0.0f, 5, {1, 1, 1, 1}, EntityKind::PowerUpHolder);
        Glow(disc, 0.9f);
    }
    MKGfxTexture* picture = nullptr;
    DrawComponent* disc = nullptr;
};

TEST_F(WorkerGlow, ASumMadeOnTheWorkerIsTheSumMadeAtOnce) {
    Start(false);
    Draw(0.0f);
    const std::vector<unsigned char> atOnce = Draw(0.7f);
    ASSERT_EQ(graphics->glowCache.builtThisFrame, 1);

    Start(true);
    // The picture's first sum has nothing to borrow: it is made at once.
    Draw(0.0f);
    EXPECT_EQ(graphics->glowCache.builtThisFrame, 1);
    // Turned, the glow borrows that sum while the worker makes its own.
    const std::vector<unsigned char> borrowed = Draw(0.7f);
    EXPECT_EQ(graphics->glowCache.builtThisFrame, 0);
    EXPECT_EQ(graphics->glowCache.borrowedThisFrame, 1);
    EXPECT_NE(borrowed, atOnce);
    graphics->glowCache.WaitForWorker();
    const std::vector<unsigned char> arrived = Draw(0.7f);
    EXPECT_EQ(graphics->glowCache.arrivedThisFrame, 1);
    EXPECT_EQ(graphics->glowCache.borrowedThisFrame, 0);
    EXPECT_EQ(graphics->lastFrame.glowSums, 1);
    EXPECT_TRUE(arrived == atOnce) << "the worker's sum draws other pixels than the one made at once";
    // Once there, it is used as it is: nothing is made again.
    Draw(0.7f);
    EXPECT_EQ(graphics->glowCache.builtThisFrame + graphics->glowCache.arrivedThisFrame, 0);
}

TEST_F(WorkerGlow, SumsAskedForBeforeAClearNeverArrive) {
    Start(true);
    Draw(0.0f);
    Draw(0.7f);  // queued
    graphics->glowCache.Clear();
    graphics->glowCache.WaitForWorker();
    Draw(1.4f);  // made at once again: the clear dropped the sum it could borrow
    EXPECT_EQ(graphics->glowCache.arrivedThisFrame, 0);
    EXPECT_EQ(graphics->glowCache.builtThisFrame, 1);
    EXPECT_EQ(graphics->glowCache.Entries(), 1u);

    // Gone with sums still queued: the worker is stopped and waited for.
    for (int turn = 1; turn <= 12; ++turn) Draw(0.1f * turn);
    graphics.reset();
}

}  // namespace
