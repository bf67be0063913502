/*
 * Creates, finds, deactivates and destroys entities, which live in one linked list per kind.
 * NewEntity builds the class for a kind and hands it to Adopt, which links it into its pool and
 * has the component manager attach its components. All destruction goes through DeleteEntity,
 * whether called directly, by the deletion pass or by the destructor. A marked entity stays
 * allocated and in its pool until then.
 */
#include "ecs/entitymanager.h"

#include <algorithm>
#include <cstring>

#include "ecs/componentmanager.h"
#include "ecs/intrusivelist.h"
#include "ecs/trackedalloc.h"

// The count stops at 99, so the terminator lands on name[99] at the latest, the last byte of the
// array.
BaseEntity::BaseEntity(EntityKind entityKind, const char* entityName) : kind(entityKind) {
    std::size_t length = 0;
    if (entityName)
        while (length < kMaxEntityNameLength && entityName[length]) ++length;
    if (length) std::memcpy(name, entityName, length);
    name[length] = '\0';
}

// Puts a freshly constructed entity in its pool, then attaches the components
// its kind lists, in order.
template <typename T>
BaseEntity* EntityManager::Adopt(T* entity) {
    if (!entity) return nullptr;
    entity->entityManager = this;
    AppendToList<BaseEntity>(pools[static_cast<int>(entity->kind)], poolTails[static_cast<int>(entity->kind)], entity);
    // A plain BaseEntity has no componentKinds member, so this block must not be compiled for it.
    if constexpr (!std::is_same_v<T, BaseEntity>) {
        if (!componentManager) return entity;
        for (ComponentKind componentKind : entity->componentKinds) {
            // Count ends the list early: a Moon names five kinds in eight slots, so the loop stops
            // at index 5.
            if (componentKind == ComponentKind::Count) break;
            componentManager->AddComponent(entity, componentKind);
        }
    }
    return entity;
}

EntityManager::EntityManager() : componentManager(TRACKED_NEW(ComponentManager)) {
    // The arrays have no initialisers in the class, so without this the first lookup would follow
    // a garbage pointer.
    for (BaseEntity*& head : pools) head = nullptr;
    for (BaseEntity*& tail : poolTails) tail = nullptr;
}

EntityManager::~EntityManager() {
    for (int k = kEntityKindCount - 1; k >= 0; --k) {
        // Followers go before the head: a pool A, B, C is destroyed as B, C, A.
        while (BaseEntity* head = pools[k]) {
            while (head->next) DeleteEntity(head->next);
            DeleteEntity(head);
        }
    }
    deletionQueue.clear();
    // Must come after the pools are emptied, as DeleteEntity uses the component manager for each
    // component.
    delete componentManager;
}

BaseEntity* EntityManager::NewEntity(EntityKind entityKind, const char* name) {
    switch (entityKind) {
        case EntityKind::Base: return Adopt(TRACKED_NEW(BaseEntity, EntityKind::Base, name));
        case EntityKind::VormHead: return Adopt(TRACKED_NEW(VormHeadEntity, name));
        case EntityKind::VormBody: return Adopt(TRACKED_NEW(VormBodyEntity, name));
        case EntityKind::VormTail: return Adopt(TRACKED_NEW(VormTailEntity, name));
        case EntityKind::Moon: return Adopt(TRACKED_NEW(MoonEntity, name));
        case EntityKind::StaticObject: return Adopt(TRACKED_NEW(StaticObjectEntity, name));
        case EntityKind::Background: return Adopt(TRACKED_NEW(BackgroundEntity, name));
        case EntityKind::Camera: return Adopt(TRACKED_NEW(CameraEntity, name));
        case EntityKind::Projectile: return Adopt(TRACKED_NEW(ProjectileEntity, name));
        case EntityKind::ParticleSpawner: return Adopt(TRACKED_NEW(ParticleSpawnerEntity, name));
        case EntityKind::Particle: return Adopt(TRACKED_NEW(ParticleEntity, name));
        case EntityKind::Canvas: return Adopt(TRACKED_NEW(CanvasEntity, name));
        case EntityKind::CanvasButton: return Adopt(TRACKED_NEW(CanvasButtonEntity, name));
        case EntityKind::CanvasBasicSprite: return Adopt(TRACKED_NEW(CanvasBasicSpriteEntity, name));
        case EntityKind::CanvasTextLabel: return Adopt(TRACKED_NEW(CanvasTextLabelEntity, name));
        case EntityKind::Mouse: return Adopt(TRACKED_NEW(MouseEntity, name));
        case EntityKind::PowerUpHolder: return Adopt(TRACKED_NEW(PowerUpHolderEntity, name));
        case EntityKind::ScreenOverlay: return Adopt(TRACKED_NEW(ScreenOverlayEntity, name));
    }
    return nullptr;  // not a kind
}

BaseEntity* EntityManager::FindEntity(EntityKind entityKind, const char* name) const {
    if (static_cast<int>(entityKind) >= kEntityKindCount || !name) return nullptr;
    // Stored names are cut to 99 characters, so a longer `name` never matches, even the one the
    // entity was created with.
    for (BaseEntity* entity = pools[static_cast<int>(entityKind)]; entity; entity = entity->next)
        if (std::strcmp(entity->name, name) == 0) return entity;
    return nullptr;
}

void EntityManager::SetEntityActive(BaseEntity* entity, bool active) {
    if (!entity) return;
    entity->active = active;
    for (BaseComponent* component : entity->components) component->active = active;
}

void EntityManager::MarkForDeletion(BaseEntity* entity) {
    if (!entity) return;
    SetEntityActive(entity, false);
    deletionQueue.push_back(entity);
}

void EntityManager::DeleteEntity(BaseEntity* entity) {
    if (!entity) return;
    while (!entity->components.empty()) {
        BaseComponent* component = entity->components.front();
        // Unlinked while the component is still alive, and freed only once the entity's list has
        // dropped it. Taking the front each time destroys components in attach order.
        componentManager->Unlink(component);
        entity->components.erase(entity->components.begin());
        delete component;
    }

    // The kind picks the list, so it must not change once Adopt has linked the entity.
    UnlinkFromList(pools[static_cast<int>(entity->kind)], poolTails[static_cast<int>(entity->kind)], entity);

    deletionQueue.erase(std::remove(deletionQueue.begin(), deletionQueue.end(), entity), deletionQueue.end());
    delete entity;
}

void EntityManager::FlushDeletionQueue() {
    // DeleteEntity removes every queued copy of the entity it destroys, so an
    // entity marked twice is destroyed once, and one destroyed directly before
    // the pass is not destroyed again.
    while (!deletionQueue.empty()) {
        // Read afresh each round because DeleteEntity shrinks the queue: A, B, A becomes B after
        // the first call, then empty.
        BaseEntity* entity = deletionQueue.front();
        entity->active = false;
        DeleteEntity(entity);
    }
}
