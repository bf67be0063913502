// The tables that describe each Vorm type and power-up kind: every row's
// pictures are in the catalogue, and no two kinds share one, so a kind added
// without its pictures is not drawn invisible or as another kind. And the
// computer's levels: every one the toggle offers has a name of its own.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "components/powerupkind.h"
#include "control/playercontrols.h"
#include "systems/graphicssystem.h"
#include "systems/vormsystem.h"

namespace {

TEST(KindTables, EveryRowsPicturesAreCatalogueKeysOfItsOwn) {
    std::vector<std::string> keys;
    for (const VormTypeInfo& type : kVormTypes) {
        EXPECT_NE(std::string(type.selectLine), "") << static_cast<int>(type.type);
        for (const auto& pieces : type.pieceKeys)
            for (const char* key : pieces) keys.push_back(key);
    }
    for (const PowerUpInfo& kind : kPowerUps) {
        keys.push_back(kind.iconKey);
        keys.push_back(kind.wordKey);
    }
    for (const std::string& key : keys) {
        int width = 0, height = 0;
        EXPECT_TRUE(IntendedPictureSize(key.c_str(), &width, &height)) << key << " is not in the catalogue";
    }
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size()) << "two kinds share a picture";
}

// The Vorm select screen's toggle steps through the levels below the count. A
// byte past them reads as Normal; a level named but left out of the count
// would have a name of its own there and never be offered.
TEST(KindTables, TheComputerLevelsBelowTheCountAreAllTheNamedOnes) {
    std::set<std::string> names;
    for (int level = 0; level < kComputerLevelCount; ++level)
        EXPECT_TRUE(names.insert(ComputerLevelName(static_cast<ComputerLevel>(level))).second) << "level " << level;
    EXPECT_STREQ(ComputerLevelName(static_cast<ComputerLevel>(kComputerLevelCount)),
                 ComputerLevelName(ComputerLevel::Normal));
}

}  // namespace
