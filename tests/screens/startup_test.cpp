// Start-up when a screen system cannot be created: it is reported and
// skipped, start-up goes on, and entering its state does nothing harmful.

#include <gtest/gtest.h>

#include <cstring>

#include "ecs/gamestate.h"
#include "ecs/systemmanager.h"
#include "ecs/trackedalloc.h"
#include "scenario.h"
#include "systems/creditsscreensystem.h"
#include "systems/helpmenusystem.h"
#include "systems/winscreensystem.h"

namespace {

// Fails the one allocation of start-up's system makers that has the size of
// the system under test.
std::size_t gFailedSize = 0;
bool FailTheSystem(std::size_t size, const char* file) {
    return size == gFailedSize && std::strstr(file, "systemmaker.h") != nullptr;
}

TEST(StartUp, AScreenSystemThatCannotBeCreatedIsSkipped) {
    const struct {
        const char* name;
        std::size_t size;
        int via;  // the state its own state is entered from
        int state;
    } cases[] = {
        {"HelpMenu", sizeof(HelpMenuSystem), VormSelect, Help},
        {"CreditsScreen", sizeof(CreditsScreenSystem), MainMenu, Credits},
        {"WinScreen", sizeof(WinScreenSystem), Battle, WinScreen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gFailedSize = c.size;
        TrackedAllocFailWhen(FailTheSystem);
        Scenario game;
        const bool booted = game.Boot(::testing::TempDir() + "startup_log.txt");
        TrackedAllocFailWhen(nullptr);
        ASSERT_TRUE(booted);
        EXPECT_EQ(game.game->systemManager->GetSystem(c.name), nullptr);
        ASSERT_NE(game.game->systemManager->GetSystem("Graphics"), nullptr);
        for (int state : {c.via, c.state}) {
            requestedState = state;
            EXPECT_TRUE(game.WaitState(state, 2.0)) << GameStateName(state);
        }
        game.Run(1.0);
        EXPECT_TRUE(game.Running());
        EXPECT_EQ(currentState, c.state);
    }
}

}  // namespace
