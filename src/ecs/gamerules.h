#pragma once
// Facts of the game that several parts share, each written once here.

namespace GameRules {

// The window the game draws into: its logical size (full screen scales it)
// and the frame rate the frame-rate controller holds.
constexpr int kWindowWidth = 1920;
constexpr int kWindowHeight = 1080;
constexpr int kFramesPerSecond = 60;

// Lives a Vorm starts a match with.
constexpr int kStartLives = 3;

// Start places of the two Vorms, by player: player 1 left facing up-left
// (3 pi / 4), player 2 right facing down-right (7 pi / 4), both at y = 0.
constexpr float kStartX[2] = {-200.0f, 200.0f};
constexpr float kStartY = 0.0f;
constexpr float kStartRotation[2] = {2.3561945f, 5.497787f};

// Pi as the game takes it for every heading and turn (3.1415925, which as a
// float is one step below the float nearest pi).
constexpr float kPi = 3.1415925f;
constexpr float kTwoPi = 2.0f * kPi;
constexpr float kHalfPi = 0.5f * kPi;

}  // namespace GameRules
