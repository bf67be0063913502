#pragma once
// Base of every component, the component kinds and the colour record the
// components share.

#include <cstdint>

class BaseEntity;

// Value doubles as the index of the kind's list in the ComponentManager;
// Count (19) is not a kind: it ends an entity kind's component list.
enum class ComponentKind : std::uint8_t {
    Base = 0,
    Transform = 1,
    Draw = 2,
    Animation = 3,
    Physics = 4,
    Camera = 5,
    Collision = 6,
    Invulnerable = 7,
    VormHead = 8,
    Follow = 9,
    ParticleSpawner = 10,
    Particle = 11,
    Canvas = 12,
    CanvasElement = 13,
    TextRenderer = 14,
    PowerUp = 15,
    Bloom = 16,
    PowerUpHolder = 17,
    Tint = 18,
    Count = 19,
};

constexpr int kComponentKindCount = static_cast<int>(ComponentKind::Count);

// Red, green, blue, alpha; alpha is the transparency handed to the shader.
struct Color4 {
    float r, g, b, a;
};

class BaseComponent {
public:
    static constexpr ComponentKind kKind = ComponentKind::Base;

    explicit BaseComponent(ComponentKind componentKind = ComponentKind::Base) : kind(componentKind) {}
    virtual ~BaseComponent() = default;

    ComponentKind kind;
    bool active = true;             // systems skip an inactive component
    BaseEntity* owner = nullptr;    // entity it was added to
    BaseComponent* prev = nullptr;  // neighbours in the list of its kind
    BaseComponent* next = nullptr;
};
