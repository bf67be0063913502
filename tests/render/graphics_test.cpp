// The texture catalogue, sprite quads, layered drawing with glow, the camera
// and texts, read back from the frame.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "ecs/ecsystem.h"
#include "mkpng.h"
#include "mk.h"
#include "render_world.h"
#include "systems/graphicssystem.h"

namespace {

// Texture coordinates and positions of a quad as stored on the GPU.
struct QuadData {
    // Two floats for each of the quad's six vertices, 48 bytes; buffer 2 of the mesh holds them.
    float uv[12];
    // Three floats for each of the same six vertices, 72 bytes; buffer 0 of the mesh holds them.
    float xyz[18];
};

// Copies the quad back from the GPU, so a test sees what was uploaded and not what was meant to
// be. It needs a current GL context and a mesh of at least six vertices; a failed read would leave
// the zeros from the initialiser. The array buffer binding is cleared at the end so that later
// calls do not work on this mesh by accident.
QuadData ReadQuad(const MKGfxVertexList* mesh) {
    QuadData data{};
    glBindBuffer(GL_ARRAY_BUFFER, mesh->buffers[2]);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof data.uv, data.uv);
    glBindBuffer(GL_ARRAY_BUFFER, mesh->buffers[0]);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof data.xyz, data.xyz);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return data;
}

// Runs a GraphicsSystem that is not added to the world: SetUp wires it by hand to the world's
// managers, and the tests call its steps directly. No catalogue is loaded here; textures come from
// Texture() and sprites from Square().
class Graphics : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        graphics.componentManager = &world.components();
        graphics.entityManager = &world.entities;
    }
    void TearDown() override {
        // Runs while the members still exist, so the textures go before the folder that holds
        // their files.
        for (MKGfxTexture* texture : loaded) MKGfxTextureUnload(texture);
    }
    // A texture of its own file, w x h pixels.
    MKGfxTexture* Texture(const char* name, int w, int h) {
        // The name must be new within a test, or the file of an earlier texture is overwritten.
        const std::string path = folder.path + name;
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(WriteFlatPng(path, w, h)) << path;
        loaded.push_back(MKGfxTextureLoad(path.c_str()));
        return loaded.back();
    }
    // A square sprite of `size` world units at (x, y) in `layer`.
    DrawComponent* Square(MKGfxTexture* texture, float x, float y, float size, int layer, Color4 c,
                          EntityKind kind = EntityKind::Background) {
        BaseEntity* entity = world.New(kind, "Sprite");
        auto* transform = entity->GetComponent<TransformComponent>();
        transform->position = MKVec2{x, y};
        // AttachTexture multiplies the scale by the longer side of the frame, so dividing by the
        // pixel size first leaves `size` world units: 200 / 4 = 50 before, 50 x 4 = 200 after.
        // This holds for textures at least as wide as they are high, and the result is square only
        // if the texture is.
        transform->scale = MKVec2{size / texture->width, size / texture->width};
        auto* draw = entity->GetComponent<DrawComponent>();
        graphics.AttachTexture(draw, texture, static_cast<float>(texture->width), static_cast<float>(texture->height),
                               c.r, c.g, c.b, c.a, 1, 1);
        draw->layer = layer;
        return draw;
    }

    TempFolder folder;
    World world;
    // Declared after `world`, so it is destroyed first and its manager pointers do not outlive the
    // managers.
    GraphicsSystem graphics;
    std::vector<MKGfxTexture*> loaded;
};

