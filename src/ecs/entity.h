#pragma once
// Entities: named objects of one fixed kind, each owning the components its
// kind lists.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "components/basecomponent.h"

class EntityManager;

// Value doubles as the index of the kind's pool in the EntityManager.
enum class EntityKind : std::uint8_t {
    Base = 0,
    VormHead = 1,
    VormBody = 2,
    VormTail = 3,
    Moon = 4,
    StaticObject = 5,
    Background = 6,
    Camera = 7,
    Projectile = 8,
    ParticleSpawner = 9,
    Particle = 10,
    Canvas = 11,
    CanvasButton = 12,
    CanvasBasicSprite = 13,
    CanvasTextLabel = 14,
    Mouse = 15,
    PowerUpHolder = 16,
    ScreenOverlay = 17,
};

constexpr int kEntityKindCount = 18;
// Longest name an entity keeps; longer names are cut to this length.
constexpr std::size_t kMaxEntityNameLength = 99;

class BaseEntity {
public:
    // Copies at most 99 characters of `entityName`; null gives an empty name.
    BaseEntity(EntityKind entityKind, const char* entityName);
    virtual ~BaseEntity() = default;
    BaseEntity(const BaseEntity&) = delete;
    BaseEntity& operator=(const BaseEntity&) = delete;

    // First component of class T in attach order, or null.
    template <typename T>
    T* GetComponent() const {
        for (BaseComponent* component : components)
            if (T* match = dynamic_cast<T*>(component)) return match;
        return nullptr;
    }

    // First component of the given kind, or null.
    BaseComponent* GetComponent(ComponentKind componentKind) const {
        for (BaseComponent* component : components)
            if (component->kind == componentKind) return component;
        return nullptr;
    }

    EntityKind kind;
    char name[kMaxEntityNameLength + 1];
    bool active = true;                      // systems skip the components of an inactive entity
    std::vector<BaseComponent*> components;  // owned, in attach order
    EntityManager* entityManager = nullptr;
    BaseEntity* prev = nullptr;  // neighbours in the pool of its kind, in creation order
    BaseEntity* next = nullptr;
};

// An entity kind with its list of component kinds, ended by ComponentKind::Count.
template <std::size_t N>
class ComponentListEntity : public BaseEntity {
public:
    ComponentKind componentKinds[N];

protected:
    ComponentListEntity(EntityKind entityKind, const char* entityName, std::initializer_list<ComponentKind> attached)
        : BaseEntity(entityKind, entityName) {
        std::size_t i = 0;
        for (ComponentKind componentKind : attached)
            if (i + 1 < N) componentKinds[i++] = componentKind;
        while (i < N) componentKinds[i++] = ComponentKind::Count;
    }
};

#define VORMS_ENTITY_CLASS(Class, Kind, Bytes, ...)                                                              \
    class Class : public ComponentListEntity<Bytes> {                                                            \
    public:                                                                                                      \
        static constexpr EntityKind kKind = EntityKind::Kind;                                                    \
        explicit Class(const char* entityName) : ComponentListEntity<Bytes>(kKind, entityName, {__VA_ARGS__}) {} \
    };

using CK = ComponentKind;
VORMS_ENTITY_CLASS(VormHeadEntity, VormHead, 16, CK::Transform, CK::Draw, CK::Animation, CK::Physics, CK::VormHead,
                   CK::Invulnerable, CK::Collision, CK::PowerUp, CK::Bloom, CK::Tint)
VORMS_ENTITY_CLASS(VormBodyEntity, VormBody, 16, CK::Transform, CK::Draw, CK::Physics, CK::Invulnerable, CK::Collision,
                   CK::Follow, CK::Bloom, CK::Tint)
VORMS_ENTITY_CLASS(VormTailEntity, VormTail, 8, CK::Transform, CK::Draw, CK::Physics, CK::Invulnerable, CK::Collision,
                   CK::Follow, CK::Bloom)
VORMS_ENTITY_CLASS(MoonEntity, Moon, 8, CK::Transform, CK::Draw, CK::Physics, CK::Invulnerable, CK::Collision)
VORMS_ENTITY_CLASS(StaticObjectEntity, StaticObject, 8, CK::Transform, CK::Draw, CK::Collision)
VORMS_ENTITY_CLASS(BackgroundEntity, Background, 8, CK::Transform, CK::Draw)
VORMS_ENTITY_CLASS(CameraEntity, Camera, 8, CK::Transform, CK::Camera)
VORMS_ENTITY_CLASS(ProjectileEntity, Projectile, 8, CK::Transform, CK::Draw, CK::Physics, CK::Collision)
VORMS_ENTITY_CLASS(ParticleSpawnerEntity, ParticleSpawner, 8, CK::ParticleSpawner)
VORMS_ENTITY_CLASS(ParticleEntity, Particle, 8, CK::Transform, CK::Draw, CK::Physics, CK::Particle, CK::Animation)
VORMS_ENTITY_CLASS(CanvasEntity, Canvas, 8, CK::Transform, CK::Canvas)
VORMS_ENTITY_CLASS(CanvasButtonEntity, CanvasButton, 8, CK::Transform, CK::Draw, CK::Collision, CK::CanvasElement,
                   CK::TextRenderer)
VORMS_ENTITY_CLASS(CanvasBasicSpriteEntity, CanvasBasicSprite, 8, CK::Transform, CK::Draw, CK::CanvasElement,
                   CK::TextRenderer, CK::Animation)
VORMS_ENTITY_CLASS(CanvasTextLabelEntity, CanvasTextLabel, 8, CK::Transform, CK::CanvasElement, CK::TextRenderer)
VORMS_ENTITY_CLASS(MouseEntity, Mouse, 8, CK::Transform, CK::Draw, CK::Collision)
VORMS_ENTITY_CLASS(PowerUpHolderEntity, PowerUpHolder, 8, CK::Transform, CK::Draw, CK::Physics, CK::Collision,
                   CK::Invulnerable, CK::Bloom, CK::PowerUpHolder)
VORMS_ENTITY_CLASS(ScreenOverlayEntity, ScreenOverlay, 8, CK::Transform, CK::Draw)

#undef VORMS_ENTITY_CLASS
