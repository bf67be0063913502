// Textures: PNG files decoded with libpng, or raw RGBA pixels.
#include "mktexture.h"

#include <GL/glew.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "mkgraphics.h"
#include "mkinternal.h"
#include "mkmesh.h"
#include "mkpng.h"

namespace {

std::string gLoadProblem;  // why the latest load gave null

// Whether every alpha byte of the width x height RGBA pixels is 255, and
// the box of the pixels with alpha above 0.
void MeasureAlpha(MKGfxTexture* texture, const void* pixels, int width, int height) {
    texture->opaque = 0;
    texture->visibleLeft = texture->visibleTop = texture->visibleRight = texture->visibleBottom = 0;
    if (!pixels) return;
    const unsigned char* p = static_cast<const unsigned char*>(pixels);
    bool opaque = true;
    int left = width, top = height, right = 0, bottom = 0;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = p + (size_t)y * width * 4;
        for (int x = 0; x < width; ++x) {
            const unsigned char a = row[x * 4 + 3];
            if (a != 255) opaque = false;
            if (a == 0) continue;
            if (x < left) left = x;
            if (x >= right) right = x + 1;
            if (y < top) top = y;
            bottom = y + 1;
        }
    }
    texture->opaque = opaque ? 1 : 0;
    if (right > left) {
        texture->visibleLeft = left;
        texture->visibleTop = top;
        texture->visibleRight = right;
        texture->visibleBottom = bottom;
    }
}

// Creates the texture record and its GL texture from width x height RGBA
// pixels, first row at v = 0, nearest filtering.
MKGfxTexture* MakeTexture(const void* pixels, int width, int height, const char* path) {
    MKGfxTexture* texture = new MKGfxTexture;
    memset(texture, 0, sizeof(*texture));
    texture->name = new unsigned int(0);
    const size_t length = path ? strlen(path) : 0;
    texture->fileName = new char[length + 1];
    if (length) memcpy(texture->fileName, path, length);
    texture->fileName[length] = '\0';
    texture->width = width;
    texture->height = height;
    MeasureAlpha(texture, pixels, width, height);
    glGenTextures(1, texture->name);
    glBindTexture(GL_TEXTURE_2D, *texture->name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

// Scrolling offsets above 1 come back into (0, 1] one whole turn at a time;
// the closed form gives the same result without looping on huge values.
float FoldOffset(float offset) {
    if (!isfinite(offset)) return offset > 0.0f ? 0.0f : offset;
    if (offset > 1.0f) {
        double u = offset;
        offset = (float)(u - ceil(u - 1.0));
    }
    return offset;
}

}  // namespace

float MKGfxFoldTextureOffset(float offset) { return FoldOffset(offset); }

MKGfxTexture* MKGfxTextureLoad(const char* path) {
    gLoadProblem = "is missing";
    if (!path) return nullptr;
    // Only PNG is read (every picture of the game is one); anything else, and a
    // picture past the limits or the driver's largest texture, gives null like
    // a file that cannot be decoded.
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    MKPngImage image;
    if (!MKPngDecodeFile(path, largest, &image, &gLoadProblem)) return nullptr;
    MKGfxTexture* texture = MakeTexture(image.pixels.data(), image.width, image.height, path);
    // The driver may still refuse the upload (out of memory); that picture did
    // not load either, and no error is left behind for a later check to halt on.
    if (glGetError() != GL_NO_ERROR) {
        while (glGetError() != GL_NO_ERROR) {}
        MKGfxTextureUnload(texture);
        gLoadProblem = "was refused by the graphics driver (" + std::to_string(image.width) + " x " +
                       std::to_string(image.height) + " pixels)";
        return nullptr;
    }
    gLoadProblem.clear();
    return texture;
}

const char* MKGfxTextureLoadProblem(void) { return gLoadProblem.c_str(); }

MKGfxTexture* MKGfxTextureLoadFromMemory(const void* pixels, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    return MakeTexture(pixels, width, height, nullptr);
}

void MKGfxTextureSet(MKGfxTexture* texture, float offsetU, float offsetV) {
    MKGfxBatchFlush();
    if (!texture) {
        glBindTexture(GL_TEXTURE_2D, 0);
        return;
    }
    int sampler = MKGfxUniformLocation(MK_UNIFORM_TEXTURE);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture->name ? *texture->name : 0);
    if (sampler >= 0) glUniform1i(sampler, 0);
    MK_CHECK_GL("MKGfxTextureSet");
    int offset = MKGfxUniformLocation(MK_UNIFORM_TEXTURE_OFFSET);
    if (offset >= 0) glUniform2f(offset, FoldOffset(offsetU), FoldOffset(offsetV));
    MK_CHECK_GL("MKGfxTextureSet");
}

void MKGfxTextureUnload(MKGfxTexture* texture) {
    if (!texture) return;
    if (texture->name) {
        glDeleteTextures(1, texture->name);
        delete texture->name;
    }
    delete[] texture->fileName;
    delete texture;
}

void MKGfxTextureInitialize(MKGfxTexture* texture) { texture->name = new unsigned int(0); }

void MKGfxSetTextureMode(unsigned mode) {
    MKGfxBatchFlush();
    GLint filter;
    if (mode == MK_TEXTURE_MODE_NEAREST)
        filter = GL_NEAREST;
    else if (mode == MK_TEXTURE_MODE_LINEAR)
        filter = GL_LINEAR;
    else {
        printf("Unsupported texture mode!\n");
        return;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

void MKGfxSaveTextureToFile(MKGfxTexture* texture, const char* fileName) {
    if (texture && fileName) printf("MKGfxSaveTextureToFile not supported in the OpenGL version of the Makora!\n");
}

int MKGfxTextureGetPixels(const MKGfxTexture* texture, void* rgba) {
    if (!texture || !texture->name || !*texture->name || !rgba) return 0;
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, *texture->name);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindTexture(GL_TEXTURE_2D, (GLuint)bound);
    return 1;
}
