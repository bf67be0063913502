// The kit's pieces for a cheaper draw path: what a texture knows about its
// alpha, reading it back, the sprite render mode, triangles from memory and
// the recording of draws.
#include <cmath>
#include <vector>

#include "kit_window.h"
#include "mkinternal.h"

namespace {

// An RGBA picture of w x h pixels filled by fill(x, y, rgba).
template <typename Fill>
std::vector<unsigned char> Picture(int w, int h, Fill fill) {
    // The cast widens the first factor, so the whole product is worked out in size_t and not in
    // int. The vector starts zeroed, so a byte that fill leaves alone is 0.
    std::vector<unsigned char> p(static_cast<size_t>(w) * h * 4);
    // Rows are stored one after the other with y = 0 first: in a picture 3 wide, pixel (2, 1)
    // begins at byte (1 * 3 + 2) * 4 = 20.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) fill(x, y, &p[(static_cast<size_t>(y) * w + x) * 4]);
    return p;
}

// Writes one pixel in R, G, B, A order. The casts keep the low byte only, so callers pass values
// from 0 to 255.
void Set(unsigned char* px, int r, int g, int b, int a) {
    px[0] = (unsigned char)r, px[1] = (unsigned char)g, px[2] = (unsigned char)b, px[3] = (unsigned char)a;
}

// A picture with colour and alpha varying in every direction, a sharp
// transparent margin and a soft one.
std::vector<unsigned char> Busy(int w, int h) {
    return Picture(w, h, [&](int x, int y, unsigned char* px) {
        // The left margin is tested first and wins in the bottom corner. For 64 x 48, alpha is 0
        // in columns 0 to 2, 60 in rows 45 to 47 of the other columns, and 255 elsewhere.
        const int a = x < 3 ? 0 : (y > h - 4 ? 60 : 255);
        Set(px, (x * 37 + y * 11) & 255, (x * 5 + y * 53) & 255, (x * y) & 255, a);
    });
}

// Compares colours only: every fourth byte, the alpha, is skipped. The length comes from a, so b
// must be at least as long. The bytes are promoted to int before the subtraction, so a negative
// difference survives until abs.
int LargestDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (i % 4 != 3) largest = std::max(largest, std::abs(a[i] - b[i]));
    return largest;
}

using DrawPath = KitWindowTest;

TEST_F(DrawPath, LoadMeasuresOpacityAndTheBoxOfVisiblePixels) {
    const struct {
        const char* what;
        int w, h;
        std::vector<unsigned char> pixels;
        // The box is half open: right and bottom lie one past the last visible pixel, so a lone
        // pixel at (2, 1) gives 2, 1, 3, 2. Any alpha above 0 counts as visible, while opaque
        // needs 255 throughout. With nothing visible the box is empty, all zeros.
        int opaque, left, top, right, bottom;
    } cases[] = {
        {"all opaque", 3, 2, Picture(3, 2, [](int, int, unsigned char* p) { Set(p, 9, 9, 9, 255); }), 1, 0, 0, 3, 2},
        {"one pixel short of opaque", 3, 2,
         Picture(3, 2, [](int x, int y, unsigned char* p) { Set(p, 9, 9, 9, x == 2 && y == 1 ? 254 : 255); }), 0, 0, 0,
         3, 2},
        {"one faint pixel in a transparent picture", 4, 3,
         Picture(4, 3, [](int x, int y, unsigned char* p) { Set(p, 255, 255, 255, x == 2 && y == 1 ? 1 : 0); }), 0, 2,
         1, 3, 2},
        {"a band across the middle", 5, 4,
         Picture(5, 4, [](int, int y, unsigned char* p) { Set(p, 1, 2, 3, y == 1 || y == 2 ? 200 : 0); }), 0, 0, 1, 5,
         3},
        {"nothing visible", 2, 2, Picture(2, 2, [](int, int, unsigned char* p) { Set(p, 255, 0, 0, 0); }), 0, 0, 0, 0,
         0},
    };
    for (const auto& c : cases) {
        MKGfxTexture* t = MKGfxTextureLoadFromMemory(c.pixels.data(), c.w, c.h);
        ASSERT_NE(t, nullptr) << c.what;
        EXPECT_EQ(t->opaque, c.opaque) << c.what;
        EXPECT_EQ(t->visibleLeft, c.left) << c.what;
        EXPECT_EQ(t->visibleTop, c.top) << c.what;
        EXPECT_EQ(t->visibleRight, c.right) << c.what;
        EXPECT_EQ(t->visibleBottom, c.bottom) << c.what;
        // Read back byte for byte.
        std::vector<unsigned char> back(c.pixels.size(), 7);
        // The buffer was filled with 7, a value none of the pictures contains, so a call that
        // reported success without writing would fail the comparison below.
        EXPECT_EQ(MKGfxTextureGetPixels(t, back.data()), 1);
        EXPECT_EQ(back, c.pixels) << c.what;
        MKGfxTextureUnload(t);
    }
    unsigned char spare[4];
    EXPECT_EQ(MKGfxTextureGetPixels(nullptr, spare), 0);
    // A zeroed texture that was never loaded has no pixels to give: the call must report 0, as it
    // does for a null pointer.
    MKGfxTexture blank{};
    EXPECT_EQ(MKGfxTextureGetPixels(&blank, spare), 0);
}

