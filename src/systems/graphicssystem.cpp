#include "systems/graphicssystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include "ecs/gamerules.h"
#include "components/components.h"
#include "ecs/componentmanager.h"
#include "ecs/entity.h"
#include "ecs/logger.h"
#include "ecs/systemmanager.h"
#include "mk.h"

constexpr TextureCatalogueEntry kTextureCatalogue[kTextureCatalogueSize] = {
    {"P1SpeedVormHead", "Gameplay/Vorm Art/P1_SpeedVorm_Head.png", 256, 128},
    {"P1FlipVormHead", "Gameplay/Vorm Art/P1_FlipVorm_Head.png", 256, 128},
    {"P1ShootVormHead", "Gameplay/Vorm Art/P1_ShootVorm_Head.png", 256, 128},
    {"P2SpeedVormHead", "Gameplay/Vorm Art/P2_SpeedVorm_Head.png", 256, 128},
    {"P2FlipVormHead", "Gameplay/Vorm Art/P2_FlipVorm_Head.png", 256, 128},
    {"P2ShootVormHead", "Gameplay/Vorm Art/P2_ShootVorm_Head.png", 256, 128},
    {"P1SpeedVormBody", "Gameplay/Vorm Art/P1_SpeedVorm_Body.png", 112, 112},
    {"P1FlipVormBody", "Gameplay/Vorm Art/P1_FlipVorm_Body.png", 112, 112},
    {"P1ShootVormBody", "Gameplay/Vorm Art/P1_ShootVorm_Body.png", 112, 112},
    {"P2SpeedVormBody", "Gameplay/Vorm Art/P2_SpeedVorm_Body.png", 112, 112},
    {"P2FlipVormBody", "Gameplay/Vorm Art/P2_FlipVorm_Body.png", 112, 112},
    {"P2ShootVormBody", "Gameplay/Vorm Art/P2_ShootVorm_Body.png", 112, 112},
    {"P1SpeedVormTail", "Gameplay/Vorm Art/P1_SpeedVorm_Tail.png", 112, 112},
    {"P1FlipVormTail", "Gameplay/Vorm Art/P1_FlipVorm_Tail.png", 112, 112},
    {"P1ShootVormTail", "Gameplay/Vorm Art/P1_ShootVorm_Tail.png", 112, 112},
    {"P2SpeedVormTail", "Gameplay/Vorm Art/P2_SpeedVorm_Tail.png", 112, 112},
    {"P2FlipVormTail", "Gameplay/Vorm Art/P2_FlipVorm_Tail.png", 112, 112},
    {"P2ShootVormTail", "Gameplay/Vorm Art/P2_ShootVorm_Tail.png", 112, 112},
    {"Background01", "Gameplay/Background/Background01.png", 1920, 1080},
    {"Building01", "Gameplay/Background/Building01.png", 72, 40},
    {"Building02", "Gameplay/Background/Building02.png", 72, 40},
    {"Building03", "Gameplay/Background/Building03.png", 72, 40},
    {"Building04", "Gameplay/Background/Building04.png", 72, 40},
    {"Destroyed01", "Gameplay/Background/Building_Destroyed.png", 72, 40},
    {"Trail", "Gameplay/Particles/Trail.png", 16, 16},
    {"Rock", "Gameplay/Particles/Particle_Rock.png", 24, 24},
    {"Rocks", "Gameplay/Particles/Particle_Rocks_SpriteSheet.png", 96, 168},
    {"ExplosionParticle", "Gameplay/Particles/Particle_Explosion_SpriteSheet.png", 320, 64},
    {"VoidParticle", "Gameplay/Particles/Particle_Void_SpriteSheet.png", 320, 64},
    {"SparkParticle", "Gameplay/Particles/Particle_SparkExplosion_SpriteSheet.png", 160, 32},
    {"SparkParticleWhite", "Gameplay/Particles/Particle_SparkExplosionWhite_SpriteSheet.png", 160, 32},
    {"HitParticle", "Gameplay/Particles/Particle_Smoke_SpriteSheet.png", 256, 64},
    {"Moon", "Gameplay/Projectile_Moon.png", 480, 480},
    {"WinSprite", "Gameplay/HUD/WinSprite.png", 640, 640},
    {"LoseSprite", "Gameplay/HUD/LoseSprite.png", 640, 640},
    {"GrowthBarFill", "Gameplay/HUD/UI_GrowthBarFill.png", 960, 28},
    {"LeftBar", "Gameplay/HUD/UI_BarLeft.png", 960, 28},
    {"SmallLeftBar", "Gameplay/HUD/UI_BarLeftSmall.png", 960, 64},
    {"RightBar", "Gameplay/HUD/UI_BarRight.png", 960, 28},
    {"SmallRightBar", "Gameplay/HUD/UI_BarRightSmall.png", 960, 64},
    {"HUD", "Gameplay/HUD/UI_Bar.png", 1120, 150},
    {"LifeR1", "Gameplay/HUD/UI_BarRightLife1.png", 1120, 150},
    {"LifeR2", "Gameplay/HUD/UI_BarRightLife2.png", 1120, 150},
    {"LifeR3", "Gameplay/HUD/UI_BarRightLife3.png", 1120, 150},
    {"LifeL1", "Gameplay/HUD/UI_BarLeftLife1.png", 1120, 150},
    {"LifeL2", "Gameplay/HUD/UI_BarLeftLife2.png", 1120, 150},
    {"LifeL3", "Gameplay/HUD/UI_BarLeftLife3.png", 1120, 150},
    {"UIGame_Paused", "Gameplay/HUD/UI_GamePaused.png", 900, 220},
    {"Countdown", "Gameplay/HUD/UI_BattleCountdown.png", 1440, 360},
    {"UIHelpMenu", "Gameplay/HUD/UI_HelpMenu.png", 1500, 800},
    {"PowerUpIconDamage", "Gameplay/PowerUps/PowerUpIcon_Damage.png", 256, 256},
    {"PowerUpIconHealth", "Gameplay/PowerUps/PowerUpIcon_Health.png", 256, 256},
    {"PowerUpIconInvul", "Gameplay/PowerUps/PowerUpIcon_Invul.png", 256, 256},
    {"PowerUpIconSpeed", "Gameplay/PowerUps/PowerUpIcon_Speed.png", 256, 256},
    {"PowerUpIcon", "Gameplay/PowerUps/PowerUpIcon.png", 256, 256},
    {"PowerUpTextStar", "Gameplay/PowerUps/PowerUpText_Star.png", 320, 96},
    {"PowerUpTextHealth", "Gameplay/PowerUps/PowerUpText_Health.png", 320, 96},
    {"PowerUpTextBoost", "Gameplay/PowerUps/PowerUpText_Boost.png", 320, 96},
    {"MouseCollider", "UI/MouseCollider.png", 8, 8},
    {"UIBack", "UI/UI_Back.png", 440, 84},
    {"UIBack_Hover", "UI/UI_Back_Hover.png", 440, 84},
    {"UIBack_Click", "UI/UI_Back_Click.png", 440, 84},
    {"MainMenuLogo", "UI/MainMenuLogo.png", 900, 420},
    {"TransitionBack", "UI/TransitionBack.png", 1920, 1080},
    {"Credits-Background", "UI/CreditsBackground.png", 1500, 800},
    {"Confirm-Idle", "UI/Confirm-ButtonIdle-Icon.png", 320, 110},
    {"Confirm-Hover", "UI/Confirm-ButtonHover-Icon.png", 320, 110},
    {"Down-Idle", "UI/Arrow-Down-Idle.png", 120, 120},
    {"Down-Hover", "UI/Arrow-Down-Hover.png", 120, 120},
    {"Down-Click", "UI/Arrow-Down-Click.png", 120, 120},
    {"Up-Idle", "UI/Arrow-Up-Idle.png", 120, 120},
    {"Up-Hover", "UI/Arrow-Up-Hover.png", 120, 120},
    {"Up-Click", "UI/Arrow-Up-Click.png", 120, 120},
    {"Select-Banner", "UI/ChooseYourVorm-Banner.png", 1100, 180},
    {"P1TurnTut", "UI/AD-Tutorial.png", 220, 90},
    {"P2TurnTut", "UI/LeftRight-Tutorial.png", 220, 90},
    {"P1AccelTut", "UI/WS-Tutorial.png", 220, 90},
    {"P2AccelTut", "UI/UpDown-Tutorial.png", 220, 90},
    {"P1SpecialTut", "UI/LShift-Tutorial.png", 220, 90},
    {"P2SpecialTut", "UI/RShift-Tutorial.png", 220, 90},
    {"PortraitSpeed", "UI/Portraits/PortraitSpeed.png", 400, 400},
    {"PortraitShoot", "UI/Portraits/PortraitShoot.png", 400, 400},
    {"PortraitFlip", "UI/Portraits/PortraitFlip.png", 400, 400},
    {"PortraitTeam", "UI/Portraits/PortraitTeam.png", 400, 400},
    {"HalvardSquareLogo", "UI/Portraits/HalvardSquareLogo.png", 400, 400},
    {"HalvardLogo", "UI/Halvardia.png", 1000, 500},
    {"FmodLogo", "UI/Portraits/FmodSquareLogo.png", 400, 400},
    {"TeamLogo", "UI/TeamLogo.png", 1000, 500},
    {"FMODLogoSplash", "UI/FMOD-Logo.png", 1000, 500},
    {"ConfirmationLogo", "UI/ConfirmationImage.png", 900, 300},
    {"P1TurnPadTut", "UI/PadTurnP1-Tutorial.png", 220, 90},
    {"P2TurnPadTut", "UI/PadTurnP2-Tutorial.png", 220, 90},
    {"P1SpecialPadTut", "UI/PadSkillP1-Tutorial.png", 220, 90},
    {"P2SpecialPadTut", "UI/PadSkillP2-Tutorial.png", 220, 90},
    {"InfoPlate", "UI/InfoPlate.png", 600, 104},
    {"TypePlate", "UI/TypePlate.png", 500, 64},
};

