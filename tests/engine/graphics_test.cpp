// Drawing through the kit's two programs, read back from the back buffer.
#include <SDL.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "kit_window.h"
#include "mkinternal.h"
#include "mkpng.h"

namespace {

const unsigned kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;

// Writes an RGBA PNG of the given 0xAARRGGBB pixels, rows top first.
std::string WriteArgbPng(const std::string& path, int w, int h, const std::vector<unsigned>& argb) {
    std::vector<unsigned char> rgba;
    for (unsigned c : argb)
        rgba.insert(rgba.end(),
                    {(unsigned char)(c >> 16), (unsigned char)(c >> 8), (unsigned char)c, (unsigned char)(c >> 24)});
    EXPECT_TRUE(WritePng(path, w, h, rgba)) << path;
    return path;
}

std::string TempPath(const std::string& name) { return ::testing::TempDir() + name; }

using ColourProgram = KitWindowTest;

TEST_F(ColourProgram, BlendColourTintAndTransparency) {
    const struct {
        const char* what;
        unsigned vertex;
        float blend[4], tint[4], transparency;
        int r, g, b;
    } cases[] = {
        {"blend alpha 0 leaves colours", 0xFF336699u, {1, 0, 0, 0}, {1, 1, 1, 1}, 1, 0x33, 0x66, 0x99},
        {"blend alpha 1 replaces them", 0xFF336699u, {1, 0, 0, 1}, {1, 1, 1, 1}, 1, 255, 0, 0},
        {"blend alpha weighs", kBlue, {1, 0, 0, 0.5f}, {1, 1, 1, 1}, 1, 128, 0, 128},
        {"tint multiplies", kWhite, {0, 0, 0, 0}, {0.5f, 1, 0.25f, 1}, 1, 128, 255, 64},
        {"transparency scales alpha", kWhite, {0, 0, 0, 0}, {1, 1, 1, 1}, 0.5f, 128, 128, 128},
        {"vertex and tint alpha multiply", 0x80FFFFFFu, {0, 0, 0, 0}, {1, 1, 1, 0.5f}, 1, 64, 64, 64},
    };
    MKGfxSetBlendMode(MK_BLEND_MODE_BLEND);  // over the black frame
    int x = -900;
    for (const auto& c : cases) {
        MKGfxVertexList* quad = MakeQuad(40, 40, c.vertex);
        MKGfxSetPosition((float)x, 0);
        MKGfxSetBlendColor(c.blend[0], c.blend[1], c.blend[2], c.blend[3]);
        MKGfxSetTintColor(c.tint[0], c.tint[1], c.tint[2], c.tint[3]);
        MKGfxSetTransparency(c.transparency);
        MKGfxMeshDraw(quad, MK_MESH_DRAW_TRIANGLES);
        EXPECT_TRUE(PixelIs(WorldPixel((float)x, 0), c.r, c.g, c.b)) << c.what;
        MKGfxMeshFree(quad);
        x += 100;
    }
}

// Over a grey background the three blend modes give three different pixels.
TEST_F(ColourProgram, BlendModesAreToldApartOverAGreyBackground) {
    const struct {
        unsigned mode;
        int r, g, b;
    } cases[] = {
        {MK_BLEND_MODE_NONE, 255, 0, 0},     // the half-transparent red as it is
        {MK_BLEND_MODE_BLEND, 191, 64, 64},  // half red, half grey
        {MK_BLEND_MODE_ADD, 255, 128, 128},  // half red added to the grey
    };
    MKGfxVertexList* grey = MakeQuad(TestWindowWidth(), TestWindowHeight(), 0xFF808080u);
    MKGfxVertexList* red = MakeQuad(40, 40, 0x80FF0000u);
    MKGfxSetBlendMode(MK_BLEND_MODE_NONE);
    MKGfxMeshDraw(grey, MK_MESH_DRAW_TRIANGLES);
    int x = -300;
    for (const auto& c : cases) {
        MKGfxSetBlendMode(c.mode);
        MKGfxSetPosition((float)x, 0);
        MKGfxMeshDraw(red, MK_MESH_DRAW_TRIANGLES);
        EXPECT_TRUE(PixelIs(WorldPixel((float)x, 0), c.r, c.g, c.b)) << c.mode;
        x += 300;
    }
    MKGfxSetBlendMode(MK_BLEND_MODE_NONE);
    MKGfxMeshFree(grey);
    MKGfxMeshFree(red);
}

TEST_F(ColourProgram, VertexColourWordsUploadAsFloats) {
    MKGfxVertexAdd(0, 0, kGreen, 0, 0);
    MKGfxVertexAdd(0, 0, 0x80FF0000u, 0, 0);
    MKGfxVertexList* mesh = MKGfxMeshEnd();
    ASSERT_EQ(mesh->vertexCount, 2u);
    float colours[8];
    glBindBuffer(GL_ARRAY_BUFFER, mesh->buffers[1]);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(colours), colours);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const float expected[8] = {0, 1, 0, 1, 1, 0, 0, 128.0f / 255.0f};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(colours[i], expected[i]) << i;
    MKGfxMeshFree(mesh);
}