// A frame is the sheet divided by its grid. The mesh keeps the frame's shape with its longer side
// at 1, and the transform's scale is multiplied by that longer side in pixels. For 300 x 100 in
// one frame the mesh is 1 by 1/3 and the scale goes from 0.635 to 0.635 x 300 = 190.5.
TEST_F(Graphics, AttachSizesTheFrameQuadAndScale) {
    const struct {
        int width, height, columns, rows;
        float scaleBefore;
        float meshX, meshY, u, v, scaleAfter;
    } cases[] = {
        {512, 256, 4, 2, 1.0f, 1.0f, 1.0f, 0.25f, 0.5f, 128.0f},  // 128 x 128 frames
        {300, 100, 1, 1, 0.635f, 1.0f, 1.0f / 3.0f, 1.0f, 1.0f, 190.5f},
        {64, 16, 4, 1, 1.0f, 1.0f, 1.0f, 0.25f, 1.0f, 16.0f},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The running number gives each case its own file, sheet0.png and on.
        MKGfxTexture* texture = Texture(("sheet" + std::to_string(n++) + ".png").c_str(), c.width, c.height);
        BaseEntity* sprite = world.New(EntityKind::Background);
        auto* transform = sprite->GetComponent<TransformComponent>();
        transform->scale = MKVec2{c.scaleBefore, c.scaleBefore};
        auto* draw = sprite->GetComponent<DrawComponent>();
        graphics.AttachTexture(draw, texture, static_cast<float>(c.width), static_cast<float>(c.height), 0.5f, 1, 1, 1,
                               c.columns, c.rows);
        EXPECT_FLOAT_EQ(draw->meshScale.x, c.meshX) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(draw->meshScale.y, c.meshY) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(transform->scale.x, c.scaleAfter) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(transform->scale.y, c.scaleAfter) << c.width << "x" << c.height;
        EXPECT_EQ(draw->color.r, 0.5f);
        // Fatal, because ReadQuad follows the pointer.
        ASSERT_NE(draw->mesh, nullptr);
        const QuadData quad = ReadQuad(draw->mesh);
        // Starting from 0 is enough: the quad is centred on the origin, so its right and top edges
        // are positive, and texture coordinates do not go below 0.
        float maxU = 0, maxV = 0, maxX = 0, maxY = 0;
        for (int i = 0; i < 6; ++i) {
            maxU = std::max(maxU, quad.uv[2 * i]);
            maxV = std::max(maxV, quad.uv[2 * i + 1]);
            maxX = std::max(maxX, quad.xyz[3 * i]);
            maxY = std::max(maxY, quad.xyz[3 * i + 1]);
        }
        EXPECT_FLOAT_EQ(maxU, c.u) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(maxV, c.v) << c.width << "x" << c.height;
        // The mesh spans its size about the origin, so the furthest corner lies at half of it.
        EXPECT_FLOAT_EQ(maxX, c.meshX / 2) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(maxY, c.meshY / 2) << c.width << "x" << c.height;
        // The first vertex is the bottom-left corner showing the frame's bottom-left.
        EXPECT_FLOAT_EQ(quad.xyz[0], -c.meshX / 2);
        // The bottom corner has the largest v, so v runs down the picture from its top row.
        EXPECT_FLOAT_EQ(quad.uv[1], c.v);
    }
}

// Meshes are cached by texture, so the grid of a later attachment does not change the quad: the
// second sprite asks for 1 x 1 and still gets the quad cut for 4 x 2.
TEST_F(Graphics, FirstAttachmentFixesTheQuadOfItsTexture) {
    MKGfxTexture* sheet = Texture("sheet.png", 512, 256);
    auto* first = world.New(EntityKind::Background)->GetComponent<DrawComponent>();
    auto* second = world.New(EntityKind::Background)->GetComponent<DrawComponent>();
    graphics.AttachTexture(first, sheet, 512, 256, 1, 1, 1, 1, 4, 2);
    graphics.AttachTexture(second, sheet, 512, 256, 1, 1, 1, 1, 1, 1);
    EXPECT_EQ(second->mesh, first->mesh);
    EXPECT_EQ(graphics.meshCache.size(), 1u);
    // The scale still follows each call's own grid.
    EXPECT_FLOAT_EQ(second->meshScale.y, 0.5f);
    // As a single frame the sheet is 512 x 256: the longer side gives the scale 512, and 256 / 512
    // gives the mesh height 0.5.
    EXPECT_FLOAT_EQ(second->transform->scale.x, 512.0f);
}

// Higher layer numbers lie further back, and each sprite here covers a spot of its own or a known
// overlap, so one pixel tells whether it was drawn.
TEST_F(Graphics, LayersAreDrawnBackToFrontAndLayerZeroNever) {
    MKGfxTexture* white = Texture("white.png", 4, 4);
    Square(white, 0, 0, 200, 3, {1, 0, 0, 1});    // red behind
    Square(white, 0, 0, 100, 2, {0, 1, 0, 1});    // green in front
    Square(white, 400, 0, 100, 0, {0, 0, 1, 1});  // layer 0: never drawn
    Square(white, -400, 0, 100, 12, {1, 1, 1, 1});
    DrawComponent* hidden = Square(white, 0, 300, 100, 5, {1, 1, 1, 1});
    hidden->active = false;

    graphics.Update(kFixedStep);
    EXPECT_TRUE(PixelIs(WorldPixel(0, 0), 0, 255, 0));
    // The red square reaches 100 from the centre and the green one 50, so at 80 only red is left.
    EXPECT_TRUE(PixelIs(WorldPixel(80, 0), 255, 0, 0));
    EXPECT_TRUE(PixelIs(WorldPixel(400, 0), 0, 0, 0));
    EXPECT_TRUE(PixelIs(WorldPixel(-400, 0), 255, 255, 255));
    EXPECT_TRUE(PixelIs(WorldPixel(0, 300), 0, 0, 0));
    // The list is as long as the highest layer in use plus one: 12 + 1.
    EXPECT_EQ(graphics.layers.size(), 13u);
}