namespace {

constexpr bool SameKey(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

constexpr const TextureCatalogueEntry& Row(const char* key) {
    for (const TextureCatalogueEntry& entry : kTextureCatalogue)
        if (SameKey(entry.key, key)) return entry;
    return kTextureCatalogue[0];
}

// The pictures whose size the game's geometry gives.
constexpr bool WindowSized(const char* key) {
    return Row(key).width == GameRules::kWindowWidth && Row(key).height == GameRules::kWindowHeight;
}
static_assert(WindowSized("Background01") && WindowSized("TransitionBack"), "a background tile is the window's size");
constexpr bool FullBar(const char* key) { return Row(key).width == GameRules::kHudFullBarWidth; }
static_assert(FullBar("GrowthBarFill") && FullBar("LeftBar") && FullBar("RightBar") && FullBar("SmallLeftBar") &&
                  FullBar("SmallRightBar"),
              "the bars' pictures are a full bar wide");

}  // namespace

bool IntendedPictureSize(const char* key, int* width, int* height) {
    if (!key) return false;
    for (const TextureCatalogueEntry& entry : kTextureCatalogue) {
        if (std::strcmp(entry.key, key) != 0) continue;
        if (width) *width = entry.width;
        if (height) *height = entry.height;
        return true;
    }
    return false;
}

namespace {

// Longest text printed: longer texts are cut to this many characters.
constexpr std::size_t kMaxPrintedText = 99;

// Reference speed of the Vorm glow: a head at this speed glows at 1.5 x its scale.
constexpr float kGlowReferenceSpeed = 600.0f;

}  // namespace

GraphicsSystem::~GraphicsSystem() {
    for (auto& entry : textureCatalogue) MKGfxTextureUnload(entry.second);
    textureCatalogue.clear();
    MKGfxTextureUnload(missingPicture);
    missingPicture = nullptr;
    for (auto& entry : meshCache) MKGfxMeshFree(entry.second);
    meshCache.clear();
    quadShapes.clear();
    glowCache.Clear();
    if (textFont) MKGfxDestroyFont(textFont);
    textFont = 0;
}

void GraphicsSystem::Initialize() {
    if (eventManager) eventManager->Subscribe<Events::EV_ENTITY_POOL_CHANGED>(this, this);
    textFont = MKGfxCreateFont("Arial", 30, false, false);
    LoadCatalogue();
}

void GraphicsSystem::LoadCatalogue() {
    // Without the folder every picture fails; one line says which folder was
    // looked for, beside the line of each file.
    struct stat folder {};
    if (stat(resourceFolder.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
        std::string where = resourceFolder;
        std::error_code error;
        const std::filesystem::path cwd = std::filesystem::current_path(error);
        if (!where.empty() && where[0] != '/' && !error) where = (cwd / where).string();
        Logger* log = systemManager ? systemManager->logger : nullptr;
        if (log)
            log->Log("Error : the resource folder %s was not found (looked for %s)", resourceFolder.c_str(),
                     where.c_str());
        else
            std::printf("Error : the resource folder %s was not found (looked for %s)\n", resourceFolder.c_str(),
                        where.c_str());
    }
    for (const TextureCatalogueEntry& entry : kTextureCatalogue) {
        const std::string path = resourceFolder + entry.file;
        MKGfxTexture* texture = MKGfxTextureLoad(path.c_str());
        // A picture that does not load leaves a null texture; the game goes on.
        if (!texture) {
            const char* why = MKGfxTextureLoadProblem();
            Logger* log = systemManager ? systemManager->logger : nullptr;
            if (log)
                log->Log("Error : texture %s did not load from file %s: it %s", entry.key, path.c_str(), why);
            else
                std::printf("Error : texture %s did not load from file %s: it %s\n", entry.key, path.c_str(), why);
        }
        textureCatalogue[entry.key] = texture;
    }
}

void GraphicsSystem::OnEvent(const Events::EV_ENTITY_POOL_CHANGED&) {
    RebuildLayers();
    UpdateMatrices(FindCamera());
}

MKGfxTexture* GraphicsSystem::GetTexture(const char* key) const {
    if (!key) return nullptr;
    auto found = textureCatalogue.find(key);
    return found == textureCatalogue.end() ? nullptr : found->second;
}

void GraphicsSystem::AttachTexture(DrawComponent* draw, MKGfxTexture* texture, float pixelWidth, float pixelHeight,
                                   float r, float g, float b, float a, int columns, int rows) {
    AttachQuad(draw, texture, texture && texture->fileName ? texture->fileName : "", pixelWidth, pixelHeight, r, g, b,
               a, columns, rows);
}

MKGfxTexture* GraphicsSystem::AttachMissingPicture(DrawComponent* draw, const char* key, int columns, int rows) {
    int width = 0, height = 0;
    if (!draw || !IntendedPictureSize(key, &width, &height)) return nullptr;
    // A plain light stand-in (no texture would draw black, hiding dark text).
    if (!missingPicture) {
        static const unsigned char kLightGrey[4] = {208, 208, 208, 255};
        missingPicture = MKGfxTextureLoadFromMemory(kLightGrey, 1, 1);
    }
    // Its own quad, not the one shared by textures without a file.
    AttachQuad(draw, missingPicture, std::string("missing picture ") + key, static_cast<float>(width),
               static_cast<float>(height), 1.0f, 1.0f, 1.0f, 1.0f, columns, rows);
    return missingPicture;
}

void GraphicsSystem::AttachQuad(DrawComponent* draw, MKGfxTexture* texture, const std::string& file, float pixelWidth,
                                float pixelHeight, float r, float g, float b, float a, int columns, int rows) {
    if (!draw) return;
    const float frameW = pixelWidth / static_cast<float>(columns);
    const float frameH = pixelHeight / static_cast<float>(rows);
    float uScale = 1.0f, vScale = 1.0f;
    if (columns > 1 || rows > 1) {
        uScale = frameW / pixelWidth;
        vScale = frameH / pixelHeight;
    }
    const float m = std::max(frameW, frameH);
    draw->meshScale = m > 0.0f ? MKVec2{frameW / m, frameH / m} : MKVec2{0.0f, 0.0f};
    draw->texture = texture;

    // One quad per texture file: the first attachment fixes it for all later ones.
    auto cached = meshCache.find(file);
    if (cached != meshCache.end() && cached->second) {
        draw->mesh = cached->second;
    } else {
        const float hw = draw->meshScale.x * 0.5f, hh = draw->meshScale.y * 0.5f;
        const unsigned white = 0xFFFFFFFFu;
        MKGfxMeshStart();
        MKGfxTriAdd(-hw, -hh, white, 0.0f, vScale, hw, -hh, white, uScale, vScale, -hw, hh, white, 0.0f, 0.0f);
        MKGfxTriAdd(hw, hh, white, uScale, 0.0f, -hw, hh, white, 0.0f, 0.0f, hw, -hh, white, uScale, vScale);
        draw->mesh = MKGfxMeshEnd();
        meshCache[file] = draw->mesh;
        quadShapes[draw->mesh] = QuadShape{hw, hh, uScale, vScale};
    }

    // From here on the transform's scale is the frame's size in world units.
    if (draw->transform) {
        draw->transform->scale.x *= m;
        draw->transform->scale.y *= m;
    }
    draw->color = Color4{r, g, b, a};
}

void GraphicsSystem::AttachTextureByKey(DrawComponent* draw, const char* key, float r, float g, float b, float a,
                                        int columns, int rows) {
    MKGfxTexture* texture = GetTexture(key);
    int width = 0, height = 0;
    // The size the art draws the picture at, not the size of whatever file
    // was found: a damaged, resized or missing picture changes what is seen,
    // never a hit box, a button's size or a Vorm's length.
    if (!IntendedPictureSize(key, &width, &height)) {
        if (!texture) return;  // not a picture of the game
        width = texture->width;
        height = texture->height;
    }
    if (!texture) {
        if (AttachMissingPicture(draw, key, columns, rows) && draw) draw->color = Color4{r, g, b, a};
        return;
    }
    AttachTexture(draw, texture, static_cast<float>(width), static_cast<float>(height), r, g, b, a, columns, rows);
}

CameraComponent* GraphicsSystem::FindCamera() const {
    return componentManager ? componentManager->Head<CameraComponent>() : nullptr;
}

void GraphicsSystem::UpdateMatrices(CameraComponent* camera) {
    if (!componentManager) return;
    MKMtx33 view;
    if (camera) {
        // Camera view: zoom x rotation x translation (with the shake).
        MKMtx33 zoom, rotation, translation;
        MKMtx33Scale(&zoom, camera->zoom, camera->zoom);
        MKMtx33Rot(&rotation, camera->rotation);
        MKMtx33Trans(&translation, camera->translation.x + camera->shakeOffset.x,
                     camera->translation.y + camera->shakeOffset.y);
        MKMtx33Concat(&view, &rotation, &translation);
        MKMtx33Concat(&view, &zoom, &view);
    }
    componentManager->ForEachComponentUnchecked<DrawComponent>([&](DrawComponent* draw) {
        if (!draw->owner || !draw->owner->active || !draw->transform || !draw->worldMatrix) return;
        const TransformComponent* t = draw->transform;
        // Translation x rotation x scale written out: the same products as
        // concatenating the three matrices (the other terms are exact zeros
        // and ones), without building them.
        const float sx = t->scale.x * t->scaleMultiplier.x, sy = t->scale.y * t->scaleMultiplier.y;
        const float c = std::cos(t->rotation), s = std::sin(t->rotation);
        MKMtx33& w = *draw->worldMatrix;
        w.m[0][0] = c * sx, w.m[0][1] = -s * sy, w.m[0][2] = t->position.x;
        w.m[1][0] = s * sx, w.m[1][1] = c * sy, w.m[1][2] = t->position.y;
        w.m[2][0] = 0.0f, w.m[2][1] = 0.0f, w.m[2][2] = 1.0f;
        if (camera) MKMtx33Concat(&w, &view, &w);
    });
}

void GraphicsSystem::RebuildLayers() {
    for (auto& layer : layers) layer.clear();
    if (!componentManager) return;
    componentManager->ForEachComponent<DrawComponent>([this](DrawComponent* draw) {
        if (draw->layer < 0) return;
        const std::size_t index = static_cast<std::size_t>(draw->layer);
        if (layers.size() <= index) layers.resize(index + 1);
        layers[index].push_back(draw);
    });
}

void GraphicsSystem::UpdateGlow(float dt) {
    if (!componentManager) return;
    componentManager->ForEachComponent<BloomComponent>([dt](BloomComponent* bloom) {
        if (bloom->pulsing) {
            bloom->intensity += bloom->pulseDirection * bloom->pulseRate * dt;
            if (bloom->intensity > bloom->pulseMax || bloom->intensity < bloom->pulseMin)
                bloom->pulseDirection = -bloom->pulseDirection;
        }
        // A Vorm glows with its head's speed, the whole body alike.
        VormHeadComponent* head = bloom->owner->GetComponent<VormHeadComponent>();
        if (!head) return;
        const PhysicsComponent* physics = head->owner ? head->owner->GetComponent<PhysicsComponent>() : nullptr;
        const float speed = physics ? physics->speed : 0.0f;
        bloom->intensity = speed / kGlowReferenceSpeed * bloom->intensityScale * 1.5f;
        for (BaseEntity* piece : head->body)
            if (BloomComponent* pieceBloom = piece ? piece->GetComponent<BloomComponent>() : nullptr)
                pieceBloom->intensity = bloom->intensity;
    });
}

namespace {

// Calls visit(offset) for each glow copy of a sprite, in drawing order. The
// sprite itself (0, 0) is not a copy.
template <typename Visit>
void ForEachGlowOffset(const BloomComponent& bloom, Visit&& visit) {
    for (int j = -bloom.radius; j <= bloom.radius; ++j)
        for (int k = -(bloom.radius - 1); k <= bloom.radius - 1; ++k)
            if (j != 0 || k != 0)
                visit(MKVec2{static_cast<float>(j) * bloom.spread, static_cast<float>(k) * bloom.spread});
}

}  // namespace

std::vector<MKVec2> GraphicsSystem::GlowOffsets(const BloomComponent& bloom) {
    std::vector<MKVec2> offsets;
    ForEachGlowOffset(bloom, [&](const MKVec2& offset) { offsets.push_back(offset); });
    return offsets;
}

void GraphicsSystem::Update(float dt) {
    UpdateGlow(dt);
    Render();
}

void GraphicsSystem::DrawSprite(DrawComponent* draw, const MKGfxTexture*& boundTexture, MKVec2& boundOffset) {
    MKGfxSetBlendMode(MK_BLEND_MODE_BLEND);
    MKGfxSetRenderMode(MK_RENDER_MODE_TEXTURE);
    MKGfxSetTintColor(draw->color.r, draw->color.g, draw->color.b, draw->color.a);
    // Sprites of one sheet in a row share the binding when their frame matches.
    if (draw->texture != boundTexture || draw->textureOffset.x != boundOffset.x ||
        draw->textureOffset.y != boundOffset.y || !draw->texture) {
        MKGfxTextureSet(draw->texture, draw->textureOffset.x, draw->textureOffset.y);
        boundTexture = draw->texture;
        boundOffset = draw->textureOffset;
    }
    MKGfxSetTextureMode(MK_TEXTURE_MODE_LINEAR);
    MKGfxSetTransparency(1.0f);
    MKGfxSetTransform(draw->worldMatrix);
    MKGfxMeshDraw(draw->mesh, MK_MESH_DRAW_TRIANGLES);

    // Glow: additive copies around the sprite, in window pixels (not zoomed).
    if (const BloomComponent* bloom = draw->owner->GetComponent<BloomComponent>()) DrawGlowCopies(draw, *bloom);
}

void GraphicsSystem::DrawGlowCopies(DrawComponent* draw, const BloomComponent& bloom) {
    // Drawn straight from the loop: no list of offsets is built per sprite.
    ForEachGlowOffset(bloom, [&](const MKVec2& offset) {
        MKMtx33 copy = *draw->worldMatrix;
        copy.m[0][2] += offset.x;
        copy.m[1][2] += offset.y;
        MKGfxSetBlendMode(MK_BLEND_MODE_ADD);
        MKGfxSetRenderMode(MK_RENDER_MODE_TEXTURE);
        MKGfxSetTintColor(draw->color.r, draw->color.g, draw->color.b, bloom.intensity * draw->color.a * 0.1f);
        MKGfxTextureSet(draw->texture, draw->textureOffset.x, draw->textureOffset.y);
        MKGfxSetTextureMode(MK_TEXTURE_MODE_LINEAR);
        MKGfxSetTransform(&copy);
        MKGfxMeshDraw(draw->mesh, MK_MESH_DRAW_TRIANGLES);
    });
}

void GraphicsSystem::DrawTexts() {
    if (!componentManager) return;
    const float halfW = (gMKWinMaxX - gMKWinMinX) / 2.0f;
    const float halfH = (gMKWinMaxY - gMKWinMinY) / 2.0f;
    // The last sprite's tint would still colour the letters (an invisible
    // sprite, like the mouse collider or the idle wipe overlay, would hide
    // them): text is printed in its own colour only.
    MKGfxSetRenderMode(MK_RENDER_MODE_TEXTURE);
    MKGfxSetTintColor(1.0f, 1.0f, 1.0f, 1.0f);
    MKGfxSetTransparency(1.0f);
    componentManager->ForEachComponent<TextRendererComponent>([&](TextRendererComponent* text) {
        if (!text->text) return;
        char buffer[kMaxPrintedText + 1];
        std::strncpy(buffer, text->text, kMaxPrintedText);
        buffer[kMaxPrintedText] = '\0';
        // textPosition counts from the window's bottom-left corner.
        MKGfxPrint(textFont, buffer, static_cast<int>(text->textPosition.x - halfW),
                   static_cast<int>(text->textPosition.y - halfH), text->color.r, text->color.g, text->color.b);
    });
}

void GraphicsSystem::Render() {
    UpdateMatrices(FindCamera());
    RebuildLayers();
    if (layers.empty()) return;

    lastFrame = FrameCounts{};
    if (referenceDrawing) {
        // Back to front: the highest layer first; layer 0 is never drawn.
        for (std::size_t n = layers.size() - 1; n >= 1; --n) {
            const MKGfxTexture* boundTexture = nullptr;
            MKVec2 boundOffset{0.0f, 0.0f};
            for (DrawComponent* draw : layers[n]) {
                if (!draw->owner || !draw->owner->active || !draw->active || !draw->transform || !draw->mesh) continue;
                ++lastFrame.sprites;
                DrawSprite(draw, boundTexture, boundOffset);
            }
        }
    } else {
        CollectFrame();
        HideCovered();
        DrawFrame();
    }

    if (textsAtFullSize) MKGfxFinishScaled();
    MKGfxSetRenderMode(MK_RENDER_MODE_COLOR);
    DrawTexts();
}

namespace {

// How far the glow copies reach beyond a sprite, in window pixels.
MKVec2 GlowReach(const BloomComponent& bloom) {
    const float spread = std::fabs(bloom.spread);
    return MKVec2{static_cast<float>(bloom.radius) * spread, static_cast<float>(bloom.radius - 1) * spread};
}

// The glow's strength: the alpha of each additive copy.
float GlowAlpha(const BloomComponent& bloom, const DrawComponent& draw) {
    return bloom.intensity * draw.color.a * 0.1f;
}

// At most this many opaque pictures are kept to test the sprites behind them.
constexpr std::size_t kMaxCovers = 8;
// Pictures smaller than this share of the window are not tested as covers.
constexpr float kSmallestCover = 1.0f / 64.0f;

// The part of a sprite that can show anything: the box of the picture's
// pixels with alpha above 0, half a texel wider on each side (linear
// filtering reaches that far) and whole on a side whose opposite edge shows
// something (repeat wrapping brings that edge in). Only for sprites that show
// the whole picture from its corner (no sheet frame, no offset). In texels of
// the picture, top-left origin; false when nothing shows at all.
bool VisibleTexels(const MKGfxTexture& t, float& left, float& right, float& top, float& bottom) {
    const float w = static_cast<float>(t.width), h = static_cast<float>(t.height);
    left = 0.0f, right = w, top = 0.0f, bottom = h;
    if (t.visibleRight <= t.visibleLeft || t.visibleBottom <= t.visibleTop) return false;
    if (t.visibleRight < t.width) left = std::max(0.0f, static_cast<float>(t.visibleLeft) - 0.5f);
    if (t.visibleLeft > 0) right = std::min(w, static_cast<float>(t.visibleRight) + 0.5f);
    if (t.visibleBottom < t.height) top = std::max(0.0f, static_cast<float>(t.visibleTop) - 0.5f);
    if (t.visibleTop > 0) bottom = std::min(h, static_cast<float>(t.visibleBottom) + 0.5f);
    return true;
}

// Whether the sprite shows its picture one texel to one pixel of what is
// drawn to (`pixels`: pixels per world unit), upright and unmirrored, with
// texel centres on pixel centres (to well within the filter's precision).
bool PixelAligned(const MKMtx33& w, const QuadShape& q, const MKGfxTexture& t, MKVec2 offset, MKVec2 pixels) {
    constexpr float kScale = 1e-4f, kPlace = 1e-3f;
    const float frameW = q.uExtent * static_cast<float>(t.width), frameH = q.vExtent * static_cast<float>(t.height);
    if (!(frameW > 0.0f) || !(frameH > 0.0f)) return false;
    const float ax = 2.0f * q.halfWidth / frameW * pixels.x, ay = 2.0f * q.halfHeight / frameH * pixels.y;
    if (std::fabs(w.m[0][0] * ax - 1.0f) > kScale || std::fabs(w.m[1][1] * ay - 1.0f) > kScale ||
        std::fabs(w.m[0][1] * ay) > kScale || std::fabs(w.m[1][0] * ax) > kScale)
        return false;
    // The picture's top-left corner on a pixel corner, the frame offset whole texels.
    const float x = (w.m[0][0] * -q.halfWidth + w.m[0][1] * q.halfHeight + w.m[0][2] - gMKWinMinX) * pixels.x;
    const float y = (w.m[1][0] * -q.halfWidth + w.m[1][1] * q.halfHeight + w.m[1][2] - gMKWinMinY) * pixels.y;
    const float u = offset.x * static_cast<float>(t.width), v = offset.y * static_cast<float>(t.height);
    auto whole = [](float f) { return std::fabs(f - std::round(f)) <= kPlace; };
    return whole(x) && whole(y) && whole(u) && whole(v);
}

}  // namespace

void GraphicsSystem::CollectFrame() {
    frame.clear();
    glowCache.BeginFrame();
    // A sprite is kept when any part of it (glow included) may reach a pixel
    // of the window; one pixel of slack on every side.
    const float winLeft = gMKWinMinX - 1.0f, winRight = gMKWinMaxX + 1.0f;
    const float winBottom = gMKWinMinY - 1.0f, winTop = gMKWinMaxY + 1.0f;
    const float inf = std::numeric_limits<float>::infinity();
    MKVec2 pixels{1.0f, 1.0f};
    MKGfxGetPixelScale(&pixels.x, &pixels.y);
    for (std::size_t n = layers.size() - 1; n >= 1; --n) {
        for (DrawComponent* draw : layers[n]) {
            if (!draw->owner || !draw->owner->active || !draw->active || !draw->transform || !draw->mesh) continue;
            ++lastFrame.sprites;
            // A transparent colour draws nothing, and its glow copies are transparent too.
            if (!(draw->color.a > 0.0f)) {
                ++lastFrame.invisible;
                continue;
            }
            FrameSprite sprite{};
            sprite.draw = draw;
            sprite.left = sprite.bottom = -inf;
            sprite.right = sprite.top = inf;
            const BloomComponent* bloom = draw->owner->GetComponent<BloomComponent>();
            if (bloom && bloom->radius > 0 && GlowAlpha(*bloom, *draw) > 0.0f) sprite.bloom = bloom;
            auto shape = quadShapes.find(draw->mesh);
            if (shape == quadShapes.end()) {
                frame.push_back(sprite);  // a quad of unknown shape: drawn as it is
                continue;
            }
            const QuadShape& q = shape->second;
            sprite.quad = &q;
            sprite.x0 = -q.halfWidth, sprite.x1 = q.halfWidth, sprite.y0 = -q.halfHeight, sprite.y1 = q.halfHeight;
            sprite.u0 = 0.0f, sprite.u1 = q.uExtent, sprite.v0 = q.vExtent, sprite.v1 = 0.0f;
            const MKGfxTexture* texture = draw->texture;
            const MKVec2 offset = draw->textureOffset;
            // Opaque pixels under an opaque colour replace what is behind:
            // blending them would give the same picture.
            sprite.opaque = texture && texture->opaque && draw->color.a >= 1.0f;
            // A black tint on an opaque picture leaves black at the tint's
            // alpha, whatever the picture: the colour program draws the same
            // without reading a texel (the quad's vertex colours are white).
            sprite.dark =
                texture && texture->opaque && draw->color.r == 0.0f && draw->color.g == 0.0f && draw->color.b == 0.0f;
            // Coordinates that never pass 1 need no folding back.
            sprite.plain = texture && offset.x + q.uExtent <= 1.0f && offset.y + q.vExtent <= 1.0f;
            if (texture && !sprite.opaque && q.uExtent == 1.0f && q.vExtent == 1.0f && offset.x == 0.0f &&
                offset.y == 0.0f && texture->width > 0 && texture->height > 0) {
                float left, right, top, bottom;
                if (!VisibleTexels(*texture, left, right, top, bottom)) {
                    ++lastFrame.invisible;
                    continue;
                }
                const float w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
                // Texel x lies at mesh x = x / w * 2hw - hw; texel rows run down.
                if (left > 0.0f) sprite.x0 = left / w * 2.0f * q.halfWidth - q.halfWidth, sprite.u0 = left / w;
                if (right < w) sprite.x1 = right / w * 2.0f * q.halfWidth - q.halfWidth, sprite.u1 = right / w;
                if (bottom < h) sprite.y0 = q.halfHeight - bottom / h * 2.0f * q.halfHeight, sprite.v0 = bottom / h;
                if (top > 0.0f) sprite.y1 = q.halfHeight - top / h * 2.0f * q.halfHeight, sprite.v1 = top / h;
                sprite.trimmed = left > 0.0f || right < w || top > 0.0f || bottom < h;
            }
            const MKMtx33& w = *draw->worldMatrix;
            sprite.pixelAligned = texture && PixelAligned(w, q, *texture, offset, pixels);
            const float cx = 0.5f * (sprite.x0 + sprite.x1), cy = 0.5f * (sprite.y0 + sprite.y1);
            const float hx = 0.5f * (sprite.x1 - sprite.x0), hy = 0.5f * (sprite.y1 - sprite.y0);
            const float ex = std::fabs(w.m[0][0] * hx) + std::fabs(w.m[0][1] * hy);
            const float ey = std::fabs(w.m[1][0] * hx) + std::fabs(w.m[1][1] * hy);
            const float mx = w.m[0][0] * cx + w.m[0][1] * cy + w.m[0][2];
            const float my = w.m[1][0] * cx + w.m[1][1] * cy + w.m[1][2];
            MKVec2 reach{0.0f, 0.0f};
            if (sprite.bloom) reach = GlowReach(*sprite.bloom);
            sprite.left = mx - ex - reach.x;
            sprite.right = mx + ex + reach.x;
            sprite.bottom = my - ey - reach.y;
            sprite.top = my + ey + reach.y;
            if (sprite.right < winLeft || sprite.left > winRight || sprite.top < winBottom || sprite.bottom > winTop) {
                ++lastFrame.outside;
                continue;
            }
            frame.push_back(sprite);
        }
    }
}

void GraphicsSystem::HideCovered() {
    struct Cover {
        float left, right, bottom, top;
    };
    std::vector<Cover> covers;
    // Pixel centres lie half a pixel inside the window's edges. A picture
    // surely draws every pixel centre a quarter pixel inside its own edges
    // (the rasteriser's error is far smaller).
    const float winLeft = gMKWinMinX + 0.5f, winRight = gMKWinMaxX - 0.5f;
    const float winBottom = gMKWinMinY + 0.5f, winTop = gMKWinMaxY - 0.5f;
    const float window = (gMKWinMaxX - gMKWinMinX) * (gMKWinMaxY - gMKWinMinY);
    constexpr float kInside = 0.25f;
    // From the front back: a sprite whose pixels in the window all lie
    // inside an opaque upright picture drawn after it cannot be seen.
    for (std::size_t i = frame.size(); i-- > 0;) {
        FrameSprite& sprite = frame[i];
        const float left = std::max(sprite.left, winLeft), right = std::min(sprite.right, winRight);
        const float bottom = std::max(sprite.bottom, winBottom), top = std::min(sprite.top, winTop);
        for (const Cover& c : covers)
            if (left >= c.left && right <= c.right && bottom >= c.bottom && top <= c.top) {
                sprite.covered = true;
                ++lastFrame.covered;
                break;
            }
        if (sprite.covered || !sprite.opaque || covers.size() >= kMaxCovers) continue;
        const MKMtx33& w = *sprite.draw->worldMatrix;
        if (w.m[0][1] != 0.0f || w.m[1][0] != 0.0f) continue;
        const float cx = std::fabs(w.m[0][0] * sprite.quad->halfWidth);
        const float cy = std::fabs(w.m[1][1] * sprite.quad->halfHeight);
        const Cover cover{w.m[0][2] - cx + kInside, w.m[0][2] + cx - kInside, w.m[1][2] - cy + kInside,
                          w.m[1][2] + cy - kInside};
        const float shown = std::max(0.0f, std::min(cover.right, winRight) - std::max(cover.left, winLeft)) *
                            std::max(0.0f, std::min(cover.top, winTop) - std::max(cover.bottom, winBottom));
        if (shown < kSmallestCover * window) continue;
        covers.push_back(cover);
        sprite.fills = sprite.dark && cover.left <= winLeft && cover.right >= winRight && cover.bottom <= winBottom &&
                       cover.top >= winTop;
    }
}

void GraphicsSystem::Place(unsigned mode, unsigned blend, MKGfxTexture* texture, unsigned filter, const MKMtx33& w,
                           float x0, float x1, float y0, float y1, float u0, float u1, float v0, float v1,
                           MKVec2 offset, const float tint[4]) {
    // The two triangles of the kit's quads, in their vertex order.
    const float corners[6][4] = {{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x0, y1, u0, v1},
                                 {x1, y1, u1, v1}, {x0, y1, u0, v1}, {x1, y0, u1, v0}};
    PlacedQuad q;
    q.left = q.bottom = std::numeric_limits<float>::infinity();
    q.right = q.top = -std::numeric_limits<float>::infinity();
    for (int i = 0; i < 6; ++i) {
        const float x = corners[i][0], y = corners[i][1];
        q.xy[i * 2] = w.m[0][0] * x + w.m[0][1] * y + w.m[0][2];
        q.xy[i * 2 + 1] = w.m[1][0] * x + w.m[1][1] * y + w.m[1][2];
        q.uv[i * 2] = corners[i][2];
        q.uv[i * 2 + 1] = corners[i][3];
        q.left = std::min(q.left, q.xy[i * 2]);
        q.right = std::max(q.right, q.xy[i * 2]);
        q.bottom = std::min(q.bottom, q.xy[i * 2 + 1]);
        q.top = std::max(q.top, q.xy[i * 2 + 1]);
    }
    // A pixel both quads draw has its centre inside both: the boxes, widened
    // far beyond any rounding, then meet. A box that is not a number meets all.
    constexpr float kSlack = 1.0f;
    q.left -= kSlack, q.right += kSlack, q.bottom -= kSlack, q.top += kSlack;
    q.offset = offset;
    for (int i = 0; i < 4; ++i) q.tint[i] = tint[i];
    q.next = -1;
    const int index = static_cast<int>(placed.size());
    placed.push_back(q);

    auto apart = [](float l0, float r0, float b0, float t0, const PlacedQuad& o) {
        return r0 < o.left || o.right < l0 || t0 < o.bottom || o.top < b0;
    };
    // From the latest run back, over at most a few runs: the first of the
    // same state, unless a quad of a run on the way overlaps this one.
    constexpr int kLookBack = 16;
    int join = -1;
    for (std::size_t r = runs.size(), looked = 0; r-- > 0 && looked < kLookBack; ++looked) {
        const Run& run = runs[r];
        if (run.mode == mode && run.blend == blend && run.texture == texture && run.filter == filter) {
            join = static_cast<int>(r);
            break;
        }
        if (apart(run.left, run.right, run.bottom, run.top, q)) continue;
        bool overlaps = false;
        for (int i = run.first; i >= 0 && !overlaps; i = placed[i].next) {
            const PlacedQuad& o = placed[i];
            overlaps = !apart(o.left, o.right, o.bottom, o.top, q);
        }
        if (overlaps) break;
    }
    if (join < 0) {
        runs.push_back(Run{mode, blend, filter, texture, q.left, q.right, q.bottom, q.top, index, index});
        return;
    }
    Run& run = runs[join];
    placed[run.last].next = index;
    run.last = index;
    run.left = std::min(run.left, q.left);
    run.right = std::max(run.right, q.right);
    run.bottom = std::min(run.bottom, q.bottom);
    run.top = std::max(run.top, q.top);
}

void GraphicsSystem::DrawFrame() {
    // The glow sums are looked up (and made) before anything is drawn, with
    // as many samples as the frame has pixels.
    float pixelScale = 1.0f, unused = 1.0f;
    MKGfxGetPixelScale(&pixelScale, &unused);
    for (FrameSprite& sprite : frame) {
        if (sprite.covered || sprite.dark || !sprite.bloom || !sprite.quad) continue;
        const Color4& c = sprite.draw->color;
        const float colour[3] = {c.r, c.g, c.b};
        // Each copy's alpha is clamped to 1 before the blend: a sum stands
        // for the copies only below that.
        if (GlowAlpha(*sprite.bloom, *sprite.draw) <= 1.0f)
            sprite.glow = glowCache.Find(sprite.draw->texture, sprite.draw->textureOffset, *sprite.quad,
                                         *sprite.draw->worldMatrix, sprite.bloom->radius, sprite.bloom->spread, colour,
                                         pixelScale);
        if (sprite.glow) glowCache.UnitQuad();  // made (once) before the first draw
    }

    // The state last set, so that unchanged state is not set again. Each
    // program keeps its own uniforms: a change of program forgets the tint.
    unsigned mode = ~0u, blend = ~0u;
    bool bindingKnown = false, tintKnown = false;
    const MKGfxTexture* bound = nullptr;
    MKVec2 boundOffset{0.0f, 0.0f};
    Color4 tint{0.0f, 0.0f, 0.0f, 0.0f};
    bool transparencySet[2] = {false, false};
    bool flatReady = false;
    auto setMode = [&](unsigned wanted) {
        if (wanted == mode) return;
        MKGfxSetRenderMode(mode = wanted);
        bindingKnown = tintKnown = false;
        if (wanted == MK_RENDER_MODE_COLOR) {
            if (!flatReady) MKGfxSetTransparency(1.0f), MKGfxSetBlendColor(0.0f, 0.0f, 0.0f, 0.0f), flatReady = true;
            return;
        }
        const int slot = wanted == MK_RENDER_MODE_SPRITE ? 1 : 0;
        if (!transparencySet[slot]) MKGfxSetTransparency(1.0f), transparencySet[slot] = true;
    };
    auto setBlend = [&](unsigned wanted) {
        if (wanted != blend) MKGfxSetBlendMode(blend = wanted);
    };
    auto setTint = [&](const Color4& c) {
        if (tintKnown && c.r == tint.r && c.g == tint.g && c.b == tint.b && c.a == tint.a) return;
        MKGfxSetTintColor(c.r, c.g, c.b, c.a);
        tint = c;
        tintKnown = true;
    };
    unsigned boundFilter = MK_TEXTURE_MODE_LINEAR;
    auto bind = [&](MKGfxTexture* texture, MKVec2 offset, unsigned filter) {
        if (bindingKnown && texture && texture == bound && offset.x == boundOffset.x && offset.y == boundOffset.y &&
            filter == boundFilter)
            return;
        MKGfxTextureSet(texture, offset.x, offset.y);
        if (texture) MKGfxSetTextureMode(filter);
        bound = texture;
        boundOffset = offset;
        boundFilter = filter;
        bindingKnown = true;
    };

    // The runs gathered so far, to the driver: one draw call each.
    auto drawRuns = [&] {
        lastFrame.runs += static_cast<int>(runs.size());
        for (const Run& run : runs) {
            setMode(run.mode);
            setBlend(run.blend);
            bind(run.texture, MKVec2{0.0f, 0.0f}, run.filter);
            for (int i = run.first; i >= 0; i = placed[i].next) {
                const PlacedQuad& q = placed[i];
                MKGfxBatchTriangles(q.xy, q.uv, 6, q.offset.x, q.offset.y, q.tint);
            }
        }
        runs.clear();
        placed.clear();
    };

    for (const FrameSprite& sprite : frame) {
        if (sprite.covered) continue;
        DrawComponent* draw = sprite.draw;
        if (sprite.opaque) ++lastFrame.opaque;
        const unsigned ownBlend = sprite.opaque ? MK_BLEND_MODE_NONE : MK_BLEND_MODE_BLEND;
        // What is not a placed quad is drawn where it stands: every run
        // gathered before it goes first.
        if (sprite.fills || sprite.dark || !sprite.quad) {
            drawRuns();
            setBlend(ownBlend);
        }
        if (sprite.fills) {
            // Black over every pixel: the same as clearing to black.
            ++lastFrame.flat;
            ++lastFrame.fills;
            MKGfxFill(0.0f, 0.0f, 0.0f);
            continue;
        }
        if (sprite.dark) {
            ++lastFrame.flat;
            setMode(MK_RENDER_MODE_COLOR);
            setTint(draw->color);
            MKGfxSetTransform(draw->worldMatrix);
            MKGfxMeshDraw(draw->mesh, MK_MESH_DRAW_TRIANGLES);
            continue;  // and its glow would add black
        }
        if (sprite.pixelAligned) ++lastFrame.aligned;
        if (sprite.trimmed) ++lastFrame.trimmed;
        // Texel centres on pixel centres: linear filtering reads one texel,
        // the nearest one, and the cheaper filter gives the same pixels.
        const unsigned filter = sprite.pixelAligned ? MK_TEXTURE_MODE_NEAREST : MK_TEXTURE_MODE_LINEAR;
        const float alpha = sprite.bloom ? GlowAlpha(*sprite.bloom, *draw) : 0.0f;
        if (!sprite.quad) {
            // A mesh of unknown shape: drawn as it is, through its own matrix.
            setMode(sprite.plain ? MK_RENDER_MODE_SPRITE : MK_RENDER_MODE_TEXTURE);
            setTint(draw->color);
            bind(draw->texture, draw->textureOffset, filter);
            MKGfxSetTransform(draw->worldMatrix);
            MKGfxMeshDraw(draw->mesh, MK_MESH_DRAW_TRIANGLES);
            if (!sprite.bloom) continue;
            ++lastFrame.glowCopies;
            setBlend(MK_BLEND_MODE_ADD);
            setTint(Color4{draw->color.r, draw->color.g, draw->color.b, alpha});
            ForEachGlowOffset(*sprite.bloom, [&](const MKVec2& offset) {
                MKMtx33 copy = *draw->worldMatrix;
                copy.m[0][2] += offset.x;
                copy.m[1][2] += offset.y;
                MKGfxSetTransform(&copy);
                MKGfxMeshDraw(draw->mesh, MK_MESH_DRAW_TRIANGLES);
            });
            continue;
        }
        // Placed quads in the batch programs, gathered into runs of one
        // texture, filter and blend mode: each run goes to the driver in one call.
        const unsigned batchMode = sprite.plain ? MK_RENDER_MODE_BATCH_SPRITE : MK_RENDER_MODE_BATCH_TEXTURE;
        const MKMtx33& world = *draw->worldMatrix;
        const float own[4] = {draw->color.r, draw->color.g, draw->color.b, draw->color.a};
        Place(batchMode, ownBlend, draw->texture, filter, world, sprite.x0, sprite.x1, sprite.y0, sprite.y1, sprite.u0,
              sprite.u1, sprite.v0, sprite.v1, draw->textureOffset, own);
        if (!sprite.bloom) continue;

        if (!sprite.glow) {
            // The copies, drawn the plain way.
            ++lastFrame.glowCopies;
            const float copyTint[4] = {draw->color.r, draw->color.g, draw->color.b, alpha};
            ForEachGlowOffset(*sprite.bloom, [&](const MKVec2& offset) {
                MKMtx33 copy = world;
                copy.m[0][2] += offset.x;
                copy.m[1][2] += offset.y;
                Place(batchMode, MK_BLEND_MODE_ADD, draw->texture, filter, copy, sprite.x0, sprite.x1, sprite.y0,
                      sprite.y1, sprite.u0, sprite.u1, sprite.v0, sprite.v1, draw->textureOffset, copyTint);
            });
            continue;
        }
        ++lastFrame.glowSums;
        if (!sprite.glow->texture) continue;  // the copies add nothing
        // One additive quad: the stored sum times the copies' colour and
        // alpha (the alpha as the blend sees it, in 8 bits).
        const float f = std::round(std::min(alpha, 1.0f) * 255.0f) / 255.0f * sprite.glow->norm;
        const Color4 colour = sprite.glow->tinted ? Color4{1.0f, 1.0f, 1.0f, 1.0f} : draw->color;
        MKMtx33 placement;
        MKMtx33Concat(&placement, draw->worldMatrix, &sprite.glow->placement);
        const float sumTint[4] = {colour.r * f, colour.g * f, colour.b * f, 1.0f};
        Place(MK_RENDER_MODE_BATCH_SPRITE, MK_BLEND_MODE_ADD, sprite.glow->texture, MK_TEXTURE_MODE_LINEAR, placement,
              -0.5f, 0.5f, -0.5f, 0.5f, 0.0f, 1.0f, 1.0f, 0.0f, MKVec2{0.0f, 0.0f}, sumTint);
    }
    drawRuns();
    MKGfxBatchFlush();
}
