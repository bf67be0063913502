#pragma once
// Our thin network layer over ENet: one UDP endpoint that either hosts (listens
// on a port for peers) or connects to one host, with two channels (reliable and
// ordered; unreliable and sequenced), time-outs of a few seconds and graceful
// disconnects. Nothing here knows the game: what the bytes mean is the
// protocol's business (src/net/netprotocol.h), and every byte received is
// untrusted there.
//
// How the game drives it (through src/net/netconnection.h, its only user in
// the game):
//   - PlatNetEndpoint::Host(port) or ::Connect(address), once;
//   - every frame: `while (endpoint->Poll(&event))` (it never blocks), then
//     Send what the frame has to say and Flush once;
//   - Disconnect(peer, code) to leave politely; destroying the endpoint drops
//     every other peer at once (the other side then sees a time-out);
//   - a goodbye still unacknowledged when its endpoint goes is resent for up
//     to a second by PlatNetServeClosing (every frame), or at the end by
//     PlatNetFinishClosing: a lost goodbye would leave the other end to its
//     time-out instead of hearing why.
// Addresses are IPv4 (ENet's wire format has no room for IPv6). A host name
// is not looked up (a look-up can block for seconds): numbers or "localhost".
//
// The shim at the bottom adds round-trip delay and datagram loss inside the
// transport; only tests and tools set it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The port a host listens on unless told otherwise (UDP).
constexpr std::uint16_t kPlatNetDefaultPort = 28676;
// No message of ours is longer; ENet refuses longer ones from a peer.
constexpr std::size_t kPlatNetMaxMessage = 1024;

enum class PlatNetChannel : std::uint8_t {
    Reliable = 0,    // arrives once, in order, or the link times out
    Unreliable = 1,  // may be lost; never arrives after a later one
};

enum class PlatNetEventKind : std::uint8_t {
    Connected,     // a peer is connected (host: a new joiner; joiner: the host)
    Received,      // a message from a peer
    Disconnected,  // the peer left (code given) or timed out; its id is free again
};

struct PlatNetEvent {
    PlatNetEventKind kind = PlatNetEventKind::Received;
    int peer = -1;  // small number naming the peer within this endpoint
    PlatNetChannel channel = PlatNetChannel::Reliable;
    bool timedOut = false;           // Disconnected: no answer (never connected, or gone silent)
    std::uint32_t closeCode = 0;     // Disconnected: the number the peer gave when leaving
    std::vector<std::uint8_t> data;  // Received: at most kPlatNetMaxMessage bytes
};

// An IPv4 address and port, both in host byte order.
struct PlatNetAddress {
    std::uint32_t ipv4 = 0;
    std::uint16_t port = 0;
};

// Reads "a.b.c.d", "a.b.c.d:port", "localhost" or "localhost:port" (spaces
// around are ignored); a missing port is `defaultPort`. On failure returns
// false and writes a message a player can act on to `error`.
bool PlatNetParseAddress(const std::string& text, std::uint16_t defaultPort, PlatNetAddress* out, std::string* error);
// "a.b.c.d:port".
std::string PlatNetAddressText(const PlatNetAddress& address);
// The IPv4 addresses of this machine's network interfaces that are up, the
// loopback left out, to show a friend who wants to join; empty when there are none.
std::vector<std::string> PlatNetLocalAddresses();

// Round-trip delay and loss added inside the endpoint. Received messages and
// connection events are held for half the round trip before Poll hands them
// out (both ends set it, so a message and its answer take the whole round
// trip); each datagram arriving from the network is dropped with probability
// `loss` (ENet resends what was reliable). ENet's own acknowledgements are not
// delayed, so its round-trip figure stays that of the real link.
struct PlatNetShim {
    int roundTripMs = 0;
    double loss = 0.0;       // 0 to 1
    std::uint32_t seed = 1;  // of the shim's own generator (never the game's)
};

struct PlatNetStats {
    std::uint64_t bytesSent = 0;  // UDP payload bytes, ENet's headers included
    std::uint64_t bytesReceived = 0;
    std::uint64_t datagramsSent = 0;
    std::uint64_t datagramsReceived = 0;
    std::uint64_t datagramsDropped = 0;  // by the shim
};

class PlatNetEndpoint {
public:
    // Listens on `port` (0: any free port, see Port) for up to `maxPeers`
    // peers at once; on the loopback only when `loopbackOnly`. Null with a
    // message in `error` when the port is taken or cannot be opened.
    static std::unique_ptr<PlatNetEndpoint> Host(std::uint16_t port, int maxPeers, bool loopbackOnly,
                                                 std::string* error);
    // Starts connecting to `to`; Poll reports Connected, or Disconnected with
    // timedOut set when the host did not answer within `timeoutMs`.
    static std::unique_ptr<PlatNetEndpoint> Connect(const PlatNetAddress& to, std::uint32_t timeoutMs,
                                                    std::string* error);
    ~PlatNetEndpoint();
    PlatNetEndpoint(const PlatNetEndpoint&) = delete;
    PlatNetEndpoint& operator=(const PlatNetEndpoint&) = delete;

    // The next event, without waiting; false when there is none now.
    bool Poll(PlatNetEvent* event);
    // Queues a message for the peer; false for an unknown peer, an empty or
    // too long message, or when ENet refuses it. Sent at the next Poll or Flush.
    bool Send(int peer, PlatNetChannel channel, const void* data, std::size_t size);
    // Sends what is queued now.
    void Flush();
    // Leaves after what is queued for the peer has gone; the peer sees
    // Disconnected with `code`. This end sees Disconnected too, when done.
    void Disconnect(int peer, std::uint32_t code);
    // Forgets the peer at once, without a word (it will time out).
    void Drop(int peer);

    // Silence after which a connected peer counts as gone (both ends should
    // agree; a few seconds).
    void SetPeerTimeout(std::uint32_t ms);
    // ENet's mean round trip to the peer in ms (0 for an unknown peer).
    std::uint32_t RoundTripMs(int peer) const;
    std::uint16_t Port() const;  // the port this endpoint is bound to
    PlatNetStats Stats() const;

    // Tests and tools only.
    void SetShim(const PlatNetShim& shim);

    struct Impl;  // ENet's side of it, in platnet.cpp

private:
    explicit PlatNetEndpoint(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

// Resends the goodbyes of endpoints already gone until they are acknowledged
// or a second has passed; never waits. Call once a frame.
void PlatNetServeClosing();
// The same, waiting up to `maxMs` for the last ones (when the game closes).
void PlatNetFinishClosing(std::uint32_t maxMs);
