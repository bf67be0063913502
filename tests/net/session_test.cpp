// The match in lockstep: each game simulates every pass with both players'
// inputs, in order, `inputDelay` passes after they were taken, whatever the
// link loses, repeats or reorders; it waits rather than guess; the first
// differing battle hash ends the match on both, naming the pass; and a
// partner that breaks the rules or goes silent ends it cleanly.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <iostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "net/netsession.h"
#include "nettesting.h"

namespace {

// What player `side` presses at its pass `pass`: a different pattern per side,
// with an event now and then.
NetPassInput Script(int side, std::uint32_t pass) {
    NetPassInput in;
    in.buttons = static_cast<std::uint8_t>((pass * (side ? 5u : 3u) + static_cast<unsigned>(side)) % 8u);
    if (pass % 37 == 11) in.event = static_cast<NetPassEvent>(1 + (pass / 37 + side) % (kNetPassEventCount - 1));
    return in;
}

// The inputs both games must simulate at `pass`.
NetPassInput Expected(int side, std::uint32_t pass, std::uint32_t delay) {
    return pass < delay ? NetPassInput{} : Script(side, pass - delay);
}

// One game's side of a match: takes its player's scripted input whenever the
// session wants it, simulates whatever passes it can and checks each one.
struct Player {
    Player() = default;
    Player(int player, std::unique_ptr<NetSession> its) : side(player), session(std::move(its)) {}

    int side = 0;
    std::unique_ptr<NetSession> session;
    std::uint32_t simulated = 0;
    std::uint32_t frames = 0;
    std::uint32_t corruptPass = UINT32_MAX;  // this game's hash of that pass is wrong
    std::string fault;                       // first wrong input seen

    // One frame of the game at 60 a second: it owes one pass a frame and
    // runs up to three in a frame to catch up after a wait.
    void Frame(std::uint64_t now) {
        ++frames;
        NetPassInput both[2];
        for (int budget = 3; simulated < frames && budget > 0; --budget) {
            if (session->WantsLocalInput()) session->AddLocalInput(Script(side, session->NextLocalPass() - Delay()));
            if (!session->NextPass(both, now)) break;
            const std::uint32_t pass = simulated++;
            for (int s = 0; s < 2; ++s)
                if (both[s] != Expected(s, pass, Delay()) && fault.empty())
                    fault = "side " + std::to_string(side) + " got a wrong input of side " + std::to_string(s) +
                            " at pass " + std::to_string(pass);
            if (session->HashDue(pass)) session->SubmitHash(pass, pass == corruptPass ? 1 : pass * 2654435761u);
        }
        session->Tick(now);
    }
    std::uint32_t Delay() const { return static_cast<std::uint32_t>(session->Config().inputDelay); }
};

// Two sessions wired in memory through a link that loses, repeats and
// reorders the unreliable messages (reliable ones only arrive late).
struct Wire {
    std::mt19937 random{7};
    double loss = 0.3;
    struct InFlight {
        std::uint64_t due;
        NetMessage message;
    };
    std::deque<InFlight> toward[2];
    std::uint64_t lastReliable[2] = {0, 0};  // reliable messages keep their order
    std::uint64_t now = 0;

