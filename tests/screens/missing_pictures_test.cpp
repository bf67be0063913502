// Pictures that do not load: a button whose picture is missing keeps the
// size the art draws it at (the menus stay usable and the buttons' texts
// still show), and a picture larger than the driver allows is just one that
// did not load, with no halt later.

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <vector>

#include <filesystem>
#include <set>
#include <string>

#include "components/components.h"
#include "ecs/gamepaths.h"
#include "ecs/gamestate.h"
#include "ecs/entitymanager.h"
#include "mk.h"
#include "scenario.h"
#include "ecs/systemmanager.h"
#include "systems/graphicssystem.h"

namespace fs = std::filesystem;

namespace {

// The game run from a folder of its own, beside a Resources folder that
// links every file of the built one but the pictures left out.
class MissingPictures : public ::testing::Test {
protected:
    void SetUp() override {
        built = fs::canonical("../Resources");
        root = fs::temp_directory_path() / ("vorms-missing-" + std::to_string(getpid()));
        fs::remove_all(root);
        for (const auto& entry : fs::recursive_directory_iterator(built)) {
            const fs::path relative = fs::relative(entry.path(), built);
            const fs::path target = root / "Resources" / relative;
            if (entry.is_directory())
                fs::create_directories(target);
            else if (!missing.count(relative.generic_string()))
                fs::create_symlink(entry.path(), target);
        }
        Prepare(root / "Resources");
        fs::create_directories(root / "run");
        before = fs::current_path();
        fs::current_path(root / "run");
        SetExecutableFolderForTests((root / "run").string());
        ASSERT_TRUE(game.Boot((root / "log.txt").string()));
    }
    void TearDown() override {
        game.Shutdown();
        SetExecutableFolderForTests("");
        fs::current_path(before);
        fs::remove_all(root);
    }

    // Changes the resource folder before the game starts.
    virtual void Prepare(const fs::path&) {}

    std::set<std::string> missing = {"UI/UI_Back.png", "UI/Confirm-ButtonIdle-Icon.png"};
    fs::path built, root, before;
    Scenario game;
};

TEST_F(MissingPictures, ButtonsKeepTheirSizeAndStillWork) {
    requestedState = MainMenu;
    ASSERT_TRUE(game.WaitState(MainMenu, 2.0));
    game.Run(0.6);  // the wipe
    BaseEntity* play = game.Find(EntityKind::CanvasButton, "PlayButton");
    ASSERT_NE(play, nullptr);
    const auto* draw = play->GetComponent<DrawComponent>();
    const auto* transform = play->GetComponent<TransformComponent>();
    ASSERT_NE(draw->mesh, nullptr);
    ASSERT_NE(draw->texture, nullptr);  // a plain stand-in
    EXPECT_EQ(draw->texture->fileName[0], '\0');
    EXPECT_NEAR(transform->scale.x * draw->meshScale.x, 440.0f, 0.01f);
    EXPECT_NEAR(transform->scale.y * draw->meshScale.y, 84.0f, 0.01f);
    EXPECT_TRUE(game.Screenshot((before / "screenshots/missing_button_pictures.png").string()));

    const struct {
        const char* button;
        int state;
    } clicks[] = {{"PlayButton", VormSelect}, {"Confirm", Help}};
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.button);
        const auto* element = game.Find(EntityKind::CanvasButton, c.button)->GetComponent<CanvasElementComponent>();
        game.Click(static_cast<int>(element->screenX), static_cast<int>(element->screenY));
        EXPECT_TRUE(game.WaitState(c.state, 2.0)) << GameStateName(currentState);
        game.Run(0.6);
    }
}

// Writes a grey PNG of width x height row by row (no picture-sized buffer).
void WriteGreyPng(const fs::path& path, int width, int height) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        FAIL() << "could not write " << path;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<unsigned char> row(width, 128);
    for (int y = 0; y < height; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

class OversizedPicture : public MissingPictures {
protected:
    OversizedPicture() { missing.clear(); }
    void Prepare(const fs::path& resources) override {
        fs::remove(resources / "Gameplay/Background/Background01.png");
        WriteGreyPng(resources / "Gameplay/Background/Background01.png", 20000, 10000);
    }
};

// The background (the city's tiles, the wipe and the splash) is a valid PNG
// of 20000 x 10000: it did not load, and the game draws on through every
// screen that uses it.
TEST_F(OversizedPicture, DidNotLoadAndNothingHaltsLater) {
    auto* graphics = game.game->systemManager->GetSystem<GraphicsSystem>("Graphics");
    ASSERT_NE(graphics, nullptr);
    EXPECT_EQ(graphics->GetTexture("Background01"), nullptr);
    EXPECT_NE(graphics->GetTexture("Building01"), nullptr);
    for (int state : {MainMenu, Countdown, Battle}) {
        requestedState = state;
        EXPECT_TRUE(game.WaitState(state, 4.0)) << GameStateName(state);
        EXPECT_TRUE(game.Screenshot((before / "screenshots/oversized_background.png").string()));
    }
    EXPECT_TRUE(game.Running());
}

}  // namespace
