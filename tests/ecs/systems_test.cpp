// System registration, removal, lookups and activation hooks.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "ecs/entitymanager.h"
#include "ecs/logger.h"
#include "ecs/systemmanager.h"
#include "ecs/trackedalloc.h"
#include "ecstesthelpers.h"

namespace {

using Journal = std::vector<std::string>;

// A second event type beside Ping, so that one system holds listeners in two channels and both
// have to be cleared.
struct Pong {
    int value;
};

// Listens to two event types, as the game's systems do, and subscribes in
// Initialize without ever unsubscribing.
class ListeningSystem : public BaseSystem, public EventListener<Ping>, public EventListener<Pong> {
public:
    ListeningSystem(Journal* journalOut, const char* label) : journal(journalOut), tag(label) {}
    void Initialize() override {
        // Uses eventManager, so AddSystem has to set the manager pointers before it calls
        // Initialize.
        eventManager->Subscribe<Ping>(this, this);
        eventManager->Subscribe<Pong>(this, this);
    }
    void OnEvent(const Ping& event) override {
        // Recorded before the hook runs, so the entry comes ahead of anything the hook causes.
        journal->push_back(tag + ":ping" + std::to_string(event.value));
        if (onPing) onPing();
    }
    void OnEvent(const Pong& event) override { journal->push_back(tag + ":pong" + std::to_string(event.value)); }

