#pragma once
// Entity pools (one intrusive list per kind, in creation order), lookups by
// name, activation and deferred deletion.

#include <type_traits>
#include <vector>

#include "ecs/entity.h"

class ComponentManager;

class EntityManager {
public:
    EntityManager();
    // Destroys every entity, pool by pool from the highest kind down, then the
    // component manager. Entities still queued for deletion go with their pools.
    ~EntityManager();
    EntityManager(const EntityManager&) = delete;
    EntityManager& operator=(const EntityManager&) = delete;

    // Creates an entity of `entityKind` with its components, appended to the
    // end of its pool. Null for a kind above 17 or a failed allocation.
    BaseEntity* NewEntity(EntityKind entityKind, const char* name);

    // First entity of the pool, in creation order, whose name equals `name`.
    BaseEntity* FindEntity(EntityKind entityKind, const char* name) const;

    // Sets the entity's `active` flag and that of every component it owns.
    void SetEntityActive(BaseEntity* entity, bool active);

    // Deactivates the entity and its components now and queues it for the
    // deletion pass at the end of the frame.
    void MarkForDeletion(BaseEntity* entity);

    // Destroys the entity and its components at once (null does nothing), and
    // drops it from the deletion queue so no dangling pointer is left there.
    void DeleteEntity(BaseEntity* entity);

    // The deletion pass: destroys the queued entities in queue order, each one
    // once even when it was queued several times, and empties the queue.
    void FlushDeletionQueue();

    BaseEntity* Head(EntityKind entityKind) const { return pools[static_cast<int>(entityKind)]; }

    BaseEntity* pools[kEntityKindCount];      // first entity of each kind, null when none
    BaseEntity* poolTails[kEntityKindCount];  // last entity of each kind, null when none
    ComponentManager* componentManager;       // owned
    std::vector<BaseEntity*> deletionQueue;   // in marking order

private:
    template <typename T>
    BaseEntity* Adopt(T* entity);
};
