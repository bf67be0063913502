#pragma once
// One intrusive list of components per kind, in creation order.

#include "components/basecomponent.h"
#include "ecs/entity.h"

class ComponentManager {
public:
    ComponentManager();
    ~ComponentManager() = default;
    ComponentManager(const ComponentManager&) = delete;
    ComponentManager& operator=(const ComponentManager&) = delete;

    // Creates a component of `componentKind` with its defaults, attaches it to
    // `owner` and appends it to its kind's list. Null for a null owner, a kind
    // above 18 or a failed allocation.
    BaseComponent* AddComponent(BaseEntity* owner, ComponentKind componentKind);

    // Takes the component out of its kind's list (it stays attached to its
    // owner and alive); used when the owner is destroyed.
    void Unlink(BaseComponent* component);

    BaseComponent* Head(ComponentKind componentKind) const { return lists[static_cast<int>(componentKind)]; }

    template <typename T>
    T* Head() const {
        return static_cast<T*>(lists[static_cast<int>(T::kKind)]);
    }

    // Calls visit(T*) for every component of class T whose own `active` flag
    // and whose owner's `active` flag are both set, in list order. Components
    // appended during the visit are reached.
    template <typename T, typename Visit>
    void ForEachComponent(Visit&& visit) const {
        for (BaseComponent* c = lists[static_cast<int>(T::kKind)]; c;) {
            BaseComponent* current = c;
            if (current->active && current->owner && current->owner->active) visit(static_cast<T*>(current));
            c = current->next;
        }
    }

    // The same for a kind given as a value; visit receives BaseComponent*.
    template <typename Visit>
    void ForEachComponent(ComponentKind componentKind, Visit&& visit) const {
        for (BaseComponent* c = lists[static_cast<int>(componentKind)]; c;) {
            BaseComponent* current = c;
            if (current->active && current->owner && current->owner->active) visit(current);
            c = current->next;
        }
    }

    // Calls visit(T*) for every component of class T, active or not.
    template <typename T, typename Visit>
    void ForEachComponentUnchecked(Visit&& visit) const {
        for (BaseComponent* c = lists[static_cast<int>(T::kKind)]; c;) {
            BaseComponent* current = c;
            visit(static_cast<T*>(current));
            c = current->next;
        }
    }

    BaseComponent* lists[kComponentKindCount];      // first component of each kind, null when none
    BaseComponent* listTails[kComponentKindCount];  // last component of each kind, null when none
};
