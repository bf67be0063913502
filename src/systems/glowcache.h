#pragma once
// A sprite's glow is the sum of additive copies of it, each shifted by whole
// multiples of its bloom spread in window pixels (14 copies with radius 2).
// On a software rasteriser those copies cost 14 times the sprite's pixels.
// This cache works the sum of the copies out once on the CPU and keeps it in
// a texture, one per picture, animation frame, on-screen rotation step and
// on-screen scale step, so that a glow is drawn as one additive quad.
//
// The shifts are in window pixels, so a sum is exact only for the rotation
// and scale it was made for. Rotations are taken in steps of pi / 32 and
// scales (window pixels per texel, each axis) in steps of 2^(1/8); a copy of
// the cached sum then lies at most 0.22 px from where the exact shift puts
// it. The sum is sampled once per pixel of what the frame is drawn to (a
// window pixel, fewer at a reduced render scale) at the stepped scale and
// stored in 8 bits per channel scaled to its brightest sample.
//
// Sums are made within a time budget per frame. A glow whose sum is not made
// yet borrows the sum of the same picture made for the nearest rotation and
// scale, if there is one (its copies then lie a little off, by at most the
// steps between the two); only a glow with none is drawn as its copies.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "mkmath.h"

struct MKGfxTexture;
struct MKGfxVertexList;

// The sprite quad of one texture attachment: half sizes in mesh units and
// the texture-coordinate extent of one frame.
struct QuadShape {
    float halfWidth = 0.0f, halfHeight = 0.0f;
    float uExtent = 1.0f, vExtent = 1.0f;
};

// A cached glow: `texture` holds sum / `norm` in red, green and blue (alpha
// 255) and is drawn on the unit quad through world matrix x `placement`.
// A sum made for a colour brighter than white (`tinted`) has the colour in
// it already; otherwise the colour multiplies the sum when it is drawn.
struct GlowSum {
    MKGfxTexture* texture = nullptr;  // null when the copies add nothing
    MKMtx33 placement{};              // unit quad -> the sprite's mesh units
    float norm = 0.0f;
    bool tinted = false;
    std::size_t bytes = 0;
    long lastUsed = 0;
};

class GlowCache {
public:
    GlowCache() = default;
    ~GlowCache();  // frees the textures and the unit quad (needs the GL context)
    GlowCache(const GlowCache&) = delete;
    GlowCache& operator=(const GlowCache&) = delete;

    // Starts a frame: fresh build-time budget, old sums evicted over the memory cap.
    void BeginFrame();
    // The glow sum of a sprite with this picture, frame offset, quad, world
    // matrix and colour, built now if there is build time left this frame.
    // Null when the glow has to be drawn as copies: the sprite is sheared or
    // degenerate, its colour is negative, its picture cannot be read, or the
    // frame's building time is used up (a sum is always built when none was
    // built yet this frame). Each copy's colour is clamped to white before it
    // is added, so a colour brighter than white is part of the sum.
    // `pixelScale`: pixels of what the frame is drawn to per window pixel.
    const GlowSum* Find(const MKGfxTexture* texture, MKVec2 textureOffset, const QuadShape& quad, const MKMtx33& world,
                        int radius, float spread, const float colour[3], float pixelScale = 1.0f);
    // The quad (-0.5 .. 0.5, texture 0 .. 1) every glow sum is drawn on.
    MKGfxVertexList* UnitQuad();
    // Drops every sum and every picture read so far.
    void Clear();

    // Tuning and statistics.
    double buildBudgetMs = 1.5;                   // time per frame for new sums
    std::size_t memoryCap = 64u * 1024u * 1024u;  // bytes of sum textures kept
    bool borrow = true;                           // a missing sum borrows the nearest one
    int builtThisFrame = 0;
    int borrowedThisFrame = 0;
    double buildMsThisFrame = 0.0;
    long builtTotal = 0;
    std::size_t bytes = 0;
    std::size_t Entries() const { return sums.size(); }

private:
    struct Key {
        const MKGfxTexture* texture;
        unsigned name;  // GL name, in case a texture record is reused
        std::uint32_t offsetU, offsetV, halfWidth, halfHeight, uExtent, vExtent, spread;
        std::uint32_t red, green, blue;  // the colour of a tinted sum, else 0
        int radius, angle, scaleX, scaleY, density;
        bool operator==(const Key& o) const;
        // The same picture, frame, quad, glow and colour (any rotation and scale).
        bool SameFamily(const Key& o) const;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Source {
        unsigned name = 0;
        int width = 0, height = 0;
        std::vector<unsigned char> pixels;  // empty: unreadable
    };
    const Source& PixelsOf(const MKGfxTexture* texture);
    GlowSum Build(const Source& source, MKVec2 textureOffset, const QuadShape& quad, const float inverse[4],
                  float texelsPerSampleX, float texelsPerSampleY, int radius, float spread, const float* tint);

    std::unordered_map<Key, GlowSum, KeyHash> sums;
    // The sums made for each picture, to borrow from.
    std::unordered_map<const MKGfxTexture*, std::vector<Key>> byTexture;
    const GlowSum* Nearest(const Key& key);
    std::unordered_map<const MKGfxTexture*, Source> sources;
    MKGfxVertexList* unitQuad = nullptr;
    long frame = 0;
    std::chrono::steady_clock::time_point budgetEnd;
};
