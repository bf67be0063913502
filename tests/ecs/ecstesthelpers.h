#pragma once
// Small systems and listeners the core tests register themselves.

#include <functional>
#include <string>
#include <vector>

#include "ecs/basesystem.h"
#include "ecs/eventmanager.h"

// Records every hook call as "<name>:<hook>" into a shared journal, and runs
// an optional action on each Update.
class JournalSystem : public BaseSystem {
public:
    JournalSystem(std::vector<std::string>* journalOut, const char* label) : journal(journalOut), tag(label) {}
    ~JournalSystem() override {
        if (journal) journal->push_back(tag + ":destroyed");
    }
    void Initialize() override { journal->push_back(tag + ":init(" + name + ")"); }
    void Update(float dt) override {
        dts.push_back(dt);
        journal->push_back(tag + ":update");
        if (onUpdate) onUpdate();
    }
    void OnActivate() override { journal->push_back(tag + ":activate"); }
    void OnDeactivate() override { journal->push_back(tag + ":deactivate"); }

    std::vector<std::string>* journal;
    std::string tag;
    std::vector<float> dts;
    std::function<void()> onUpdate;
};

class OtherSystem : public BaseSystem {};

struct Ping {
    int value;
};

// Listener of Ping events that writes "<tag><value>" to a journal and may run
// an action from inside the handler.
class PingListener : public EventListener<Ping> {
public:
    PingListener(std::vector<std::string>* journalOut, std::string label)
        : journal(journalOut), tag(std::move(label)) {}
    void OnEvent(const Ping& event) override {
        journal->push_back(tag + std::to_string(event.value));
        if (onEvent) onEvent(event);
    }
    std::vector<std::string>* journal;
    std::string tag;
    std::function<void(const Ping&)> onEvent;
};
