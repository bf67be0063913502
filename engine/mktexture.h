// Textures decoded from image files or raw pixels, and bitmap fonts.
#pragma once
#include "mkapi.h"

#define MK_TEXTURE_MODE_NEAREST 0u
#define MK_TEXTURE_MODE_LINEAR 1u

typedef struct MKGfxTexture {
    unsigned int* name;  // the OpenGL texture object
    char* fileName;      // path it was loaded from (owned); "" when made from memory
    int width;
    int height;
    // Found once, at load: whether every pixel's alpha is 255, and the box of
    // the pixels whose alpha is above 0 (in pixels, right and bottom
    // exclusive, from the top-left; all 0 when every pixel is transparent).
    int opaque;
    int visibleLeft, visibleTop, visibleRight, visibleBottom;
} MKGfxTexture;

MK_EXTERN_C_BEGIN

// Null when the file is not a PNG that can be decoded within the picture
// limits (mkpng.h) and the driver's largest texture size; nothing is printed
// (the caller says which picture did not load) and MKGfxTextureLoadProblem
// tells why.
MK_API MKGfxTexture* MKGfxTextureLoad(const char* path);
// Why the latest MKGfxTextureLoad gave null, as words that follow "it"
// ("is missing", "is not a PNG picture", "is 16384 x 16384 pixels, more than
// a picture may have ..."); "" after a load that worked.
MK_API const char* MKGfxTextureLoadProblem(void);
// width x height pixels of 4 bytes (red, green, blue, alpha), first row first.
MK_API MKGfxTexture* MKGfxTextureLoadFromMemory(const void* pixels, int width, int height);
MK_API void MKGfxTextureSet(MKGfxTexture* texture, float offsetU, float offsetV);
MK_API void MKGfxTextureUnload(MKGfxTexture* texture);
MK_API void MKGfxTextureInitialize(MKGfxTexture* texture);
MK_API void MKGfxSetTextureMode(unsigned mode);
MK_API void MKGfxSaveTextureToFile(MKGfxTexture* texture, const char* fileName);
// Copies the texture's width x height pixels (4 bytes each: red, green, blue,
// alpha; first row first) into `rgba`. Returns 0, copying nothing, for a
// null texture or one without a GL texture.
MK_API int MKGfxTextureGetPixels(const MKGfxTexture* texture, void* rgba);

// Font for characters 32..127; size is the character height in pixels.
// Returns a non-zero id, or 0 when the font could not be made.
MK_API unsigned MKGfxCreateFont(const char* face, int size, bool bold, bool italic);
MK_API void MKGfxDestroyFont(unsigned font);
// Draws text with its first character's origin (baseline, left) at world (x, y).
MK_API void MKGfxPrint(unsigned font, const char* text, int x, int y, float r, float g, float b);

MK_EXTERN_C_END
