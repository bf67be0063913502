// The two script commands the end-to-end playthrough adds: fight and
// expect-stopped, misused and used at the wrong moment.

#include <sstream>

#include "screenplay.h"
#include "scenario_script.h"

namespace {

class ScriptCommands : public ScreenPlay {};

TEST_F(ScriptCommands, FightAndExpectStoppedReportMisuseAndTheWrongMoment) {
    struct Case {
        const char* script;
        ScriptResult result;
        const char* message;
    };
    const Case cases[] = {
        {"fight EndRound\n", ScriptError, "t:1: usage: fight STATE SECONDS"},
        {"fight Nowhere 10\n", ScriptError, "t:1: usage: fight STATE SECONDS"},
        {"fight EndRound ten\n", ScriptError, "t:1: usage: fight STATE SECONDS"},
        {"expect-stopped now\n", ScriptError, "t:1: usage: expect-stopped"},
        {"fight EndRound 10\n", ScriptExpectationFailed, "t:1: no battle to fight, the game is in Splash"},
        {"expect-stopped\n", ScriptExpectationFailed, "t:1: the game is still running, in Splash"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::ostringstream out;
        EXPECT_EQ(RunScriptText(game, c.script, "t", "screenshots", out), c.result);
        EXPECT_NE(out.str().find(c.message), std::string::npos) << out.str();
    }

    // A battle that runs out of time fails with the lives left.
    std::ostringstream out;
    EXPECT_EQ(RunScriptText(game, "request Countdown\nwait-state Battle 5\nfight EndRound 0.5\n", "t", "screenshots", out),
              ScriptExpectationFailed);
    EXPECT_NE(out.str().find("t:3: the battle did not end within 0.5 s (lives left 3 and 3)"), std::string::npos)
        << out.str();
    EXPECT_EQ(currentState, Battle);
}

}  // namespace
