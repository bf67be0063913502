// The transport over ENet, between two endpoints in this process on
// 127.0.0.1: connecting, both channels, leaving with a code, time-outs, a
// port already taken, addresses that do not parse, and the delay and loss shim.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "nettesting.h"
#include "platnet.h"

namespace {

using nettest::Loopback;
using nettest::Until;

// A host on 127.0.0.1 and a joiner connected to it.
struct Pair {
    std::unique_ptr<PlatNetEndpoint> host, joiner;
    // Both stay at -1 until Pump sees a Connected event and copies its peer number. Nothing sets
    // them back after a disconnect.
    int hostSide = -1, joinerSide = -1;  // each end's name for the other
    // These keep every polled event in order of arrival, Connected ones included, so a test
    // filters by kind or clears the list before it counts again.
    std::vector<PlatNetEvent> toHost, toJoiner;

    // The host must exist first, because the joiner needs the port it reports. Both ends live in
    // this process, so the wait has to poll both for the handshake to get through. It returns
    // false when an endpoint cannot be made or when 3 seconds pass, and the error text is dropped.
    bool Connect(std::uint32_t timeoutMs = 2000) {
        std::string error;
        // Port 0 leaves the choice of a free port to the system, so tests running side by side do
        // not collide.
        host = PlatNetEndpoint::Host(0, 2, true, &error);
        if (!host) return false;
        joiner = PlatNetEndpoint::Connect(Loopback(host->Port()), timeoutMs, &error);
        if (!joiner) return false;
        return Until(3.0, [&] {
            Pump();
            return hostSide >= 0 && joinerSide >= 0;
        });
    }
    // Drains both ends in one go. The null checks matter: Connect may stop before a joiner exists,
    // and one test destroys the joiner and goes on pumping the host.
    void Pump() {
        PlatNetEvent e;
        while (host && host->Poll(&e)) {
            if (e.kind == PlatNetEventKind::Connected) hostSide = e.peer;
            toHost.push_back(e);
        }
        while (joiner && joiner->Poll(&e)) {
            if (e.kind == PlatNetEventKind::Connected) joinerSide = e.peer;
            toJoiner.push_back(e);
        }
    }
    static int Count(const std::vector<PlatNetEvent>& events, PlatNetEventKind kind) {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const PlatNetEvent& e : events) n += e.kind == kind;
        return n;
    }
};

TEST(NetTransport, TwoEndpointsConnectAndExchangeOnBothChannels) {
    Pair link;
    ASSERT_TRUE(link.Connect());
    const std::string ordered[3] = {"one", "two", "three"};
    // All three are sent before the flush, and the comparison with the whole array below checks
    // their order as well as their content.
    for (const std::string& text : ordered)
        ASSERT_TRUE(link.joiner->Send(link.joinerSide, PlatNetChannel::Reliable, text.data(), text.size()));
    // The zero byte and the 0xff show that a message is raw bytes with a length, not text ending
    // at a terminator.
    const std::uint8_t quick[2] = {0xff, 0x00};
    ASSERT_TRUE(link.host->Send(link.hostSide, PlatNetChannel::Unreliable, quick, sizeof quick));
    link.joiner->Flush();
    link.host->Flush();
    // Until gives up after 3 seconds. The counts are exact, so a message delivered twice within
    // one pump would fail here too.
    ASSERT_TRUE(Until(3.0, [&] {
        link.Pump();
        return Pair::Count(link.toHost, PlatNetEventKind::Received) == 3 &&
               Pair::Count(link.toJoiner, PlatNetEventKind::Received) == 1;
    }));
    std::vector<std::string> got;
    for (const PlatNetEvent& e : link.toHost)
        if (e.kind == PlatNetEventKind::Received) {
            EXPECT_EQ(e.channel, PlatNetChannel::Reliable);
            got.emplace_back(e.data.begin(), e.data.end());
        }
    EXPECT_EQ(got, std::vector<std::string>(ordered, ordered + 3));
    for (const PlatNetEvent& e : link.toJoiner)
        if (e.kind == PlatNetEventKind::Received) {
            EXPECT_EQ(e.channel, PlatNetChannel::Unreliable);
            EXPECT_EQ(e.data, std::vector<std::uint8_t>(quick, quick + 2));
        }
    EXPECT_GT(link.joiner->Stats().bytesSent, 0u);
    EXPECT_GT(link.host->Stats().datagramsReceived, 0u);

    // What may not be sent is refused at once: nothing, too much, nobody.
    const std::vector<std::uint8_t> big(kPlatNetMaxMessage + 1, 1);
    // One byte above the limit, the smallest size that must be refused.
    EXPECT_FALSE(link.joiner->Send(link.joinerSide, PlatNetChannel::Reliable, big.data(), big.size()));
    // The pointer and the peer are good here, so the refusal can come from the zero length alone.
    EXPECT_FALSE(link.joiner->Send(link.joinerSide, PlatNetChannel::Reliable, quick, 0));
    EXPECT_FALSE(link.joiner->Send(link.joinerSide + 1, PlatNetChannel::Reliable, quick, 1));
    // -1 is also what a side holds before it is connected.
    EXPECT_FALSE(link.joiner->Send(-1, PlatNetChannel::Reliable, quick, 1));
}

