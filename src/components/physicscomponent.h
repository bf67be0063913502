#pragma once
#include "components/basecomponent.h"
#include "mkmath.h"

class TransformComponent;

class PhysicsComponent : public BaseComponent {
public:
    static constexpr ComponentKind kKind = ComponentKind::Physics;
    explicit PhysicsComponent(TransformComponent* entityTransform) : BaseComponent(kKind), transform(entityTransform) {}

    float speed = 0.0f;           // along the transform's rotation
    float maxSpeed = 1200.0f;     // Vorm pieces use 400
    float acceleration = 0.0f;    // forward acceleration this step
    float speedCapScale = 1.0f;   // multiplies maxSpeed (more while turning)
    MKVec2 velocity{0.0f, 0.0f};  // (cos rotation, sin rotation) * speed
    TransformComponent* transform;
};
