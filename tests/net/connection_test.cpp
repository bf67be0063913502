// Hosting and joining on 127.0.0.1: the handshake, every refusal with what
// the refused player is told, and every way a partner can go.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "nettesting.h"

namespace {

using nettest::Loopback;
using nettest::Quick;
using nettest::Until;

// Port 0 leaves the choice of a free port to the system, and JoinQuick reads it back through
// Port(). A failure is recorded with its reason but does not stop the test, because a function
// that returns a value cannot use ASSERT; the caller gets null.
std::unique_ptr<NetConnection> HostQuick(NetConnectionOptions options = Quick()) {
    std::string error;
    auto host = NetConnection::Host(0, &error, options);
    EXPECT_TRUE(host) << error;
    return host;
}

// A non-null result means only that the attempt has begun. The handshake goes on in later Update
// calls, so callers still have to run both sides until the phases they expect are reached.
std::unique_ptr<NetConnection> JoinQuick(const NetConnection& host, NetConnectionOptions options = Quick()) {
    std::string error;
    auto joiner = NetConnection::Join(Loopback(host.Port()), &error, options);
    EXPECT_TRUE(joiner) << error;
    return joiner;
}

// Runs both until `done` or 4 s.
bool RunBoth(NetConnection& a, NetConnection& b, const std::function<bool()>& done) {
    // Both ends live in this one thread, so each moves on only when it is run here. The condition
    // is tested after both have been updated and flushed.
    return Until(4.0, [&] {
        a.Update();
        b.Update();
        a.Flush();
        b.Flush();
        return done();
    });
}

bool Partnered(NetConnection& a, NetConnection& b) {
    // The two ends can reach Partnered in different rounds, so both phases must hold in the same
    // check before a test goes on.
    return RunBoth(a, b, [&] { return a.Phase() == NetPhase::Partnered && b.Phase() == NetPhase::Partnered; });
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(NetConnection, AJoinerOfTheSameBuildIsWelcomedAndTheyTalk) {
    auto host = HostQuick();
    ASSERT_TRUE(host);
    EXPECT_EQ(host->Phase(), NetPhase::Waiting);
    auto joiner = JoinQuick(*host);
    ASSERT_TRUE(joiner);
    ASSERT_TRUE(Partnered(*host, *joiner)) << joiner->CloseMessage();
    EXPECT_TRUE(host->IsHost());
    EXPECT_FALSE(joiner->IsHost());
    EXPECT_EQ(host->PartnerBuild(), NetBuildId());

    NetMessage pick;
    pick.type = NetMessageType::Pick;
    pick.vormType = 1;
    pick.ready = true;
    ASSERT_TRUE(joiner->Send(pick));
    NetMessage got;
    // The condition itself takes the message out of the queue: the round in which NextMessage
    // returns true fills `got` and ends the loop.
    ASSERT_TRUE(RunBoth(*host, *joiner, [&] { return host->NextMessage(&got); }));
    EXPECT_EQ(got.type, NetMessageType::Pick);
    EXPECT_EQ(got.vormType, 1);
    EXPECT_TRUE(got.ready);
}

TEST(NetConnection, TheHostRefusesAnotherVersionAnotherBuildAndASecondJoiner) {
    struct Case {
        const char* what;
        std::uint16_t version;
        const char* build;   // null: this build's
        const char* told;    // part of what the refused joiner reads
        const char* notice;  // part of what the host shows
    };
    const Case cases[] = {
        {"another protocol", static_cast<std::uint16_t>(kNetProtocolVersion + 1), nullptr, "another version",
         "another version"},
        {"another build", kNetProtocolVersion, "0.9.9-someoneelse", "another version", "another build"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto host = HostQuick();
        ASSERT_TRUE(host);
        NetConnectionOptions other = Quick();
        other.version = c.version;
        // A null build leaves this build's own identifier in use, so the first case differs from
        // the host in its version alone.
        other.buildId = c.build;
        auto joiner = JoinQuick(*host, other);
        ASSERT_TRUE(joiner);
        // Only the joiner is expected to close. The host has to stay Waiting, or the friendly
        // joiner below would find no game.
        ASSERT_TRUE(RunBoth(*host, *joiner, [&] { return joiner->Phase() == NetPhase::Closed; }));
        EXPECT_TRUE(Contains(joiner->CloseMessage(), c.told)) << joiner->CloseMessage();
        EXPECT_EQ(host->Phase(), NetPhase::Waiting);
        // The two sides can be told different things: for another build the joiner reads "another
        // version" while the host shows "another build".
        EXPECT_TRUE(Contains(host->Notice(), c.notice)) << host->Notice();

        // The host still takes a joiner of its own build afterwards.
        auto friendly = JoinQuick(*host);
        ASSERT_TRUE(friendly);
        EXPECT_TRUE(Partnered(*host, *friendly)) << friendly->CloseMessage();
    }

    auto host = HostQuick();
    auto first = JoinQuick(*host);
    ASSERT_TRUE(Partnered(*host, *first));
    auto second = JoinQuick(*host);
    // RunBoth handles two connections and here three must run, so the loop is written out. It
    // calls no Flush; Update alone has to carry the refusal through.
    ASSERT_TRUE(Until(4.0, [&] {
        host->Update();
        first->Update();
        second->Update();
        return second->Phase() == NetPhase::Closed;
    }));
    EXPECT_TRUE(Contains(second->CloseMessage(), "already has two players")) << second->CloseMessage();
    EXPECT_EQ(host->Phase(), NetPhase::Partnered);
    EXPECT_EQ(first->Phase(), NetPhase::Partnered);
}

TEST(NetConnection, NobodyAtTheAddressEndsTheJoinWithAClearMessage) {
    // FreePort closes its probe before returning, so nothing should be listening there. It returns
    // 0 if no probe could be opened.
    const std::uint16_t nobody = nettest::FreePort();
    ASSERT_NE(nobody, 0);
    NetConnectionOptions options = Quick();
    // Half a second fits well inside the 4 s loop, so the joiner's own time limit ends the
    // attempt, not the loop's.
    options.connectTimeoutMs = 500;
    std::string error;
    auto joiner = NetConnection::Join(Loopback(nobody), &error, options);
    // Join succeeds even with nobody there. The failure shows later, in the phase and the close
    // message, and not in `error`.
    ASSERT_TRUE(joiner) << error;
    ASSERT_TRUE(Until(4.0, [&] {
        joiner->Update();
        return joiner->Phase() == NetPhase::Closed;
    }));
    EXPECT_TRUE(Contains(joiner->CloseMessage(), "No game answered at 127.0.0.1:" + std::to_string(nobody)))
        << joiner->CloseMessage();
}

TEST(NetConnection, APartnerThatLeavesVanishesOrTalksNonsenseEndsTheLink) {
    {  // leaves politely
        auto host = HostQuick();
        auto joiner = JoinQuick(*host);
        ASSERT_TRUE(Partnered(*host, *joiner));
        // Leave closes this side at once, with no Update in between. The host learns of it only
        // when the goodbye arrives, so both ends are run on afterwards.
        joiner->Leave(NetByeReason::Quit);
        EXPECT_EQ(joiner->Phase(), NetPhase::Closed);
        ASSERT_TRUE(RunBoth(*host, *joiner, [&] { return host->Phase() == NetPhase::Closed; }));
        EXPECT_EQ(host->CloseMessage(), "The other player left.");
        NetMessage bye;
        ASSERT_TRUE(host->NextMessage(&bye));  // the goodbye is there for the match to read
        EXPECT_EQ(bye.type, NetMessageType::Bye);
    }
    {  // is cut off: everything from it is lost, so it times out
        auto host = HostQuick();
        auto joiner = JoinQuick(*host);
        ASSERT_TRUE(Partnered(*host, *joiner));
        PlatNetShim deaf;
        deaf.loss = 1.0;
        host->Endpoint().SetShim(deaf);
        // Quick sets the silence limit to 1 s, so the host should give up well before RunBoth's 4
        // s are over.
        ASSERT_TRUE(RunBoth(*host, *joiner, [&] { return host->Phase() == NetPhase::Closed; }));
        EXPECT_EQ(host->CloseMessage(), "The connection to the other player was lost.");
    }
    {  // sends bytes that are no message: the host refuses and tells it
        auto host = HostQuick();
        auto joiner = JoinQuick(*host);
        ASSERT_TRUE(Partnered(*host, *joiner));
        // Read as an Inputs message this is type 6, first pass 0, acknowledgement 0 and a count of
        // 200, with no inputs behind it.
        const std::uint8_t nonsense[] = {6, 0, 0, 0, 0, 0, 0, 0, 0, 200};
        // The bytes go straight to the endpoint because NetConnection::Send takes a NetMessage,
        // not raw bytes. The reliable channel keeps the test from hanging on a lost datagram.
        ASSERT_TRUE(joiner->Endpoint().Send(0, PlatNetChannel::Reliable, nonsense, sizeof nonsense));
        ASSERT_TRUE(RunBoth(*host, *joiner,
                            [&] { return host->Phase() == NetPhase::Closed && joiner->Phase() == NetPhase::Closed; }));
        EXPECT_TRUE(Contains(host->CloseMessage(), "cannot read")) << host->CloseMessage();
        NetMessage bye;
        // Messages received before the close can still be read after it, which is how the joiner
        // learns the reason.
        ASSERT_TRUE(joiner->NextMessage(&bye));
        EXPECT_EQ(bye.type, NetMessageType::Bye);
        EXPECT_EQ(bye.reason, NetByeReason::ProtocolError);
    }
}

}  // namespace
