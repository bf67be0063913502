// vorms_scenario: plays a scenario script against the real game and saves its
// screenshots. Run from the bin folder:
//     vorms_scenario script.txt --out screenshots [--log scenario_log.txt]
// Exit status 0 when every expectation held, 1 when one failed, 2 for a bad
// script or command line (see scenario_script.h).

#include <cstring>
#include <iostream>
#include <string>

#include "scenario_script.h"

int main(int argc, char** argv) {
    std::string script;
    std::string out = "screenshots";
    std::string log = "scenario_log.txt";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            out = argv[++i];
        } else if (std::strcmp(argv[i], "--log") == 0 && i + 1 < argc) {
            log = argv[++i];
        } else if (script.empty() && argv[i][0] != '-') {
            script = argv[i];
        } else {
            script.clear();
            break;
        }
    }
    if (script.empty()) {
        std::cerr << "usage: vorms_scenario SCRIPT [--out FOLDER] [--log FILE]\n";
        return ScriptError;
    }
    const ScriptResult result = RunScriptFile(script, out, std::cerr, log);
    std::cerr << (result == ScriptPassed ? "scenario passed: " : "scenario FAILED: ") << script << "\n";
    return result;
}
