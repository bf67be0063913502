// Pictures that are missing, damaged or resized change what is seen, never
// how the game plays: every sprite takes the size the art draws its picture
// at, so a button whose picture is missing or 1 x 1 keeps its size and can
// be clicked, a Vorm whose head picture is missing or 1 x 1 keeps its hit box
// and rounds still end, also with no Resources folder at all; and a picture
// larger than allowed is just one that did not load, with no halt later.

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "autopilot.h"
#include "components/components.h"
#include "ecs/entitymanager.h"
#include "ecs/gamepaths.h"
#include "ecs/gamestate.h"
#include "ecs/systemmanager.h"
#include "mk.h"
#include "scenario.h"
#include "systems/graphicssystem.h"
#include "systems/vormsystem.h"

namespace fs = std::filesystem;

namespace {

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

// What a test does to the resource folder before the game starts.
using Change = std::function<void(const fs::path& resources)>;

Change Remove(std::vector<std::string> files) {
    return [files](const fs::path& resources) {
        for (const std::string& file : files) fs::remove(resources / file);
    };
}

Change Replace(std::vector<std::string> files, int width, int height) {
    return [files, width, height](const fs::path& resources) {
        for (const std::string& file : files) {
            fs::remove(resources / file);
            WriteGreyPng(resources / file, width, height);
        }
    };
}

const std::vector<std::string> kHeads = {
    "Gameplay/Vorm Art/P1_SpeedVorm_Head.png", "Gameplay/Vorm Art/P1_FlipVorm_Head.png",
    "Gameplay/Vorm Art/P1_ShootVorm_Head.png", "Gameplay/Vorm Art/P2_SpeedVorm_Head.png",
    "Gameplay/Vorm Art/P2_FlipVorm_Head.png",  "Gameplay/Vorm Art/P2_ShootVorm_Head.png"};

// The game run from a folder of its own, beside a Resources folder that
// links every file of the built one, changed by the test before the start.
class DamagedPictures : public ::testing::Test {
protected:
    void SetUp() override {
        built = fs::canonical("../Resources");
        before = fs::current_path();
    }
    void TearDown() override { Stop(); }

    void Start(const Change& change) {
        root = fs::temp_directory_path() / ("vorms-damaged-" + std::to_string(getpid()));
        fs::remove_all(root);
        for (const auto& entry : fs::recursive_directory_iterator(built)) {
            const fs::path target = root / "Resources" / fs::relative(entry.path(), built);
            if (entry.is_directory())
                fs::create_directories(target);
            else
                fs::create_symlink(entry.path(), target);
        }
        change(root / "Resources");
        fs::create_directories(root / "run");
        fs::current_path(root / "run");
        SetExecutableFolderForTests((root / "run").string());
        ASSERT_TRUE(game.Boot((root / "log.txt").string()));
        started = true;
    }
    void Stop() {
        if (!started) return;
        game.Shutdown();
        SetExecutableFolderForTests("");
        fs::current_path(before);
        fs::remove_all(root);
        started = false;
    }

    // The size of an entity's sprite in world units at zoom 1 before any
    // passing effect (the menu's swing, a Vorm's growth) multiplies it: what
    // the hit box is made from.
    static MKVec2 Size(BaseEntity* entity) {
        const auto* draw = entity->GetComponent<DrawComponent>();
        const auto* t = entity->GetComponent<TransformComponent>();
        return MKVec2{t->scale.x * draw->meshScale.x, t->scale.y * draw->meshScale.y};
    }