TEST(NetTransport, LeavingTellsTheOtherEndTheCodeAndSilenceTimesOut) {
    Pair link;
    ASSERT_TRUE(link.Connect());
    link.joiner->Disconnect(link.joinerSide, 7);
    // The end that leaves gets a Disconnected event as well, so both are pumped and both must
    // report code 7.
    ASSERT_TRUE(Until(3.0, [&] {
        link.Pump();
        return Pair::Count(link.toHost, PlatNetEventKind::Disconnected) == 1 &&
               Pair::Count(link.toJoiner, PlatNetEventKind::Disconnected) == 1;
    }));
    for (const auto* events : {&link.toHost, &link.toJoiner})
        for (const PlatNetEvent& e : *events)
            if (e.kind == PlatNetEventKind::Disconnected) {
                EXPECT_FALSE(e.timedOut);
                EXPECT_EQ(e.closeCode, 7u);
            }

    // A peer that vanishes without a word is timed out after the silence set.
    Pair silent;
    ASSERT_TRUE(silent.Connect());
    // Set on the host, since that is the end left waiting.
    silent.host->SetPeerTimeout(500);
    silent.joiner->Drop(silent.joinerSide);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Until(5.0, [&] {
        silent.Pump();
        return Pair::Count(silent.toHost, PlatNetEventKind::Disconnected) == 1;
    }));
    // The limit sits 100 ms under the 500 ms set, as slack for timing. A goodbye would arrive far
    // sooner and fail this.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
    for (const PlatNetEvent& e : silent.toHost)
        if (e.kind == PlatNetEventKind::Disconnected) {
            EXPECT_TRUE(e.timedOut);
        }
}