TEST_F(ColourProgram, BuildBufferStartsOverAndNeverOverflows) {
    MKGfxVertexList* quad = MakeQuad(100, 100, kGreen);
    EXPECT_EQ(quad->vertexCount, 6u);  // two triangles
    EXPECT_EQ(MKGfxMeshBuildCount(), 0u);
    MKGfxMeshDraw(quad, MK_MESH_DRAW_TRIANGLES);
    // Both triangles are filled: a point near each of the opposite corners.
    EXPECT_TRUE(PixelIs(WorldPixel(45, -45), 0, 255, 0));
    EXPECT_TRUE(PixelIs(WorldPixel(-45, 45), 0, 255, 0));
    MKGfxMeshFree(quad);

    for (int i = 0; i < MK_MESH_BUILD_CAPACITY + 10; ++i) MKGfxVertexAdd((float)i, 0, kRed, 0, 0);
    EXPECT_EQ(MKGfxMeshBuildCount(), (uint32_t)MK_MESH_BUILD_CAPACITY);
    MKGfxReset();
    EXPECT_EQ(MKGfxMeshBuildCount(), 0u);

    MKGfxVertexList* empty = MKGfxMeshEnd();
    EXPECT_EQ(empty->vertexCount, 0u);
    MKGfxMeshDraw(empty, MK_MESH_DRAW_TRIANGLES);
    MKGfxMeshFree(empty);
}

TEST_F(ColourProgram, InvalidDrawModeReportsAndDrawsNothing) {
    MKGfxVertexList* quad = MakeQuad(100, 100, kWhite);
    ::testing::internal::CaptureStdout();
    MKGfxMeshDraw(quad, 7);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Mesh Draw Mode 7 is invalid!\n");
    EXPECT_TRUE(PixelIs(WorldPixel(0, 0), 0, 0, 0));
    MKGfxMeshFree(quad);
}

TEST_F(ColourProgram, CameraMovesTheVisibleRectangle) {
    MKGfxSetCamPosition(100, -50);
    EXPECT_FLOAT_EQ(gMKWinMinX, -860.0f);
    EXPECT_FLOAT_EQ(gMKWinMaxY, 490.0f);
    MKGfxVertexList* quad = MakeQuad(10, 10, kRed);
    MKGfxSetRenderMode(MK_RENDER_MODE_COLOR);  // already current: nothing is uploaded
    MKGfxSetPosition(100, -50);
    MKGfxMeshDraw(quad, MK_MESH_DRAW_TRIANGLES);
    EXPECT_TRUE(PixelIs(WorldPixel(100, -50), 255, 0, 0));  // still the old view
    MKSysFrameStart();
    SetProjectionAndViewMatrices();
    MKGfxMeshDraw(quad, MK_MESH_DRAW_TRIANGLES);
    EXPECT_TRUE(PixelIs(WorldPixel(0, 0), 255, 0, 0));  // the camera point is the centre
    MKGfxSetPosition(0, 0);
    MKGfxMeshDraw(quad, MK_MESH_DRAW_TRIANGLES);
    EXPECT_TRUE(PixelIs(WorldPixel(-100, 50), 255, 0, 0));
    MKGfxMeshFree(quad);
}

TEST_F(ColourProgram, WorldCornersAndTransform) {
    MKGfxVertexList* quad = MakeQuad(4, 4, kGreen);
    // The visible world reaches half the window from the origin each way.
    const float right = TestWindowWidth() / 2.0f, top = TestWindowHeight() / 2.0f;
    MKMtx33 m;
    MKMtx33Trans(&m, right - 2, top - 2);  // top-right corner of the visible world
    MKGfxSetTransform(&m);
    MKGfxMeshDraw(quad, MK_MESH_DRAW_TRIANGLES);
    EXPECT_TRUE(PixelIs(WorldPixel(right - 1, top - 1), 0, 255, 0));
    const float rowMajor[16] = {1, 0, 0, 2 - right, 0, 1, 0, 2 - top, 0, 0, 1, 0, 0, 0, 0, 1};
    MKGfxSetTransform3D(rowMajor);
    MKGfxMeshDraw(quad, MK_MESH_DRAW_TRIANGLES);
    EXPECT_TRUE(PixelIs(WorldPixel(-right, -top), 0, 255, 0));
    MKGfxMeshFree(quad);
}

