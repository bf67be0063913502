// Event delivery: order, inactive systems, repeated subscription, and
// changes to the listener list while an event is being delivered.

#include <gtest/gtest.h>

#include <memory>

#include "ecs/eventmanager.h"
#include "ecstesthelpers.h"

namespace {

using Journal = std::vector<std::string>;

struct Pong {};

class EventDelivery : public ::testing::Test {
protected:
    Journal journal;
    OtherSystem systemA, systemB;
    PingListener a{&journal, "a"}, b{&journal, "b"}, c{&journal, "c"};
    EventManager events;
};

TEST_F(EventDelivery, InSubscriptionOrderSkippingInactiveSystemsWithoutQueueing) {
    EXPECT_FALSE(events.Emit(Ping{0}));  // never subscribed: nothing called
    events.Subscribe<Ping>(&b, &systemA);
    events.Subscribe<Ping>(&a, &systemB);
    events.Subscribe<Ping>(&c, &systemA);
    EXPECT_EQ(a.system, &systemB);

    EXPECT_TRUE(events.Emit(Ping{1}));
    EXPECT_EQ(journal, (Journal{"b1", "a1", "c1"}));

    journal.clear();
    systemA.active = false;
    events.Emit(Ping{2});
    systemA.active = true;
    events.Emit(Ping{3});
    EXPECT_EQ(journal, (Journal{"a2", "b3", "a3", "c3"}));

    EXPECT_FALSE(events.Emit(Pong{}));  // other types are separate
}

TEST_F(EventDelivery, DoubleSubscriptionDeliversTwiceAndUnsubscribeRemovesOne) {
    events.Subscribe<Ping>(&a, &systemA);
    events.Subscribe<Ping>(&b, &systemA);
    events.Subscribe<Ping>(&a, &systemA);
    events.Emit(Ping{1});
    EXPECT_EQ(journal, (Journal{"a1", "b1", "a1"}));

    journal.clear();
    events.Unsubscribe<Ping>(&a);
    events.Unsubscribe<Ping>(&c);  // not there: nothing happens
    events.Emit(Ping{2});
    EXPECT_EQ(journal, (Journal{"b2", "a2"}));

    events.Unsubscribe<Ping>(&a);
    events.Unsubscribe<Ping>(&b);
    EXPECT_TRUE(events.Emit(Ping{3}));  // the type stays known, now empty
}

TEST_F(EventDelivery, NestedEmitCompletesBeforeTheOuterDeliveryGoesOn) {
    events.Subscribe<Ping>(&a, &systemA);
    events.Subscribe<Ping>(&b, &systemA);
    a.onEvent = [&](const Ping& e) {
        if (e.value == 1) events.Emit(Ping{2});
    };
    events.Emit(Ping{1});
    EXPECT_EQ(journal, (Journal{"a1", "a2", "b2", "b1"}));
}

// Listeners joining or leaving during delivery of their own type: the run
// covers the listeners present when it began, minus those removed meanwhile;
// nothing is touched after it was removed (ASan checks the freed listener).
TEST_F(EventDelivery, ListenersChangingDuringDeliveryAreHandledSafely) {
    auto doomed = std::make_unique<PingListener>(&journal, "d");
    auto late = std::make_unique<PingListener>(&journal, "late");
    events.Subscribe<Ping>(&a, &systemA);
    events.Subscribe<Ping>(doomed.get(), &systemA);
    events.Subscribe<Ping>(&b, &systemA);
    a.onEvent = [&](const Ping& e) {
        if (e.value != 1) return;
        events.Unsubscribe<Ping>(doomed.get());
        doomed.reset();
        events.Subscribe<Ping>(late.get(), &systemA);
        for (int i = 0; i < 64; ++i) events.Subscribe<Ping>(&c, &systemA);  // forces the list to grow
        for (int i = 0; i < 64; ++i) events.Unsubscribe<Ping>(&c);
    };
    b.onEvent = [&](const Ping& e) {
        if (e.value == 1) events.Unsubscribe<Ping>(&b);  // removes itself
    };

    events.Emit(Ping{1});
    EXPECT_EQ(journal, (Journal{"a1", "b1"}));

    journal.clear();
    events.Emit(Ping{2});
    EXPECT_EQ(journal, (Journal{"a2", "late2"}));
    EXPECT_EQ(events.channels.begin()->second.listeners.size(), 2u);  // blanks swept
}

}  // namespace
