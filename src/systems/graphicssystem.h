#pragma once
// The texture catalogue and the drawing of every sprite (by layer, with glow)
// and every text.

#include <map>
#include <string>
#include <vector>

#include "ecs/basesystem.h"
#include "ecs/eventmanager.h"
#include "ecs/gamepaths.h"
#include "mkmath.h"
#include "systems/glowcache.h"

struct MKGfxTexture;
struct MKGfxVertexList;
class BloomComponent;
class CameraComponent;
class DrawComponent;

// One row of the texture catalogue: key, file under the resource folder, and
// the pixel size the art draws the picture at (the picture generators draw
// each at this size, and the asset check holds the files to it). Sprites are
// sized from the row, not from the file, so what a picture file holds never
// changes how the game plays.
struct TextureCatalogueEntry {
    const char* key;
    const char* file;
    int width, height;
};

constexpr int kTextureCatalogueSize = 96;
extern const TextureCatalogueEntry kTextureCatalogue[kTextureCatalogueSize];
// The size of the picture of catalogue key `key`; false for an unknown key.
bool IntendedPictureSize(const char* key, int* width, int* height);

class GraphicsSystem : public BaseSystem, public EventListener<Events::EV_ENTITY_POOL_CHANGED> {
public:
    GraphicsSystem() : BaseSystem(false, true) {}
    // Frees every texture, every cached quad and the font, and unsubscribes.
    ~GraphicsSystem() override;

    // Subscribes to EV_ENTITY_POOL_CHANGED, creates the text font and loads
    // the catalogue from resourceFolder.
    void Initialize() override;
    // Glow, then the render pass.
    void Update(float dt) override;
    // Entities came or went: rebuild the layers and world matrices at once.
    void OnEvent(const Events::EV_ENTITY_POOL_CHANGED& event) override;

    // The catalogue texture whose key equals `key` (text comparison), or null
    // for an unknown key or a file that did not load.
    MKGfxTexture* GetTexture(const char* key) const;

    // Gives the draw component `texture`, a quad of one frame of a
    // columns x rows sheet (shared by every sprite of that texture file) and
    // the colour, and multiplies its transform's scale by the frame's larger
    // side in pixels. Attach a draw component once.
    void AttachTexture(DrawComponent* draw, MKGfxTexture* texture, float pixelWidth, float pixelHeight, float r,
                       float g, float b, float a, int columns, int rows);
    // For a picture that did not load: a quad of the size the art draws the
    // catalogue picture `key` at, in a plain light stand-in picture (which it
    // returns), so the sprite keeps its hit box and a button's text shows. An
    // unknown key changes nothing and gives null.
    MKGfxTexture* AttachMissingPicture(DrawComponent* draw, const char* key, int columns, int rows);
    // AttachTexture with the catalogue texture `key`, at the size the art
    // draws it (its catalogue row), whatever size its file had; a picture that did
    // not load gets the stand-in of AttachMissingPicture at that size, in the
    // colour given. A key that is neither in the catalogue nor in the table
    // changes nothing.
    void AttachTextureByKey(DrawComponent* draw, const char* key, float r, float g, float b, float a, int columns,
                            int rows);

    // The first camera component (active or not), or null when there is none.
    CameraComponent* FindCamera() const;
    // Rebuilds the world matrix of every draw component of an active entity
    // (with the camera's view when `camera` is set).
    void UpdateMatrices(CameraComponent* camera);
    // Sorts the active draw components into `layers`.
    void RebuildLayers();
    // Pulsing glows and the speed glow of Vorm heads and their bodies.
    void UpdateGlow(float dt);
    // Matrices, layers, sprites from the back layer to layer 1, then texts.
    void Render();

    // Translation offsets of the additive glow copies drawn around a sprite.
    static std::vector<MKVec2> GlowOffsets(const BloomComponent& bloom);

    // Draws every sprite the plain way: blended, each glow as its copies,
    // nothing skipped. Slow; the normal drawing is compared with it.
    bool referenceDrawing = false;

    // At a render scale below 1, print the texts at full resolution after
    // the scaled frame is stretched over the window: sharp letters, for no
    // cost that can be measured (they cover few pixels).
    bool textsAtFullSize = true;