TEST_F(DrawPath, SpriteModeDrawsWhatTheTextureProgramDraws) {
    const std::vector<unsigned char> busy = Busy(64, 48);
    MKGfxTexture* tex = MKGfxTextureLoadFromMemory(busy.data(), 64, 48);
    ASSERT_NE(tex, nullptr);
    // The quad shows the left half of the picture: with an offset up to 0.5
    // the coordinates never pass 1.
    MKGfxTriAdd(-150, -100, 0xFFFFFFFFu, 0, 1, 150, -100, 0xFFFFFFFFu, 0.5f, 1, -150, 100, 0xFFFFFFFFu, 0, 0);
    // The second triangle repeats the diagonal's two corners with the same texture coordinates, so
    // the picture runs on across the shared edge.
    MKGfxTriAdd(150, 100, 0xFFFFFFFFu, 0.5f, 0, -150, 100, 0xFFFFFFFFu, 0, 0, 150, -100, 0xFFFFFFFFu, 0.5f, 1);
    MKGfxVertexList* quad = MKGfxMeshEnd();
    const struct {
        const char* what;
        float offsetU, rotation, scale;
        float tint[4], transparency;
        unsigned blend;
    } cases[] = {
        {"blended, upright", 0.0f, 0.0f, 1.0f, {1, 1, 1, 1}, 1.0f, MK_BLEND_MODE_BLEND},
        {"second frame, turned and enlarged", 0.5f, 0.7f, 2.3f, {1, 0.5f, 0.25f, 0.8f}, 1.0f, MK_BLEND_MODE_BLEND},
        {"shrunk, added, half transparent", 0.25f, -2.0f, 0.4f, {0.3f, 1, 1, 1}, 0.5f, MK_BLEND_MODE_ADD},
        {"opaque", 0.0f, 3.0f, 1.7f, {1, 1, 1, 1}, 1.0f, MK_BLEND_MODE_NONE},
    };
    // Each case is drawn twice from the same state, once per render mode, and the two windows are
    // compared.
    for (const auto& c : cases) {
        std::vector<unsigned char> pictures[2];
        const unsigned modes[2] = {MK_RENDER_MODE_TEXTURE, MK_RENDER_MODE_SPRITE};
        for (int m = 0; m < 2; ++m) {
            MKSysFrameStart();
            // The mode is chosen before the rest because the tint and position setters act on the
            // program that is current when they are called; each pass therefore sets everything
            // again.
            MKGfxSetRenderMode(modes[m]);
            MKGfxSetBlendMode(c.blend);
            MKGfxSetTintColor(c.tint[0], c.tint[1], c.tint[2], c.tint[3]);
            MKGfxSetTransparency(c.transparency);
            MKGfxTextureSet(tex, c.offsetU, 0);
            // Changes the filter of the texture bound at the moment, so it has to follow
            // MKGfxTextureSet.
            MKGfxSetTextureMode(MK_TEXTURE_MODE_LINEAR);
            MKMtx33 world, scale, turn;
            MKMtx33Scale(&scale, c.scale, c.scale);
            MKMtx33Rot(&turn, c.rotation);
            MKMtx33Concat(&world, &turn, &scale);
            // The translation sits in the last column and is written after the concatenation has
            // filled the matrix. Its fractions keep the quad off whole pixels, where differences
            // in sampling would show.
            world.m[0][2] = 13.25f;
            world.m[1][2] = -7.5f;
            MKGfxSetTransform(&world);
            MKGfxMeshDraw(quad, MK_MESH_DRAW_TRIANGLES);
            pictures[m] = ReadWindow();
        }
        // One step out of 255 is allowed for rounding that differs between the two programs.
        EXPECT_LE(LargestDifference(pictures[0], pictures[1]), 1) << c.what;
    }
    MKGfxMeshFree(quad);
    MKGfxTextureUnload(tex);
}