TEST_F(Graphics, CameraMovesZoomsAndShakesEverySprite) {
    MKGfxTexture* white = Texture("white.png", 4, 4);
    Square(white, 50, 0, 20, 5, {1, 0, 0, 1});
    // The first camera counts even while switched off.
    BaseEntity* cameraEntity = world.New(EntityKind::Camera, "Camera");
    auto* camera = cameraEntity->GetComponent<CameraComponent>();
    camera->translation = MKVec2{100, 0};
    camera->shakeOffset = MKVec2{0, 10};
    camera->zoom = 2.0f;
    // Switched off after its values are set; the pixels below show that they still count.
    world.entities.SetEntityActive(cameraEntity, false);

    graphics.Update(kFixedStep);
    // zoom x (translation + shake + position): (300, 20), drawn 40 wide.
    EXPECT_TRUE(PixelIs(WorldPixel(300, 20), 255, 0, 0));
    // The sprite is 20 wide and doubled by the zoom, so it covers x from 280 to 320: 317 is inside
    // and 323 outside.
    EXPECT_TRUE(PixelIs(WorldPixel(317, 20), 255, 0, 0));
    EXPECT_TRUE(PixelIs(WorldPixel(323, 20), 0, 0, 0));
    // The place where the sprite would be without a camera stays empty.
    EXPECT_TRUE(PixelIs(WorldPixel(50, 0), 0, 0, 0));

    // A quarter turn of the camera carries (150, 10) to (-10, 150), times the zoom.
    camera->rotation = 1.5707964f;
    // Only the matrices are recomputed, with no new frame; the layer list is still the one from
    // the Update above.
    graphics.UpdateMatrices(graphics.FindCamera());
    const MKMtx33& matrix = *graphics.layers[5][0]->worldMatrix;
    // The third column holds the translation: (-10, 150) doubled is (-20, 300). The tolerance
    // covers the rounded quarter turn.
    EXPECT_NEAR(matrix.m[0][2], -20.0f, 1e-3f);
    EXPECT_NEAR(matrix.m[1][2], 300.0f, 1e-3f);
}

// The counts fit a grid of 2r + 1 columns by 2r - 1 rows without its centre, where the sprite
// itself is drawn: radius 2 gives 5 x 3 - 1 = 14, radius 3 gives 7 x 5 - 1 = 34. The spread is the
// distance between neighbours.
TEST_F(Graphics, GlowCopiesSurroundTheSprite) {
    const struct {
        int radius;
        std::size_t copies;
    } counts[] = {{0, 0}, {1, 2}, {2, 14}, {3, 34}};
    for (const auto& c : counts) {
        BloomComponent bloom;
        bloom.radius = c.radius;
        bloom.spread = 3.0f;
        const std::vector<MKVec2> offsets = GraphicsSystem::GlowOffsets(bloom);
        EXPECT_EQ(offsets.size(), c.copies) << "radius " << c.radius;
        // Radius 0 gives an empty list, so the loop body and its bound of radius - 1 rows are not
        // reached.
        for (const MKVec2& o : offsets) {
            EXPECT_FALSE(o.x == 0 && o.y == 0);
            EXPECT_LE(std::abs(o.x), 3.0f * c.radius);
            EXPECT_LE(std::abs(o.y), 3.0f * (c.radius - 1));
        }
    }

    // Radius 1: one copy each side along x, none above or below; the glow is
    // drawn even when its component is switched off.
    MKGfxTexture* white = Texture("white.png", 4, 4);
    // A kind that carries a BloomComponent, which the next line relies on.
    DrawComponent* draw = Square(white, 0, 0, 20, 5, {0, 0, 1, 1}, EntityKind::PowerUpHolder);
    auto* bloom = draw->owner->GetComponent<BloomComponent>();
    bloom->radius = 1;
    bloom->spread = 60.0f;
    bloom->intensity = 10.0f;  // copies at full strength
    bloom->active = false;
    graphics.Render();
    EXPECT_TRUE(PixelIs(WorldPixel(60, 0), 0, 0, 255));
    EXPECT_TRUE(PixelIs(WorldPixel(-60, 0), 0, 0, 255));
    EXPECT_TRUE(PixelIs(WorldPixel(0, 60), 0, 0, 0));
    // The copies are 20 wide at 60 and -60, so they start 50 from the centre while the sprite ends
    // at 10; the gap between them must stay dark.
    EXPECT_TRUE(PixelIs(WorldPixel(30, 0), 0, 0, 0));
}

