/*
 * Adds up the shifted copies of a sprite's picture that form its glow into one texture, so the
 * glow can be drawn as a single quad. Find turns a sprite and its world matrix into a stepped key,
 * then returns the stored sum, builds it, or lends a near one while a worker thread makes the
 * right one. Work does the arithmetic on either thread from a Recipe alone; uploads stay on the
 * calling thread, in Find and in TakeFinished, which BeginFrame runs. The lock guards jobs,
 * finished, busy and stopping; the remaining state is unguarded and belongs to the calling thread.
 */
#include "systems/glowcache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "mk.h"
#include "ecs/gamerules.h"

namespace {

using GameRules::kPi;
constexpr int kAngleSteps = 32;  // per half turn: the copies' pattern looks the same turned by pi
constexpr float kScaleStepsPerOctave = 8.0f;
constexpr long kLargestSum = 4L * 1024L * 1024L;  // texels; a larger glow is drawn as copies

std::uint32_t Bits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Rounds x to a step index of `steps` per unit (x > 0 in log2 scale).
int ScaleStep(float pixelsPerTexel) {
    // The argument must be above 0; Find turns away scales of 0.0001 or less first. 1.5 pixels per
    // texel gives 0.585 x 8 = 4.68, so step 5, which StepScale turns back into 1.54. Rounding is
    // off by half a step at most, about 4.4 percent.
    return static_cast<int>(std::lround(std::log2(pixelsPerTexel) * kScaleStepsPerOctave));
}
float StepScale(int step) { return std::exp2(static_cast<float>(step) / kScaleStepsPerOctave); }

int Wrap(int i, int n) {
    // % keeps the sign of i, so a negative remainder is lifted by n: -1 with n = 32 becomes 31.
    i %= n;
    return i < 0 ? i + n : i;
}

}  // namespace

// A field added to Key has to be compared here, or two different glows would share one sum.
bool GlowCache::Key::operator==(const Key& o) const {
    return texture == o.texture && name == o.name && offsetU == o.offsetU && offsetV == o.offsetV &&
           halfWidth == o.halfWidth && halfHeight == o.halfHeight && uExtent == o.uExtent && vExtent == o.vExtent &&
           spread == o.spread && red == o.red && green == o.green && blue == o.blue && radius == o.radius &&
           angle == o.angle && scaleX == o.scaleX && scaleY == o.scaleY && density == o.density;
}

// The fields of operator== without angle, scaleX, scaleY and density: sums that differ only in
// those show the same glow at another turn or size, so Nearest may lend one for another.
bool GlowCache::Key::SameFamily(const Key& o) const {
    return texture == o.texture && name == o.name && offsetU == o.offsetU && offsetV == o.offsetV &&
           halfWidth == o.halfWidth && halfHeight == o.halfHeight && uExtent == o.uExtent && vExtent == o.vExtent &&
           spread == o.spread && red == o.red && green == o.green && blue == o.blue && radius == o.radius;
}

std::size_t GlowCache::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<const void*>()(k.texture);
    const std::uint32_t parts[] = {k.name,
                                   k.offsetU,
                                   k.offsetV,
                                   k.halfWidth,
                                   k.halfHeight,
                                   k.uExtent,
                                   k.vExtent,
                                   k.spread,
                                   k.red,
                                   k.green,
                                   k.blue,
                                   static_cast<std::uint32_t>(k.radius),
                                   static_cast<std::uint32_t>(k.angle),
                                   static_cast<std::uint32_t>(k.scaleX),
                                   static_cast<std::uint32_t>(k.scaleY),
                                   static_cast<std::uint32_t>(k.density)};
    // The multiplication comes before the xor, so the order of the parts counts: swapping offsetU
    // and offsetV gives another hash.
    for (std::uint32_t p : parts) h = h * 1000003u ^ p;
    return h;
}