TEST_F(DrawPath, TrianglesFromMemoryDrawAsAMeshInTexturedModesOnly) {
    const std::vector<unsigned char> busy = Busy(32, 32);
    MKGfxTexture* tex = MKGfxTextureLoadFromMemory(busy.data(), 32, 32);
    const float xy[12] = {-80, -60, 80, -60, -80, 60, 80, 60, -80, 60, 80, -60};
    const float uv[12] = {0, 1, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1};
    // MKGfxDrawTriangles takes no colours, so the mesh is built from the same corners in plain
    // white.
    for (int i = 0; i < 6; ++i) MKGfxVertexAdd(xy[i * 2], xy[i * 2 + 1], 0xFFFFFFFFu, uv[i * 2], uv[i * 2 + 1]);
    MKGfxVertexList* mesh = MKGfxMeshEnd();
    std::vector<unsigned char> pictures[2];
    for (int way = 0; way < 2; ++way) {
        MKSysFrameStart();
        MKGfxSetRenderMode(MK_RENDER_MODE_SPRITE);
        MKGfxSetBlendMode(MK_BLEND_MODE_BLEND);
        MKGfxSetTintColor(1, 1, 1, 1);
        MKGfxSetTransparency(1);
        MKGfxTextureSet(tex, 0, 0);
        MKGfxSetPosition(100.5f, 20.25f);
        // The count is read just before the draw, so only its growth matters: either way must add
        // exactly one.
        const unsigned long long before = MKGfxMeshDrawCount();
        if (way == 0)
            MKGfxMeshDraw(mesh, MK_MESH_DRAW_TRIANGLES);
        else
            MKGfxDrawTriangles(xy, uv, 6);
        EXPECT_EQ(MKGfxMeshDrawCount(), before + 1);
        pictures[way] = ReadWindow();
    }
    EXPECT_LE(LargestDifference(pictures[0], pictures[1]), 1);
    // Two blank windows would also have matched. This pixel lies near the middle of the quad, at
    // (100.5, 20.25), and proves that something was drawn.
    EXPECT_GT(WorldPixel(100, 20).a + WorldPixel(100, 20).r + WorldPixel(100, 20).g, 0);

    // In the colour program (and with too few vertices) nothing is drawn.
    MKSysFrameStart();
    MKGfxSetRenderMode(MK_RENDER_MODE_COLOR);
    MKGfxDrawTriangles(xy, uv, 6);
    MKGfxSetRenderMode(MK_RENDER_MODE_SPRITE);
    MKGfxDrawTriangles(xy, uv, 2);
    MKGfxDrawTriangles(nullptr, uv, 6);
    // One frame collects all three refused calls, so a single black window clears them together.
    const std::vector<unsigned char> empty = ReadWindow();
    EXPECT_EQ(LargestDifference(empty, std::vector<unsigned char>(empty.size(), 0)), 0);
    MKGfxMeshFree(mesh);
    MKGfxTextureUnload(tex);
}