TEST_F(ColourProgram, UniformSettersWithoutProgramChangeNothing) {
    MKGfxSetRenderMode(MK_RENDER_MODE_NONE);
    MKGfxSetBlendColor(1, 0, 0, 1);  // would stop the process on a GL error
    MKGfxSetTintColor(1, 0, 0, 1);
    MKGfxSetPosition(5, 5);
    MKGfxSetRenderMode(MK_RENDER_MODE_COLOR);
    float blend[4];
    ReadUniform("uBlendColor", blend);
    EXPECT_EQ(blend[3], 0.0f);
}

using TextureProgram = KitWindowTest;

TEST_F(TextureProgram, ImageTopRowIsAtTheTopOfTheQuad) {
    std::string path = WriteArgbPng(TempPath("kit_corners.png"), 2, 2, {kRed, kGreen, kBlue, kWhite});
    MKGfxTexture* tex = MKGfxTextureLoad(path.c_str());
    ASSERT_NE(tex, nullptr);
    EXPECT_STREQ(tex->fileName, path.c_str());
    MKGfxVertexList* quad = MakeQuad(200, 200, kWhite);
    MKGfxSetRenderMode(MK_RENDER_MODE_TEXTURE);
    MKGfxTextureSet(tex, 0, 0);
    MKGfxMeshDraw(quad, MK_MESH_DRAW_TRIANGLES);
    EXPECT_TRUE(PixelIs(WorldPixel(-50, 50), 255, 0, 0));
    EXPECT_TRUE(PixelIs(WorldPixel(50, 50), 0, 255, 0));
    EXPECT_TRUE(PixelIs(WorldPixel(-50, -50), 0, 0, 255));
    EXPECT_TRUE(PixelIs(WorldPixel(50, -50), 255, 255, 255));
    MKGfxMeshFree(quad);
    MKGfxTextureUnload(tex);
}

TEST_F(TextureProgram, BlendColourKeepsTextureAlpha) {
    const unsigned halfRed = 0x80FF0000u;
    MKGfxTexture* tex = MKGfxTextureLoadFromMemory("\xFF\x00\x00\x80", 1, 1);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->fileName[0], '\0');
    MKGfxVertexList* quad = MakeQuad(40, 40, halfRed);
    MKGfxSetRenderMode(MK_RENDER_MODE_TEXTURE);
    MKGfxSetBlendMode(MK_BLEND_MODE_BLEND);
    MKGfxTextureSet(tex, 0, 0);
    MKGfxSetBlendColor(0, 1, 0, 1);
    MKGfxMeshDraw(quad, MK_MESH_DRAW_TRIANGLES);
    EXPECT_TRUE(PixelIs(WorldPixel(0, 0), 0, 128, 0));
    MKGfxMeshFree(quad);
    MKGfxTextureUnload(tex);
}

