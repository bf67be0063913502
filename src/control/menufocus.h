#pragma once
// The menus driven from gamepads and from the keyboard, without the mouse.
//
// Any pad, and the keyboard, drive any screen. A focus stands on one of the
// shown buttons; the d-pad, the left stick or the arrow keys move it over
// them in reading order (top to bottom, then left to right, by their place
// on the screen): up and left go back one button, down and right on one,
// and a direction held repeats after a delay. The focused button shows its
// hover picture, as under the mouse. A (Enter on the keyboard) presses it as
// a click does, with the same rule of one action per press: a press that
// acted, or was held across a screen change, does nothing more until it is
// let go. B presses the screen's way back, where it has one (Back, No,
// Continue); Escape does the same when it is let go (Back, No: the pause
// menu's own Escape already continues). On a screen without buttons (splash,
// help, credits) letting go of A or Enter is a click anywhere, sent as the
// mouse's click is.
//
// On the Vorm select screen left and right belong to the Vorm types instead:
// player 1's pad steps player 1's type (the left arrows), player 2's pad
// player 2's, and on the keyboard each player's own turn keys do the same
// (A and D for player 1, the Left and Right arrows for player 2); up and
// down move the focus over the Player/Computer toggles and Confirm.
//
// The focus appears with the first pad or key input (the first press only
// shows it) and then follows every screen change, landing on the screen's
// first button (Confirm on the Vorm select screen, No on the confirmation
// dialog). The mouse moving drops it; the next pad or key input brings it
// back. A direction held when a screen comes up does nothing there until it
// is let go.
//
// Pads and keys are read from the input snapshot; the menu mouse's system
// (the input system) runs this once per pass while it runs, so the focus
// rests during a battle and during screen wipes as the mouse does.

#include <vector>

class BaseEntity;
class BaseSystem;

class MenuFocus {
public:
    // One pass. `system` lends its managers; `dt` is the pass's real step.
    void Update(BaseSystem& system, float dt);

    // The focused button, while pads or keys drive the menus; null otherwise.
    BaseEntity* Focused() const { return driving ? focused : nullptr; }

    static constexpr float kRepeatDelay = 0.4f;      // a held direction repeats after this...
    static constexpr float kRepeatInterval = 0.12f;  // ...and then this often

private:
    enum Direction { None = -1, Up, Down, Left, Right };
    // What gives directions: each pad, the arrow keys, and on the Vorm select
    // screen A and D. Each source steps one side's Vorm type there.
    enum Source { Pad1, Pad2, ArrowKeys, TurnKeysP1, SourceCount };
    struct Repeat {
        int held = None;
        float timer = 0.0f;
        bool spent = false;  // held since before this screen: waits to be let go
    };
    struct Shown {
        BaseEntity* button;
        const char* canvas;
    };

    void Gather(BaseSystem& system);
    bool IsShown(const BaseEntity* button) const;
    BaseEntity* DefaultFocus() const;
    void Move(int direction);
    void Press(BaseSystem& system, BaseEntity* button);
    void Unpress(BaseSystem& system);

    std::vector<Shown> shown;  // the focusable buttons of this pass, in reading order
    bool vormSelect = false;   // the Vorm select screen is up
    BaseEntity* focused = nullptr;
    bool driving = false;  // pads or keys drive the menus (until the mouse moves)
    Repeat repeat[SourceCount];
    bool aHeld = false;                  // A (or Enter) was down in the last pass
    bool aActed = false;                 // this hold of A has acted, or began before this screen
    BaseEntity* pressedByPad = nullptr;  // the button A holds down
    unsigned lastFrame = 0;
    int lastState = 0;  // the game state of the last pass
};