    Journal* journal;
    std::string tag;
    std::function<void()> onPing;
};

class Systems : public ::testing::Test {
protected:
    void SetUp() override {
        // One file per test: ctest runs tests as parallel processes.
        logPath = ::testing::TempDir() + "systems_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                  ".txt";
        log = std::make_unique<Logger>(logPath.c_str());
        manager = std::make_unique<SystemManager>(log.get());
        // Must be set before the first AddSystem, which hands these pointers on to each system.
        manager->entityManager = &entities;
        manager->eventManager = &events;
    }
    // Ownership passes to the manager, which destroys the system on removal or when it is
    // destroyed itself, so tests do not delete what they add. The name is given only after
    // AddSystem, so Initialize still sees "Unknown".
    JournalSystem* Add(const char* tag, const char* name) {
        JournalSystem* system = TRACKED_NEW(JournalSystem, &journal, tag);
        manager->AddSystem(system);
        system->name = name;
        return system;
    }
    // Closes the log for good before reading it, so call it last: later lines would no longer
    // reach the file.
    std::string LogText() {
        log->Close();
        std::ifstream in(logPath);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The order of these members matters, because they are destroyed from the bottom up. The
    // manager goes first and takes its systems along; they still write to the journal and their
    // listeners are still taken out of events, so both must outlive it.
    Journal journal;
    std::string logPath;
    EntityManager entities;
    EventManager events;
    std::unique_ptr<Logger> log;
    std::unique_ptr<SystemManager> manager;
};

TEST_F(Systems, AddSystemWiresManagersAndInitializesBeforeNaming) {
    JournalSystem* first = Add("first", "First");
    JournalSystem* second = Add("second", "Second");
    EXPECT_EQ(journal, (Journal{"first:init(Unknown)", "second:init(Unknown)"}));
    EXPECT_EQ(first->id, 0);
    EXPECT_EQ(second->id, 1);
    EXPECT_EQ(second->systemManager, manager.get());
    EXPECT_EQ(second->eventManager, &events);
    EXPECT_EQ(second->entityManager, &entities);
    // The component manager is not set by the fixture; it is reached through the entity manager.
    EXPECT_EQ(second->componentManager, entities.componentManager);
}

TEST_F(Systems, AddingANullSystemLogsError2002AndRegistersNothing) {
    ::testing::internal::CaptureStdout();
    manager->AddSystem(nullptr);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("] : Error 2002 : System Unknown has not been initialised\n"), std::string::npos) << out;
    EXPECT_TRUE(manager->systems.empty());
    EXPECT_NE(LogText().find("Error 2002 : System Unknown has not been initialised"), std::string::npos);
}

TEST_F(Systems, RemoveSystemTakesTheFirstNamesakeAndKeepsLaterIds) {
    Add("a", "Splash");
    JournalSystem* twin = Add("b", "Splash");
    JournalSystem* last = Add("c", "Confirm");
    journal.clear();

    // The argument serves as a name to look for: twin is passed, but "a", registered earlier under
    // the same name, is destroyed and twin moves to the front.
    manager->RemoveSystem(twin);  // matched by name: the first "Splash" goes
    EXPECT_EQ(journal, Journal{"a:destroyed"});
    ASSERT_EQ(manager->systems.size(), 2u);
    EXPECT_EQ(manager->systems[0], twin);
    EXPECT_EQ(manager->systems[1], last);
    EXPECT_EQ(last->id, 2);  // ids are not renumbered

    // Lives on the stack and was never added. With no system called "Nobody" the call must change
    // nothing, and above all must not delete its argument.
    OtherSystem stranger;
    stranger.name = "Nobody";
    manager->RemoveSystem(&stranger);
    EXPECT_EQ(manager->systems.size(), 2u);

    manager->RemoveSystem(twin);  // the argument may be the registered system itself
    EXPECT_EQ(manager->systems.size(), 1u);
}

TEST_F(Systems, LookupsByClassAndName) {
    JournalSystem* vorm = Add("v", "Vorm");
    JournalSystem* help = Add("h", "HelpMenu");
    // Both systems are of this class; without a name the one registered first is returned.
    EXPECT_EQ(manager->GetSystem<JournalSystem>(), vorm);
    EXPECT_EQ(manager->GetSystem<JournalSystem>("HelpMenu"), help);
    EXPECT_EQ(manager->GetSystem("Vorm"), vorm);
    EXPECT_EQ(manager->GetSystem<OtherSystem>(), nullptr);
    // The name exists but belongs to another class, so the typed lookup gives null instead of a
    // wrongly cast pointer.
    EXPECT_EQ(manager->GetSystem<OtherSystem>("Vorm"), nullptr);
    EXPECT_EQ(manager->GetSystem("Nope"), nullptr);
}

TEST_F(Systems, ActivationHooksRunEveryTime) {
    JournalSystem* system = Add("s", "S");
    journal.clear();
    manager->DeactivateSystem<JournalSystem>();
    // The second call finds the system already inactive and still runs the hook, which is why the
    // journal below holds two deactivations.
    manager->DeactivateSystem<JournalSystem>();
    EXPECT_FALSE(system->active);
    manager->ActivateSystem<JournalSystem>();
    EXPECT_TRUE(system->active);
    manager->ActivateSystem<OtherSystem>();  // none registered: nothing happens
    EXPECT_EQ(journal, (Journal{"s:deactivate", "s:deactivate", "s:activate"}));
}

TEST_F(Systems, ManagerDestroysSystemsLastRegisteredFirst) {
    Add("a", "A");
    Add("b", "B");
    Add("c", "C");
    journal.clear();
    // Destroys the manager early, while the journal can still be compared.
    manager.reset();
    EXPECT_EQ(journal, (Journal{"c:destroyed", "b:destroyed", "a:destroyed"}));
}

// The system manager takes a system's listeners along when it removes or
// destroys it, also in the middle of a delivery.
TEST_F(Systems, RemovingOrDestroyingASystemTakesItsListenersAlong) {
    // Like Add, but for the listening class, with the same late naming.
    auto add = [this](const char* tag, const char* name) {
        auto* system = TRACKED_NEW(ListeningSystem, &journal, tag);
        manager->AddSystem(system);
        system->name = name;
        return system;
    };
    ListeningSystem* a = add("a", "A");
    add("b", "B");
    ListeningSystem* c = add("c", "C");

    manager->RemoveSystem(a);
    events.Emit(Ping{1});
    events.Emit(Pong{2});
    EXPECT_EQ(journal, (Journal{"b:ping1", "c:ping1", "b:pong2", "c:pong2"}));

    // B removes C while the ping is delivered: C, later in the order, is not called.
    journal.clear();
    // With A gone, B is at index 0. The hook keeps the pointer c, which dangles once C is removed,
    // so it may run only once: the next event is a Pong, which does not call it.
    static_cast<ListeningSystem*>(manager->systems[0])->onPing = [this, c] { manager->RemoveSystem(c); };
    events.Emit(Ping{3});
    events.Emit(Pong{4});
    EXPECT_EQ(journal, (Journal{"b:ping3", "b:pong4"}));

    manager.reset();
    // The event manager outlives the systems and keeps its channels, but they must hold no
    // pointers to destroyed listeners.
    for (const auto& channel : events.channels) EXPECT_TRUE(channel.second.listeners.empty());
}

}  // namespace