TEST_F(DrawPath, RecordingKeepsEachTexturedDrawWithItsState) {
    MKGfxTexture* tex = MKGfxTextureLoadFromMemory("\xFF\x00\x00\xFF", 1, 1);
    MKGfxVertexList* quad = MakeQuad(10, 20, 0xFFFFFFFFu);
    MKGfxSetRenderMode(MK_RENDER_MODE_TEXTURE);
    MKGfxTextureSet(tex, 0.25f, 0);
    MKGfxSetBlendMode(MK_BLEND_MODE_ADD);
    MKGfxSetTintColor(0.5f, 0.25f, 1, 0.8f);
    MKGfxSetTransparency(0.5f);
    MKGfxSetPosition(100, -50);
    MKGfxMeshDraw(quad, MK_MESH_DRAW_TRIANGLES);  // before recording: not kept

    // State set before this call still counts: the first recorded draw must carry the blend mode,
    // tint and offset chosen above.
    MKGfxRecordStart();
    MKGfxMeshDraw(quad, MK_MESH_DRAW_TRIANGLES);
    // From here the state changes after the first draw was recorded; the checks on draws[0] prove
    // that it kept its own values.
    MKGfxSetRenderMode(MK_RENDER_MODE_SPRITE);
    MKGfxSetBlendMode(MK_BLEND_MODE_NONE);
    MKGfxSetTintColor(1, 1, 1, 1);
    MKGfxSetTransparency(1);
    MKGfxTextureSet(tex, 0, 0);
    MKMtx33 turn;
    MKMtx33Rot(&turn, 1.5707964f);
    MKGfxSetTransform(&turn);
    const float xy[6] = {0, 0, 10, 0, 0, 10}, uv[6] = {0, 0, 1, 0, 0, 1};
    MKGfxDrawTriangles(xy, uv, 3);
    MKGfxSetRenderMode(MK_RENDER_MODE_COLOR);
    MKGfxMeshDraw(quad, MK_MESH_DRAW_TRIANGLES);  // colour program: not a textured draw
    MKGfxRecordStop();
    MKGfxSetRenderMode(MK_RENDER_MODE_SPRITE);
    MKGfxDrawTriangles(xy, uv, 3);  // after stopping: not kept

    // The two recorded draws hold 6 + 3 vertices. These are assertions that end the test, since
    // the lines below index into both arrays.
    ASSERT_EQ(MKGfxRecordedDrawCount(), 2u);
    ASSERT_EQ(MKGfxRecordedVertexCount(), 9u);
    const MKGfxRecordedDraw* draws = MKGfxRecordedDraws();
    const MKGfxRecordedVertex* v = MKGfxRecordedVertices();
    EXPECT_EQ(draws[0].texture, *tex->name);
    EXPECT_EQ(draws[0].blendMode, MK_BLEND_MODE_ADD);
    EXPECT_EQ(draws[0].textureMode, MK_TEXTURE_MODE_NEAREST);  // as loaded
    EXPECT_FLOAT_EQ(draws[0].tint[1], 0.25f);
    EXPECT_FLOAT_EQ(draws[0].tint[3], 0.4f);  // alpha times the transparency
    EXPECT_FLOAT_EQ(draws[0].textureOffset[0], 0.25f);
    EXPECT_EQ(draws[0].firstVertex, 0u);
    EXPECT_EQ(draws[0].vertexCount, 6u);
    EXPECT_FLOAT_EQ(v[0].x, 95.0f);  // the quad's corner (-5, -10) moved to (100, -50)
    EXPECT_FLOAT_EQ(v[0].y, -60.0f);
    EXPECT_FLOAT_EQ(v[0].v, 1.0f);
    EXPECT_EQ(draws[1].blendMode, MK_BLEND_MODE_NONE);
    // All draws share one vertex array, and firstVertex says where each begins. The second starts
    // at 6, so v[7] is its second corner, (10, 0) with u = 1.
    EXPECT_EQ(draws[1].firstVertex, 6u);
    EXPECT_EQ(draws[1].vertexCount, 3u);
    // The cosine of a quarter turn in floats is not exactly 0, so a small absolute tolerance is
    // used here.
    EXPECT_NEAR(v[7].x, 0.0f, 1e-5f);  // (10, 0) turned a quarter to (0, 10)
    EXPECT_NEAR(v[7].y, 10.0f, 1e-5f);
    EXPECT_FLOAT_EQ(v[7].u, 1.0f);
    MKGfxMeshFree(quad);
    MKGfxTextureUnload(tex);
}

}  // namespace
