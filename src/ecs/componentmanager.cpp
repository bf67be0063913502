/*
 * Builds components by kind and threads each one into two places: its owner's component vector and
 * the manager's linked list for that kind. AddComponent drives the work, with a switch picking the
 * class and its constructor arguments. The kind value doubles as the index into the head and tail
 * arrays, so creation, lookup and unlinking all depend on it.
 */
#include "ecs/componentmanager.h"

#include "components/components.h"
#include "ecs/intrusivelist.h"
#include "ecs/trackedalloc.h"

namespace {

// Constructor arguments come from components already attached to the entity:
// the first Transform, and for a collision component also the first Draw.
TransformComponent* FirstTransform(const BaseEntity* owner) {
    return static_cast<TransformComponent*>(owner->GetComponent(ComponentKind::Transform));
}
DrawComponent* FirstDraw(const BaseEntity* owner) {
    return static_cast<DrawComponent*>(owner->GetComponent(ComponentKind::Draw));
}

// Dependencies are looked up once, at creation, so the order of adding matters: a Transform must
// be attached before a Draw, Physics, Collision or TextRenderer, and a Draw before a Collision.
// One attached later is not handed to them here.
BaseComponent* CreateComponent(BaseEntity* owner, ComponentKind componentKind) {
    switch (componentKind) {
        case ComponentKind::Base: return TRACKED_NEW(BaseComponent, ComponentKind::Base);
        case ComponentKind::Transform: return TRACKED_NEW(TransformComponent);
        case ComponentKind::Draw: return TRACKED_NEW(DrawComponent, FirstTransform(owner));
        case ComponentKind::Animation: return TRACKED_NEW(AnimationComponent);
        case ComponentKind::Physics: return TRACKED_NEW(PhysicsComponent, FirstTransform(owner));
        case ComponentKind::Camera: return TRACKED_NEW(CameraComponent);
        case ComponentKind::Collision: return TRACKED_NEW(CollisionComponent, FirstTransform(owner), FirstDraw(owner));
        case ComponentKind::Invulnerable: return TRACKED_NEW(InvulnerableComponent);
        case ComponentKind::VormHead: return TRACKED_NEW(VormHeadComponent);
        case ComponentKind::Follow: return TRACKED_NEW(FollowComponent);
        case ComponentKind::ParticleSpawner: return TRACKED_NEW(ParticleSpawnerComponent);
        case ComponentKind::Particle: return TRACKED_NEW(ParticleComponent);
        case ComponentKind::Canvas: return TRACKED_NEW(CanvasComponent);
        case ComponentKind::CanvasElement: return TRACKED_NEW(CanvasElementComponent);
        case ComponentKind::TextRenderer: return TRACKED_NEW(TextRendererComponent, FirstTransform(owner));
        case ComponentKind::PowerUp: return TRACKED_NEW(PowerUpComponent);
        case ComponentKind::Bloom: return TRACKED_NEW(BloomComponent);
        case ComponentKind::PowerUpHolder: return TRACKED_NEW(PowerUpHolderComponent);
        case ComponentKind::Tint: return TRACKED_NEW(TintComponent);
        case ComponentKind::Count: break;
    }
    return nullptr;
}

}  // namespace

// The arrays have no initialisers of their own, and walks over a kind stop at null, so an empty
// list needs a null head.
ComponentManager::ComponentManager() {
    for (BaseComponent*& head : lists) head = nullptr;
    for (BaseComponent*& tail : listTails) tail = nullptr;
}

BaseComponent* ComponentManager::AddComponent(BaseEntity* owner, ComponentKind componentKind) {
    // Checked before the kind is used as an array index; valid kinds are 0 to 18.
    if (!owner || static_cast<int>(componentKind) >= kComponentKindCount) return nullptr;
    BaseComponent* component = CreateComponent(owner, componentKind);
    // Nothing has been attached or linked yet, so a failure leaves the owner and the lists
    // unchanged.
    if (!component) return nullptr;
    // Unlink later picks the list from this field, so it must not change while the component is
    // linked.
    component->kind = componentKind;
    component->active = true;
    component->owner = owner;
    owner->components.push_back(component);

    AppendToList(lists[static_cast<int>(componentKind)], listTails[static_cast<int>(componentKind)], component);
    return component;
}

void ComponentManager::Unlink(BaseComponent* component) {
    // Head and tail are both passed because the component may be at either end of its list.
    UnlinkFromList(lists[static_cast<int>(component->kind)], listTails[static_cast<int>(component->kind)], component);
}