TEST_F(TextureProgram, OffsetFoldsOnceAboveOne) {
    // Four texels across: red, green, blue, white.
    const unsigned char row[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    MKGfxTexture* tex = MKGfxTextureLoadFromMemory(row, 4, 1);
    MKGfxVertexList* quad = MakeQuad(400, 40, kWhite);
    MKGfxSetRenderMode(MK_RENDER_MODE_TEXTURE);
    const struct {
        float offset;
        float x;  // quad u = (x + 200) / 400
        int r, g, b;
    } cases[] = {
        {0.25f, -150, 0, 255, 0},       // u 0.125 + 0.25: second texel
        {0.25f, 150, 255, 0, 0},        // u 0.875 + 0.25 = 1.125 folds to the first texel
        {2.25f, 150, 255, 0, 0},        // whole turns are taken off first
        {-0.25f, -150, 255, 255, 255},  // negative offsets are not folded; wrapping repeats
    };
    for (const auto& c : cases) {
        MKGfxTextureSet(tex, c.offset, 0);
        MKGfxMeshDraw(quad, MK_MESH_DRAW_TRIANGLES);
        EXPECT_TRUE(PixelIs(WorldPixel(c.x, 0), c.r, c.g, c.b)) << c.offset << " at " << c.x;
    }
    const struct {
        float u, v, foldedU, foldedV;
    } folds[] = {{2.5f, -0.25f, 0.5f, -0.25f}, {1.0f, 3.0f, 1.0f, 1.0f}, {1e9f, 0.5f, 1.0f, 0.5f}};
    for (const auto& f : folds) {
        MKGfxTextureSet(tex, f.u, f.v);
        float uv[2];
        ReadUniform("uTextureOffset", uv);
        EXPECT_FLOAT_EQ(uv[0], f.foldedU) << f.u;
        EXPECT_FLOAT_EQ(uv[1], f.foldedV) << f.v;
    }
    MKGfxMeshFree(quad);
    MKGfxTextureUnload(tex);
}

TEST_F(TextureProgram, LoadKeepsSizeAndRejectsBadFiles) {
    std::string big = WriteArgbPng(TempPath("kit_300x200.png"), 300, 200, std::vector<unsigned>(300 * 200, kBlue));
    MKGfxTexture* tex = MKGfxTextureLoad(big.c_str());
    ASSERT_NE(tex, nullptr);
    GLint w = 0, h = 0;
    glBindTexture(GL_TEXTURE_2D, *tex->name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    GLint filter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
    EXPECT_EQ(filter, GL_NEAREST);
    ::testing::internal::CaptureStdout();
    MKGfxSetTextureMode(5);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Unsupported texture mode!\n");
    MKGfxSetTextureMode(MK_TEXTURE_MODE_LINEAR);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
    EXPECT_EQ(filter, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(w, 300);  // not enlarged to a power of two
    EXPECT_EQ(h, 200);
    MKGfxTextureUnload(tex);

    std::string junk = TempPath("kit_junk.png");
    FILE* f = fopen(junk.c_str(), "wb");
    fputs("\x89PNG not really", f);
    fclose(f);
    EXPECT_EQ(MKGfxTextureLoad(junk.c_str()), nullptr);
    EXPECT_EQ(MKGfxTextureLoad(TempPath("kit_missing.png").c_str()), nullptr);
    EXPECT_EQ(MKGfxTextureLoad(nullptr), nullptr);
    MKGfxTextureUnload(nullptr);
}

TEST_F(TextureProgram, CaptureWritesTheBackBufferTopRowFirst) {
    const int width = TestWindowWidth(), height = TestWindowHeight();
    MKGfxVertexList* quad = MakeQuad(width, height / 2, kRed);
    MKGfxSetPosition(0, height / 4);  // upper half red, lower half stays black
    MKGfxMeshDraw(quad, MK_MESH_DRAW_TRIANGLES);
    MKGfxMeshFree(quad);
    std::string path = TempPath("kit_capture.png");
    unlink(path.c_str());
    PlatRequestCapture(path.c_str());
    MKGfxEnd();
    MKPngImage image;
    ASSERT_TRUE(MKPngDecodeFile(path.c_str(), 0, &image));
    EXPECT_EQ(image.width, width);
    EXPECT_EQ(image.height, height);
    EXPECT_EQ(image.pixels[0], 255);  // top-left is red
    EXPECT_EQ(image.pixels[1], 0);
    size_t last = ((size_t)(height - 1) * width) * 4;
    EXPECT_EQ(image.pixels[last], 0);  // bottom-left is black
}

class KitText : public KitWindowTest {
protected:
    static unsigned font;
    static void SetUpTestSuite() {
        if (OpenTestWindow() && !font) font = MKGfxCreateFont("Arial", 30, false, false);
    }
    void SetUp() override {
        KitWindowTest::SetUp();
        ASSERT_NE(font, 0u);
    }
};
unsigned KitText::font = 0;

TEST_F(KitText, CullBoundsInWholePixels) {
    // Drawn from half a window left of the view's left edge (a text runs
    // right) and half a window below its bottom edge, up to its right and top
    // edges, which lie half a window from the camera.
    const int w = TestWindowWidth(), h = TestWindowHeight();
    const struct {
        float camX, camY;
        int x, y;
        bool drawn;
    } cases[] = {
        {0, 0, w / 2 - 1, 0, true},         {0, 0, w / 2, 0, false},       {0, 0, -w / 2 - w + 1, 0, true},
        {0, 0, -w / 2 - w, 0, false},       {0, 0, 0, h / 2 - 1, true},    {0, 0, 0, h / 2, false},
        {0, 0, 0, -h / 2 - h + 1, true},    {0, 0, 0, -h / 2 - h, false},  {100.7f, 0, w / 2 + 99, 0, true},
        {100.7f, 0, w / 2 + 100, 0, false}, {0, -50, 0, h / 2 - 51, true}, {0, -50, 0, h / 2 - 50, false},
    };
    MKGfxSetRenderMode(MK_RENDER_MODE_TEXTURE);
    for (const auto& c : cases) {
        MKGfxSetCamPosition(c.camX, c.camY);
        MKGfxSetBlendColor(0.5f, 0.5f, 0.5f, 0.5f);
        MKGfxPrint(font, "Cull", c.x, c.y, 1, 1, 1);
        // A print that went ahead leaves the blend colour cleared.
        float blend[4];
        ReadUniform("uBlendColor", blend);
        EXPECT_EQ(blend[3] == 0.0f, c.drawn) << c.x << "," << c.y << " cam " << c.camX << "," << c.camY;
    }
}

TEST_F(KitText, GlyphsSitOnTheBaselineInTheirColour) {
    MKGfxSetRenderMode(MK_RENDER_MODE_TEXTURE);
    MKGfxPrint(font, "H", -100, -20, 1, 0, 0);
    int minX = 10000, maxX = -10000, minY = 10000, maxY = -10000;
    for (int y = -40; y < 40; ++y)
        for (int x = -120; x < -60; ++x) {
            Pixel p = WorldPixel((float)x, (float)y);
            EXPECT_EQ(p.g, 0);
            if (p.r > 128) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        }
    EXPECT_EQ(minY, -20);                 // the pixel row just above the baseline
    EXPECT_NEAR(maxY - minY + 1, 21, 1);  // cap height of a 30-pixel Arial
    EXPECT_GE(minX, -100);
    EXPECT_LE(minX, -96);
    EXPECT_NEAR(maxX - minX + 1, 17, 2);
    EXPECT_TRUE(PixelIs(WorldPixel((float)minX + 1, -10), 255, 0, 0, 40));  // inside the stem
}

// Whichever program is current, text lands where the camera of the moment
// puts it, through a fresh viewport, in the tint of that program; afterwards
// the blend colour is cleared, the world matrix is the identity and the view
// and viewport are the normal ones.
TEST_F(KitText, PrintUsesTheCurrentCameraViewportAndTint) {
    const unsigned modes[] = {MK_RENDER_MODE_TEXTURE, MK_RENDER_MODE_COLOR};
    for (unsigned mode : modes) {
        SCOPED_TRACE(mode == MK_RENDER_MODE_TEXTURE ? "texture mode current" : "colour mode current");
        MKSysFrameStart();
        for (unsigned other : modes) {  // the other program holds a tint that would hide the text
            MKGfxSetRenderMode(other);
            MKGfxSetTintColor(other == mode ? 1.0f : 0.0f, 1, 1, other == mode ? 1.0f : 0.0f);
            MKGfxSetTransparency(1.0f);
        }
        MKGfxSetRenderMode(mode);
        SetProjectionAndViewMatrices();
        // The camera moves and the viewport shrinks after the mode was selected.
        MKGfxSetCamPosition(100, 50);
        glViewport(0, 0, 10, 10);
        MKGfxSetPosition(300, 300);
        MKGfxSetBlendColor(0.2f, 0.3f, 0.4f, 0.5f);
        MKGfxPrint(font, "State", 0, 0, 0, 0, 1);
        EXPECT_EQ(MKGfxCurrentRenderMode(), mode);
        float blend[4], world[16];
        ReadUniform("uBlendColor", blend);
        ReadUniform("uWorldMatrix", world);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(blend[i], 0.0f);
        EXPECT_EQ(world[12], 0.0f);
        EXPECT_EQ(world[13], 0.0f);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], TestWindowWidth());
        EXPECT_EQ(viewport[3], TestWindowHeight());
        // World point (0, 0) is 100 left of and 50 below the window centre now.
        int blue = 0;
        for (int x = -100; x < -20; ++x)
            for (int y = -50; y < -25; ++y) blue += WorldPixel((float)x, (float)y).b > 128;
        EXPECT_GT(blue, 50);
        MKGfxSetCamPosition(0, 0);
    }
    MKGfxPrint(font, nullptr, 0, 0, 1, 1, 1);
    MKGfxPrint(0, "no font", 0, 0, 1, 1, 1);
}

// A font of 1-bit bitmaps (as embedded bitmaps come), 30 pixels high: every
// printable character is a 20 x 24 frame open at the bottom and right, with
// rows of 3 bytes, far shorter than the glyph is wide.
std::string WriteBitmapFont() {
    const std::string path = TempPath("kit_frames.bdf");
    FILE* f = fopen(path.c_str(), "w");
    fprintf(f,
            "STARTFONT 2.1\nFONT -kit-frames-medium-r-normal--30-300-72-72-c-220-iso8859-1\nSIZE 30 72 72\n"
            "FONTBOUNDINGBOX 20 24 0 0\nSTARTPROPERTIES 3\nPIXEL_SIZE 30\nFONT_ASCENT 24\nFONT_DESCENT 6\n"
            "ENDPROPERTIES\nCHARS 95\n");
    for (int c = 32; c < 127; ++c) {
        fprintf(f, "STARTCHAR c%d\nENCODING %d\nSWIDTH 733 0\nDWIDTH 22 0\nBBX 20 24 0 0\nBITMAP\n", c, c);
        for (int row = 0; row < 24; ++row) fprintf(f, "%s\n", row == 0 ? "FFFFF0" : "800000");
        fprintf(f, "ENDCHAR\n");
    }
    fprintf(f, "ENDFONT\n");
    fclose(f);
    return path;
}

TEST_F(KitText, OneBitBitmapsAreReadByTheirOwnLayout) {
    const std::string path = WriteBitmapFont();
    const unsigned frames = MKGfxCreateFont(path.c_str(), 30, false, false);
    ASSERT_NE(frames, 0u);
    MKGfxSetRenderMode(MK_RENDER_MODE_TEXTURE);
    MKGfxPrint(frames, "A", -100, -20, 1, 0, 0);
    const struct {
        float x, y;
        bool lit;
    } pixels[] = {{-100, 3, true}, {-81, 3, true},    {-100, -20, true}, {-80, 3, false},
                  {-99, 2, false}, {-90, -10, false}, {-82, -20, false}, {-100, -21, false}};
    for (const auto& p : pixels)
        EXPECT_TRUE(PixelIs(WorldPixel(p.x, p.y), p.lit ? 255 : 0, 0, 0, 8)) << p.x << ", " << p.y;
    MKGfxDestroyFont(frames);
    unlink(path.c_str());
}

TEST(KitColour, InterpolationSnapsToTheEnds) {
    const struct {
        unsigned c0, c1;
        float t;
        unsigned expected;
    } cases[] = {
        {0xFF000000u, 0xFFFFFFFFu, 0.5f, 0xFF000000u},  {0xFF000000u, 0xFFFFFFFFu, 0.999f, 0xFF000000u},
        {0xFF000000u, 0xFFFFFFFFu, 1.0f, 0xFFFFFFFFu},  {0xFF000000u, 0xFFFFFFFFu, 2.0f, 0xFFFFFFFFu},
        {0x12345678u, 0x87654321u, -3.0f, 0x12345678u}, {0x12345678u, 0x87654321u, 1.0f, 0x87654321u},
    };
    for (const auto& c : cases) EXPECT_EQ(MKGfxColInterp(c.c0, c.c1, c.t), c.expected) << c.t;
}

using KitSystem = KitWindowTest;

// Queues a window-manager event for our window and pumps it.
void SendWindowEvent(Uint8 event) {
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID((SDL_Window*)MKSysGetWindowHandle());
    e.window.event = event;
    SDL_PushEvent(&e);
    MKSysUpdate();
}

// Where the pointer rests for the mouse button events below.
constexpr int kPointerX = 100, kPointerY = 100;

// Queues a real key or left mouse button event (sym 0) for the pump.
void PushInput(SDL_Keycode sym, bool down) {
    SDL_Event e = {};
    if (sym) {
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
    } else {
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = kPointerX;
        e.button.y = kPointerY;
    }
    PushTestInput(&e);
}

// The keys and the button the game reads, from real SDL events through the
// pump to the codes the game asks for; and a press let go within one frame
// counts once, down in one update and up in the next.
TEST_F(KitSystem, RealEventsGiveTheCodesTheGameReads) {
    OnlyPushedInput onlyPushed;
    // The pointer rests over the window where the button events happen.
    SDL_Event move = {};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = kPointerX;
    move.motion.y = kPointerY;
    PushTestInput(&move);
    MKSysUpdate();
    MKInputUpdate();
    int x = -1, y = -1;
    MKInputGetCursorPosition(&x, &y);
    ASSERT_EQ(x, kPointerX);
    ASSERT_EQ(y, kPointerY);
    const struct {
        SDL_Keycode sym;
        unsigned code;
    } inputs[] = {{SDLK_a, 65},      {SDLK_d, 68},       {SDLK_LEFT, 37},
                  {SDLK_RIGHT, 39},  {SDLK_LSHIFT, 160}, {SDLK_RSHIFT, 161},
                  {SDLK_ESCAPE, 27}, {SDLK_v, 86},       {0, 1}};
    for (const auto& in : inputs) {
        SCOPED_TRACE(in.code);
        PushInput(in.sym, true);
        MKSysUpdate();
        MKInputUpdate();
        EXPECT_EQ(MKInputCheckTriggered(in.code), 1);
        EXPECT_TRUE(PlatIsKeyHeld((int)in.code));
        if (in.code == 160 || in.code == 161) {
            EXPECT_EQ(MKInputCheckCurr(16), 1);  // either Shift
        }
        PushInput(in.sym, false);
        MKSysUpdate();
        MKInputUpdate();
        EXPECT_EQ(MKInputCheckReleased(in.code), 1);

        PushInput(in.sym, true);  // both within one frame
        PushInput(in.sym, false);
        MKSysUpdate();
        MKInputUpdate();
        EXPECT_EQ(MKInputCheckTriggered(in.code), 1);
        EXPECT_TRUE(PlatIsKeyHeld((int)in.code));
        MKInputUpdate();
        EXPECT_EQ(MKInputCheckReleased(in.code), 1);
        EXPECT_FALSE(PlatIsKeyHeld((int)in.code));
    }
}

// Pumps events until the screen scale is (sx, sy), for up to two seconds.
bool WaitForScale(float sx, float sy) {
    for (int i = 0; i < 100; ++i) {
        MKSysUpdate();
        float x = 0, y = 0;
        MKSysGetScreenScale(&x, &y);
        if (x == sx && y == sy) return true;
        SDL_Delay(20);
    }
    return false;
}

// A window resized from outside keeps its logical size: the picture follows
// the real client area (viewport and view), and so does the cursor.
TEST_F(KitSystem, AResizedWindowScalesThePictureAndTheCursor) {
    SDL_Window* window = (SDL_Window*)MKSysGetWindowHandle();
    const int w = TestWindowWidth(), h = TestWindowHeight();
    const int shrunkW = w * 3 / 4, shrunkH = h * 3 / 4;
    SDL_SetWindowSize(window, shrunkW, shrunkH);
    ASSERT_TRUE(WaitForScale(0.75f, 0.75f));
    MKSysFrameStart();
    MKGfxSetRenderMode(MK_RENDER_MODE_COLOR);
    SetProjectionAndViewMatrices();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], shrunkW);
    EXPECT_EQ(viewport[3], shrunkH);
    MKGfxVertexList* quad = MakeQuad(8, 8, kGreen);
    MKGfxSetPosition(w / 2 - 4, h / 2 - 4);  // the top-right corner of the world
    MKGfxMeshDraw(quad, MK_MESH_DRAW_TRIANGLES);
    MKGfxMeshFree(quad);
    EXPECT_TRUE(PixelIs(ReadPixel(shrunkW - 1, shrunkH - 1), 0, 255, 0));
    SDL_WarpMouseInWindow(window, shrunkW / 2, shrunkH / 2);
    MKSysUpdate();
    MKInputUpdate();
    int x = 0, y = 0;
    MKInputGetCursorPosition(&x, &y);
    EXPECT_EQ(x, w / 2);  // the window's centre in logical pixels
    EXPECT_EQ(y, h / 2);
    SDL_SetWindowSize(window, w, h);
    EXPECT_TRUE(WaitForScale(1.0f, 1.0f));
}