TEST_F(Graphics, GlowFollowsTheHeadsSpeedAndPulses) {
    BaseEntity* head = world.New(EntityKind::VormHead, "Head");
    head->GetComponent<PhysicsComponent>()->speed = 400.0f;
    auto* vorm = head->GetComponent<VormHeadComponent>();
    for (int i = 0; i < 2; ++i) vorm->body.push_back(world.New(EntityKind::VormBody, "Body"));
    vorm->body.push_back(world.New(EntityKind::VormBody, "Tail"));  // as the Vorm system makes it

    BaseEntity* pickup = world.New(EntityKind::PowerUpHolder, "PowerUpHolder");
    auto* pulse = pickup->GetComponent<BloomComponent>();
    pulse->pulsing = true;
    pulse->intensity = 0.29f;

    // Called directly with a chosen time step. The head's glow comes from its speed and is passed
    // on to the pieces in its body list, the tail included; the pickup pulses on its own.
    graphics.UpdateGlow(0.1f);
    EXPECT_FLOAT_EQ(head->GetComponent<BloomComponent>()->intensity, 0.6f);
    for (BaseEntity* piece : vorm->body) EXPECT_FLOAT_EQ(piece->GetComponent<BloomComponent>()->intensity, 0.6f);
    // Past the top the pulse turns back, without clamping.
    EXPECT_FLOAT_EQ(pulse->intensity, 0.31f);
    EXPECT_EQ(pulse->pulseDirection, -1.0f);
    graphics.UpdateGlow(0.1f);
    // The pulse moves 0.02 in 0.1 s: 0.29 up to 0.31, past the top, then back down to 0.29 with
    // the direction unchanged.
    EXPECT_FLOAT_EQ(pulse->intensity, 0.29f);
    EXPECT_EQ(pulse->pulseDirection, -1.0f);
}

TEST_F(Graphics, PoolChangeRebuildsLayersAndMatricesAtOnce) {
    MKGfxTexture* white = Texture("white.png", 4, 4);
    world.events.Subscribe<Events::EV_ENTITY_POOL_CHANGED>(&graphics, &graphics);
    DrawComponent* draw = Square(white, 70, -30, 20, 4, {1, 1, 1, 1});
    // No Update follows, so the checks below hold only if the handler does the rebuilding during
    // Emit.
    world.events.Emit(Events::EV_ENTITY_POOL_CHANGED{});
    // Fatal, because layer 4 is indexed next.
    ASSERT_EQ(graphics.layers.size(), 5u);
    EXPECT_EQ(graphics.layers[4], std::vector<DrawComponent*>{draw});
    // The world has no camera, so the matrix is the sprite's own placement: its position in the
    // third column and its size of 20 on the diagonal.
    EXPECT_FLOAT_EQ(draw->worldMatrix->m[0][2], 70.0f);
    EXPECT_FLOAT_EQ(draw->worldMatrix->m[1][1], 20.0f);
    // The system is destroyed before the world, so the event manager must not keep a pointer to
    // it.
    world.events.Unsubscribe<Events::EV_ENTITY_POOL_CHANGED>(&graphics);
}

