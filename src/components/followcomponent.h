#pragma once
#include "components/basecomponent.h"

class TransformComponent;

class FollowComponent : public BaseComponent {
public:
    static constexpr ComponentKind kKind = ComponentKind::Follow;
    FollowComponent() : BaseComponent(kKind) {}

    TransformComponent* target = nullptr;  // the piece this piece trails (set by the Vorm builder)
    BaseEntity* head = nullptr;            // head of this Vorm (set by the Vorm builder)
    float stretch = 0.3f;                  // how strongly the squeeze shortens the piece
    static constexpr float kNormalSqueeze = 100.0f;
    float squeeze = kNormalSqueeze;  // spacing divisor; larger pulls pieces together
};
