// The game-state machine: wipes, requests while wiping, the leave and enter
// actions of each change, the Escape shortcut and the countdown.

#include <cmath>
#include <string>
#include <vector>

#include "ecs/gamestatemanager.h"
#include "world.h"

namespace {

using Strings = std::vector<std::string>;

// SetUp adds a stub under each of these names. Active() and the case table use the result of
// GetSystem without a null check, so a system a test names must be listed here or stubbed by the
// test itself, as the splash test does.
const char* const kSystems[] = {
    "Input",    "Camera",     "Main Menu",     "Vorm Select",        "Options", "HUD",      "HelpMenu",   "PauseMenu",
    "EndRound", "WinScreen",  "CreditsScreen", "ConfirmationScreen", "Physics", "Power Up", "Background", "Buildings",
    "Vorm",     "Projectile", "Particles"};
// In creation order: leaving a menu hides its canvas and every later one.
const char* const kCanvases[] = {"Main Menu UI",       "Vorm Select UI",  "Heads Up Display", "Tutorial UI",
                                 "OptionsMenuEntity",  "PauseMenuEntity", "EndRoundEntity",   "WinScreenEntity",
                                 "ConfirmationScreen", "CountDownEntity"};
// Switched on together when Battle is entered from Countdown, and off together when it is left for
// Pause or EndRound. Each name must also be in kSystems.
const Strings kBattleSystems = {"Physics",   "HUD",  "Power Up",   "Background",
                                "Buildings", "Vorm", "Projectile", "Particles"};

// Holds one machine wired to a test world and steps it a frame at a time. The states and timeScale
// are not members, so tests set them directly: giving currentState and requestedState the same
// value puts the machine in a state without running its leave or enter actions, and changing
// requestedState alone then asks for a real change.
class StateMachine : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kSystems) world.Stub(name);
        changes = world.Add(TRACKED_NEW(EventRecorder<Events::EV_GAME_STATE_CHANGED>), "Recorder");
        for (const char* name : kCanvases) world.Canvas(name);
        for (const char* name : {"PlayButton", "CreditsButton", "QuitButton"})
            world.entities.NewEntity(EntityKind::CanvasButton, name);
        camera = world.Camera();
        overlay = world.entities.NewEntity(EntityKind::ScreenOverlay, "Transition Screen");
        machine.transitionScreen = overlay;

        // Each hook leaves a line of text in calls, with its argument where it has one, so a
        // single list comparison checks which hooks ran, in what order and with what values.
        machine.hooks.resetRound = [this] { calls.push_back("resetRound"); };
        machine.hooks.setHelpReturnState = [this](int s) { calls.push_back("help->" + std::to_string(s)); };
        machine.hooks.setCreditsReturnState = [this](int s) { calls.push_back("credits->" + std::to_string(s)); };
    }

    // Input is sampled before the update, so a key changed just before Pass() is seen by the
    // machine in that same pass.
    void Pass() {
        World::Sample();
        machine.Update();
    }
    // Passes until `done` holds (at most `limit`); returns how many ran.
    template <typename Done>
    int PassesUntil(Done done, int limit = 1000) {
        // The condition is tested before the first pass, so one that already holds gives 0. The
        // default limit of 1000 passes is about 16.7 s of game time; a condition that never holds
        // ends the loop there and leaves the failure to the expectations that follow.
        int passes = 0;
        while (!done() && passes < limit) {
            Pass();
            ++passes;
        }
        return passes;
    }
    bool Active(const char* system) { return world.systems.GetSystem(system)->active; }
    float OverlayX() { return overlay->GetComponent<TransformComponent>()->position.x; }
    float OverlayAlpha() { return overlay->GetComponent<DrawComponent>()->color.a; }

    World world;
    bool running = true;
    // Declared after world and running because it is built from their addresses; members are
    // destroyed in reverse order, so the machine also goes before them.
    GameStateManager machine{&world.entities, &world.systems, &world.events, &running};
    EventRecorder<Events::EV_GAME_STATE_CHANGED>* changes = nullptr;
    CameraComponent* camera = nullptr;
    BaseEntity* overlay = nullptr;
    Strings calls;
};