    // Heads of the art's size, and a round fought by the harness that ends.
    void FightARound() {
        requestedState = Countdown;
        ASSERT_TRUE(game.WaitState(Countdown, 4.0)) << GameStateName(currentState);
        ASSERT_TRUE(game.WaitState(Battle, 6.0)) << GameStateName(currentState);
        Autopilot pilot(game, 0);
        for (int player : {0, 1}) {
            VormHeadComponent* head = pilot.Head(player);
            ASSERT_NE(head, nullptr);
            const MKVec2 size = Size(head->owner);
            // One frame of the two-frame sheet of 256 x 128, at the heads' scale.
            EXPECT_NEAR(size.x, 128.0f * 0.635f, 0.01f) << "player " << player;
            EXPECT_NEAR(size.y, 128.0f * 0.635f, 0.01f) << "player " << player;
        }
        EXPECT_TRUE(pilot.FightRound(180.0)) << "the round did not end; state " << GameStateName(currentState);
    }

    fs::path built, root, before;
    Scenario game;
    bool started = false;
};

// The Play and Confirm buttons' pictures missing, or readable but 1 x 1
// (which once shrank every button's hit box to 1 x 1): the buttons keep the
// art's size, show a light stand-in or the small picture stretched, and
// take clicks.
using DamagedButtons = DamagedPictures;
TEST_F(DamagedButtons, KeepTheirSizeAndStillWork) {
    const std::vector<std::string> buttons = {"UI/UI_Back.png", "UI/Confirm-ButtonIdle-Icon.png"};
    const struct {
        const char* what;
        Change change;
        bool standIn;
    } cases[] = {{"missing", Remove(buttons), true}, {"1 x 1", Replace(buttons, 1, 1), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.change);
        requestedState = MainMenu;
        ASSERT_TRUE(game.WaitState(MainMenu, 2.0));
        game.Run(0.6);  // the wipe
        BaseEntity* play = game.Find(EntityKind::CanvasButton, "PlayButton");
        ASSERT_NE(play, nullptr);
        const auto* draw = play->GetComponent<DrawComponent>();
        ASSERT_NE(draw->mesh, nullptr);
        ASSERT_NE(draw->texture, nullptr);
        EXPECT_EQ(draw->texture->fileName[0] == '\0', c.standIn);
        EXPECT_NEAR(Size(play).x, 440.0f, 0.01f);
        EXPECT_NEAR(Size(play).y, 84.0f, 0.01f);
        EXPECT_TRUE(game.Screenshot(
            (before / ("screenshots/button_pictures_" + std::string(c.standIn ? "missing" : "1x1") + ".png"))
                .string()));
        const struct {
            const char* button;
            int state;
        } clicks[] = {{"PlayButton", VormSelect}, {"Confirm", Help}};
        for (const auto& click : clicks) {
            SCOPED_TRACE(click.button);
            const auto* element =
                game.Find(EntityKind::CanvasButton, click.button)->GetComponent<CanvasElementComponent>();
            game.Click(static_cast<int>(element->screenX), static_cast<int>(element->screenY));
            EXPECT_TRUE(game.WaitState(click.state, 2.0)) << GameStateName(currentState);
            game.Run(0.6);
        }
        Stop();
    }
}

// Every head picture missing, or readable but 1 x 1 (a head without a hit
// box once made rounds never end): the heads keep the art's size and a round
// fought by the harness ends. One suite each, as each fights a whole round.
using MissingHeads = DamagedPictures;
TEST_F(MissingHeads, RoundsStillEnd) {
    Start(Remove(kHeads));
    FightARound();
}

using TinyHeads = DamagedPictures;
TEST_F(TinyHeads, RoundsStillEnd) {
    Start(Replace(kHeads, 1, 1));
    FightARound();
}

// With no Resources folder at all (every picture and sound missing) the
// game still plays: a round ends.
using NoResourceFolder = DamagedPictures;
TEST_F(NoResourceFolder, RoundsStillEnd) {
    Start([](const fs::path& resources) { fs::remove_all(resources); });
    FightARound();
}

// The background (the city's tiles, the wipe and the splash) is a valid PNG
// of 20000 x 10000: it did not load, and the game draws on through every
// screen that uses it.
using OversizedPicture = DamagedPictures;
TEST_F(OversizedPicture, DidNotLoadAndNothingHaltsLater) {
    Start(Replace({"Gameplay/Background/Background01.png"}, 20000, 10000));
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
