/*
 * Turns calls from a test into the state of an SDL virtual joystick and keeps the rumble requests
 * SDL sends back. The joystick handle is the state the methods share: Plug sets it once the device
 * is attached and opened, Unplug clears it, and Button, Axis and Rest do nothing while it is null.
 * Values set before Plug are therefore lost.
 */
#include "virtualpad.h"

#include <string>

namespace {

// The controller mapping of a virtual pad made as below, for an SDL whose
// virtual driver does not give one itself.
const char* const kMapping =
    "a:b0,b:b1,x:b2,y:b3,back:b4,guide:b5,start:b6,leftstick:b7,rightstick:b8,leftshoulder:b9,"
    "rightshoulder:b10,dpup:b11,dpdown:b12,dpleft:b13,dpright:b14,leftx:a0,lefty:a1,rightx:a2,righty:a3,"
    "lefttrigger:a4,righttrigger:a5,";

// Device indices shift as devices come and go, while an instance id stays with one attachment, so
// the index is looked up afresh each time. -1 when no attached device has the id.
int DeviceIndexOf(SDL_JoystickID id) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
    return -1;
}

}  // namespace

int SDLCALL VirtualPad::OnRumble(void* pad, Uint16 low, Uint16 high) {
    static_cast<VirtualPad*>(pad)->rumbles.push_back(RumbleRequest{low, high});
    return 0;
}

bool VirtualPad::Plug() {
    if (joystick) return true;
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;

    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    // D-pad right is the last button in kMapping, b14, so the count is one more than its number:
    // 15.
    desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
    desc.name = "V.O.R.M.S. test pad";
    // SDL hands this pointer back to OnRumble, so the object must stay at its address while
    // attached.
    desc.userdata = this;
    if (canRumble) desc.Rumble = OnRumble;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return false;

    if (!SDL_IsGameController(index)) {
        char guid[64];
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
        const std::string mapping = std::string(guid) + "," + desc.name + "," + kMapping;
        SDL_GameControllerAddMapping(mapping.c_str());
    }
    // Opened as a joystick only to set its values; the game opens it as a
    // controller when it sees it added.
    joystick = SDL_JoystickOpen(index);
    if (!joystick) {
        SDL_JoystickDetachVirtual(index);
        return false;
    }
    return true;
}

void VirtualPad::Unplug() {
    if (!joystick) return;
    // The id must be read before the close, after which the handle may be freed; detaching then
    // needs the index found from it.
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    SDL_JoystickClose(joystick);
    joystick = nullptr;
    const int index = DeviceIndexOf(id);
    if (index >= 0) SDL_JoystickDetachVirtual(index);
}

void VirtualPad::Button(int button, bool down) {
    if (joystick) SDL_JoystickSetVirtualButton(joystick, button, down ? SDL_PRESSED : SDL_RELEASED);
}

void VirtualPad::Axis(int axis, float value) {
    if (!joystick) return;
    // Clamped before the cast, since 1.5 * 32767 would not fit a Sint16. Full left gives -32767,
    // not -32768.
    const float clamped = value < -1.0f ? -1.0f : value > 1.0f ? 1.0f : value;
    SDL_JoystickSetVirtualAxis(joystick, axis, static_cast<Sint16>(clamped * 32767.0f));
}

void VirtualPad::Rest() {
    for (int b = 0; b <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT; ++b) Button(b, false);
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) Axis(a, 0.0f);
}
