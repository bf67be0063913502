#pragma once
// The names the systems are registered under, and the canvases the screens
// build and start-up and the state machine show and hide. Looked up by these constants, a misspelt
// name fails to compile instead of silently finding nothing.

namespace SystemName {
inline constexpr const char* Projectile = "Projectile";
inline constexpr const char* Particles = "Particles";
inline constexpr const char* Vorm = "Vorm";
inline constexpr const char* Follow = "Follow";
inline constexpr const char* Physics = "Physics";
inline constexpr const char* CanvasUI = "Canvas UI";
inline constexpr const char* Collisions = "Collisions";
inline constexpr const char* Graphics = "Graphics";
inline constexpr const char* Animations = "Animations";
inline constexpr const char* Camera = "Camera";
inline constexpr const char* Audio = "Audio";
inline constexpr const char* Background = "Background";
inline constexpr const char* Buildings = "Buildings";
inline constexpr const char* Tint = "Tint";
inline constexpr const char* Input = "Input";
inline constexpr const char* MainMenu = "Main Menu";
inline constexpr const char* VormSelect = "Vorm Select";
inline constexpr const char* HUD = "HUD";
inline constexpr const char* HelpMenu = "HelpMenu";
inline constexpr const char* PowerUp = "Power Up";
inline constexpr const char* Tutorial = "Tutorial";
inline constexpr const char* Options = "Options";
inline constexpr const char* PauseMenu = "PauseMenu";
inline constexpr const char* EndRound = "EndRound";
inline constexpr const char* WinScreen = "WinScreen";
inline constexpr const char* CreditsScreen = "CreditsScreen";
inline constexpr const char* SplashScreen = "SplashScreen";
inline constexpr const char* ConfirmationScreen = "ConfirmationScreen";
inline constexpr const char* NetworkMenu = "Network Menu";
}  // namespace SystemName

namespace CanvasName {
inline constexpr const char* MainMenu = "Main Menu UI";
inline constexpr const char* VormSelect = "Vorm Select UI";
inline constexpr const char* HUD = "Heads Up Display";
inline constexpr const char* Tutorial = "Tutorial UI";
inline constexpr const char* Options = "OptionsMenuEntity";
inline constexpr const char* Pause = "PauseMenuEntity";
inline constexpr const char* EndRound = "EndRoundEntity";
inline constexpr const char* WinScreen = "WinScreenEntity";
inline constexpr const char* Confirmation = "ConfirmationScreen";
inline constexpr const char* Countdown = "CountDownEntity";
inline constexpr const char* Splash = "SplashScreenGUI";
inline constexpr const char* Help = "HelpMenuEntity";
inline constexpr const char* Credits = "CreditsMenuEntity";
inline constexpr const char* Network = "Network UI";
inline constexpr const char* NetHost = "Host UI";
inline constexpr const char* NetJoin = "Join UI";
// Hidden when the win screen is left; no screen builds a canvas of that name.
inline constexpr const char* Background = "Background";
}  // namespace CanvasName