// The catalogue read from a resource folder holding only some of its files.
class Catalogue : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // These two are the files that load. The trail is deliberately 16 x 8, unlike its size in
        // the table.
        ASSERT_TRUE(WriteFlatPng(resources.path + "Gameplay/Particles/Trail.png", 16, 8));
        ASSERT_TRUE(WriteFlatPng(resources.path + "UI/Portraits/PortraitTeam.png", 32, 32));
        logPath = resources.path + "log.txt";
        log = std::make_unique<Logger>(logPath.c_str());
        world = std::make_unique<World>(log.get());
        graphics = new GraphicsSystem;
        // Must be set before Add, because the catalogue is loaded there; the capture around Add
        // picks up the reports.
        graphics->resourceFolder = resources.path;
        ::testing::internal::CaptureStdout();
        world->Add(graphics, "Graphics");
        standardOutput = ::testing::internal::GetCapturedStdout();
        // Closed so that the log is complete on disk before a test reads it.
        log->Close();
    }
    // Drops the world while the logger it was given and the resource folder still exist. If SetUp
    // stopped early the pointer is null and this does nothing.
    void TearDown() override { world.reset(); }

    TempFolder resources;
    std::string logPath, standardOutput;
    std::unique_ptr<Logger> log;
    std::unique_ptr<World> world;
    GraphicsSystem* graphics = nullptr;
};

// Counts lines, not occurrences: a line holding the text twice counts once. A last line without a
// line break counts too, and an empty text gives 0.
int CountLinesWith(const std::string& text, const std::string& needle) {
    int count = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // Without this, end + 1 would wrap round from npos to 0 and the loop would start over for
        // ever.
        if (end == std::string::npos) end = text.size();
        if (text.substr(start, end - start).find(needle) != std::string::npos) ++count;
        start = end + 1;
    }
    return count;
}