GlowCache::~GlowCache() {
    {
        // stopping is set under the lock so that the worker cannot test its wait condition, miss
        // the change and then sleep through the notify.
        std::lock_guard<std::mutex> hold(lock);
        stopping = true;
        jobs.clear();
    }
    wake.notify_all();
    if (worker.joinable()) worker.join();
    // Clear comes after the join: the worker has left its loop with busy false, so the wait in
    // there returns at once.
    Clear();
    if (unitQuad) MKGfxMeshFree(unitQuad);
}

void GlowCache::Clear() {
    for (auto& entry : sums) MKGfxTextureUnload(entry.second.texture);
    sums.clear();
    sources.clear();
    byTexture.clear();
    bytes = 0;
    queued.clear();
    ready.clear();
    // The sum being made now (a few milliseconds at most) is waited for and dropped too.
    std::unique_lock<std::mutex> hold(lock);
    jobs.clear();
    // Without this wait a job already taken by the worker would land in finished after the
    // clearing, and the next BeginFrame would upload a sum made before it.
    idle.wait(hold, [this] { return !busy; });
    finished.clear();
}

void GlowCache::WaitForWorker() {
    std::unique_lock<std::mutex> hold(lock);
    // Returns at once if no worker was ever started. The results still sit in finished; they can
    // be found only after the next BeginFrame has uploaded them.
    idle.wait(hold, [this] { return jobs.empty() && !busy; });
}

void GlowCache::Queue(const Key& key, Recipe recipe) {
    // A key already waiting, or one too many, is dropped silently; Find asks again the next time
    // it misses. A key stays in queued until TakeFinished takes its result, not just until the
    // worker picks it up.
    if (queued.size() >= kMostQueued || !queued.insert(key).second) return;
    {
        std::lock_guard<std::mutex> hold(lock);
        jobs.push_back(Job{key, std::move(recipe)});
    }
    // The thread starts with the first job, so a cache that never queues has none.
    if (!worker.joinable()) worker = std::thread(&GlowCache::RunWorker, this);
    wake.notify_one();
}

void GlowCache::RunWorker() {
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
        wake.wait(hold, [this] { return stopping || !jobs.empty(); });
        if (stopping) break;
        Job job = std::move(jobs.front());
        jobs.pop_front();
        // busy is raised in the same locked stretch that takes the job, so a waiter never sees an
        // empty queue and an idle worker while a job is in hand.
        busy = true;
        // The lock is free during Work, so the calling thread can queue more jobs without waiting
        // for the sum to be finished.
        hold.unlock();
        Made made = Work(job.recipe);
        job.recipe.pixels.reset();  // the picture's pixels let go outside the lock
        hold.lock();
        busy = false;
        finished.push_back(Finished{job.key, std::move(made)});
        idle.notify_all();
    }
}

void GlowCache::TakeFinished() {
    {
        std::lock_guard<std::mutex> hold(lock);
        // Moved out under a short lock; the uploads below run without it and do not hold up the
        // worker.
        for (Finished& f : finished) ready.push_back(std::move(f));
        finished.clear();
    }
    // Uploaded within the frame's budget, at least one a frame: a burst (a
    // step of the zoom changes every glow's sum at once) spreads over frames.
    while (!ready.empty()) {
        const auto start = std::chrono::steady_clock::now();
        if (arrivedThisFrame > 0 && start > budgetEnd) break;
        Finished f = std::move(ready.front());
        ready.pop_front();
        // Erased even when the result is thrown away below, so that the key can be queued again
        // later, for instance after its sum was evicted.
        queued.erase(f.key);
        // Find may have built the same key itself in the meantime. Keeping it twice would count
        // its bytes twice and leave the second texture without an owner.
        if (f.made.tooLarge || sums.count(f.key)) continue;
        Keep(f.key, Upload(f.made));
        buildMsThisFrame += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++arrivedThisFrame;
        ++builtTotal;
    }
}

// The key must not be in sums yet, since emplace would keep the old entry while bytes and
// byTexture grew. The returned pointer holds until BeginFrame evicts the entry or Clear drops it,
// so callers should not keep it across frames.
const GlowSum* GlowCache::Keep(const Key& key, GlowSum sum) {
    sum.lastUsed = frame;
    bytes += sum.bytes;
    byTexture[key.texture].push_back(key);
    return &sums.emplace(key, sum).first->second;
}

