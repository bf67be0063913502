#pragma once
#include "components/basecomponent.h"
#include "mkmath.h"

class TransformComponent : public BaseComponent {
public:
    static constexpr ComponentKind kKind = ComponentKind::Transform;
    TransformComponent() : BaseComponent(kKind) {}

    MKVec2 position{0.0f, 0.0f};         // world position of the entity's centre
    MKVec2 scale{1.0f, 1.0f};            // becomes a size in world units once a texture is attached
    MKVec2 scaleMultiplier{1.0f, 1.0f};  // second factor per axis (zoom compensation, segment stretch)
    float rotation = 0.0f;               // radians, counter-clockwise
};