// Full screen at another scale than 1: a 1440 x 810 window on the 1920 x 1080
// screen (scale 1.3333334), in a process of its own. The world's corners land
// on the screen's corners and the cursor is given back in window pixels.
// Run in a process of its own: prints what it finds on the error stream.
void ScaledFullScreen() {
    if (!MKSysInit(nullptr, 1, 1440, 810, 0, 60, false, nullptr)) _exit(2);
    MKToogleFullScreen(true);
    int w = 0, h = 0;
    for (int i = 0; i < 100 && w != 1920; ++i) {
        MKSysUpdate();
        SDL_GetWindowSize((SDL_Window*)MKSysGetWindowHandle(), &w, &h);
        SDL_Delay(20);
    }
    for (int frame = 0; frame < 3; ++frame) {  // frames presented, so the driver takes the new size
        MKSysFrameStart();
        MKGfxEnd();
        MKSysUpdate();
    }
    float sx = 0, sy = 0;
    MKSysGetScreenScale(&sx, &sy);
    PlatUseScriptedInput(true);
    PlatSetCursor(1000, 500);
    MKInputUpdate();
    int cx = 0, cy = 0;
    MKInputGetCursorPosition(&cx, &cy);
    MKGfxSetBackgroundColor(0, 0, 0);
    MKSysFrameStart();
    MKGfxSetRenderMode(MK_RENDER_MODE_COLOR);
    SetProjectionAndViewMatrices();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    MKGfxTriAdd(-3, -3, kGreen, 0, 0, 3, -3, kGreen, 0, 0, 3, 3, kGreen, 0, 0);
    MKGfxTriAdd(-3, -3, kGreen, 0, 0, 3, 3, kGreen, 0, 0, -3, 3, kGreen, 0, 0);
    MKGfxVertexList* quad = MKGfxMeshEnd();
    for (float corner : {1.0f, -1.0f}) {  // top-right, then bottom-left
        MKGfxSetPosition(corner * 717, corner * 402);
        MKGfxMeshDraw(quad, MK_MESH_DRAW_TRIANGLES);
    }
    unsigned char tr[4], bl[4];
    glReadPixels(1919, 1079, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, tr);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bl);
    fprintf(stderr, "window %dx%d scale %.7f %.7f cursor %d %d viewport %dx%d corners %d %d\n", w, h, sx, sy, cx, cy,
            viewport[2], viewport[3], tr[1], bl[1]);
    _exit(0);
}

