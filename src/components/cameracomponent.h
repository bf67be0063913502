#pragma once
#include <vector>

#include "components/basecomponent.h"
#include "mkmath.h"

class TransformComponent;

// The world view; the first camera in its list is the one every system uses.
class CameraComponent : public BaseComponent {
public:
    static constexpr ComponentKind kKind = ComponentKind::Camera;
    // Both view sizes start as the visible window extent of the kit.
    CameraComponent();

    std::vector<TransformComponent*> targets;  // kept in view (the two heads)
    MKVec2 viewSize;                           // baseViewSize / zoom
    MKVec2 baseViewSize;                       // visible size at zoom 1
    float zoomVelocity = 0.0f;
    bool autoZoom = false;
    MKVec2 edgeMargin{0.05f, 0.15f};   // view fractions near the edge that zoom out
    MKVec2 zoomOutMargin{0.2f, 0.2f};  // clearance needed before zooming back in
    float zoomInStep = 0.02f;
    float zoomOutStep = 0.015f;
    float maxZoomInVelocity = 0.25f;
    float maxZoomOutVelocity = 1.0f;
    float zoomDamping = 0.9f;
    MKVec2 targetCentre{0.0f, 0.0f};  // negated midpoint of the first and last target
    MKVec2 followRate{1.0f, 2.0f};    // per-second approach rates
    MKVec2 translation{0.0f, 0.0f};   // negated camera position
    float zoom = 1.0f;
    float rotation = 0.0f;           // radians
    MKVec2 shakeOffset{0.0f, 0.0f};  // added to translation for screen shake
};
