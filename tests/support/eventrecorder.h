#pragma once
// A system that records every event of the listed types it hears, in order:
//   auto* rec = world.Add(TRACKED_NEW(EventRecorder<EV_A, EV_B>), "Recorder");
//   rec->Seen<EV_A>()  every EV_A heard;   rec->Count<EV_B>()  how many EV_B;
//   rec->seen          the events, for a recorder of one type.
// It subscribes on Initialize (as the game's systems do), its system manager
// removes its listeners when it goes, and like any system it hears nothing
// while switched off.

#include <cstddef>
#include <tuple>
#include <vector>

#include "ecs/basesystem.h"
#include "ecs/eventmanager.h"

template <typename T>
class RecordedEvents : public EventListener<T> {
public:
    void OnEvent(const T& event) override { seen.push_back(event); }
    std::vector<T> seen;
};

template <typename... Ts>
class EventRecorder : public BaseSystem, public RecordedEvents<Ts>... {
public:
    void Initialize() override { (eventManager->template Subscribe<Ts>(Listener<Ts>(), this), ...); }

    template <typename T>
    const std::vector<T>& Seen() const {
        return static_cast<const RecordedEvents<T>*>(this)->seen;
    }
    template <typename T>
    int Count() const {
        return static_cast<int>(Seen<T>().size());
    }

private:
    template <typename T>
    EventListener<T>* Listener() {
        return static_cast<RecordedEvents<T>*>(this);
    }
};
