/*
 * Takes listeners out of event channels without upsetting a delivery that is walking one by index.
 * During a delivery slots are only nulled, and Emit sweeps them once its count is back to zero.
 */
#include "ecs/eventmanager.h"

#include <algorithm>

void EventManager::Channel::Remove(BaseEventListener* listener) {
    auto it = std::find(listeners.begin(), listeners.end(), listener);
    if (it == listeners.end()) return;
    if (deliveries > 0) {
        *it = nullptr;  // keep the indices of a delivery in progress valid
        blanked = true;
    } else {
        listeners.erase(it);
    }
}

void EventManager::Channel::Sweep() {
    if (!blanked) return;
    listeners.erase(std::remove(listeners.begin(), listeners.end(), nullptr), listeners.end());
    blanked = false;
}

void EventManager::Channel::RemoveAllOf(const BaseSystem* owner) {
    for (BaseEventListener*& listener : listeners) {
        if (!listener || listener->system != owner) continue;
        listener = nullptr;  // blanked, as Remove does during a delivery
        blanked = true;
    }
    // Erasing inside a delivery would shift later listeners down and make Emit skip one.
    if (deliveries == 0) Sweep();
}

void EventManager::UnsubscribeAll(const BaseSystem* owner) {
    if (!owner) return;
    for (auto& entry : channels) entry.second.RemoveAllOf(owner);
}
