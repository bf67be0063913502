// Bitmap fonts: FreeType renders the glyphs of characters 32..127 into one
// atlas texture; text is drawn as textured quads through the texture program.
#include <GL/glew.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mkfile.h"
#include "mkgraphics.h"
#include "mkinternal.h"
#include "mklog.h"
#include "mksystem.h"
#include "mktexture.h"

namespace {

const int kFirstChar = 32;
const int kCharCount = 96;
const int kAtlasWidth = 1024;
// Font files past this size are not read (the usual Latin fonts are well
// under 1 MB; the largest families with every script are about 20 MB).
const size_t kLargestFontFile = (size_t)64 << 20;
// How many of fontconfig's candidates are tried before giving up.
const size_t kFontsTried = 3;

struct Glyph {
    int left, top;      // bitmap offset from the pen position (top is upward)
    int width, height;  // bitmap size in pixels
    int advance;        // pen movement in whole pixels
    float u0, v0, u1, v1;
};

struct Font {
    GLuint texture;
    Glyph glyphs[kCharCount];
};

std::vector<Font*> gFonts;  // font id = index + 1

// The font files for a face, best first, as fontconfig sees the system now:
// the face itself when installed, else the metric-compatible font the
// distribution names for it (Liberation Sans for Arial), then the fonts it
// would fall back to. A face that names a font file is that file alone.
std::vector<std::string> FontFiles(const char* face, bool bold, bool italic) {
    std::vector<std::string> files;
    if (face && strchr(face, '/')) {
        files.push_back(face);
        return files;
    }
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return files;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face && *face ? face : "sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* set = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
    for (int i = 0; set && i < set->nfont && files.size() < kFontsTried; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file) continue;
        const std::string path = reinterpret_cast<const char*>(file);
        if (std::find(files.begin(), files.end(), path) == files.end()) files.push_back(path);
    }
    if (set) FcFontSetDestroy(set);
    FcPatternDestroy(pattern);
    return files;
}

