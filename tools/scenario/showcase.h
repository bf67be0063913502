#pragma once
// Four moments of the game staged the same way on every run (fixed random
// seed, test clock, scripted keys), for comparing pictures of the drawing
// code before and after a change:
//   main_menu_zoom_1_5  the main menu with the camera held at zoom 1.5
//   battle_glow         a battle with both Vorms moving (glowing) and pickups
//   explosion           an explosion on player 2's head in that battle
//   win_screen          the win screen after that battle
// The scenes follow each other in this order in one game.

#include <functional>
#include <string>

class Scenario;

constexpr int kShowcaseSceneCount = 4;
extern const char* const kShowcaseScenes[kShowcaseSceneCount];

// Plays the scenes on a freshly booted game and calls `atScene(name)` at
// each, with the game held there (the callback may draw or step). False,
// with the reason in `why`, when the game did not reach a scene.
bool PlayShowcase(Scenario& game, const std::function<void(const char* scene)>& atScene, std::string* why);

// How far two pictures of the same size (RGBA rows, alpha ignored) are
// apart: the largest difference of one colour channel, the share of pixels
// that differ at all, and the share that differ by more than `threshold`
// in some channel.
struct PictureDifference {
    int largest = 0;
    double differing = 0.0;
    double beyond = 0.0;
};
PictureDifference ComparePictures(const unsigned char* a, const unsigned char* b, int width, int height, int threshold);