TEST(NetTransport, AGoodbyeLostOnTheWayIsResentAfterItsEndpointIsGone) {
    // The joiner leaves and is gone at once (a game closing), while
    // everything reaching the host is lost for a while: the host still hears
    // the goodbye with its code, long before a time-out would say so.
    Pair link;
    ASSERT_TRUE(link.Connect());
    // Longer than the two waits below together (0.2 + 2.0 seconds), so a disconnect seen in them
    // cannot be the time-out.
    link.host->SetPeerTimeout(5000);
    PlatNetShim shim;
    shim.loss = 1.0;
    link.host->SetShim(shim);
    // The shim is already dropping by now, so the first goodbye is lost. The flush has to come
    // before the reset, while there is still an endpoint to send from.
    link.joiner->Disconnect(link.joinerSide, 9);
    link.joiner->Flush();
    link.joiner.reset();
    // Returning false makes Until run its full 0.2 seconds, which is why its result is ignored.
    // With the joiner gone, PlatNetServeClosing is what keeps its goodbye going.
    Until(0.2, [&] {
        PlatNetServeClosing();
        link.Pump();
        return false;
    });
    EXPECT_EQ(Pair::Count(link.toHost, PlatNetEventKind::Disconnected), 0);
    // Shows that the goodbye did reach the host and was dropped there, rather than not being sent
    // at all.
    EXPECT_GT(link.host->Stats().datagramsDropped, 0u);
    shim.loss = 0.0;
    link.host->SetShim(shim);
    ASSERT_TRUE(Until(2.0, [&] {
        PlatNetServeClosing();
        link.Pump();
        return Pair::Count(link.toHost, PlatNetEventKind::Disconnected) == 1;
    }));
    for (const PlatNetEvent& e : link.toHost)
        if (e.kind == PlatNetEventKind::Disconnected) {
            EXPECT_FALSE(e.timedOut);
            EXPECT_EQ(e.closeCode, 9u);
        }
    // Acknowledged: nothing of the joiner is left to serve, and waiting for it is at once.
    const auto start = std::chrono::steady_clock::now();
    PlatNetFinishClosing(1000);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
}

TEST(NetTransport, AHostThatDoesNotAnswerTimesOut) {
    const std::uint16_t nobody = nettest::FreePort();
    ASSERT_NE(nobody, 0);
    std::string error;
    // Connect hands back an endpoint although nobody listens; the failure comes later, as an event
    // from Poll.
    auto joiner = PlatNetEndpoint::Connect(Loopback(nobody), 500, &error);
    ASSERT_TRUE(joiner) << error;
    PlatNetEvent last;
    bool over = false;
    ASSERT_TRUE(Until(5.0, [&] {
        PlatNetEvent e;
        while (joiner->Poll(&e)) {
            // The wait ends after the first batch of events, so a Connected event arriving alone
            // would fail the kind check below.
            last = e;
            over = true;
        }
        return over;
    }));
    EXPECT_EQ(last.kind, PlatNetEventKind::Disconnected);
    EXPECT_TRUE(last.timedOut);
}

TEST(NetTransport, APortAlreadyTakenIsRefusedWithAClearMessage) {
    std::string error;
    auto first = PlatNetEndpoint::Host(0, 1, true, &error);
    ASSERT_TRUE(first) << error;
    // The first endpoint is still alive and holds this port.
    auto second = PlatNetEndpoint::Host(first->Port(), 1, true, &error);
    EXPECT_FALSE(second);
    EXPECT_NE(error.find("UDP port " + std::to_string(first->Port()) + " is taken"), std::string::npos) << error;
}