TEST(KitScale, FullScreenAtAnotherScale) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ScaledFullScreen(), ::testing::ExitedWithCode(0),
                "window 1920x1080 scale 1.3333334 1.3333334 cursor 750 375 viewport 1920x1080 corners 255 255");
}

TEST_F(KitSystem, FocusEventsSetTheActiveFlag) {
    MKSysUpdate();  // let the window system's own events go first
    SendWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(gMKSysAppActive, 0);
    SendWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(gMKSysAppActive, 1);
    EXPECT_EQ(MKSysDoesWindowExist(), 1);
}

TEST_F(KitSystem, FullScreenScaleFollowsTheScreen) {
    SDL_DisplayMode screen;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &screen), 0);
    float sx = 0, sy = 0;
    for (int twice = 0; twice < 2; ++twice) {
        MKToogleFullScreen(true);
        MKSysGetScreenScale(&sx, &sy);
        EXPECT_FLOAT_EQ(sx, screen.w / static_cast<float>(TestWindowWidth()));
        EXPECT_FLOAT_EQ(sy, screen.h / static_cast<float>(TestWindowHeight()));
    }
    MKToogleFullScreen(false);
    MKSysGetScreenScale(&sx, &sy);
    EXPECT_EQ(sx, 1.0f);
    EXPECT_EQ(sy, 1.0f);
    EXPECT_EQ(MKGetWindowWidth(), TestWindowWidth());  // the logical size never changes
    int w = 0, h = 0;
    SDL_GetWindowSize((SDL_Window*)MKSysGetWindowHandle(), &w, &h);
    EXPECT_EQ(w, TestWindowWidth());
    EXPECT_EQ(h, TestWindowHeight());
}

