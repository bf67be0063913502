#pragma once
// Typed publish/subscribe between systems: delivery is synchronous, in
// subscription order, and skips listeners whose system is inactive.

#include <map>
#include <typeindex>
#include <vector>

#include "ecs/basesystem.h"
#include "ecs/events.h"

class BaseEventListener {
public:
    virtual ~BaseEventListener() = default;
    BaseSystem* system = nullptr;  // owner of the listener, set by Subscribe
};

template <typename T>
class EventListener : public BaseEventListener {
public:
    virtual void OnEvent(const T& event) = 0;
};

class EventManager {
public:
    EventManager() = default;
    virtual ~EventManager() = default;
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    // Appends the listener to T's listeners and records its system.
    template <typename T>
    bool Subscribe(EventListener<T>* listener, BaseSystem* owner) {
        if (!listener) return false;
        listener->system = owner;
        channels[std::type_index(typeid(T))].listeners.push_back(listener);
        return true;
    }

    // Removes the first occurrence of the listener from T's listeners; does
    // nothing when it is not there.
    template <typename T>
    void Unsubscribe(EventListener<T>* listener) {
        auto found = channels.find(std::type_index(typeid(T)));
        if (found == channels.end() || !listener) return;
        found->second.Remove(listener);
    }

    // Removes every listener of `owner`, of every event type. The system
    // manager calls it for each system it removes or destroys, so a system
    // never has to undo its own subscriptions.
    void UnsubscribeAll(const BaseSystem* owner);

    // Delivers the event at once to every listener of T whose system is
    // active. False only when T was never subscribed.
    //
    // Listeners may subscribe or unsubscribe (themselves or others) while T is
    // being delivered: delivery walks by index over the listeners present when
    // it began, a listener removed meanwhile is blanked rather than erased and
    // skipped, and the blanks are swept when the outermost delivery of T ends.
    template <typename T>
    bool Emit(const T& event) {
        auto found = channels.find(std::type_index(typeid(T)));
        if (found == channels.end()) return false;
        Channel& channel = found->second;
        const std::size_t count = channel.listeners.size();
        ++channel.deliveries;
        for (std::size_t i = 0; i < count && i < channel.listeners.size(); ++i) {
            BaseEventListener* listener = channel.listeners[i];
            if (listener && listener->system && listener->system->active)
                static_cast<EventListener<T>*>(listener)->OnEvent(event);
        }
        if (--channel.deliveries == 0) channel.Sweep();
        return true;
    }

    // Listeners of one event type, in subscription order.
    struct Channel {
        std::vector<BaseEventListener*> listeners;
        int deliveries = 0;  // nested deliveries of this type in progress
        bool blanked = false;

        void Remove(BaseEventListener* listener);
        void RemoveAllOf(const BaseSystem* owner);
        void Sweep();
    };

    std::map<std::type_index, Channel> channels;
};