    // What the last render pass did with the sprites it was given.
    struct FrameCounts {
        int sprites = 0;     // drawable sprites in the layers
        int outside = 0;     // skipped: wholly outside the window (glow included)
        int covered = 0;     // skipped: hidden by an opaque picture drawn later
        int invisible = 0;   // skipped: fully transparent colour
        int opaque = 0;      // drawn without blending
        int glowSums = 0;    // glows drawn as one quad from the cache
        int glowCopies = 0;  // glows drawn as their copies
        int trimmed = 0;     // drawn without their transparent margins
        int flat = 0;        // drawn as flat colour (black tint on an opaque picture)
        int fills = 0;       // of those, covering the window: a clear of the colour buffer
        int aligned = 0;     // drawn texel for pixel, with the cheaper nearest filter
        int runs = 0;        // runs of placed quads of one drawing state: one draw call each
    };
    FrameCounts lastFrame;
    GlowCache glowCache;

    // Folder the catalogue files are read from ("../Resources/" beside the
    // executable, or the installed data folder); set before Initialize.
    std::string resourceFolder = ResourcePath("../Resources/");
    std::map<std::string, MKGfxTexture*> textureCatalogue;  // owned textures; null for a failed load
    std::map<std::string, MKGfxVertexList*> meshCache;      // owned quads by texture file name
    unsigned textFont = 0;
    MKGfxTexture* missingPicture = nullptr;           // owned stand-in for pictures that did not load
    std::vector<std::vector<DrawComponent*>> layers;  // layers[n]: draw components of layer n

private:
    // One sprite of the frame, in drawing order.
    struct FrameSprite {
        DrawComponent* draw;
        const BloomComponent* bloom;  // glowing (intensity above 0), or null
        const QuadShape* quad;        // null for a mesh not made here
        // The part of the quad that can show anything, in mesh units, and
        // its texture coordinates; `trimmed` when smaller than the quad.
        float x0, x1, y0, y1, u0, u1, v0, v1;
        bool trimmed;
        float left, right, bottom, top;  // window-space bounds, glow included
        bool opaque;                     // covers its quad with opaque pixels
        bool dark;                       // opaque picture under a black tint: one flat colour
        bool fills;                      // dark, opaque and over every pixel of the window
        bool plain;                      // may use the sprite render mode
        bool pixelAligned;               // one texel to one pixel, centre on centre
        bool covered;
        const GlowSum* glow;
    };
    void LoadCatalogue();
    // AttachTexture with the quad cached under `file`.
    void AttachQuad(DrawComponent* draw, MKGfxTexture* texture, const std::string& file, float pixelWidth,
                    float pixelHeight, float r, float g, float b, float a, int columns, int rows);
    void DrawSprite(DrawComponent* draw, const MKGfxTexture*& boundTexture, MKVec2& boundOffset);
    void DrawGlowCopies(DrawComponent* draw, const BloomComponent& bloom);
    void CollectFrame();
    void HideCovered();
    void DrawFrame();
    void DrawTexts();
    std::map<const MKGfxVertexList*, QuadShape> quadShapes;  // the shapes of the quads in meshCache
    std::vector<FrameSprite> frame;

    // The frame's placed quads, gathered into runs of one drawing state (render
    // mode, blend mode, texture and filter) before they go to the driver: a
    // quad joins the latest run of its state when no quad of a later run
    // overlaps it, since then drawing it earlier changes no pixel.
    struct PlacedQuad {
        float xy[12], uv[12];  // the quad's two triangles, placed
        MKVec2 offset;
        float tint[4];
        float left, right, bottom, top;  // the box of its corners
        int next;                        // the next quad of its run, or -1
    };
    struct Run {
        unsigned mode, blend, filter;
        MKGfxTexture* texture;
        float left, right, bottom, top;  // the box of its quads
        int first, last;
    };
    // Adds the rectangle x0..x1, y0..y1 of mesh units with texture coordinates
    // u0..u1, v0..v1, placed by `w`, to the runs.
    void Place(unsigned mode, unsigned blend, MKGfxTexture* texture, unsigned filter, const MKMtx33& w, float x0,
               float x1, float y0, float y1, float u0, float u1, float v0, float v1, MKVec2 offset,
               const float tint[4]);
    std::vector<PlacedQuad> placed;
    std::vector<Run> runs;
};