// Coverage (0..255) of pixel x in one row of a glyph bitmap, read by the
// bitmap's own layout: embedded bitmaps may come 1, 2 or 4 bits to a pixel,
// or in colour, with rows far shorter than the glyph is wide.
unsigned char Coverage(const FT_Bitmap& bm, const unsigned char* row, int x) {
    switch (bm.pixel_mode) {
        case FT_PIXEL_MODE_MONO: return (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        case FT_PIXEL_MODE_GRAY2: return (unsigned char)(((row[x >> 2] >> (6 - 2 * (x & 3))) & 3) * 85);
        case FT_PIXEL_MODE_GRAY4: return (unsigned char)(((row[x >> 1] >> (4 - 4 * (x & 1))) & 15) * 17);
        case FT_PIXEL_MODE_GRAY:
            if (bm.num_grays > 1 && bm.num_grays != 256) return (unsigned char)(row[x] * 255 / (bm.num_grays - 1));
            return row[x];
        case FT_PIXEL_MODE_BGRA: return row[x * 4 + 3];
        default: return 0;  // sub-pixel layouts are not asked for
    }
}

// Renders every glyph and packs the bitmaps into rows of an RGBA atlas
// (white, coverage in alpha).
bool BuildAtlas(FT_Face face, Font* font) {
    struct Bitmap {
        std::vector<unsigned char> coverage;
        int x, y;
    };
    std::vector<Bitmap> bitmaps(kCharCount);
    int penX = 1, penY = 1, rowHeight = 0;
    for (int i = 0; i < kCharCount; ++i) {
        Glyph& g = font->glyphs[i];
        memset(&g, 0, sizeof(g));
        if (FT_Load_Char(face, (FT_ULong)(kFirstChar + i), FT_LOAD_RENDER)) continue;
        FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = (int)bm.width;
        g.height = (int)bm.rows;
        g.advance = (int)((slot->advance.x + 32) >> 6);
        if (g.width > kAtlasWidth - 2) g.width = kAtlasWidth - 2;
        if (penX + g.width + 1 > kAtlasWidth) {
            penX = 1;
            penY += rowHeight + 1;
            rowHeight = 0;
        }
        Bitmap& b = bitmaps[i];
        b.x = penX;
        b.y = penY;
        b.coverage.resize((size_t)g.width * g.height);
        // The top row; a negative pitch means the rows are stored bottom first.
        const unsigned char* top = bm.pitch < 0 ? bm.buffer + (ptrdiff_t)(-bm.pitch) * (g.height - 1) : bm.buffer;
        for (int y = 0; y < g.height; ++y) {
            const unsigned char* row = top + (ptrdiff_t)bm.pitch * y;
            for (int x = 0; x < g.width; ++x) b.coverage[(size_t)y * g.width + x] = Coverage(bm, row, x);
        }
        penX += g.width + 1;
        if (g.height > rowHeight) rowHeight = g.height;
    }
    int atlasHeight = penY + rowHeight + 1;
    std::vector<unsigned char> rgba((size_t)kAtlasWidth * atlasHeight * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
    for (int i = 0; i < kCharCount; ++i) {
        Glyph& g = font->glyphs[i];
        const Bitmap& b = bitmaps[i];
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                rgba[((size_t)(b.y + y) * kAtlasWidth + b.x + x) * 4 + 3] = b.coverage[(size_t)y * g.width + x];
        g.u0 = (float)b.x / kAtlasWidth;
        g.u1 = (float)(b.x + g.width) / kAtlasWidth;
        g.v0 = (float)b.y / atlasHeight;
        g.v1 = (float)(b.y + g.height) / atlasHeight;
    }
    glGenTextures(1, &font->texture);
    glBindTexture(GL_TEXTURE_2D, font->texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlasWidth, atlasHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

Font* FindFont(unsigned id) {
    if (id == 0 || id > gFonts.size()) return nullptr;
    return gFonts[id - 1];
}

// Draws the glyph quads of `text` with the pen starting at (x, y).
void DrawGlyphs(const Font* font, const char* text, int x, int y) {
    std::vector<float> positions, uvs;
    int pen = x;
    for (const char* p = text; *p; ++p) {
        int c = (unsigned char)*p - kFirstChar;
        if (c < 0 || c >= kCharCount) continue;
        const Glyph& g = font->glyphs[c];
        if (g.width > 0 && g.height > 0) {
            float l = (float)(pen + g.left), r = l + g.width;
            float t = (float)(y + g.top), b = t - g.height;
            positions.insert(positions.end(), {l, b, 0, r, b, 0, r, t, 0, l, b, 0, r, t, 0, l, t, 0});
            uvs.insert(uvs.end(), {g.u0, g.v1, g.u1, g.v1, g.u1, g.v0, g.u0, g.v1, g.u1, g.v0, g.u0, g.v0});
        }
        pen += g.advance;
    }
    if (positions.empty()) return;
    int position = MKGfxAttribLocation(MK_ATTRIB_POSITION);
    int uv = MKGfxAttribLocation(MK_ATTRIB_TEXTURE_COORDINATE);
    if (position < 0 || uv < 0) return;
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray((GLuint)position);
    glVertexAttribPointer((GLuint)position, 3, GL_FLOAT, GL_FALSE, 0, positions.data());
    glEnableVertexAttribArray((GLuint)uv);
    glVertexAttribPointer((GLuint)uv, 2, GL_FLOAT, GL_FALSE, 0, uvs.data());
    if (MKGfxRecording()) MKGfxRecordTriangles(positions.data(), 3, uvs.data(), (int)(positions.size() / 3));
    glDrawArrays(GL_TRIANGLES, 0, (GLsizei)(positions.size() / 3));
    glDisableVertexAttribArray((GLuint)uv);
    glDisableVertexAttribArray((GLuint)position);
}

// After printing: blend colour cleared, world matrix identity, normal view
// and viewport, in whichever program is current.
void ResetPrintState() {
    if (MKGfxCurrentRenderMode() == MK_RENDER_MODE_NONE) return;
    MKGfxSetPosition(0.0f, 0.0f);
    MKGfxSetBlendColor(0.0f, 0.0f, 0.0f, 0.0f);
    SetProjectionAndViewMatrices();
}

}  // namespace

unsigned MKGfxCreateFont(const char* faceName, int size, bool bold, bool italic) {
    if (size <= 0) return 0;
    FT_Library library;
    if (FT_Init_FreeType(&library)) return 0;
    const char* asked = faceName ? faceName : "";
    const std::vector<std::string> files = FontFiles(faceName, bold, italic);
    if (files.empty()) MKLog(MK_LOG_ERROR, "Font: no font is installed for \"%s\"; texts are not shown", asked);
    unsigned id = 0;
    for (size_t i = 0; i < files.size() && !id; ++i) {
        // Read whole and checked first: a pipe or device in a font's place is
        // refused without waiting.
        std::vector<unsigned char> bytes;
        int problem = MK_FILE_OK;
        FT_Face face = nullptr;
        FT_Error error = 0;
        if (MKFileRead(files[i].c_str(), kLargestFontFile, &bytes, &problem))
            error = FT_New_Memory_Face(library, bytes.data(), (FT_Long)bytes.size(), 0, &face);
        // The size is the character height without internal leading: the em size.
        if (face && !error) error = FT_Set_Pixel_Sizes(face, 0, (FT_UInt)size);
        if (face && !error) {
            Font* font = new Font;
            BuildAtlas(face, font);
            gFonts.push_back(font);
            id = (unsigned)gFonts.size();
        } else {
            std::string why = problem != MK_FILE_OK ? MKFileProblemText(problem) : "is not a font FreeType can read";
            if (problem == MK_FILE_TOO_LARGE) why += " a font file may be";
            const bool last = i + 1 == files.size();
            MKLog(last ? MK_LOG_ERROR : MK_LOG_WARNING, "Font: %s (for \"%s\") %s; %s", files[i].c_str(), asked,
                  why.c_str(), last ? "texts are not shown" : ("trying " + files[i + 1]).c_str());
        }
        if (face) FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return id;
}

void MKGfxDestroyFont(unsigned id) {
    Font* font = FindFont(id);
    if (!font) return;
    glDeleteTextures(1, &font->texture);
    delete font;
    gFonts[id - 1] = nullptr;
}

void MKGfxReleaseFonts() {
    for (unsigned i = 1; i <= gFonts.size(); ++i) MKGfxDestroyFont(i);
    gFonts.clear();
}

void MKGfxPrint(unsigned id, const char* text, int x, int y, float r, float g, float b) {
    if (!text) return;
    // Text runs right and up from its origin, so it may start up to a window
    // left of and below the visible area, but not past its right or top edge.
    float camX = 0.0f, camY = 0.0f;
    MKGfxGetCamPosition(&camX, &camY);
    int px = (int)camX, py = (int)camY;
    int w = MKGetWindowWidth(), h = MKGetWindowHeight();
    if (x < px - w / 2 - w + 1 || x > px + w / 2 - 1 || y < py - h / 2 - h + 1 || y > py + h / 2 - 1) return;
    const Font* font = FindFont(id);
    if (!font) return;

    // The glyphs take the tint and transparency of the program that was
    // current, as anything drawn in it would; they are drawn by the texture
    // program, which has its own values (often a sprite's), put back after.
    unsigned previousMode = MKGfxCurrentRenderMode();
    float tint[4] = {1.0f, 1.0f, 1.0f, 1.0f}, transparency = 1.0f;
    MKGfxReadUniform(previousMode, MK_UNIFORM_TINT_COLOR, tint);
    MKGfxReadUniform(previousMode, MK_UNIFORM_TRANSPARENCY, &transparency);
    MKGfxSetRenderMode(MK_RENDER_MODE_TEXTURE);
    float ownTint[4] = {1.0f, 1.0f, 1.0f, 1.0f}, ownTransparency = 1.0f;
    MKGfxReadUniform(MK_RENDER_MODE_TEXTURE, MK_UNIFORM_TINT_COLOR, ownTint);
    MKGfxReadUniform(MK_RENDER_MODE_TEXTURE, MK_UNIFORM_TRANSPARENCY, &ownTransparency);
    MKGfxSetTintColor(tint[0], tint[1], tint[2], tint[3]);
    MKGfxSetTransparency(transparency);
    // A fresh viewport and the view of the camera as it is now: selecting the
    // mode that is already current uploads nothing, so after a camera move or
    // a viewport change the program would still hold the old ones.
    SetProjectionAndViewMatrices();
    GLint previousTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    GLint offsetLoc = MKGfxUniformLocation(MK_UNIFORM_TEXTURE_OFFSET);
    GLint samplerLoc = MKGfxUniformLocation(MK_UNIFORM_TEXTURE);
    float previousOffset[2] = {0.0f, 0.0f};
    if (offsetLoc >= 0) {
        glGetUniformfv(MKGfxCurrentProgram(), offsetLoc, previousOffset);
        glUniform2f(offsetLoc, 0.0f, 0.0f);
    }
    // Antialiased edges need blending; without a blend mode set, use the usual one.
    GLboolean blending = glIsEnabled(GL_BLEND);
    if (!blending) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    MKGfxSetPosition(0.0f, 0.0f);
    MKGfxSetBlendColor(r, g, b, 1.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, font->texture);
    if (samplerLoc >= 0) glUniform1i(samplerLoc, 0);
    DrawGlyphs(font, text, x, y);

    if (!blending) glDisable(GL_BLEND);
    MKGfxSetTintColor(ownTint[0], ownTint[1], ownTint[2], ownTint[3]);
    MKGfxSetTransparency(ownTransparency);
    glBindTexture(GL_TEXTURE_2D, (GLuint)previousTexture);
    if (offsetLoc >= 0) glUniform2f(offsetLoc, previousOffset[0], previousOffset[1]);
    ResetPrintState();
    if (previousMode != MK_RENDER_MODE_TEXTURE) {
        MKGfxSetRenderMode(previousMode);
        ResetPrintState();
    }
}