GlowSum GlowCache::Upload(Made& made) {
    GlowSum sum;
    sum.placement = made.placement;
    sum.norm = made.norm;
    sum.tinted = made.tinted;
    // The empty sum is still stored by Keep, so a picture that adds no light is not worked out
    // again at every Find.
    if (made.rgba.empty()) return sum;  // nothing to add: no texture
    sum.texture = MKGfxTextureLoadFromMemory(made.rgba.data(), made.width, made.height);
    sum.bytes = made.rgba.size();
    return sum;
}

// A 1 x 1 quad around the origin, made on first use and kept through Clear; a sum's placement
// stretches and moves it. v is 0 at the top edge, matching Work, whose first row is the top one.
MKGfxVertexList* GlowCache::UnitQuad() {
    if (!unitQuad) {
        const unsigned white = 0xFFFFFFFFu;
        MKGfxMeshStart();
        MKGfxTriAdd(-0.5f, -0.5f, white, 0.0f, 1.0f, 0.5f, -0.5f, white, 1.0f, 1.0f, -0.5f, 0.5f, white, 0.0f, 0.0f);
        MKGfxTriAdd(0.5f, 0.5f, white, 1.0f, 0.0f, -0.5f, 0.5f, white, 0.0f, 0.0f, 0.5f, -0.5f, white, 1.0f, 1.0f);
        unitQuad = MKGfxMeshEnd();
    }
    return unitQuad;
}

void GlowCache::BeginFrame() {
    ++frame;
    builtThisFrame = arrivedThisFrame = borrowedThisFrame = 0;
    buildMsThisFrame = 0.0;
    // One deadline for the whole frame: the uploads in TakeFinished and the builds in Find draw on
    // the same budget.
    budgetEnd = std::chrono::steady_clock::now() + std::chrono::microseconds(static_cast<long>(buildBudgetMs * 1000.0));
    TakeFinished();
    if (bytes <= memoryCap) return;
    // Least recently used first, down to three quarters of the cap.
    std::vector<std::pair<long, Key>> order;
    order.reserve(sums.size());
    for (const auto& entry : sums) order.push_back({entry.second.lastUsed, entry.first});
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& victim : order) {
        // Stopping well below the cap keeps the sorting from being repeated every frame: with a
        // cap of 64 MB, eviction starts above 64 and ends at 48 or less. Sums that have just
        // arrived carry the current frame and go last.
        if (bytes <= memoryCap / 4 * 3) break;
        auto found = sums.find(victim.second);
        bytes -= found->second.bytes;
        MKGfxTextureUnload(found->second.texture);
        std::vector<Key>& family = byTexture[victim.second.texture];
        // byTexture has to lose the key together with sums, as Nearest picks its candidates from
        // there.
        family.erase(std::remove(family.begin(), family.end(), victim.second), family.end());
        sums.erase(found);
    }
}

const GlowSum* GlowCache::Nearest(const Key& key) {
    auto family = byTexture.find(key.texture);
    if (family == byTexture.end()) return nullptr;
    const GlowSum* best = nullptr;
    int bestDistance = 0;
    for (const Key& k : family->second) {
        // Mirrored and unmirrored sums never stand in for each other.
        if (!k.SameFamily(key) || (k.scaleY & 1) != (key.scaleY & 1)) continue;
        int turn = std::abs(k.angle - key.angle);
        // Angles wrap after 32 steps, so 1 and 31 are 30 apart one way but only 2 the other.
        turn = std::min(turn, kAngleSteps - turn);
        const int distance = turn + std::abs(k.scaleX - key.scaleX) + std::abs(k.scaleY / 2 - key.scaleY / 2) +
                             std::abs(k.density - key.density);
        if (best && distance >= bestDistance) continue;
        auto found = sums.find(k);
        if (found == sums.end()) continue;
        best = &found->second;
        bestDistance = distance;
    }
    return best;
}

