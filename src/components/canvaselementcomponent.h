#pragma once
#include "components/basecomponent.h"

struct MKGfxTexture;
class SystemManager;

// Action of a canvas button.
typedef void (*UIButtonCallback)(SystemManager*);

class CanvasElementComponent : public BaseComponent {
public:
    static constexpr ComponentKind kKind = ComponentKind::CanvasElement;
    CanvasElementComponent() : BaseComponent(kKind) {}
    ~CanvasElementComponent() override;
    CanvasElementComponent(const CanvasElementComponent&) = delete;
    CanvasElementComponent& operator=(const CanvasElementComponent&) = delete;

    // Replaces `text` with an owned copy of newText (null clears it).
    void SetText(const char* newText);

    char* text = nullptr;  // owned copy of the element's text
    MKGfxTexture* idleTexture = nullptr;
    MKGfxTexture* hoverTexture = nullptr;  // null when the element has no hover look
    MKGfxTexture* clickTexture = nullptr;  // null when the element has no click look
    UIButtonCallback onClick = nullptr;
    float screenX = 0.0f;  // window pixels from the top-left corner, y down
    float screenY = 0.0f;
    bool pressed = false;  // the mouse is held on it
    bool hidden = false;   // kept out of sight and out of reach while its canvas shows
};
