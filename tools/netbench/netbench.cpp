// vorms_netbench battle [PASSES]
//   Plays a battle of the real game on the test clock, without drawing, the
//   autopilot steering both Vorms, and prints the wall time of one pass
//   (median, 99th percentile), the time of a battle-state hash, how many
//   pieces take part in the battle and what a full state would weigh on the wire.
// vorms_netbench link [SECONDS] [ROUND_TRIP_MS] [LOSS_PERCENT]
//   Two games' lockstep sessions over 127.0.0.1 with the transport's shim (100
//   ms and 2 % by default), at 60 frames a second of real time, each player
//   changing its input every few passes. Prints per player: the input delay,
//   passes run against frames, waits and the longest, and the bandwidth
//   (UDP payload plus 28 bytes of IP and UDP headers per datagram).

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "autopilot.h"
#include "components/components.h"
#include "ecs/componentmanager.h"
#include "ecs/ecsystem.h"
#include "ecs/entitymanager.h"
#include "ecs/gamestate.h"
#include "net/battlehash.h"
#include "net/netconnection.h"
#include "net/netsession.h"
#include "scenario.h"

namespace {

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

int TimeBattle(int passes) {
    Scenario game;
    if (!game.Boot("netbench_log.txt")) {
        std::fprintf(stderr, "netbench: no display or no OpenGL 2.0\n");
        return 1;
    }
    requestedState = Countdown;
    if (!game.WaitState(Battle, 8.0)) {
        std::fprintf(stderr, "netbench: no battle\n");
        return 1;
    }
    Autopilot pilot(game);
    std::vector<double> step, bare, hash;
    PassOptions simulateOnly;
    simulateOnly.draw = false;
    simulateOnly.frame = false;
    int most[kEntityKindCount] = {};
    ComponentManager& components = *game.game->entityManager->componentManager;
    for (int pass = 0; pass < passes && game.Running(); ++pass) {
        pilot.Steer();
        // Odd passes as the tools run them (the frame cleared and presented,
        // nothing drawn), even ones the simulation alone.
        const bool alone = pass % 2 == 0;
        auto t0 = std::chrono::steady_clock::now();
        if (alone)
            game.game->RunPass(kNetPassSeconds, simulateOnly);
        else
            game.Step(1);
        auto t1 = std::chrono::steady_clock::now();
        volatile std::uint64_t h = HashBattleState(components);
        (void)h;
        auto t2 = std::chrono::steady_clock::now();
        if (currentState != Battle) continue;
        (alone ? bare : step).push_back(Ms(t1 - t0));
        hash.push_back(Ms(t2 - t1));
        int count[kEntityKindCount] = {};
        components.ForEachComponent<TransformComponent>(
            [&](TransformComponent* t) { ++count[static_cast<int>(t->owner->kind)]; });
        for (int k = 0; k < kEntityKindCount; ++k) most[k] = std::max(most[k], count[k]);
    }
    const int moving = most[static_cast<int>(EntityKind::VormHead)] + most[static_cast<int>(EntityKind::VormBody)] +
                       most[static_cast<int>(EntityKind::VormTail)] + most[static_cast<int>(EntityKind::Moon)] +
                       most[static_cast<int>(EntityKind::Projectile)] +
                       most[static_cast<int>(EntityKind::PowerUpHolder)];
    const int buildings = most[static_cast<int>(EntityKind::StaticObject)];
    const int particles = most[static_cast<int>(EntityKind::Particle)];
    // On the wire, with nothing left out that the battle needs: a moving piece
    // has place, heading, speed and size (6 floats), a building place, look
    // and standing (2 floats and 2 bytes), each head its 12 numbers of
    // lives, timers, growth and power-up, plus the camera's 7 and the generator's 128 bytes.
    const int snapshot = moving * 24 + buildings * 10 + 2 * 48 + 28 + 128;
    std::printf("battle: %zu passes of battle without drawing\n", step.size() + bare.size());
    std::printf("  one pass, simulation only: median %.3f ms, 99th percentile %.3f ms\n", Percentile(bare, 0.5),
                Percentile(bare, 0.99));
    std::printf("  one pass with the frame cleared and presented: median %.3f ms, 99th percentile %.3f ms\n",
                Percentile(step, 0.5), Percentile(step, 0.99));
    std::printf("  battle-state hash: median %.3f ms\n", Percentile(hash, 0.5));
    std::printf(
        "  pieces at most: %d moving (heads, segments, tails, moons, shots, pick-ups), %d buildings, %d "
        "particles\n",
        moving, buildings, particles);
    std::printf("  full state on the wire: about %d bytes; sent 20 times a second: %.1f KB/s\n", snapshot,
                snapshot * 20.0 / 1000.0);
    return 0;
}

int Link(double seconds, int roundTripMs, double lossPercent) {
    std::string error;
    NetConnectionOptions options;
    options.loopbackOnly = true;
    auto host = NetConnection::Host(0, &error, options);
    if (!host) {
        std::fprintf(stderr, "netbench: %s\n", error.c_str());
        return 1;
    }
    auto joiner = NetConnection::Join(PlatNetAddress{0x7f000001u, host->Port()}, &error, options);
    if (!joiner) {
        std::fprintf(stderr, "netbench: %s\n", error.c_str());
        return 1;
    }
    NetConnection* links[2] = {host.get(), joiner.get()};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (host->Phase() != NetPhase::Partnered || joiner->Phase() != NetPhase::Partnered) {
        for (NetConnection* l : links) l->Update();
        if (std::chrono::steady_clock::now() > deadline || host->Phase() == NetPhase::Closed) {
            std::fprintf(stderr, "netbench: the two games did not meet\n");
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    PlatNetShim shim;
    shim.roundTripMs = roundTripMs;
    shim.loss = lossPercent / 100.0;
    for (int s = 0; s < 2; ++s) {
        shim.seed = 3u + static_cast<std::uint32_t>(s);
        links[s]->Endpoint().SetShim(shim);
    }
    const int delay = NetInputDelayFor(static_cast<std::uint32_t>(roundTripMs));
    std::unique_ptr<NetSession> sessions[2];
    PlatNetStats before[2];
    std::uint32_t simulated[2] = {0, 0};
    for (int s = 0; s < 2; ++s) {
        NetSessionConfig c;
        c.localSide = s;
        c.inputDelay = delay;
        NetConnection* link = links[s];
        sessions[s] = std::make_unique<NetSession>(
            c, [link](const NetMessage& m, bool) { link->Send(m); }, NetNowMs());
        before[s] = link->Endpoint().Stats();
    }
    const std::uint64_t start = NetNowMs();
    const auto frames = static_cast<std::uint64_t>(seconds * 60.0);
    for (std::uint64_t frame = 0; frame < frames; ++frame) {
        while (NetNowMs() < start + frame * 1000 / 60) std::this_thread::sleep_for(std::chrono::microseconds(200));
        const std::uint64_t now = NetNowMs();
        for (int s = 0; s < 2; ++s) {
            NetSession& session = *sessions[s];
            links[s]->Update();
            NetMessage m;
            while (links[s]->NextMessage(&m)) session.Receive(m, now);
            // One pass owed a frame; up to three in a frame to catch up after a wait.
            NetPassInput both[2];
            for (int budget = 3; simulated[s] <= frame && budget > 0; --budget) {
                if (session.WantsLocalInput()) {
                    NetPassInput in;
                    in.buttons = static_cast<std::uint8_t>((session.NextLocalPass() / (5 + 2 * s)) % 8);
                    session.AddLocalInput(in);
                }
                if (!session.NextPass(both, now)) break;
                const std::uint32_t pass = simulated[s]++;
                if (session.HashDue(pass)) session.SubmitHash(pass, pass);
            }
            session.Tick(now);
            links[s]->Flush();
        }
    }
    const double elapsed = static_cast<double>(NetNowMs() - start) / 1000.0;
    std::printf("link: %.1f s at 60 frames a second, round trip %d ms, loss %.1f %%\n", elapsed, roundTripMs,
                lossPercent);
    for (int s = 0; s < 2; ++s) {
        const PlatNetStats now = links[s]->Endpoint().Stats();
        const double datagrams = static_cast<double>(now.datagramsSent - before[s].datagramsSent);
        const double bytes = static_cast<double>(now.bytesSent - before[s].bytesSent) + 28.0 * datagrams;
        const NetSessionStats& st = sessions[s]->Stats();
        std::printf(
            "  player %d: input delay %d passes (%.0f ms); %u passes in %llu frames; %u frames waited, longest wait "
            "%llu "
            "ms; sends %.2f KB/s in %.0f datagrams/s%s\n",
            s + 1, delay, delay * 1000.0 / 60.0, simulated[s], static_cast<unsigned long long>(frames),
            st.stalledPasses, static_cast<unsigned long long>(st.longestStallMs), bytes / elapsed / 1000.0,
            datagrams / elapsed, sessions[s]->Ended() ? (" ENDED: " + sessions[s]->EndMessage()).c_str() : "");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "battle") return TimeBattle(argc > 2 ? std::atoi(argv[2]) : 1800);
    if (mode == "link")
        return Link(argc > 2 ? std::atof(argv[2]) : 30.0, argc > 3 ? std::atoi(argv[3]) : 100,
                    argc > 4 ? std::atof(argv[4]) : 2.0);
    std::fprintf(stderr, "usage: vorms_netbench battle [PASSES] | link [SECONDS] [ROUND_TRIP_MS] [LOSS_PERCENT]\n");
    return 2;
}
