// The screens' records: one per game state, in the order of the values, each
// with a name that scripts find it by.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ecs/screens.h"

namespace {

TEST(ScreenRecords, EveryStateHasOneRecordAndANameThatFindsItBack) {
    std::set<std::string> names;
    for (int state = kFirstGameState; state <= kLastGameState; ++state) {
        const Screen* screen = ScreenOf(state);
        ASSERT_NE(screen, nullptr) << "state " << state << " has no record";
        EXPECT_EQ(screen->state, state);
        ASSERT_NE(screen->scriptName, nullptr);
        EXPECT_NE(std::string(screen->scriptName), "") << "state " << state;
        EXPECT_EQ(StateNamed(screen->scriptName), state) << screen->scriptName;
        EXPECT_STREQ(StateName(state), screen->scriptName);
        EXPECT_TRUE(names.insert(screen->scriptName).second) << "two states are named " << screen->scriptName;
        // A screen that makes its own system names it, or start-up could not.
        if (screen->make) {
            EXPECT_FALSE(screen->systems.empty()) << screen->scriptName;
        }
        // A way back is pressed on one of the screen's canvases.
        if (!screen->backButtons.empty()) {
            EXPECT_FALSE(screen->canvases.empty()) << screen->scriptName;
        }
    }
    EXPECT_EQ(Screens().size(), static_cast<std::size_t>(kLastGameState - kFirstGameState + 1));
}

TEST(ScreenRecords, UnknownStatesAndNamesAreTold) {
    EXPECT_EQ(ScreenOf(kFirstGameState - 1), nullptr);
    EXPECT_EQ(ScreenOf(kLastGameState + 1), nullptr);
    EXPECT_STREQ(StateName(kLastGameState + 1), "?");
    EXPECT_EQ(StateNamed("Nowhere"), -2);
    EXPECT_EQ(StateNamed("mainmenu"), -2);  // names are matched exactly
}

}  // namespace
