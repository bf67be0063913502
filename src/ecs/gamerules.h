#pragma once
// Facts of the game that several parts share, each written once here.

namespace GameRules {

// The window the game draws into: its logical size (full screen scales it)
// and the frame rate the frame-rate controller holds.
constexpr int kWindowWidth = 1920;
constexpr int kWindowHeight = 1080;
constexpr int kFramesPerSecond = 60;

// The world is laid in window-sized tiles. The camera shifts the whole world
// by one tile when it has moved a tile away from the origin, and the city
// wraps over an area of five tiles each way around the origin.
constexpr float kTileWidth = static_cast<float>(kWindowWidth);
constexpr float kTileHeight = static_cast<float>(kWindowHeight);
constexpr int kWrapTiles = 5;
constexpr float kWrapHalfWidth = kWrapTiles * kTileWidth / 2.0f;
constexpr float kWrapHalfHeight = kWrapTiles * kTileHeight / 2.0f;

// The buildings stand on a grid of kGridSide x kGridSide cells over the wrap
// area; its first corner lies a little inside the area's lower-left corner.
constexpr int kGridSide = 120;
constexpr float kGridStepX = 2.0f * kWrapHalfWidth / kGridSide;
constexpr float kGridStepY = 2.0f * kWrapHalfHeight / kGridSide;
constexpr float kGridOriginX = -kWrapHalfWidth + 33.5f;
constexpr float kGridOriginY = -kWrapHalfHeight + 30.0f;

// A full bar of the heads-up display is half the window wide.
constexpr float kHudFullBarWidth = kWindowWidth / 2.0f;

static_assert(kWindowWidth % 2 == 0 && kWindowHeight % 2 == 0, "the window's centre is the world origin");
static_assert(kGridStepX * kGridSide == 2.0f * kWrapHalfWidth && kGridStepY * kGridSide == 2.0f * kWrapHalfHeight,
              "the grid covers the wrap area exactly");
static_assert(kGridOriginX > -kWrapHalfWidth && kGridOriginX < -kWrapHalfWidth + kGridStepX &&
                  kGridOriginY > -kWrapHalfHeight && kGridOriginY < -kWrapHalfHeight + kGridStepY,
              "the grid's first corner lies inside the wrap area's first cell");
static_assert(2.0f * kHudFullBarWidth == kWindowWidth, "two full bars span the window");

// The top speed of every piece of a Vorm at normal handling, and the speed
// of the Shoot skill's Moon.
constexpr float kVormMaxSpeed = 400.0f;
constexpr float kMoonSpeed = 1400.0f;
// While a turn key is held a head may go this many times its top speed; above
// its cap, every physics step keeps this share of its speed.
constexpr float kTurningSpeedCapScale = 1.5f;
constexpr float kOverCapBrake = 0.95f;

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