TEST(KitStartUp, NoDisplayMakesInitFailWithoutCrashing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            setenv("SDL_VIDEODRIVER", "x11", 1);
            fprintf(stderr, "init %d\n", MKSysInit(nullptr, 1, 1920, 1080, 0, 60, true, nullptr));
            MKSysExit();  // closing after a failed start touches no GL
            fprintf(stderr, "closed\n");
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "init 0\nclosed");
}

// The fatal reports go to standard output; the death tests send it to the
// error stream so the report text can be matched.
TEST_F(KitSystem, ClosingTheWindowClearsTheExistsFlag) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SendWindowEvent(SDL_WINDOWEVENT_CLOSE);
            fprintf(stderr, "exists %d\n", MKSysDoesWindowExist());
            _exit(3);
        },
        ::testing::ExitedWithCode(3), "exists 0");
}

// A failed assertion prints its report, shows the "Program Error" box when
// there is a display, and exits with 1; without a display only the report is
// printed. The box is pressed away from this process, as a player would: the
// dying one shows it from a process of its own, forked, where a helper thread
// could leave a lock held. It writes to a file, as that box process would
// keep a pipe open if the box were never closed.
TEST(KitAssert, ReportsShowsTheBoxAndExitsWithOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string out = TempPath("kit_assert.txt");
    const struct {
        const char* what;
        bool display;
    } cases[] = {{"with a display", true}, {"without one", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        unlink(out.c_str());
        bool boxSeen = false;
        std::thread helper;
        // The dying child runs this body again up to its own statement; only this process helps.
        const bool inChild = !GTEST_FLAG_GET(internal_run_death_test).empty();
        if (c.display && !inChild) helper = std::thread([&] { boxSeen = PressReturnInWindow("Program Error"); });
        EXPECT_EXIT(
            {
                FILE* f = fopen(out.c_str(), "w");
                dup2(fileno(f), 1);
                dup2(fileno(f), 2);
                // A box nobody closes fails the test instead of hanging it: the
                // box is a process of its own (holding the death test's pipe),
                // so the alarm ends this whole process group.
                setpgid(0, 0);
                signal(SIGALRM, [](int) { kill(0, SIGKILL); });
                alarm(90);
                if (!c.display) {
                    unsetenv("DISPLAY");
                    unsetenv("WAYLAND_DISPLAY");
                }
                MK_ASSERT(1 + 1 == 3);
            },
            ::testing::ExitedWithCode(1), "");
        if (helper.joinable()) helper.join();
        EXPECT_EQ(boxSeen, c.display);
        std::ifstream file(out);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(std::regex_search(
            text, std::regex("MK_ASSERT: 1 \\+ 1 == 3\nLine: [0-9]+\nFunc: .*\nFile: .*graphics_test")))
            << text;
    }
    unlink(out.c_str());
}

TEST_F(KitSystem, GLErrorsPrintAndExitWithOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            dup2(2, 1);
            glEnable(0xFFFF);
            MKGfxSetBlendColor(0, 0, 0, 0);
        },
        ::testing::ExitedWithCode(1),
        "CHECK_GL_ERROR:\nLine: [0-9]+\nFunc: MKGfxSetBlendColor\nFile: .*\nCode: 0x00000500\nMesg: \n");
}

}  // namespace
