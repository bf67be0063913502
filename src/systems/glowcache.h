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
// A glow whose sum is not made yet borrows the sum of the same picture made
// for the nearest rotation and scale, if there is one (its copies then lie a
// little off, by at most the steps between the two), while its own sum is
// worked out on a worker thread; the finished sum is uploaded at the start of
// a later frame (only the upload needs the GL context). A glow of a picture
// with no sum yet has one made at once, within a time budget per frame (at
// least one a frame); past that budget it is drawn as its copies. With
// `buildInBackground` off, every missing sum is made at once within the
// budget, and borrowed from only past it: a fixed picture then comes out the
// same every time.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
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
    // Stops the worker (waiting for the sum it is making), then frees the
    // textures and the unit quad (needs the GL context).
    ~GlowCache();
    GlowCache(const GlowCache&) = delete;
    GlowCache& operator=(const GlowCache&) = delete;

    // Starts a frame: fresh build-time budget, the sums the worker finished
    // uploaded within it (at least one), old sums evicted over the memory cap.
    void BeginFrame();
    // The glow sum of a sprite with this picture, frame offset, quad, world
    // matrix and colour, built now if there is build time left this frame.
    // Null when the glow has to be drawn as copies: the sprite is sheared or
    // degenerate, its colour is negative, its picture cannot be read, or the
    // frame's building time is used up (a sum is always built when none was
    // built yet this frame) and there is no sum of the picture to borrow.
    // Each copy's colour is clamped to white before it
    // is added, so a colour brighter than white is part of the sum.
    // `pixelScale`: pixels of what the frame is drawn to per window pixel.
    const GlowSum* Find(const MKGfxTexture* texture, MKVec2 textureOffset, const QuadShape& quad, const MKMtx33& world,
                        int radius, float spread, const float colour[3], float pixelScale = 1.0f);
    // The quad (-0.5 .. 0.5, texture 0 .. 1) every glow sum is drawn on.
    MKGfxVertexList* UnitQuad();
    // Drops every sum and every picture read so far, and what the worker
    // has queued or finished (the sum it is making is waited for).
    void Clear();
    // Waits until the worker has finished every queued sum (they are
    // uploaded by the next BeginFrame).
    void WaitForWorker();

    // Tuning and statistics.
    double buildBudgetMs = 1.5;                   // time per frame for new sums
    std::size_t memoryCap = 64u * 1024u * 1024u;  // bytes of sum textures kept
    bool borrow = true;                           // a missing sum borrows the nearest one
    bool buildInBackground = true;                // sums that can be borrowed meanwhile made by the worker
    int builtThisFrame = 0;                       // made on the calling thread
    int arrivedThisFrame = 0;                     // made by the worker, uploaded this frame
    int borrowedThisFrame = 0;
    double buildMsThisFrame = 0.0;  // on the calling thread: sums made and uploaded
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
    using Pixels = std::shared_ptr<const std::vector<unsigned char>>;
    struct Source {
        unsigned name = 0;
        int width = 0, height = 0;
        Pixels pixels;  // null: unreadable (shared with the worker's jobs)
    };
    // What a sum is made from: everything is copied or shared, so the worker
    // needs nothing else.
    struct Recipe {
        Pixels pixels;
        int width = 0, height = 0;
        MKVec2 textureOffset{};
        QuadShape quad;
        float inverse[4] = {};
        float stepX = 0.0f, stepY = 0.0f;  // texels per sample
        int radius = 0;
        float spread = 0.0f;
        bool tinted = false;
        float tint[3] = {};
    };
    // A sum worked out but not uploaded: `rgba` empty when the copies add nothing.
    struct Made {
        std::vector<unsigned char> rgba;
        int width = 0, height = 0;
        MKMtx33 placement{};
        float norm = 0.0f;
        bool tinted = false;
        bool tooLarge = false;
    };
    struct Job {
        Key key;
        Recipe recipe;
    };
    struct Finished {
        Key key;
        Made made;
    };
    const Source& PixelsOf(const MKGfxTexture* texture);
    static Made Work(const Recipe& recipe);  // touches no shared state: runs on either thread
    GlowSum Upload(Made& made);
    const GlowSum* Keep(const Key& key, GlowSum sum);
    void Queue(const Key& key, Recipe recipe);
    void TakeFinished();
    void RunWorker();

    std::unordered_map<Key, GlowSum, KeyHash> sums;
    // The sums made for each picture, to borrow from.
    std::unordered_map<const MKGfxTexture*, std::vector<Key>> byTexture;
    const GlowSum* Nearest(const Key& key);
    std::unordered_map<const MKGfxTexture*, Source> sources;
    MKGfxVertexList* unitQuad = nullptr;
    long frame = 0;
    std::chrono::steady_clock::time_point budgetEnd;

    // The worker. `queued` and `ready` belong to the calling thread; `jobs`,
    // `finished`, `busy` and `stopping` are shared under `lock`.
    static constexpr std::size_t kMostQueued = 24;
    std::unordered_set<Key, KeyHash> queued;  // queued, being made or finished, not yet uploaded
    std::deque<Finished> ready;               // taken from the worker, waiting for their upload
    std::mutex lock;
    std::condition_variable wake, idle;
    std::deque<Job> jobs;
    std::vector<Finished> finished;
    bool busy = false, stopping = false;
    std::thread worker;  // started with the first job
};