// At 60 passes a second each half should take 30 passes, with one pass of slack either way. The
// zoomed and shifted cameras check that neither the timing nor the final cover depends on the view
// the wipe starts from.
TEST_F(StateMachine, EachHalfOfAWipeLastsHalfASecondWhateverTheCamera) {
    struct Case {
        float zoom;
        MKVec2 translation;
    };
    const Case cases[] = {{1.0f, {0.0f, 0.0f}}, {2.0f, {0.0f, 0.0f}}, {0.5f, {300.0f, -120.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("zoom " + std::to_string(c.zoom));
        // The case before ended in MainMenu; setting all three states back to Splash leaves no
        // change pending and gives each camera the same start.
        currentState = requestedState = previousState = Splash;
        camera->zoom = c.zoom;
        camera->translation = c.translation;

        requestedState = MainMenu;
        Pass();
        EXPECT_TRUE(machine.wipingIn);
        EXPECT_FALSE(Active("Input"));
        EXPECT_FALSE(Active("Camera"));
        EXPECT_EQ(currentState, Splash);  // the old screen stays until covered
        EXPECT_GT(OverlayAlpha(), 0.0f);
        EXPECT_LT(OverlayAlpha(), 0.1f);

        // The 1 counts the pass already run above, which started the wipe.
        const int wipeIn = 1 + PassesUntil([] { return currentState == MainMenu; });
        EXPECT_NEAR(wipeIn * World::kFrame, 0.5f, World::kFrame);
        EXPECT_FLOAT_EQ(OverlayAlpha(), 1.0f);
        EXPECT_EQ(camera->zoom, 1.0f);  // the camera is reset under the covered view
        EXPECT_EQ(camera->translation.x, 0.0f);
        EXPECT_EQ(camera->translation.y, 0.0f);

        // Input and Camera are expected back only once this loop has seen the wipe end, not at the
        // moment the state changes.
        const int wipeOut = PassesUntil([this] { return !machine.wipingOut; });
        EXPECT_NEAR(wipeOut * World::kFrame, 0.5f, World::kFrame);
        EXPECT_LE(OverlayAlpha(), 0.0f + 1e-4f);
        EXPECT_LT(OverlayX(), -2400.0f);  // slid out to the left
        EXPECT_TRUE(Active("Input"));
        EXPECT_TRUE(Active("Camera"));
    }
}

// One pass must do everything: switch the state, remember the old one, stop time and send the
// event.
TEST_F(StateMachine, ChangesWithoutAMenuEndSwitchAtOnce) {
    currentState = requestedState = Battle;
    requestedState = Pause;
    Pass();
    EXPECT_EQ(currentState, Pause);
    EXPECT_EQ(previousState, Battle);
    EXPECT_FALSE(machine.wipingIn);
    EXPECT_EQ(timeScale, 0.0f);
    // Fatal on a wrong count, because the next lines index the first event.
    ASSERT_EQ(changes->seen.size(), 1u);
    EXPECT_EQ(changes->seen[0].newState, Pause);
    EXPECT_EQ(changes->seen[0].previousState, Battle);
}

// Six passes are about 0.1 s of the 0.5 s wipe, so the view is not yet covered when the second
// request arrives.
TEST_F(StateMachine, ARequestDuringTheWipeInIsTakenWhenTheViewIsCovered) {
    requestedState = MainMenu;
    Pass();
    for (int i = 0; i < 5; ++i) Pass();
    requestedState = Options;  // changed mind half way: the last request wins
    // Waits for Splash to be left rather than for Options to be entered, so a machine that went to
    // MainMenu would stop here and fail the next line.
    PassesUntil([] { return currentState != Splash; });
    EXPECT_EQ(currentState, Options);
    EXPECT_EQ(previousState, Splash);
    EXPECT_EQ(changes->seen.size(), 1u);  // announced once, when the change began
}

TEST_F(StateMachine, ARequestDuringTheWipeOutWaitsForItsEnd) {
    requestedState = MainMenu;
    PassesUntil([] { return currentState == MainMenu; });
    ASSERT_TRUE(machine.wipingOut);
    requestedState = VormSelect;
    const int outPasses = PassesUntil([this] { return !machine.wipingOut; });
    // A full wipe out is about 30 passes; more than 20 shows that the new request did not cut it
    // short.
    EXPECT_GT(outPasses, 20);
    EXPECT_EQ(currentState, MainMenu);
    EXPECT_EQ(changes->seen.size(), 1u);
    Pass();  // the waiting request starts its own change (a wipe: it leaves the main menu)
    // The event is sent in the pass that begins a change, so the count rises while the view is
    // still being covered.
    EXPECT_EQ(changes->seen.size(), 2u);
    EXPECT_TRUE(machine.wipingIn);
}

TEST_F(StateMachine, RestartResetsTheMatchUnderTheWipeThenCountsDown) {
    currentState = requestedState = Pause;
    // Placing the machine in Pause by hand does not run its enter action, so the stopped clock is
    // set here for the leave action to undo.
    timeScale = 0.0f;
    BaseEntity* head = world.entities.NewEntity(EntityKind::VormHead, "Head");
    // Anything but the full 3, so that the refill shows.
    head->GetComponent<VormHeadComponent>()->lives = 1;
    BaseEntity* doomed = world.entities.NewEntity(EntityKind::StaticObject, "Rubble");
    // Queued but not yet deleted: entering Restart has to empty the queue as well as reset the
    // round.
    world.entities.MarkForDeletion(doomed);

    requestedState = Restart;
    PassesUntil([] { return currentState == Restart; });
    EXPECT_EQ(timeScale, 1.0f);  // Pause was left
    EXPECT_EQ(calls, Strings{"resetRound"});
    EXPECT_EQ(head->GetComponent<VormHeadComponent>()->lives, 3);
    EXPECT_TRUE(world.entities.deletionQueue.empty());
    EXPECT_EQ(world.entities.FindEntity(EntityKind::StaticObject, "Rubble"), nullptr);
    // Entering Restart makes the next request itself. It waits for the wipe out to finish, as a
    // player's request would.
    EXPECT_EQ(requestedState, Countdown);

    PassesUntil([this] { return !machine.wipingOut; });
    EXPECT_EQ(currentState, Restart);
    Pass();  // Restart to Countdown needs no wipe
    EXPECT_EQ(currentState, Countdown);
    EXPECT_FALSE(machine.wipingIn);
    EXPECT_TRUE(world.Shown(EntityKind::Canvas, "CountDownEntity"));
}

// The first pass sees the key go down and the second sees it held; neither may ask for Pause. Only
// the pass that samples the release does.
TEST_F(StateMachine, EscapePausesTheBattleWhenReleasedNotWhenPressed) {
    currentState = requestedState = Battle;
    PlatSetKey(PLAT_VK_ESCAPE, true);
    Pass();
    Pass();
    EXPECT_EQ(requestedState, Battle);
    PlatSetKey(PLAT_VK_ESCAPE, false);
    Pass();
    EXPECT_EQ(requestedState, Pause);

    // Outside the battle the machine leaves Escape to the screens.
    currentState = requestedState = Countdown;
    // The two passes here take about 0.03 s, far less than the countdown, so its own request for
    // Battle cannot interfere.
    PlatSetKey(PLAT_VK_ESCAPE, true);
    Pass();
    PlatSetKey(PLAT_VK_ESCAPE, false);
    Pass();
    EXPECT_EQ(requestedState, Countdown);
}

TEST_F(StateMachine, TheCountdownLastsThreeAndAHalfSecondsAndRestartsItsSheet) {
    BaseEntity* countdown = world.entities.FindEntity(EntityKind::Canvas, "CountDownEntity");
    BaseEntity* sprite = world.entities.NewEntity(EntityKind::CanvasBasicSprite, "EndText");
    // The new sprite belongs to no canvas until it is added to this list by hand.
    countdown->GetComponent<CanvasComponent>()->elements.push_back(sprite);
    sprite->GetComponent<AnimationComponent>()->clips.push_back(AnimationClip{"Countdown", 4, 1, 0, 4, 3, 0.7f, 1.0f});

    currentState = requestedState = Pause;
    requestedState = Countdown;
    const int passes = PassesUntil([] { return currentState == Battle; });
    // Pass() updates only the machine and no animation system runs, so the clip's frame and timer
    // are not advanced by playback before they are read.
    const AnimationClip& clip = sprite->GetComponent<AnimationComponent>()->clips[0];
    EXPECT_EQ(clip.currentFrame, 0);
    EXPECT_EQ(clip.frameTimer, 0.0f);
    // One pass enters Countdown; the Battle request is seen the pass after
    // the timer passes 3.5 s.
    EXPECT_NEAR((passes - 2) * World::kFrame, 3.5f, World::kFrame);
    // Back at zero, so the next countdown runs its full length.
    EXPECT_EQ(countdownTimer, 0.0f);
}

// What a change shows, hides, switches on and off, and asks of the other
// systems. Before the change everything it should show is hidden and off, and
// everything it should hide is shown and on.
struct Change {
    // One row of the table below. Only the canvases and systems a row names are checked, while its
    // hook calls must match the whole list.
    int from, to;
    Strings shown, hidden;  // canvases
    Strings on, off;        // systems
    Strings calls;          // hooks, in order
    // timeScale is set to 1 before each row, so an expected 0 has to come from the change itself.
    float timeScaleAfter;
};

// The MainMenu to Options row also depends on leaving before entering: the options canvas was
// created after the main menu's, so leaving the menu hides it, and it ends up shown only because
// Options is entered afterwards.
TEST_F(StateMachine, LeavingAndEnteringStatesSwitchesTheirScreensAndSystems) {
    const Change cases[] = {
        {Battle, Pause, {"PauseMenuEntity"}, {"Tutorial UI"}, {"PauseMenu", "Input"}, kBattleSystems, {}, 0.0f},
        {Pause, Countdown, {"CountDownEntity"}, {"PauseMenuEntity"}, {}, {"PauseMenu"}, {}, 1.0f},
        {Countdown,
         Battle,
         {"Heads Up Display", "Tutorial UI"},
         {"CountDownEntity"},
         kBattleSystems,
         {"Input"},
         {},
         1.0f},
        {Battle, EndRound, {"EndRoundEntity"}, {"Tutorial UI"}, {"EndRound"}, kBattleSystems, {}, 0.0f},
        {EndRound,
         VormSelect,
         {"Vorm Select UI"},
         {"EndRoundEntity"},
         {"Vorm Select"},
         {"EndRound"},
         {"resetRound"},
         1.0f},
        {MainMenu,
         Options,
         {"OptionsMenuEntity"},
         {"Main Menu UI", "Vorm Select UI", "PauseMenuEntity", "CountDownEntity"},
         {"Options"},
         {"Main Menu"},
         {},
         1.0f},
        {VormSelect,
         Help,
         {},
         {"Vorm Select UI", "Heads Up Display"},
         {"HelpMenu"},
         {"Vorm Select"},
         {"help->4"},
         1.0f},
        {MainMenu, Credits, {}, {"Main Menu UI"}, {"CreditsScreen"}, {"Main Menu"}, {"credits->1"}, 1.0f},
        {Credits, MainMenu, {"Main Menu UI"}, {"Heads Up Display"}, {"Main Menu"}, {"CreditsScreen"}, {}, 1.0f},
        {WinScreen,
         MainMenu,
         {"Main Menu UI"},
         {"WinScreenEntity", "Heads Up Display"},
         {"Main Menu"},
         {},
         {"resetRound"},
         1.0f},
        {Pause, Confirmation, {}, {"PauseMenuEntity"}, {"ConfirmationScreen"}, {"PauseMenu"}, {}, 1.0f},
        {Confirmation,
         Pause,
         {"PauseMenuEntity"},
         {"ConfirmationScreen"},
         {"PauseMenu"},
         {"ConfirmationScreen"},
         {},
         0.0f},
    };
    for (const Change& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        // A row that ran into the pass limit could leave a wipe running; clearing both flags keeps
        // it out of the next row.
        machine.wipingIn = machine.wipingOut = false;
        calls.clear();
        timeScale = 1.0f;
        for (const std::string& name : c.shown)
            world.entities.SetEntityActive(world.entities.FindEntity(EntityKind::Canvas, name.c_str()), false);
        for (const std::string& name : c.hidden)
            world.entities.SetEntityActive(world.entities.FindEntity(EntityKind::Canvas, name.c_str()), true);
        for (const std::string& name : c.on) world.systems.GetSystem(name.c_str())->active = false;
        for (const std::string& name : c.off) world.systems.GetSystem(name.c_str())->active = true;
        currentState = requestedState = c.from;

        requestedState = c.to;
        // Reaching the state is not enough, since a wiped change switches while the view is
        // covered and the wipe out still follows. Stopping at once also keeps the rows that enter
        // Countdown from running on into Battle.
        PassesUntil([this, &c] { return currentState == c.to && !machine.wipingOut; });
        EXPECT_EQ(currentState, c.to);
        for (const std::string& name : c.shown) EXPECT_TRUE(world.Shown(EntityKind::Canvas, name.c_str())) << name;
        for (const std::string& name : c.hidden) EXPECT_FALSE(world.Shown(EntityKind::Canvas, name.c_str())) << name;
        for (const std::string& name : c.on) EXPECT_TRUE(Active(name.c_str())) << name;
        for (const std::string& name : c.off) EXPECT_FALSE(Active(name.c_str())) << name;
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(timeScale, c.timeScaleAfter);
    }
}

TEST_F(StateMachine, LeavingTheSplashRemovesItsSystemAndQuitStopsTheLoop) {
    // Not one of kSystems, because only this test needs it; a lookup that finds nothing afterwards
    // shows it was removed, not just switched off.
    world.Stub("SplashScreen");
    requestedState = MainMenu;
    PassesUntil([this] { return currentState == MainMenu && !machine.wipingOut; });
    EXPECT_EQ(world.systems.GetSystem("SplashScreen"), nullptr);

    currentState = requestedState = Confirmation;
    requestedState = Quit;
    // Quit needs no wipe, so a single pass clears the flag whose address the machine was given.
    Pass();
    EXPECT_FALSE(running);
}

// The loser is player 1 while the cards are set for player 0, so the first round must swap them:
// 500 and 1400 become 1400 and 500. In the second round the shown loser is already 1; swapping
// again would put them back and fail.
TEST_F(StateMachine, TheWinScreenSwapsItsCardsForTheOtherLoserAndHidesTheHeads) {
    int shown = 0;
    machine.hooks.losingPlayer = [] { return 1; };
    machine.hooks.shownLosingPlayer = [&shown] { return shown; };
    machine.hooks.setShownLosingPlayer = [&shown](int p) { shown = p; };
    auto card = [this](const char* name, float x) {
        BaseEntity* e = world.entities.NewEntity(EntityKind::CanvasBasicSprite, name);
        e->GetComponent<CanvasElementComponent>()->screenX = x;
        return e->GetComponent<CanvasElementComponent>();
    };
    CanvasElementComponent* win = card("WinScreen", 500.0f);
    CanvasElementComponent* lose = card("LoseScreen", 1400.0f);
    BaseEntity* other = world.entities.NewEntity(EntityKind::VormHead, "Other");
    BaseEntity* head1 = world.entities.NewEntity(EntityKind::VormHead, "Head");
    // A second entity of the same name checks that hiding does not stop at the first match.
    BaseEntity* head2 = world.entities.NewEntity(EntityKind::VormHead, "Head");

    for (int round = 0; round < 2; ++round) {  // the second time the cards already fit
        // The state is put back by hand, so no leave action of the win screen runs between the
        // rounds.
        currentState = requestedState = Battle;
        requestedState = WinScreen;
        Pass();
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(win->screenX, 1400.0f);
        EXPECT_EQ(lose->screenX, 500.0f);
    }
    EXPECT_TRUE(world.Shown(EntityKind::Canvas, "WinScreenEntity"));
    EXPECT_TRUE(other->active);  // created before the first "Head"
    EXPECT_FALSE(head1->active);
    EXPECT_FALSE(head2->active);
}

}  // namespace