    NetSession::Send To(int side) {
        return [this, side](const NetMessage& m, bool reliable) {
            std::uniform_real_distribution<double> u(0.0, 1.0);
            if (!reliable && u(random) < loss) return;
            const int copies = !reliable && u(random) < 0.1 ? 2 : 1;
            for (int i = 0; i < copies; ++i) {
                std::uint64_t due = now + 10 + static_cast<std::uint64_t>(u(random) * 60.0);
                if (reliable) due = lastReliable[side] = std::max(due, lastReliable[side]);
                toward[side].push_back({due, m});
            }
        };
    }
    void Deliver(Player& player) {
        auto& queue = toward[player.side];
        for (std::size_t i = 0; i < queue.size();) {
            if (queue[i].due <= now) {
                player.session->Receive(queue[i].message, now);
                queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }
};

NetSessionConfig Config(int side, int delay) {
    NetSessionConfig c;
    c.localSide = side;
    c.inputDelay = delay;
    c.hashEvery = 30;
    return c;
}

TEST(NetSession, EveryPassGetsBothInputsInOrderThroughALossyReorderingLink) {
    for (int delay : {1, 4, 9}) {
        SCOPED_TRACE("delay " + std::to_string(delay));
        Wire wire;
        Player players[2] = {{0, std::make_unique<NetSession>(Config(0, delay), wire.To(1), 0)},
                             {1, std::make_unique<NetSession>(Config(1, delay), wire.To(0), 0)}};
        for (wire.now = 0; wire.now < 20000; wire.now += 16) {
            for (Player& p : players) {
                wire.Deliver(p);
                p.Frame(wire.now);
            }
        }
        for (const Player& p : players) {
            EXPECT_EQ(p.fault, "");
            EXPECT_FALSE(p.session->Ended()) << p.session->EndMessage();
            EXPECT_GT(p.simulated, 600u);  // the match went on
        }
    }
}

TEST(NetSession, AGameWaitsForTheOtherPlayersInputAndNeverRunsAhead) {
    std::vector<NetMessage> sent;
    NetSession alone(
        Config(0, 3), [&](const NetMessage& m, bool) { sent.push_back(m); }, 0);
    NetPassInput both[2];
    // The first passes need nobody's input; then it waits for the other side.
    for (int pass = 0; pass < 3; ++pass) {
        ASSERT_TRUE(alone.WantsLocalInput());
        alone.AddLocalInput(Script(0, static_cast<std::uint32_t>(pass)));
        ASSERT_TRUE(alone.NextPass(both)) << "pass " << pass;
    }
    alone.AddLocalInput(Script(0, 3));
    EXPECT_FALSE(alone.NextPass(both));
    EXPECT_FALSE(alone.WantsLocalInput()) << "took inputs further ahead than the delay";
    EXPECT_EQ(alone.Pass(), 3u);

    // The other side's inputs for passes 3 and 4 arrive: both run, then it
    // waits again for the other side's pass 5.
    NetMessage inputs;
    inputs.type = NetMessageType::Inputs;
    inputs.firstPass = 3;
    inputs.ack = 3;
    inputs.count = 2;
    inputs.inputs[0] = Script(1, 0);
    inputs.inputs[1] = Script(1, 1);
    alone.Receive(inputs, 10);
    ASSERT_TRUE(alone.NextPass(both));
    EXPECT_EQ(both[0], Script(0, 0));
    EXPECT_EQ(both[1], Script(1, 0));
    ASSERT_TRUE(alone.NextPass(both));
    EXPECT_EQ(both[0], Script(0, 1));
    EXPECT_EQ(both[1], Script(1, 1));
    EXPECT_FALSE(alone.NextPass(both));
    EXPECT_EQ(alone.Stats().stalledPasses, 2u);

    // Every message repeats what the other side has not acknowledged.
    alone.Tick(20);
    ASSERT_FALSE(sent.empty());
    const NetMessage& last = sent.back();
    EXPECT_EQ(last.type, NetMessageType::Inputs);
    EXPECT_EQ(last.firstPass, 3u);  // this side's passes 3 to 6, none acknowledged yet
    EXPECT_EQ(last.count, 4);
    EXPECT_EQ(last.ack, 5u);
}

TEST(NetSession, TheFirstDifferingHashEndsTheMatchOnBothNamingThePass) {
    for (int liar : {0, 1}) {
        SCOPED_TRACE("wrong hash on side " + std::to_string(liar));
        Wire wire;
        wire.loss = 0.1;
        Player players[2] = {{0, std::make_unique<NetSession>(Config(0, 4), wire.To(1), 0)},
                             {1, std::make_unique<NetSession>(Config(1, 4), wire.To(0), 0)}};
        players[liar].corruptPass = 90;
        for (wire.now = 0; wire.now < 10000; wire.now += 16)
            for (Player& p : players) {
                wire.Deliver(p);
                p.Frame(wire.now);
            }
        for (const Player& p : players) {
            ASSERT_TRUE(p.session->Ended());
            EXPECT_EQ(p.session->EndCause(), NetEndCause::Desync);
            EXPECT_EQ(p.session->DesyncPass(), 90u);
            EXPECT_NE(p.session->EndMessage().find("pass 90"), std::string::npos) << p.session->EndMessage();
            EXPECT_LT(p.simulated, 200u) << "went on long after the difference";
        }
    }
}

TEST(NetSession, APartnerThatBreaksTheRulesOrFallsSilentEndsTheMatch) {
    struct Case {
        const char* what;
        NetMessage message;
        NetEndCause cause;
    };
    NetMessage farAhead;
    farAhead.type = NetMessageType::Inputs;
    farAhead.firstPass = 5000;
    farAhead.count = 1;
    NetMessage overAck;
    overAck.type = NetMessageType::Inputs;
    overAck.ack = 500;
    NetMessage offSchedule;
    offSchedule.type = NetMessageType::Hash;
    offSchedule.pass = 31;
    NetMessage future;
    future.type = NetMessageType::Hash;
    future.pass = 300;
    NetMessage bye;
    bye.type = NetMessageType::Bye;
    bye.reason = NetByeReason::WindowClosed;
    const Case cases[] = {
        {"inputs far beyond the match", farAhead, NetEndCause::ProtocolError},
        {"an acknowledgement of inputs never sent", overAck, NetEndCause::ProtocolError},
        {"a hash off the schedule", offSchedule, NetEndCause::ProtocolError},
        {"a hash of a pass it cannot have reached", future, NetEndCause::ProtocolError},
        {"a goodbye", bye, NetEndCause::OtherLeft},
    };
    for (const Case& c : cases) {
        NetSession session(
            Config(1, 4), [](const NetMessage&, bool) {}, 0);
        session.Receive(c.message, 5);
        EXPECT_EQ(session.EndCause(), c.cause) << c.what;
        EXPECT_FALSE(session.EndMessage().empty()) << c.what;
        NetPassInput both[2];
        EXPECT_FALSE(session.NextPass(both)) << c.what << ": simulated on after the end";
    }

    NetSession quiet(
        Config(0, 4), [](const NetMessage&, bool) {}, 1000);
    quiet.Tick(1000 + 4000);
    EXPECT_FALSE(quiet.Ended());
    quiet.Tick(1000 + 5001);
    EXPECT_EQ(quiet.EndCause(), NetEndCause::Silence);
}

TEST(NetSession, InputDelayCoversHalfTheRoundTripAndAFrame) {
    EXPECT_EQ(NetInputDelayFor(0), 2);    // never less than two passes
    EXPECT_EQ(NetInputDelayFor(30), 2);   // 15 ms and a frame: two passes
    EXPECT_EQ(NetInputDelayFor(100), 4);  // 50 ms and a frame: four passes
    EXPECT_EQ(NetInputDelayFor(101), 5);
    EXPECT_EQ(NetInputDelayFor(133), 5);  // the shim's 100 ms and a loaded loopback's
    EXPECT_EQ(NetInputDelayFor(134), 6);
    EXPECT_EQ(NetInputDelayFor(60000), kNetMaxInputDelay);
}

// Two games over the real transport on 127.0.0.1 with 100 ms of round trip
// and 2 % loss, for 5 s of passes at the real rate.
TEST(NetSession, OverALossyDelayedLinkEveryPassArrivesInOrderWithTheExpectedDelay) {
    using namespace nettest;
    std::string error;
    auto host = NetConnection::Host(0, &error, Quick());
    ASSERT_TRUE(host) << error;
    auto joiner = NetConnection::Join(Loopback(host->Port()), &error, Quick());
    ASSERT_TRUE(joiner) << error;
    ASSERT_TRUE(Until(4.0, [&] {
        host->Update();
        joiner->Update();
        return host->Phase() == NetPhase::Partnered && joiner->Phase() == NetPhase::Partnered;
    }));
    PlatNetShim shim;
    shim.roundTripMs = 100;
    shim.loss = 0.02;
    NetConnection* links[2] = {host.get(), joiner.get()};
    for (int s = 0; s < 2; ++s) {
        shim.seed = 11u + static_cast<std::uint32_t>(s);
        links[s]->Endpoint().SetShim(shim);
    }
    const int delay = NetInputDelayFor(shim.roundTripMs);
    Player players[2];
    for (int s = 0; s < 2; ++s) {
        NetConnection* link = links[s];
        players[s].side = s;
        players[s].session = std::make_unique<NetSession>(
            Config(s, delay), [link](const NetMessage& m, bool) { link->Send(m); }, NetNowMs());
    }
    const std::uint64_t start = NetNowMs();
    std::uint64_t frames = 0;
    // 60 frames a second until both games played 270 passes; a busy machine
    // only makes it take longer (the bound is far beyond the 5 s it needs).
    Until(60.0, [&] {
        const std::uint64_t now = NetNowMs();
        if (now < start + frames * 1000 / 60) return false;
        ++frames;
        for (Player& p : players) {
            NetConnection& link = *links[p.side];
            link.Update();
            NetMessage m;
            while (link.NextMessage(&m)) p.session->Receive(m, now);
            p.Frame(now);
            link.Flush();
        }
        return players[0].simulated > 270 && players[1].simulated > 270;
    });
    for (const Player& p : players) {
        EXPECT_EQ(p.fault, "");
        EXPECT_FALSE(p.session->Ended()) << p.session->EndMessage();
        EXPECT_GT(p.simulated, 270u);
        const NetSessionStats& st = p.session->Stats();
        std::cout << "side " << p.side << ": delay " << delay << " passes, " << p.simulated << " passes in " << frames
                  << " frames, " << st.stalledPasses << " frames waited, longest wait " << st.longestStallMs
                  << " ms; sent " << links[p.side]->Endpoint().Stats().bytesSent << " bytes\n";
    }
}

}  // namespace
