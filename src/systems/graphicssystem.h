#pragma once
// The texture catalogue and the drawing of every sprite (by layer, with glow)
// and every text.

#include <map>
#include <string>
#include <vector>

#include "ecs/basesystem.h"
#include "ecs/eventmanager.h"
#include "mkmath.h"

struct MKGfxTexture;
struct MKGfxVertexList;
class BloomComponent;
class CameraComponent;
class DrawComponent;

// One row of the texture catalogue: key and file under the resource folder.
struct TextureCatalogueEntry {
    const char* key;
    const char* file;
};

constexpr int kTextureCatalogueSize = 90;
extern const TextureCatalogueEntry kTextureCatalogue[kTextureCatalogueSize];

// The pixel size the art draws a catalogue picture at, in catalogue order.
struct PictureSize {
    const char* key;
    int width, height;
};
extern const PictureSize kPictureSizes[kTextureCatalogueSize];
// The size of the picture of catalogue key `key`; false for an unknown key.
bool IntendedPictureSize(const char* key, int* width, int* height);

class GraphicsSystem : public BaseSystem, public EventListener<Events::EV_ENTITY_POOL_CHANGED> {
public:
    GraphicsSystem() = default;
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
    void AttachTexture(DrawComponent* draw, MKGfxTexture* texture, float pixelWidth, float pixelHeight,
                       float r, float g, float b, float a, int columns, int rows);
    // For a picture that did not load: a quad of the size the art draws the
    // catalogue picture `key` at, in a plain light stand-in picture (which it
    // returns), so a button keeps its hit box and its text shows. An unknown
    // key changes nothing and gives null.
    MKGfxTexture* AttachMissingPicture(DrawComponent* draw, const char* key, int columns, int rows);
    // AttachTexture with the catalogue texture `key`, sized from its PNG
    // header. An unknown key changes nothing.
    void AttachTextureByKey(DrawComponent* draw, const char* key, float r, float g, float b, float a,
                            int columns, int rows);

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

    // Folder the catalogue files are read from; set before Initialize.
    std::string resourceFolder = "../Resources/";
    std::map<std::string, MKGfxTexture*> textureCatalogue;  // owned textures; null for a failed load
    std::map<std::string, MKGfxVertexList*> meshCache;      // owned quads by texture file name
    unsigned textFont = 0;
    MKGfxTexture* missingPicture = nullptr;  // owned stand-in for buttons whose picture did not load
    std::vector<std::vector<DrawComponent*>> layers;  // layers[n]: draw components of layer n

private:
    void LoadCatalogue();
    // AttachTexture with the quad cached under `file`.
    void AttachQuad(DrawComponent* draw, MKGfxTexture* texture, const std::string& file, float pixelWidth,
                    float pixelHeight, float r, float g, float b, float a, int columns, int rows);
    void DrawSprite(DrawComponent* draw, const MKGfxTexture*& boundTexture, MKVec2& boundOffset);
    void DrawTexts();
    bool subscribed = false;
};