const GlowCache::Source& GlowCache::PixelsOf(const MKGfxTexture* texture) {
    Source& source = sources[texture];
    const unsigned name = texture->name ? *texture->name : 0u;
    // The pixels are read back once per texture and reused while its name and size stay the same.
    // A changed name means that the texture object now holds another picture.
    if (source.name == name && source.width == texture->width && source.height == texture->height && source.pixels)
        return source;
    source.name = name;
    source.width = texture->width;
    source.height = texture->height;
    // Shared ownership: a queued Recipe keeps these pixels alive even if the source is replaced or
    // cleared before the worker gets to it.
    auto pixels = std::make_shared<std::vector<unsigned char>>(
        static_cast<std::size_t>(std::max(0, texture->width)) * std::max(0, texture->height) * 4u, 0);
    // A failed read leaves pixels null, so Find makes no sum and the next call tries the read
    // again.
    if (pixels->empty() || !MKGfxTextureGetPixels(texture, pixels->data()))
        source.pixels.reset();
    else
        source.pixels = std::move(pixels);
    return source;
}

const GlowSum* GlowCache::Find(const MKGfxTexture* texture, MKVec2 textureOffset, const QuadShape& quad,
                               const MKMtx33& world, int radius, float spread, const float colour[3],
                               float pixelScale) {
    if (!texture || radius <= 0 || texture->width <= 0 || texture->height <= 0) return nullptr;
    // Written as !(x >= 0) so that NaN is turned away as well as negative colours; the size and
    // scale tests below use the same form.
    if (!(colour[0] >= 0.0f) || !(colour[1] >= 0.0f) || !(colour[2] >= 0.0f)) return nullptr;
    // A colour of at most 1 never reaches the clamp in Work, so it stays out of the key and one
    // sum serves all such colours. Above 1 the clamp bends the result (200 x 1.5 = 300, cut to
    // 255), so the colour has to be part of the sum.
    const bool tinted = colour[0] > 1.0f || colour[1] > 1.0f || colour[2] > 1.0f;
    const float frameW = quad.uExtent * static_cast<float>(texture->width);
    const float frameH = quad.vExtent * static_cast<float>(texture->height);
    if (!(frameW > 0.0f) || !(frameH > 0.0f) || !(quad.halfWidth > 0.0f) || !(quad.halfHeight > 0.0f)) return nullptr;

    // Texels to window pixels: the world matrix after the quad's texel scale
    // (texel rows run down, mesh y runs up).
    const float ax = 2.0f * quad.halfWidth / frameW, ay = -2.0f * quad.halfHeight / frameH;
    const float a00 = world.m[0][0] * ax, a10 = world.m[1][0] * ax;
    const float a01 = world.m[0][1] * ay, a11 = world.m[1][1] * ay;
    // The matrix is split into a turn phi, a scale px along the turned x axis and py across it.
    // Whatever is left is shear, which the key cannot express, so more than a thousandth of the
    // larger scale gives no sum.
    const float px = std::hypot(a00, a10);
    if (!(px > 1e-4f)) return nullptr;
    const float phi = std::atan2(a10, a00);
    const float c = std::cos(phi), s = std::sin(phi);
    const float py = -a01 * s + a11 * c;  // along the turned y axis (signed: mirrored or not)
    const float shear = a01 * c + a11 * s;
    if (!(std::fabs(py) > 1e-4f) || std::fabs(shear) > 1e-3f * std::max(px, std::fabs(py))) return nullptr;

    // Turned by pi the pattern of copies is the same: angles modulo pi.
    const float angleStep = kPi / kAngleSteps;
    // One step is 5.625 degrees. A phi of -90 degrees rounds to -16 and wraps to 16; 180 degrees
    // rounds to 32 and wraps to 0.
    const int angle = Wrap(static_cast<int>(std::lround(phi / angleStep)), kAngleSteps);
    const int scaleX = ScaleStep(px);
    const int scaleY = ScaleStep(std::fabs(py)) * 2 + (py < 0.0f ? 1 : 0);
    // Samples per window pixel, in steps of a quarter octave (the render scale's).
    const int density = pixelScale > 0.0f ? static_cast<int>(std::lround(std::log2(pixelScale) * 4.0f)) : 0;
    const Key key{texture,
                  texture->name ? *texture->name : 0u,
                  Bits(textureOffset.x),
                  Bits(textureOffset.y),
                  Bits(quad.halfWidth),
                  Bits(quad.halfHeight),
                  Bits(quad.uExtent),
                  Bits(quad.vExtent),
                  Bits(spread),
                  tinted ? Bits(colour[0]) : 0u,
                  tinted ? Bits(colour[1]) : 0u,
                  tinted ? Bits(colour[2]) : 0u,
                  radius,
                  angle,
                  scaleX,
                  scaleY,
                  density};
    auto found = sums.find(key);
    if (found != sums.end()) {
        found->second.lastUsed = frame;
        return &found->second;
    }

    // The stepped map and its inverse (window pixels to texels), and one
    // sample per pixel drawn to at the stepped scale.
    const float qAngle = static_cast<float>(angle) * angleStep;
    const float qx = StepScale(scaleX);
    const float qy = StepScale(scaleY / 2) * (py < 0.0f ? -1.0f : 1.0f);
    const float qc = std::cos(qAngle), qs = std::sin(qAngle);
    const float samples = std::exp2(static_cast<float>(density) / 4.0f);
    auto recipe = [&](const Source& source) {
        Recipe r;
        r.pixels = source.pixels;
        r.width = source.width;
        r.height = source.height;
        r.textureOffset = textureOffset;
        r.quad = quad;
        // The inverse of scaling and then turning: turn back by the angle, then divide each row by
        // its own scale.
        r.inverse[0] = qc / qx;
        r.inverse[1] = qs / qx;
        r.inverse[2] = -qs / qy;
        r.inverse[3] = qc / qy;
        // Texels per sample: at 2 pixels per texel and one sample per pixel, each sample is half a
        // texel wide.
        r.stepX = 1.0f / (qx * samples);
        r.stepY = 1.0f / (std::fabs(qy) * samples);
        r.radius = radius;
        r.spread = spread;
        r.tinted = tinted;
        for (int ch = 0; ch < 3; ++ch) r.tint[ch] = colour[ch];
        return r;
    };

    const auto start = std::chrono::steady_clock::now();
    const bool late = start > budgetEnd;
    if (buildInBackground || (late && (builtThisFrame > 0 || borrow))) {
        const GlowSum* near = borrow ? Nearest(key) : nullptr;
        if (near || (late && builtThisFrame > 0)) {
            if (near) ++borrowedThisFrame;
            if (buildInBackground) {
                const Source& source = PixelsOf(texture);
                if (source.pixels) Queue(key, recipe(source));
            }
            return near;
        }
    }
    const Source& source = PixelsOf(texture);
    if (!source.pixels) return nullptr;
    Made made = Work(recipe(source));
    // Nothing is stored for a sum that is too large; Work gives up on it before sampling any
    // pixel.
    if (made.tooLarge) return nullptr;
    const GlowSum* sum = Keep(key, Upload(made));
    buildMsThisFrame += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ++builtThisFrame;
    ++builtTotal;
    return sum;
}

