#pragma once
// A gamepad for tests: one of SDL's virtual joysticks, attached as a game
// controller. Buttons and axes set here reach the game the way a real pad's
// do: SDL turns them into controller events when the game's pump runs
// (MKSysUpdate, or a frame of the game), and input takes its snapshot from
// those.
//
// How a virtual joystick becomes a game controller: SDL_JoystickAttachVirtualEx
// with type SDL_JOYSTICK_TYPE_GAMECONTROLLER and one button and one axis per
// SDL_GameControllerButton and SDL_GameControllerAxis. On SDL 2.24 and later
// (Debian 12 ships 2.26) SDL's virtual driver then describes the device as a
// game controller itself, mapping button i to controller button i and axis i
// to controller axis i, so SDL_IsGameController is already true and nothing
// else is needed. An SDL that does not (older ones, where only a mapping in
// the database makes a joystick a controller) gets the same mapping added by
// Plug: the joystick's GUID string (SDL_JoystickGetDeviceGUID and
// SDL_JoystickGetGUIDString), its name, then "a:b0,b:b1,...,dpright:b14,
// leftx:a0,...,righttrigger:a5" through SDL_GameControllerAddMapping. Either
// way the mapping must be in place before the game sees the device added,
// since the game looks for controllers, not joysticks.
//
// The pad counts its rumble requests (SDL calls the descriptor's Rumble with
// the motors' strengths, and again with zeros when the rumble's time is up).
// A pad made without rumble has no Rumble callback: SDL then refuses rumble
// requests, as it does for a real pad without motors.
//
// Joystick events are delivered only while the game's window has the
// keyboard focus unless SDL is told otherwise; Plug tells it, as the window
// under Xvfb may never get the focus.

#include <SDL.h>

#include <cstdint>
#include <vector>

class VirtualPad {
public:
    explicit VirtualPad(bool withMotors = true) : canRumble(withMotors) {}
    ~VirtualPad() { Unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // Plugs the pad in (the game sees it at its next pump). False, with the
    // reason in SDL_GetError, when SDL could not make it.
    bool Plug();
    // Pulls it out as a hand does, whatever it holds at the time.
    void Unplug();
    bool Plugged() const { return joystick != nullptr; }

    // SDL_CONTROLLER_BUTTON_* down or up; SDL_CONTROLLER_AXIS_* at -1..1.
    void Button(int button, bool down);
    void Axis(int axis, float value);
    // Everything back at rest.
    void Rest();

    struct RumbleRequest {
        std::uint16_t low, high;
    };
    // Every request SDL passed to the pad, the stops (zeros) included.
    std::vector<RumbleRequest> rumbles;

private:
    static int SDLCALL OnRumble(void* pad, Uint16 low, Uint16 high);

    bool canRumble;
    SDL_Joystick* joystick = nullptr;
};
