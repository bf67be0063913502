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