TEST_F(Catalogue, MissingFilesAreReportedOnceAndLeaveNullTextures) {
    std::ifstream file(logPath);
    const std::string logText((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The same report must reach both the log file and standard output. The cast gives both
    // pointers one type, which the braced list needs.
    for (const std::string* out : {&logText, static_cast<const std::string*>(&standardOutput)}) {
        EXPECT_EQ(CountLinesWith(*out, "Gameplay/Particles/Particle_Rocks_SpriteSheet.png"), 1);
        EXPECT_EQ(CountLinesWith(*out, "UI/ConfirmationImage.png"), 1);
        EXPECT_EQ(CountLinesWith(*out, "Trail.png"), 0);
        // One line for each picture except the two that SetUp wrote.
        EXPECT_EQ(CountLinesWith(*out, "did not load"), kTextureCatalogueSize - 2);
    }
    // Pictures that failed to load keep their entry, with a null texture.
    EXPECT_EQ(graphics->textureCatalogue.size(), static_cast<std::size_t>(kTextureCatalogueSize));
    // A known key without its file, an unknown key and a null key give the same answer.
    EXPECT_EQ(graphics->GetTexture("Rocks"), nullptr);
    EXPECT_EQ(graphics->GetTexture("NoSuchKey"), nullptr);
    EXPECT_EQ(graphics->GetTexture(nullptr), nullptr);
    // Keys are compared as texts, not as addresses.
    const std::string key = "PortraitTeam";
    ASSERT_NE(graphics->GetTexture(key.c_str()), nullptr);
    EXPECT_EQ(graphics->GetTexture(key.c_str())->width, 32);
    EXPECT_NE(graphics->textFont, 0u);
}

// Sprites take the size the art draws their picture at, whatever the file:
// Trail.png here is 16 x 8 where the art draws it 16 x 16, and the missing
// Rocks sheet (96 x 168) gets the plain stand-in at its own size.
TEST_F(Catalogue, AttachByKeySizesFromTheTableAndIgnoresUnknownKeys) {
    const struct {
        const char* key;
        bool attached, standIn;
        float scale;
        MKVec2 meshScale;
    } cases[] = {{"Trail", true, false, 16.0f, {1.0f, 1.0f}},
                 {"Rocks", true, true, 168.0f, {96.0f / 168.0f, 1.0f}},
                 {"NoSuchKey", false, false, 1.0f, {0.0f, 0.0f}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        auto* draw = world->New(EntityKind::Background)->GetComponent<DrawComponent>();
        graphics->AttachTextureByKey(draw, c.key, 1, 1, 1, 0.5f, 1, 1);
        EXPECT_EQ(draw->mesh != nullptr, c.attached);
        EXPECT_FLOAT_EQ(draw->transform->scale.x, c.scale);
        // An unknown key leaves the sprite without a mesh, so its remaining values are not
        // compared.
        if (!c.attached) continue;
        EXPECT_FLOAT_EQ(draw->meshScale.x, c.meshScale.x);
        EXPECT_FLOAT_EQ(draw->meshScale.y, c.meshScale.y);
        EXPECT_EQ(draw->texture == graphics->missingPicture, c.standIn);
        EXPECT_FLOAT_EQ(draw->color.a, 0.5f);  // the colour asked for, stand-in or not
    }
    // A sprite given a texture that did not load is still drawn, without a picture.
    auto* blank = world->New(EntityKind::Background)->GetComponent<DrawComponent>();
    // The texture is null here, so the quad takes its size from the 10 x 10 passed in. The Update
    // below has to get through drawing it; no pixel is compared.
    graphics->AttachTexture(blank, graphics->GetTexture("Rocks"), 10, 10, 1, 1, 1, 1, 1, 1);
    ASSERT_NE(blank->mesh, nullptr);
    graphics->Update(kFixedStep);
}

TEST_F(Catalogue, TextOriginCountsFromTheBottomLeftCorner) {
    const int centreX = TestWindowWidth() / 2, centreY = TestWindowHeight() / 2;
    const struct {
        float x, y;
        int nearX, nearY;  // block the text starts in
        int farX, farY;    // block it does not reach
    } cases[] = {{0, 0, 0, 0, 900, 500},
                 {static_cast<float>(centreX), static_cast<float>(centreY), centreX, centreY, 0, 0}};
    // The last sprite drawn is a fully transparent overlay off screen, as the
    // transition screen is; texts still show in their own colour.
    BaseEntity* overlay = world->New(EntityKind::ScreenOverlay, "Transition Screen");
    overlay->GetComponent<TransformComponent>()->position = MKVec2{static_cast<float>(TestWindowWidth()), 0};
    auto* overlayDraw = overlay->GetComponent<DrawComponent>();
    graphics->AttachTextureByKey(overlayDraw, "Trail", 0, 0, 0, 0, 1, 1);
    // Layer 1 is the front-most one drawn, which makes the overlay the last sprite before the
    // texts.
    overlayDraw->layer = 1;
    BaseEntity* label = world->New(EntityKind::CanvasTextLabel, "Label");
    auto* text = label->GetComponent<TextRendererComponent>();
    for (const auto& c : cases) {
        MKSysFrameStart();
        text->SetText(c.x, c.y, "HHHH", 1, 1, 1, 1);
        graphics->Update(kFixedStep);
        // A threshold and not an exact count, so the check does not depend on the shapes of the
        // letters.
        EXPECT_GT(LitPixels(c.nearX, c.nearY, 120, 40), 50) << c.x << ", " << c.y;
        // In the second round this is the corner where the first text stood, so it also shows that
        // the old text is gone.
        EXPECT_EQ(LitPixels(c.farX, c.farY, 120, 40), 0) << c.x << ", " << c.y;
        // Nothing below or left of the origin.
        if (c.x > 0) {
            // The block ends two pixels short of the origin. At (0, 0) it would lie outside the
            // window, hence the condition.
            EXPECT_EQ(LitPixels(c.nearX - 40, c.nearY - 40, 38, 38), 0);
        }
    }
}

// The sizes the catalogue gives match the rendered pictures, so the two
// cannot drift apart.
TEST(PictureSizes, MatchTheRenderedPictures) {
    // Needs no window, since the files are decoded without a texture. The path is relative, so the
    // test must run from a folder beside Resources.
    for (const TextureCatalogueEntry& entry : kTextureCatalogue) {
        SCOPED_TRACE(entry.file);
        MKPngImage image;
        EXPECT_TRUE(MKPngDecodeFile((std::string("../Resources/") + entry.file).c_str(), 0, &image));
        EXPECT_EQ(image.width, entry.width);
        EXPECT_EQ(image.height, entry.height);
    }
    int width = 0;
    EXPECT_FALSE(IntendedPictureSize("NoSuchKey", &width, nullptr));
}

// Without the resource folder one line names the folder looked for, beside
// the line of every picture.
TEST_F(WindowTest, AMissingResourceFolderIsNamedOnce) {
    TempFolder parent;
    World world;
    auto* graphics = new GraphicsSystem;
    // The parent exists but this folder in it is not created.
    graphics->resourceFolder = parent.path + "Resources/";
    ::testing::internal::CaptureStdout();
    world.Add(graphics, "Graphics");
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(CountLinesWith(out, "the resource folder " + parent.path + "Resources/ was not found"), 1) << out;
    // Naming the folder does not replace the reports of the single pictures: here none of them
    // loads.
    EXPECT_EQ(CountLinesWith(out, "did not load"), kTextureCatalogueSize);
}

}  // namespace
