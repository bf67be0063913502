// A button whose picture is missing keeps the size the art draws it at: the
// menus stay usable and the buttons' texts still show.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "components/components.h"
#include "ecs/gamestate.h"
#include "ecs/entitymanager.h"
#include "mk.h"
#include "scenario.h"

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
            if (entry.is_directory()) fs::create_directories(target);
            else if (!missing.count(relative.generic_string())) fs::create_symlink(entry.path(), target);
        }
        fs::create_directories(root / "run");
        before = fs::current_path();
        fs::current_path(root / "run");
        ASSERT_TRUE(game.Boot((root / "log.txt").string()));
    }
    void TearDown() override {
        game.Shutdown();
        fs::current_path(before);
        fs::remove_all(root);
    }

    const std::set<std::string> missing = {"UI/UI_Back.png", "UI/Confirm-ButtonIdle-Icon.png"};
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

}  // namespace