TEST(NetTransport, AddressesParseOrSayWhatIsWrong) {
    struct Case {
        const char* text;
        bool ok;
        std::uint32_t ipv4;
        std::uint16_t port;
        const char* message;  // part of the message when refused
    };
    // Rows without a port expect the default, 28676. The port rows test the edges: 65535 passes, 0
    // and 65536 do not. The IPv6 rows must be named as such, not reported as a bad port because of
    // their colons.
    const Case cases[] = {
        {"192.168.1.20", true, 0xc0a80114u, 28676, ""},
        {"  10.0.0.7:4000 ", true, 0x0a000007u, 4000, ""},
        {"localhost:65535", true, 0x7f000001u, 65535, ""},
        {"localhost", true, 0x7f000001u, 28676, ""},
        {"", false, 0, 0, "Type the host's address"},
        {"   ", false, 0, 0, "Type the host's address"},
        {"192.168.1", false, 0, 0, "is not an address"},
        {"256.1.1.1", false, 0, 0, "is not an address"},
        {"example.org", false, 0, 0, "is not an address"},
        {"1.2.3.4:", false, 0, 0, "port"},
        {"1.2.3.4:0", false, 0, 0, "port"},
        {"1.2.3.4:65536", false, 0, 0, "port"},
        {"1.2.3.4:12a", false, 0, 0, "port"},
        {"1.2.3.4:-5", false, 0, 0, "port"},
        {"::1", false, 0, 0, "IPv6"},
        {"[::1]:4000", false, 0, 0, "IPv6"},
        {"fe80::1%eth0", false, 0, 0, "IPv6"},
    };
    for (const Case& c : cases) {
        PlatNetAddress out{};
        std::string error;
        const bool ok = PlatNetParseAddress(c.text, kPlatNetDefaultPort, &out, &error);
        EXPECT_EQ(ok, c.ok) << '"' << c.text << "\": " << error;
        if (ok) {
            EXPECT_EQ(out.ipv4, c.ipv4) << c.text;
            EXPECT_EQ(out.port, c.port) << c.text;
        } else {
            EXPECT_NE(error.find(c.message), std::string::npos) << '"' << c.text << "\": " << error;
        }
    }
    EXPECT_EQ(PlatNetAddressText(PlatNetAddress{0xc0a80114u, 28676}), "192.168.1.20:28676");
    // The list may be empty on a machine without a network, and then nothing is checked here.
    for (const std::string& address : PlatNetLocalAddresses()) {
        PlatNetAddress out{};
        EXPECT_TRUE(PlatNetParseAddress(address, 1, &out, nullptr)) << address;
        EXPECT_NE(address, "127.0.0.1");
    }
}

TEST(NetTransport, TheShimDelaysWhatArrivesAndLosesDatagrams) {
    Pair link;
    ASSERT_TRUE(link.Connect());
    PlatNetShim shim;
    // Half of 100 ms is 50 ms, and the check below asks for at least 40, leaving 10 ms of slack.
    shim.roundTripMs = 100;
    link.host->SetShim(shim);
    const std::uint8_t byte = 42;
    // Taken before the send, so the measured time covers the whole trip.
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(link.joiner->Send(link.joinerSide, PlatNetChannel::Reliable, &byte, 1));
    link.joiner->Flush();
    ASSERT_TRUE(Until(3.0, [&] {
        link.Pump();
        return Pair::Count(link.toHost, PlatNetEventKind::Received) == 1;
    }));
    // Held about half the round trip (a link without the shim delivers in well under a millisecond).
    EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(40));

    // All lost: unreliable messages never arrive; reliable ones are resent by
    // ENet and arrive once the loss stops.
    shim.roundTripMs = 0;
    shim.loss = 1.0;
    link.host->SetShim(shim);
    // Forgets the delayed message, so the counts below start from zero.
    link.toHost.clear();
    for (int i = 0; i < 20; ++i) link.joiner->Send(link.joinerSide, PlatNetChannel::Unreliable, &byte, 1);
    link.joiner->Send(link.joinerSide, PlatNetChannel::Reliable, &byte, 1);
    link.joiner->Flush();
    Until(0.3, [&] {
        link.Pump();
        return false;
    });
    EXPECT_EQ(Pair::Count(link.toHost, PlatNetEventKind::Received), 0);
    EXPECT_GT(link.host->Stats().datagramsDropped, 0u);
    shim.loss = 0.0;
    link.host->SetShim(shim);
    // ENet waits longer after each failed try, so the resend may come some time after the loss
    // ends.
    ASSERT_TRUE(Until(3.0, [&] {
        link.Pump();
        return Pair::Count(link.toHost, PlatNetEventKind::Received) == 1;
    }));
    // All 21 messages carry the same byte, so the channel is what tells the reliable one from the
    // 20 lost.
    for (const PlatNetEvent& e : link.toHost)
        if (e.kind == PlatNetEventKind::Received) {
            EXPECT_EQ(e.channel, PlatNetChannel::Reliable);
        }
}

}  // namespace
