// The lines the network screens and the main menu print a long message on:
// cut at spaces, never longer than the width, long words cut where they must,
// nothing lost but the spaces at the cuts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "systems/networkmenusystem.h"

namespace {

struct WrapCase {
    const char* text;
    std::size_t width;
    std::vector<std::string> lines;
};

TEST(WrapText, CutsAtSpacesWithinTheWidth) {
    const WrapCase cases[] = {
        {"", 10, {}},
        {"short", 10, {"short"}},
        {"exactly ten", 11, {"exactly ten"}},
        {"exactly ten", 10, {"exactly", "ten"}},
        {"one two three four", 9, {"one two", "three", "four"}},
        {"  spaced   out  ", 20, {"spaced out"}},
        {"abcdefghijkl end", 5, {"abcde", "fghij", "kl", "end"}},
        {"a 127.0.0.1:28676", 6, {"a", "127.0.", "0.1:28", "676"}},
        {"anything", 0, {}},
    };
    for (const WrapCase& c : cases) {
        const std::vector<std::string> lines = WrapText(c.text, c.width);
        EXPECT_EQ(lines, c.lines) << "\"" << c.text << "\" at " << c.width;
    }
}

}  // namespace
