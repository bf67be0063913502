// SDL2 gamepads: slots, hot-plugging, button and stick state, rumble.
#include "platpad.h"

#include <SDL.h>
#include <stdio.h>
#include <string.h>

#include "mkpad.h"
#include "platform.h"

namespace {

struct Slot {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    uint32_t serial = 0;       // changes with every pad taken into or let go from the slot
    uint32_t held = 0;         // bits down now, as the events left them
    uint32_t unseenPress = 0;  // went down since the last snapshot
    uint32_t tapped = 0;       // and came up again before it
    uint32_t tapShown = 0;     // the last snapshot showed a tap as down
};

Slot gSlots[PLAT_PAD_SLOTS];
uint32_t gNextSerial = 1;
bool gStarted = false;

const int kStickBits[4] = {MK_PAD_STICK_LEFT, MK_PAD_STICK_RIGHT, MK_PAD_STICK_UP, MK_PAD_STICK_DOWN};

uint32_t Bit(int button) { return button >= 0 && button < 32 ? (1u << button) : 0u; }

void SetBit(Slot& slot, int button, bool down) {
    const uint32_t bit = Bit(button);
    if (!bit) return;
    const bool wasDown = (slot.held & bit) != 0;
    if (down && !wasDown) slot.unseenPress |= bit;
    if (!down && wasDown && (slot.unseenPress & bit)) slot.tapped |= bit;
    slot.held = down ? (slot.held | bit) : (slot.held & ~bit);
}

int SlotOf(SDL_JoystickID id) {
    for (int i = 0; i < PLAT_PAD_SLOTS; ++i)
        if (gSlots[i].controller && gSlots[i].id == id) return i;
    return -1;
}

// One stick axis to its two direction bits, with the dead zone and the
// release margin.
void StickAxis(Slot& slot, int negativeBit, int positiveBit, Sint16 value) {
    const float v = (float)value / 32767.0f;
    for (int side = 0; side < 2; ++side) {
        const int button = side == 0 ? negativeBit : positiveBit;
        const float push = side == 0 ? -v : v;
        const bool was = (slot.held & Bit(button)) != 0;
        const bool down = was ? push > PLAT_PAD_STICK_RELEASE : push > PLAT_PAD_STICK_PRESS;
        if (down != was) SetBit(slot, button, down);
    }
}

// Takes the pad at `deviceIndex` into the lowest free slot, unless it is
// already in one, no slot is free, or it is no game controller.
void Take(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0 || SlotOf(id) >= 0) return;
    // Scripted runs (tests, tools) take only SDL's virtual pads, so a pad on
    // the desk does not play along.
    if (PlatIsInputScripted() && !SDL_JoystickIsVirtual(deviceIndex)) return;
    int free = -1;
    for (int i = 0; i < PLAT_PAD_SLOTS && free < 0; ++i)
        if (!gSlots[i].controller) free = i;
    if (free < 0) return;  // waits for a slot
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        printf("Gamepad: %s\n", SDL_GetError());
        return;
    }
    Slot& slot = gSlots[free];
    slot = Slot{};
    slot.controller = controller;
    slot.id = id;
    slot.serial = gNextSerial++;
    // What the pad holds already (a button down while it was plugged in) sent
    // no event to a pad not yet open: it is read once here.
    for (int b = 0; b <= MK_PAD_DPAD_RIGHT; ++b)
        if (SDL_GameControllerGetButton(controller, (SDL_GameControllerButton)b)) SetBit(slot, b, true);
    StickAxis(slot, kStickBits[0], kStickBits[1], SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX));
    StickAxis(slot, kStickBits[2], kStickBits[3], SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
    const char* name = SDL_GameControllerName(controller);
    printf("Gamepad connected: %s (player %d)\n", name ? name : "unnamed", free + 1);
}

// Takes every plugged-in pad that has no slot yet, while slots are free.
void TakeWaiting() {
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) Take(i);
}

void Let(int index) {
    Slot& slot = gSlots[index];
    if (!slot.controller) return;
    SDL_GameControllerClose(slot.controller);
    slot = Slot{};
    slot.serial = gNextSerial++;
}

}  // namespace

void PlatPadStart() {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            printf("Gamepads: %s; playing on without them\n", SDL_GetError());
            return;
        }
    }
    gStarted = true;
    TakeWaiting();
}

void PlatPadStop() {
    for (int i = 0; i < PLAT_PAD_SLOTS; ++i) Let(i);
    gStarted = false;
}

void PlatPadHandleEvent(const void* sdlEvent) {
    if (!gStarted || !sdlEvent) return;
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // The event names a device index, which an earlier removal may have
            // shifted; looking at every device is as cheap and always right.
            TakeWaiting();
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_JOYDEVICEREMOVED: {  // instance ids; the second comes first and is enough
            const int slot = SlotOf(e.type == SDL_JOYDEVICEREMOVED ? e.jdevice.which : e.cdevice.which);
            if (slot < 0) break;
            printf("Gamepad removed (player %d)\n", slot + 1);
            Let(slot);
            TakeWaiting();
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const int slot = SlotOf(e.cbutton.which);
            if (slot >= 0 && e.cbutton.button <= MK_PAD_DPAD_RIGHT)
                SetBit(gSlots[slot], e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const int slot = SlotOf(e.caxis.which);
            if (slot < 0) break;
            // SDL's y grows downward.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                StickAxis(gSlots[slot], kStickBits[0], kStickBits[1], e.caxis.value);
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                StickAxis(gSlots[slot], kStickBits[2], kStickBits[3], e.caxis.value);
            break;
        }
        default: break;
    }
}

void PlatPadGetStates(uint32_t states[PLAT_PAD_SLOTS], uint32_t serials[PLAT_PAD_SLOTS]) {
    for (int i = 0; i < PLAT_PAD_SLOTS; ++i) {
        Slot& slot = gSlots[i];
        slot.tapShown = slot.tapped & ~slot.held;
        states[i] = slot.held | slot.tapShown;
        serials[i] = slot.serial;
        slot.tapped = slot.unseenPress = 0;
    }
}

bool PlatPadIsHeld(int slot, int button) {
    if (slot < 0 || slot >= PLAT_PAD_SLOTS) return false;
    return ((gSlots[slot].held | gSlots[slot].tapShown) & Bit(button)) != 0;
}

bool PlatPadConnected(int slot) { return slot >= 0 && slot < PLAT_PAD_SLOTS && gSlots[slot].controller; }

const char* PlatPadName(int slot) {
    return PlatPadConnected(slot) ? SDL_GameControllerName(gSlots[slot].controller) : nullptr;
}

bool PlatPadRumble(int slot, float low, float high, uint32_t ms) {
    if (!PlatPadConnected(slot)) return false;
    auto strength = [](float s) { return (Uint16)((s < 0.0f ? 0.0f : s > 1.0f ? 1.0f : s) * 65535.0f + 0.5f); };
    return SDL_GameControllerRumble(gSlots[slot].controller, strength(low), strength(high), ms) == 0;
}
