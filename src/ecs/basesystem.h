#pragma once
// Base of every game system: one unit of behaviour run once per step.

#include <cstdint>

class SystemManager;
class EventManager;
class EntityManager;
class ComponentManager;

class BaseSystem {
public:
    BaseSystem() = default;
    BaseSystem(const BaseSystem&) = delete;
    BaseSystem& operator=(const BaseSystem&) = delete;

    // Called once by AddSystem, right after registration.
    virtual void Initialize() {}
    // Called every frame-loop pass while `active`; dt in seconds.
    virtual void Update(float /*dt*/) {}
    // Called right after ActivateSystem / DeactivateSystem changed `active`.
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    virtual ~BaseSystem() = default;

    const char* name = "Unknown";  // not owned; a literal
    std::uint16_t id = 0;          // systems registered before it
    bool active = true;            // updated and given events only while set
    SystemManager* systemManager = nullptr;
    EventManager* eventManager = nullptr;
    EntityManager* entityManager = nullptr;
    ComponentManager* componentManager = nullptr;

    // Fixed by the system's class, so the frame loop need not look at the
    // class every pass: the system gets the real (unscaled) step time; the
    // system draws (it is left out of passes run without drawing).
    const bool onRealTime = false;
    const bool draws = false;

protected:
    BaseSystem(bool realTime, bool drawing) : onRealTime(realTime), draws(drawing) {}
};
