/*
 * Builds the table that says what each game state switches on, off, shows and hides, and looks
 * records up in it by value or by name. Each row's leave and enter parts grow from one empty
 * StateSwitch through chained calls, and each call hands back an altered copy. The table is built
 * the first time Screens() runs and is read-only afterwards. Nothing here carries a switch out:
 * the rows are plain data, and their hooks are member pointers that need a GameStateManager to be
 * called on.
 */
#include "ecs/screens.h"

#include "ecs/gamenames.h"
#include "ecs/gamestatemanager.h"
#include "systems/confirmationscreensystem.h"
#include "systems/creditsscreensystem.h"
#include "systems/endroundscreensystem.h"
#include "systems/helpmenusystem.h"
#include "systems/mainmenusystem.h"
#include "systems/networkmenusystem.h"
#include "systems/optionsmenusystem.h"
#include "systems/pausemenusystem.h"
#include "systems/splashscreensystem.h"
#include "systems/vormselectmenusystem.h"
#include "systems/winscreensystem.h"

namespace {

// Runs `change` on a copy of `row` and returns that copy, so the switch a chain starts from is
// never altered. The callers' lambdas capture their arguments by reference, which holds because
// `change` runs before With returns and isn't kept.
template <typename Change>
StateSwitch With(const StateSwitch& row, Change change) {
    StateSwitch copy = row;
    change(copy);
    return copy;
}

}  // namespace

// Replaces the list instead of adding to it, as the other list calls do: Off({A}).Off({B})
// switches off B alone. Names are kept as bare pointers, so they must outlive the table, as string
// literals do.
StateSwitch StateSwitch::Off(Names names) const {
    return With(*this, [&](StateSwitch& s) { s.systemsOff = names; });
}
StateSwitch StateSwitch::On(Names names) const {
    return With(*this, [&](StateSwitch& s) { s.systemsOn = names; });
}
StateSwitch StateSwitch::Hide(Names names) const {
    return With(*this, [&](StateSwitch& s) { s.canvasesHidden = names; });
}
// Takes a single name, kept apart from the list Hide sets, so one row may use both.
StateSwitch StateSwitch::HideFrom(const char* name) const {
    return With(*this, [&](StateSwitch& s) { s.hideCanvasesFrom = name; });
}
StateSwitch StateSwitch::Show(Names names) const {
    return With(*this, [&](StateSwitch& s) { s.canvasesShown = names; });
}
// The main menu and Vorm select rows hide and show the same three buttons. Going from one to the
// other therefore needs the leave row applied before the enter row; the reverse would end with the
// buttons hidden.
StateSwitch StateSwitch::HideButtons(Names names) const {
    return With(*this, [&](StateSwitch& s) { s.buttonsHidden = names; });
}
StateSwitch StateSwitch::ShowButtons(Names names) const {
    return With(*this, [&](StateSwitch& s) { s.buttonsShown = names; });
}
// The flag tells a row that sets 1.0 from one that leaves the scale alone, since 1.0 is also the
// field's default. Pause and EndRound use this in pairs: 0 on entering, 1 on leaving.
StateSwitch StateSwitch::TimeScale(float scale) const {
    return With(*this, [&](StateSwitch& s) {
        s.setsTimeScale = true;
        s.timeScale = scale;
    });
}
StateSwitch StateSwitch::MouseCursor(Cursor shown) const {
    return With(*this, [&](StateSwitch& s) { s.cursor = shown; });
}
// Holds one step only; a second Then in the same chain replaces the first.
StateSwitch StateSwitch::Then(void (GameStateManager::*step)()) const {
    return With(*this, [&](StateSwitch& s) { s.hook = step; });
}

