#pragma once
#include <cstdint>
#include <vector>

#include "components/basecomponent.h"

class DrawComponent;
class TransformComponent;

class CollisionComponent : public BaseComponent {
public:
    static constexpr ComponentKind kKind = ComponentKind::Collision;
    // Keeps the entity's draw component as the hit box and points that draw
    // component at the entity's transform.
    CollisionComponent(TransformComponent* entityTransform, DrawComponent* entityDraw);

    std::vector<std::uint32_t> groups;  // collision groups; handlers test the first
    DrawComponent* draw;                // source of the hit box
    bool enabled = true;
    bool hovered = false;  // the mouse collider touches this button
    int maxHitsPerFrame = 1;
    int hitsThisFrame = 0;
};
