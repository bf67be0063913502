#pragma once
// The menus driven from gamepads, without the mouse.
//
// Any pad drives any screen. A focus stands on one of the shown buttons; the
// d-pad or the left stick moves it over them in reading order (top to bottom,
// then left to right, by their place on the screen): up and left go back one
// button, down and right on one, and a direction held repeats after a delay.
// The focused button shows its hover picture, as under the mouse. A presses
// it as a click does, with the same rule of one action per press: a press
// that acted, or was held across a screen change, does nothing more until it
// is let go. B presses the screen's way back, where it has one (Back, No,
// Continue). On a screen without buttons (splash, help, credits) letting go
// of A is a click anywhere, sent as the mouse's click is.
//
// On the Vorm select screen left and right belong to the Vorm types instead:
// player 1's pad steps player 1's type (the left arrows), player 2's pad
// player 2's; up and down move the focus over the Player/Computer toggles and
// Confirm.
//
// The focus appears with the first pad input (the first press only shows it)
// and then follows every screen change, landing on the screen's first button
// (Confirm on the Vorm select screen, No on the confirmation dialog). The
// mouse moving drops it; the pad's next input brings it back.
//
// The pads are read from the input snapshot; the menu mouse's system (the
// input system) runs this once per pass while it runs, so the focus rests
// during a battle and during screen wipes as the mouse does.

#include <vector>

class BaseEntity;
class BaseSystem;

class MenuFocus {
public:
    // One pass. `system` lends its managers; `dt` is the pass's real step.
    void Update(BaseSystem& system, float dt);

    // The focused button, while the pads drive the menus; null otherwise.
    BaseEntity* Focused() const { return padDriving ? focused : nullptr; }

    static constexpr float kRepeatDelay = 0.4f;      // a held direction repeats after this...
    static constexpr float kRepeatInterval = 0.12f;  // ...and then this often

private:
    enum Direction { None = -1, Up, Down, Left, Right };
    struct PadRepeat {
        int held = None;
        float timer = 0.0f;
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
    bool padDriving = false;  // pads drive the menus (until the mouse moves)
    PadRepeat repeat[2];
    bool aHeld = false;                  // A was down on some pad in the last pass
    bool aActed = false;                 // this hold of A has acted, or began before this screen
    BaseEntity* pressedByPad = nullptr;  // the button A holds down
    unsigned lastFrame = 0;
};
