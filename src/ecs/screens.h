#pragma once
// One record per game state: its name in scripts and messages, the systems
// and canvases that are its screen, how its own system is made, what leaving
// and entering it does, whether start-up leaves it switched off and hidden,
// and the button a pad's B (and a released Escape) presses on it. Start-up,
// the state machine, the menu focus and the scenario scripts all read these
// records, so a new screen is one record here (and its state in gamestate.h,
// its names in gamenames.h, the button that leads to it).

#include <string>
#include <vector>

#include "ecs/gamestate.h"
#include "ecs/systemmaker.h"

class GameStateManager;

// What leaving or entering one state does, carried out in this order:
// systems switched off, then on; canvases hidden (one of them with every
// canvas created after it), then shown; buttons hidden, then shown; the time
// scale and the mouse cursor; last the hook, for what a table cannot say.
// Written as StateSwitch() followed by what changes; an empty one does nothing.
struct StateSwitch {
    using Names = std::vector<const char*>;
    enum class Cursor { Kept, Shown, Hidden };

    Names systemsOff, systemsOn, canvasesHidden, canvasesShown, buttonsHidden, buttonsShown;
    const char* hideCanvasesFrom = nullptr;
    bool setsTimeScale = false;
    float timeScale = 1.0f;
    Cursor cursor = Cursor::Kept;
    void (GameStateManager::*hook)() = nullptr;

    StateSwitch Off(Names names) const;
    StateSwitch On(Names names) const;
    StateSwitch Hide(Names names) const;
    StateSwitch HideFrom(const char* name) const;
    StateSwitch Show(Names names) const;
    StateSwitch HideButtons(Names names) const;
    StateSwitch ShowButtons(Names names) const;
    StateSwitch TimeScale(float scale) const;
    StateSwitch MouseCursor(Cursor shown) const;
    StateSwitch Then(void (GameStateManager::*step)()) const;
};

struct Screen {
    GameState state;
    const char* scriptName;      // the state's name in scenario scripts and messages
    StateSwitch::Names systems;  // the systems that run only on this screen (names from gamenames.h)
    // Makes the first of them, the screen's own system. Start-up registers it
    // where its list of systems (ECSystem::Initialize) names it, or else after
    // every system of that list. Null when the list makes all of them.
    SystemMaker make;
    StateSwitch::Names canvases;  // its canvases
    bool offAtStart;              // start-up switches its systems off
    bool hiddenAtStart;           // start-up hides its canvases
    StateSwitch leave, enter;
    // The buttons a pad's B presses on its canvases (each canvas shows at
    // most one of them); a released Escape presses them too unless the
    // screen answers Escape itself.
    StateSwitch::Names backButtons = {};
    bool escapeIsItsOwn = false;
};

// Every state's record, in the order of the GameState values (Quit first).
const std::vector<Screen>& Screens();
// The record of `state`; null for a value that is no state.
const Screen* ScreenOf(int state);
// The state whose script name is `name`, or -2 for none.
int StateNamed(const std::string& name);
// The script name of `state`, or "?".
const char* StateName(int state);
