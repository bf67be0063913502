#pragma once
// The screens the game moves between, and the state globals any system may
// read (and write requestedState to ask for a change).

enum GameState : int {
    Quit = -1,
    Splash = 0,
    MainMenu = 1,
    VormSelect = 2,
    Options = 3,
    Countdown = 4,
    Battle = 5,
    Help = 6,
    WinScreen = 7,
    Pause = 8,
    Credits = 9,
    Confirmation = 10,
    EndRound = 11,
    Restart = 12,
    Network = 13,  // hosting or joining a network game
    GameStateEnd,  // not a state: one past the last (a new state goes above it)
};
// Every state lies between these two (src/ecs/screens.h has one record each).
inline constexpr int kFirstGameState = Quit;
inline constexpr int kLastGameState = GameStateEnd - 1;

extern int requestedState;    // the state asked for
extern int currentState;      // the state the game is in
extern int previousState;     // the state before currentState
extern float countdownTimer;  // seconds spent in Countdown, 0 outside it
