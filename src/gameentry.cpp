// The game's entry point: open the window, build the game, run the frame loop
// until the game stops, then tear everything down.

#include <cstdio>
#include <string>

#include "ecs/ecsystem.h"
#include "ecs/gamepaths.h"
#include "ecs/logger.h"
#include "ecs/trackedalloc.h"
#include "mk.h"

int main() {
    if (!OpenGameWindow(true)) {
        std::printf("V.O.R.M.S. could not start its graphics (no display or no OpenGL 2.0).\n");
        return 1;
    }

    // log.txt goes in the working folder; when that is read-only (an installed
    // game started from anywhere) it goes in the user's state folder instead.
    const std::string stateLog = StateLogPath();
    ECSystem* game = TRACKED_NEW(ECSystem, "log.txt", stateLog.c_str());
    if (!game) {
        std::printf("V.O.R.M.S. ran out of memory while starting.\n");
        MKSysExit();
        return 1;
    }
    game->Initialize();
    while (game->running) game->Update();
    // A hang-up, Ctrl+C, kill or Ctrl+\ ends the loop like a closed window.
    if (const int signal = PlatStopSignal()) game->logger->Log("Stopping on signal %d", signal);
    game->Shutdown();
    delete game;

    MKSysExit();
    return 0;
}
