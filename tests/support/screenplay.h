#pragma once
// The whole game on the test clock for the screen tests: helpers to move
// between screens as the players do, press canvas buttons by name, and save
// screenshots into bin/screenshots/.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <string>

#include "ecs/gamerules.h"
#include "components/components.h"
#include "ecs/entitymanager.h"
#include "ecs/gamestatemanager.h"
#include "ecs/systemmanager.h"
#include "platform.h"
#include "scenario.h"

class ScreenPlay : public ::testing::Test {
protected:
    void SetUp() override {
        for (int key = 0; key < 256; ++key) PlatSetKey(key, false);
        mkdir("screenshots", 0755);
        // Under Xvfb the X connection now and then fails to open; SDL would
        // then fall back to a driver without GLX and the GL loader would stop
        // the process. Keep to X11 and try again instead.
        setenv("SDL_VIDEODRIVER", "x11", 0);
        bool booted = false;
        for (int attempt = 0; attempt < 3 && !booted; ++attempt) {
            if (attempt) usleep(200000);
            booted = game.Boot(::testing::TempDir() + "screens_log.txt");
        }
        ASSERT_TRUE(booted) << "no display or no OpenGL 2.0";
    }
    void TearDown() override {
        game.Shutdown();
        for (int key = 0; key < 256; ++key) PlatSetKey(key, false);
    }

    // Asks for `state` as a button would and runs until it is entered and
    // any wipe is over (the mouse is dead while a wipe runs).
    void GoTo(int state) {
        requestedState = state;
        ASSERT_TRUE(game.WaitState(state, 2.0)) << "never reached state " << GameStateName(state);
        Settle();
    }
    void Settle() {
        const GameStateManager& machine = *game.game->gameStateManager;
        for (int i = 0; i < 120 && (machine.wipingIn || machine.wipingOut); ++i) game.Step(1);
    }

    // Clicks the centre of the canvas button `name` (press, a few frames, release).
    void Press(const char* name) { Press(game.Find(EntityKind::CanvasButton, name), name); }
    void Press(BaseEntity* button, const char* name) {
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->active) << name << " is not shown";
        const auto* element = button->GetComponent<CanvasElementComponent>();
        const int x = static_cast<int>(element->screenX), y = static_cast<int>(element->screenY);
        // Rest on it first, as a hand does (the mouse collider follows the
        // cursor a frame late).
        game.MoveMouse(x, y);
        game.Step(2);
        game.Click(x, y);
    }

    // Clicks the middle of the window, where a click on the help or credits
    // screen lands on no button.
    void ClickMiddle() { game.Click(GameRules::kWindowWidth / 2, GameRules::kWindowHeight / 2); }

    // From the Vorm select screen into the match: FIGHT!, then the help
    // screen's own click once its first half second is over.
    void FightThroughHelp() {
        Press("Confirm");
        ASSERT_TRUE(game.WaitState(Help, 1.0));
        Settle();
        game.Run(0.6);
        ClickMiddle();
    }

    bool Shown(const char* canvas) const {
        BaseEntity* entity = game.Find(EntityKind::Canvas, canvas);
        return entity && entity->active;
    }

    // Null when the game did not start (the fixtures' own checks then fail
    // instead of crashing the test program).
    template <typename T>
    T* System(const char* name) const {
        return game.game ? game.game->systemManager->GetSystem<T>(name) : nullptr;
    }

    void Shot(const std::string& name) { EXPECT_TRUE(game.Screenshot("screenshots/" + name + ".png")) << name; }

    Scenario game;
};
