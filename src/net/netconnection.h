#pragma once
// The link between two games: hosting or joining over the transport
// (engine/platnet.h), the handshake (same protocol version and same build, or
// a clear refusal), one partner at a time, and the partner's messages decoded
// and checked (src/net/netprotocol.h) for the match (src/net/netsession.h).
//
// How the game drives it:
//   - the host screen: NetConnection::Host(port) and show LocalAddresses() with
//     the port; each frame Update(); once Phase() is Partnered the friend is in.
//     A second joiner, another version or another build is refused by the host
//     on its own (the refused game gets the reason in CloseMessage()).
//   - the join screen: parse the typed text with PlatNetParseAddress (a clear
//     message when it does not parse), then NetConnection::Join(address); each
//     frame Update(); Partnered when the handshake is done, Closed with
//     CloseMessage() when the host refused, did not answer within a few
//     seconds, or the port was wrong.
//   - both, once Partnered: each frame Update(), then `while (NextMessage(&m))`
//     hand Pick/Start to the Vorm select screen and the rest to the session;
//     Send() what the frame has to say; Flush() once at the end of the frame.
//   - Leave(reason) to go politely; Phase() Closed with CloseMessage() when the
//     partner left, timed out or broke the protocol.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "net/netprotocol.h"
#include "platnet.h"

struct NetConnectionOptions {
    std::uint32_t connectTimeoutMs = 5000;  // a host that does not answer
    std::uint32_t peerTimeoutMs = 5000;     // a partner gone silent
    std::uint32_t handshakeTimeoutMs = 5000;
    bool loopbackOnly = false;  // host on 127.0.0.1 only (tests)
    // What this game says it is; tests set others to see refusals.
    std::uint16_t version = kNetProtocolVersion;
    const char* buildId = nullptr;  // null: NetBuildId()
};

enum class NetPhase : std::uint8_t {
    Waiting,    // host: listening, nobody in yet
    Joining,    // joiner: connecting or waiting for the host's answer
    Partnered,  // the handshake is done: the match can be set up
    Closed,     // over: see CloseMessage()
};

class NetConnection {
public:
    static std::unique_ptr<NetConnection> Host(std::uint16_t port, std::string* error,
                                               const NetConnectionOptions& options = {});
    static std::unique_ptr<NetConnection> Join(const PlatNetAddress& host, std::string* error,
                                               const NetConnectionOptions& options = {});
    ~NetConnection();
    NetConnection(const NetConnection&) = delete;
    NetConnection& operator=(const NetConnection&) = delete;

    // Takes what the transport has: connections, the handshake, refusals and
    // the partner's messages. Handles a bounded number of events per call.
    void Update();
    // The partner's next match message (Pick, Start, Inputs, Hash, Desync, Bye).
    bool NextMessage(NetMessage* message);
    // To the partner: reliably, but Inputs unreliably. False when there is no
    // partner or the message does not encode.
    bool Send(const NetMessage& message);
    void Flush();
    // Says goodbye to the partner and closes.
    void Leave(NetByeReason reason);

    NetPhase Phase() const { return phase; }
    bool IsHost() const { return hosting; }
    // What to tell the player once Closed.
    const std::string& CloseMessage() const { return closeMessage; }
    // Host: the last joiner refused and why, to show while waiting ("" none).
    const std::string& Notice() const { return notice; }
    // The partner's build id (once Partnered), the round trip to it in ms.
    const std::string& PartnerBuild() const { return partnerBuild; }
    std::uint32_t RoundTripMs() const;
    std::uint16_t Port() const;
    // This machine's addresses a friend can join on.
    static std::vector<std::string> LocalAddresses() { return PlatNetLocalAddresses(); }
    PlatNetEndpoint& Endpoint() { return *endpoint; }

private:
    NetConnection(std::unique_ptr<PlatNetEndpoint> transport, bool host, const NetConnectionOptions& options);
    void OnConnected(int peer);
    void OnReceived(const PlatNetEvent& event);
    void OnDisconnected(const PlatNetEvent& event);
    void HostHears(int peer, const NetMessage& message);
    void JoinerHears(const NetMessage& message);
    void Refuse(int peer, NetRefusal why);
    void Close(const std::string& message);
    // Tells the partner this game refuses what it sent, and closes.
    void Abort(const std::string& message);
    void SayGoodbye(NetByeReason reason);
    NetMessage Identity(NetMessageType type) const;
    bool SendTo(int peer, const NetMessage& message);

    std::unique_ptr<PlatNetEndpoint> endpoint;
    bool hosting;
    NetConnectionOptions options;
    std::string buildId;
    NetPhase phase;
    int partner = -1;  // the peer of the match, once Partnered (joiner: the host, once connected)
    std::uint64_t startedMs;
    // Host: peers connected but not yet introduced, with when they came.
    std::vector<std::pair<int, std::uint64_t>> strangers;
    std::deque<NetMessage> inbox;
    std::string closeMessage;
    std::string notice;
    std::string target;  // joiner: the host's address, for messages
    std::string partnerBuild;
};

// Milliseconds of the steady clock, the time base of the network code.
std::uint64_t NetNowMs();