// Touches nothing but the recipe and makes no graphics calls, which is what lets the worker run it
// without the lock.
GlowCache::Made GlowCache::Work(const Recipe& recipe) {
    const int texW = recipe.width, texH = recipe.height;
    const QuadShape& quad = recipe.quad;
    const float* inverse = recipe.inverse;
    const float stepX = recipe.stepX, stepY = recipe.stepY, spread = recipe.spread;
    const int radius = recipe.radius;
    const float* tint = recipe.tinted ? recipe.tint : nullptr;
    const float frameW = quad.uExtent * static_cast<float>(texW);
    const float frameH = quad.vExtent * static_cast<float>(texH);

    // The shifts in texels, in the order the copies are drawn.
    std::vector<MKVec2> shifts;
    float reachX = 0.0f, reachY = 0.0f;
    // Radius 2 gives j from -2 to 2 and k from -1 to 1, 15 places less the unshifted one, so 14
    // copies. The set is symmetric about the centre, which the angles modulo pi rely on.
    for (int j = -radius; j <= radius; ++j)
        for (int k = -(radius - 1); k <= radius - 1; ++k) {
            if (j == 0 && k == 0) continue;
            const float ox = static_cast<float>(j) * spread, oy = static_cast<float>(k) * spread;
            const MKVec2 d{inverse[0] * ox + inverse[1] * oy, inverse[2] * ox + inverse[3] * oy};
            shifts.push_back(d);
            reachX = std::max(reachX, std::fabs(d.x));
            reachY = std::max(reachY, std::fabs(d.y));
        }

    // The sum covers the frame and a margin that neither the shifts nor the
    // filtering of the picture (one texel) can cross, with a row of empty
    // samples at its border (so filtering at the quad's edge adds nothing).
    const float marginSamplesX = std::ceil((reachX + 1.0f) / stepX) + 1.0f;
    const float marginSamplesY = std::ceil((reachY + 1.0f) / stepY) + 1.0f;
    const float marginX = marginSamplesX * stepX, marginY = marginSamplesY * stepY;  // in texels
    // Margins are whole samples, so the frame starts on a sample border. With a reach of 3 texels
    // and a step of 0.5 the margin is 4 / 0.5 + 1 = 9 samples, and a 64 texel frame becomes 128 +
    // 18 = 146 wide.
    const int width = static_cast<int>(std::ceil(frameW / stepX) + 2.0f * marginSamplesX);
    const int height = static_cast<int>(std::ceil(frameH / stepY) + 2.0f * marginSamplesY);
    Made sum;
    sum.tinted = tint != nullptr;
    // Tested before anything is allocated: at the limit the float totals take 48 MB and the
    // finished bytes another 16.
    if (static_cast<long>(width) * height > kLargestSum || width <= 0 || height <= 0) {
        sum.tooLarge = true;
        return sum;
    }

    // Each copy samples the picture as the shader does: linear filtering,
    // repeat wrapping, the frame offset added; its colour times its alpha is
    // what the additive blend adds.
    std::vector<float> total(static_cast<std::size_t>(width) * height * 3u, 0.0f);
    // Texel centres lie at half positions. With 0.5 taken off, the floor is the left neighbour and
    // the fraction its partner's weight: position 10.5 becomes 10.0, which is texel 10 alone.
    const float offsetX = recipe.textureOffset.x * static_cast<float>(texW) - 0.5f;
    const float offsetY = recipe.textureOffset.y * static_cast<float>(texH) - 0.5f;
    const unsigned char* pixels = recipe.pixels->data();
    std::vector<int> col0(width), col1(width);
    std::vector<float> colT(width);
    for (const MKVec2& d : shifts) {
        // Samples inside the copy's quad: frame position in [0, frame size).
        const int i0 = std::max(0, static_cast<int>(std::ceil((d.x + marginX) / stepX - 0.5f)));
        // The bounds pick samples whose centres fall inside the frame. With margin 4.5, shift 1,
        // step 0.5 and a 64 texel frame, i runs from 11 (0.25 into the frame) up to but not
        // including 139 (the last at 63.75).
        const int i1 = std::min(width, static_cast<int>(std::ceil((d.x + marginX + frameW) / stepX - 0.5f)));
        const int j0 = std::max(0, static_cast<int>(std::ceil((d.y + marginY) / stepY - 0.5f)));
        const int j1 = std::min(height, static_cast<int>(std::ceil((d.y + marginY + frameH) / stepY - 0.5f)));
        for (int i = i0; i < i1; ++i) {
            const float x = -marginX + (static_cast<float>(i) + 0.5f) * stepX - d.x + offsetX;
            const float fx = std::floor(x);
            // Columns are looked up once per copy and reused for all its rows. Wrapping goes by
            // the whole texture, not the frame, so column -1 of a 64 texel picture reads column
            // 63.
            col0[i] = Wrap(static_cast<int>(fx), texW) * 4;
            col1[i] = Wrap(static_cast<int>(fx) + 1, texW) * 4;
            colT[i] = x - fx;
        }
        for (int j = j0; j < j1; ++j) {
            const float y = -marginY + (static_cast<float>(j) + 0.5f) * stepY - d.y + offsetY;
            const float fy = std::floor(y);
            const float ty = y - fy;
            const unsigned char* row0 = pixels + static_cast<std::size_t>(Wrap(static_cast<int>(fy), texH)) * texW * 4;
            const unsigned char* row1 =
                pixels + static_cast<std::size_t>(Wrap(static_cast<int>(fy) + 1, texH)) * texW * 4;
            float* out = total.data() + static_cast<std::size_t>(j) * width * 3;
            for (int i = i0; i < i1; ++i) {
                const unsigned char* p00 = row0 + col0[i];
                const unsigned char* p10 = row0 + col1[i];
                const unsigned char* p01 = row1 + col0[i];
                const unsigned char* p11 = row1 + col1[i];
                const float tx = colT[i];
                const float w00 = (1.0f - tx) * (1.0f - ty), w10 = tx * (1.0f - ty);
                const float w01 = (1.0f - tx) * ty, w11 = tx * ty;
                // Alpha and colour are filtered separately and multiplied afterwards, so each
                // product runs up to 255 x 255.
                const float alpha = p00[3] * w00 + p10[3] * w10 + p01[3] * w01 + p11[3] * w11;
                if (alpha <= 0.0f) continue;
                float* o = out + i * 3;
                float r = p00[0] * w00 + p10[0] * w10 + p01[0] * w01 + p11[0] * w11;
                float g = p00[1] * w00 + p10[1] * w10 + p01[1] * w01 + p11[1] * w11;
                float b = p00[2] * w00 + p10[2] * w10 + p01[2] * w01 + p11[2] * w11;
                if (tint) {
                    // The clamp applies to each copy before its alpha; clamping the finished total
                    // instead would give a different glow.
                    r = std::min(255.0f, r * tint[0]);
                    g = std::min(255.0f, g * tint[1]);
                    b = std::min(255.0f, b * tint[2]);
                }
                o[0] += r * alpha;
                o[1] += g * alpha;
                o[2] += b * alpha;
            }
        }
    }

    const float scale = 1.0f / (255.0f * 255.0f);
    float brightest = 0.0f;
    for (float v : total) brightest = std::max(brightest, v);
    // norm is the brightest total measured in opaque full-bright copies: 14 white ones on the same
    // spot give 14. The stored texture times norm gives the sum back.
    sum.norm = brightest * scale;

    // Placement of the unit quad in the sprite's mesh units.
    const float toMeshX = 2.0f * quad.halfWidth / frameW, toMeshY = 2.0f * quad.halfHeight / frameH;
    const float left = -marginX * toMeshX - quad.halfWidth;
    // Taken from the real sample count, because rounding the width up can make the right side
    // reach further than the left.
    const float right = (-marginX + static_cast<float>(width) * stepX) * toMeshX - quad.halfWidth;
    const float top = quad.halfHeight + marginY * toMeshY;
    const float bottom = quad.halfHeight - (-marginY + static_cast<float>(height) * stepY) * toMeshY;
    MKMtx33Identity(&sum.placement);
    sum.placement.m[0][0] = right - left;
    sum.placement.m[1][1] = top - bottom;
    sum.placement.m[0][2] = (left + right) * 0.5f;
    sum.placement.m[1][2] = (top + bottom) * 0.5f;
    if (!(brightest > 0.0f)) return sum;  // nothing to add: no texture

    sum.width = width;
    sum.height = height;
    sum.rgba.assign(static_cast<std::size_t>(width) * height * 4u, 255);
    // One factor for all three channels keeps the colours in proportion, and the brightest value
    // lands exactly on 255, so no byte can overflow. Alpha stays at the 255 set above.
    const float toByte = 255.0f / brightest;
    for (std::size_t t = 0, n = static_cast<std::size_t>(width) * height; t < n; ++t)
        for (int ch = 0; ch < 3; ++ch)
            sum.rgba[t * 4 + ch] = static_cast<unsigned char>(std::lround(total[t * 3 + ch] * toByte));
    return sum;
}