// The vector is a function-local static and const, so references and pointers into it stay valid
// while the program runs. A row's place matters: ScreenOf finds it by position, so a new state's
// row must stand where its value falls in GameState.
const std::vector<Screen>& Screens() {
    using GSM = GameStateManager;
    using Cursor = StateSwitch::Cursor;
    using namespace SystemName;
    namespace Canvas = CanvasName;
    // The shared pieces below are copied into the rows, so they may end with the call while the
    // table lives on.
    const StateSwitch nothing;
    // The buttons the main menu and the Vorm select screen share.
    const StateSwitch::Names menuButtons = {"PlayButton", "CreditsButton", "QuitButton"};
    // The systems that only run during a battle.
    const StateSwitch::Names battleSystems = {Physics,   HUD,  PowerUp,    Background,
                                              Buildings, Vorm, Projectile, Particles};

    // clang-format off
    static const std::vector<Screen> screens = {
        // Leaving Quit does nothing.
        {GameState::Quit, "Quit", {}, nullptr, {}, false, false,
         nothing,
         nothing.Then(&GSM::StopRunning)},
        // Shown once per run: leaving it removes its system.
        {GameState::Splash, "Splash", {SplashScreen}, MakeDrawingSystem<SplashScreenSystem>,
         {Canvas::Splash}, false, false,
         nothing.Then(&GSM::RemoveSplash),
         nothing},
        {GameState::MainMenu, "MainMenu", {SystemName::MainMenu}, MakeSystem<MainMenuSystem>,
         {Canvas::MainMenu}, false, true,
         nothing.Off({SystemName::MainMenu}).HideFrom(Canvas::MainMenu).HideButtons(menuButtons),
         nothing.On({SystemName::MainMenu}).Hide({Canvas::HUD}).Show({Canvas::MainMenu}).ShowButtons(menuButtons)
             .Then(&GSM::ResetAfterAMatch)},
        {GameState::VormSelect, "VormSelect", {SystemName::VormSelect}, MakeSystem<VormSelectMenuSystem>,
         {Canvas::VormSelect}, false, true,
         nothing.Off({SystemName::VormSelect}).HideFrom(Canvas::VormSelect).HideButtons(menuButtons),
         nothing.On({SystemName::VormSelect}).Show({Canvas::VormSelect}).ShowButtons(menuButtons),
         {"SelectBackButton"}},  // "Back", in a network game only
        {GameState::Options, "Options", {SystemName::Options}, MakeSystem<OptionsMenuSystem>,
         {Canvas::Options}, false, true,
         nothing.Off({SystemName::Options}).Hide({Canvas::Options}),
         nothing.On({SystemName::Options}).Show({Canvas::Options}),
         {"QuitButton"}},  // "Back"
        {GameState::Countdown, "Countdown", {}, nullptr, {Canvas::Countdown}, false, true,
         nothing.Hide({Canvas::Countdown}),
         nothing.Show({Canvas::Countdown}).Then(&GSM::RestartCountdownSheet)},
        // The menu mouse rests during play.
        {GameState::Battle, "Battle", battleSystems, nullptr, {Canvas::HUD, Canvas::Tutorial}, true, true,
         nothing.Off(battleSystems).On({Input}).Hide({Canvas::Tutorial}).MouseCursor(Cursor::Shown),
         nothing.Off({Input}).On(battleSystems).Show({Canvas::HUD, Canvas::Tutorial}).MouseCursor(Cursor::Hidden)
             .Then(&GSM::FollowTheBattle)},
        // Help, credits and confirmation hide their canvases themselves.
        {GameState::Help, "Help", {HelpMenu}, MakeSystem<HelpMenuSystem>, {Canvas::Help}, true, false,
         nothing.Off({HelpMenu}),
         nothing.On({HelpMenu}).Then(&GSM::LeadHelpToTheMatch)},
        {GameState::WinScreen, "WinScreen", {SystemName::WinScreen}, MakeSystem<WinScreenSystem>,
         {Canvas::WinScreen}, true, true,
         nothing.Hide({Canvas::WinScreen, Canvas::Background}).HideButtons({"RestartButton", "ReturnToMainButton"}),
         nothing.Show({Canvas::WinScreen}).Then(&GSM::LayOutWinScreen)},
        {GameState::Pause, "Pause", {PauseMenu}, MakeSystem<PauseMenuSystem>, {Canvas::Pause}, true, true,
         nothing.Off({PauseMenu}).Hide({Canvas::Pause}).TimeScale(1.0f),
         nothing.On({PauseMenu}).Show({Canvas::Pause}).TimeScale(0.0f),
         {"PauseContinueButton"}, true},
        {GameState::Credits, "Credits", {CreditsScreen}, MakeDrawingSystem<CreditsScreenSystem>,
         {Canvas::Credits}, true, false,
         nothing.Off({CreditsScreen}),
         nothing.On({CreditsScreen}).Then(&GSM::LeadCreditsToTheMenu)},
        {GameState::Confirmation, "Confirmation", {ConfirmationScreen}, MakeSystem<ConfirmationScreenSystem>,
         {Canvas::Confirmation}, true, false,
         nothing.Off({ConfirmationScreen}).Hide({Canvas::Confirmation}),
         nothing.On({ConfirmationScreen}),
         {"NoButton"}},
        {GameState::EndRound, "EndRound", {SystemName::EndRound}, MakeSystem<EndRoundScreenSystem>,
         {Canvas::EndRound}, true, true,
         nothing.Off({SystemName::EndRound}).Hide({Canvas::EndRound}).TimeScale(1.0f).Then(&GSM::ResetRound),
         nothing.On({SystemName::EndRound}).Show({Canvas::EndRound}).TimeScale(0.0f)},
        // Leaving Restart does nothing; entering it neither: the restart is
        // carried out at the end of the wipe-in.
        {GameState::Restart, "Restart", {}, nullptr, {}, false, false,
         nothing,
         nothing},
        // Hosting or joining a network game: a choice, then the host's or the
        // joiner's page, each with its way back.
        {GameState::Network, "Network", {NetworkMenu}, MakeSystem<NetworkMenuSystem>,
         {Canvas::Network, Canvas::NetHost, Canvas::NetJoin}, true, true,
         nothing.Off({NetworkMenu}).Hide({Canvas::Network, Canvas::NetHost, Canvas::NetJoin}),
         nothing.On({NetworkMenu}).Show({Canvas::Network}),
         {"NetBackButton", "HostBackButton", "JoinBackButton"}},
    };
    // clang-format on
    return screens;
}

// Turns the value into a position: Quit is row 0, MainMenu row 2. The range tests come before the
// row is read, so a stray value never indexes outside the vector. The last test catches a
// misplaced row: were Help and WinScreen swapped, both would give null instead of each other's
// record.
const Screen* ScreenOf(int state) {
    const std::vector<Screen>& screens = Screens();
    const int index = state - kFirstGameState;
    if (index < 0 || index >= static_cast<int>(screens.size()) || screens[index].state != state) return nullptr;
    return &screens[index];
}

// Compares whole names, case included, so "mainmenu" doesn't find "MainMenu". It searches by name
// and returns the row's own state, so it doesn't depend on row order.
int StateNamed(const std::string& name) {
    for (const Screen& screen : Screens())
        if (name == screen.scriptName) return screen.state;
    return -2;
}

// Never returns null, so the result can go straight into a message.
const char* StateName(int state) {
    const Screen* screen = ScreenOf(state);
    return screen ? screen->scriptName : "?";
}
