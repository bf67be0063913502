/*
 * Runs one non-blocking UDP endpoint on top of ENet. Poll calls Pump, which moves what ENet has
 * ready into the held queue with a due time, then hands out the front event once it is due; Send
 * only queues, and Flush or the next Poll puts it on the wire. Registry leads from an ENet host
 * back to its Impl, so that Intercept can apply the simulated loss. When an endpoint dies with
 * goodbyes unacknowledged, its host moves to the Closing list, which PlatNetServeClosing and
 * PlatNetFinishClosing work off. Registry and that list are shared by the whole process and have
 * no lock, so all endpoints belong on one thread.
 */
#include "platnet.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <thread>
#include <utility>

namespace {

// Channel 0 is reliable and 1 unreliable; Send and Pump both rely on this numbering.
constexpr int kChannelCount = 2;
constexpr std::uint32_t kDefaultPeerTimeoutMs = 5000;
// Events taken from ENet in one Poll before it hands one out: a flood of
// datagrams cannot hold a frame for long.
constexpr int kPumpLimit = 256;
// Events the shim holds at most; past this, received messages are dropped.
constexpr std::size_t kShimHoldLimit = 4096;
// Graceful leaves carry this bit, so a code of 0 still reads as a leave and
// ENet's own zero (a time-out) does not.
constexpr std::uint32_t kLeaveBit = 0x80000000u;
// Waiting data one peer may keep in ENet (reassembly, out-of-order reliable messages).
constexpr std::size_t kMaxWaitingData = 64 * 1024;
// How long the goodbyes of an endpoint that is gone are resent at most.
constexpr std::uint64_t kClosingMs = 1000;

// The steady clock keeps due times and deadlines right when the wall clock is changed.
std::uint64_t NowMs() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// ENet keeps no state on Linux between these, but the calls must pair.
struct EnetLibrary {
    bool ok = enet_initialize() == 0;
    ~EnetLibrary() {
        if (ok) enet_deinitialize();
    }
};

// The function-local static starts ENet on the first call only; a failed start is remembered and
// not tried again.
bool EnetReady() {
    static EnetLibrary library;
    return library.ok;
}

// The cast matters: isspace on a negative char is undefined, and bytes of UTF-8 text can be
// negative. Text of nothing but spaces gives an empty string.
std::string Trimmed(const std::string& text) {
    std::size_t first = 0, last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
    return text.substr(first, last - first);
}

// The limit of five characters keeps value at 99999 or less, so it cannot overflow before the
// range check. "28676" builds up as 2, 28, 286, 2867, 28676. Signs, spaces and 0 are refused, and
// *port is written only on success.
bool ParsePort(const std::string& text, std::uint16_t* port) {
    if (text.empty() || text.size() > 5) return false;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535) return false;
    *port = static_cast<std::uint16_t>(value);
    return true;
}

}  // namespace

// *out is written only at the very end, so a failed parse leaves the caller's address as it was.
bool PlatNetParseAddress(const std::string& text, std::uint16_t defaultPort, PlatNetAddress* out, std::string* error) {
    auto fail = [error](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    const std::string trimmed = Trimmed(text);
    if (trimmed.empty()) return fail("Type the host's address, for example 192.168.1.20 or 192.168.1.20:28676.");
    if (trimmed.size() > 64) return fail("That address is too long.");
    // Without a colon both searches give npos and are equal; two or more colons make them differ,
    // which marks the text as IPv6.
    if (trimmed.front() == '[' || trimmed.find(':') != trimmed.rfind(':'))
        return fail("IPv6 addresses cannot be used; type the host's IPv4 address (four numbers with dots).");

    std::string host = trimmed;
    std::uint16_t port = defaultPort;
    const std::size_t colon = trimmed.find(':');
    if (colon != std::string::npos) {
        host = trimmed.substr(0, colon);
        if (!ParsePort(trimmed.substr(colon + 1), &port))
            return fail("The port after ':' must be a number from 1 to 65535.");
    }
    // ParsePort already refuses 0, so this catches a defaultPort of 0.
    if (port == 0) return fail("The port must be a number from 1 to 65535.");

    in_addr parsed{};
    if (host == "localhost") {
        parsed.s_addr = htonl(INADDR_LOOPBACK);
    } else if (inet_pton(AF_INET, host.c_str(), &parsed) != 1) {
        return fail("\"" + host + "\" is not an address: type four numbers with dots, like 192.168.1.20.");
    }
    out->ipv4 = ntohl(parsed.s_addr);
    out->port = port;
    return true;
}

std::string PlatNetAddressText(const PlatNetAddress& address) {
    in_addr a{};
    a.s_addr = htonl(address.ipv4);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, text, sizeof text);
    return std::string(text) + ":" + std::to_string(address.port);
}

std::vector<std::string> PlatNetLocalAddresses() {
    std::vector<std::string> found;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return found;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        // An interface can be listed without an address, so the pointer is tested before its
        // family is read.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        if (!(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
        if (!inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) continue;
        bool seen = false;
        // The same address may turn up on more than one entry; it is listed once, in the order
        // found.
        for (const std::string& s : found) seen = seen || s == text;
        if (!seen) found.emplace_back(text);
    }
    freeifaddrs(list);
    return found;
}

// Owns the ENet host and everything Poll needs between calls. A peer's id is its index in
// host->peers, so ids are reused once a peer has gone.
struct PlatNetEndpoint::Impl {
    ENetHost* host = nullptr;
    std::uint32_t peerTimeoutMs = kDefaultPeerTimeoutMs;
    PlatNetShim shim;
    std::uint32_t shimState = 1;
    // Events taken from ENet, each with the time it may be handed out.
    std::deque<std::pair<std::uint64_t, PlatNetEvent>> held;
    // Peers this end asked to leave, with the code it gave.
    std::vector<std::pair<int, std::uint32_t>> leaving;
    PlatNetStats stats;

    ~Impl();
    // Checks the index only: the slot returned may be in any state, so callers that need a live
    // peer test the state themselves.
    ENetPeer* PeerAt(int index) const {
        if (!host || index < 0 || static_cast<std::size_t>(index) >= host->peerCount) return nullptr;
        return &host->peers[index];
    }
    int IndexOf(const ENetPeer* peer) const { return static_cast<int>(peer - host->peers); }
    void Pump();
    void Count();
    bool ShimDrops();
};

namespace {

// The endpoint each ENet host belongs to, for the interception callback.
std::vector<std::pair<ENetHost*, PlatNetEndpoint::Impl*>>& Registry() {
    static std::vector<std::pair<ENetHost*, PlatNetEndpoint::Impl*>> registry;
    return registry;
}

}  // namespace

// Advances the generator one step per datagram and compares it, scaled to between 0 and 1, with
// the loss. From state 1 the next state is 270369, about 0.00006, so even a loss of 0.01 drops
// that first datagram. A state of 0 would stay 0 for good, which is why SetShim never stores it.
bool PlatNetEndpoint::Impl::ShimDrops() {
    if (shim.loss <= 0.0) return false;
    // xorshift32: the shim's own numbers, never the game's generator.
    shimState ^= shimState << 13;
    shimState ^= shimState >> 17;
    shimState ^= shimState << 5;
    return static_cast<double>(shimState) / 4294967296.0 < shim.loss;
}

namespace {

// A host on the Closing list is no longer in Registry, so its last exchanges pass without
// simulated loss.
int ENET_CALLBACK Intercept(ENetHost* host, ENetEvent*) {
    for (auto& [h, impl] : Registry())
        if (h == host && impl->ShimDrops()) {
            ++impl->stats.datagramsDropped;
            return 1;  // swallowed: ENet never sees it
        }
    return 0;
}

// True while a peer this host asked to leave has not acknowledged it.
bool StillLeaving(const ENetHost* host) {
    for (std::size_t i = 0; i < host->peerCount; ++i) {
        const ENetPeerState state = host->peers[i].state;
        // DISCONNECT_LATER still has queued messages to deliver first; DISCONNECTING has its
        // goodbye under way and waits for the acknowledgement.
        if (state == ENET_PEER_STATE_DISCONNECT_LATER || state == ENET_PEER_STATE_DISCONNECTING) return true;
    }
    return false;
}

// Hosts of endpoints that are gone, kept while their goodbyes go out.
struct ClosingHosts {
    std::vector<std::pair<ENetHost*, std::uint64_t>> hosts;  // with the time to give up
    ~ClosingHosts() {
        // Whatever is still closing when the program ends is destroyed without further waiting.
        for (auto& [host, until] : hosts) enet_host_destroy(host);
    }
};

ClosingHosts& Closing() {
    static ClosingHosts closing;
    return closing;
}

}  // namespace

// Gives each closing host one round of ENet work and destroys it once its peers have acknowledged
// or its deadline has passed.
void PlatNetServeClosing() {
    auto& hosts = Closing().hosts;
    const std::uint64_t now = NowMs();
    for (std::size_t i = 0; i < hosts.size();) {
        ENetHost* host = hosts[i].first;
        // What arrives now is not heard; acknowledgements and resends are ENet's.
        ENetEvent e;
        for (int n = 0; n < kPumpLimit && enet_host_service(host, &e, 0) > 0; ++n)
            if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
        if (StillLeaving(host) && now < hosts[i].second) {
            // The index moves on only for a host that stays; after an erase the next host slides
            // into the same place.
            ++i;
            continue;
        }
        // Flushing first lets acknowledgements ENet has just queued go out before the socket
        // closes.
        enet_host_flush(host);
        enet_host_destroy(host);
        hosts.erase(hosts.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Serves once even when maxMs is 0, then every 5 ms or so until the list is empty or the time is
// up. Hosts left over stay on the list.
void PlatNetFinishClosing(std::uint32_t maxMs) {
    const std::uint64_t end = NowMs() + maxMs;
    for (PlatNetServeClosing(); !Closing().hosts.empty() && NowMs() < end; PlatNetServeClosing())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

PlatNetEndpoint::Impl::~Impl() {
    // The entry goes first, so that Intercept cannot reach this Impl through a host that outlives
    // it on the Closing list.
    auto& registry = Registry();
    for (std::size_t i = 0; i < registry.size(); ++i)
        if (registry[i].second == this) {
            registry.erase(registry.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    // Only CONNECTED peers are cut off here. Those already leaving through Disconnect keep their
    // reliable goodbye, and for their sake the host passes to the Closing list, which then owns
    // it.
    if (host) {
        // Tell connected peers at once, without waiting for an answer.
        for (std::size_t i = 0; i < host->peerCount; ++i)
            if (host->peers[i].state == ENET_PEER_STATE_CONNECTED) enet_peer_disconnect_now(&host->peers[i], kLeaveBit);
        enet_host_flush(host);
        if (StillLeaving(host))
            Closing().hosts.emplace_back(host, NowMs() + kClosingMs);
        else
            enet_host_destroy(host);
    }
}

// Moves ENet's running totals into the 64-bit stats and zeroes them, so nothing is counted twice
// and ENet's narrower counters do not get the chance to wrap.
void PlatNetEndpoint::Impl::Count() {
    stats.bytesSent += host->totalSentData;
    stats.bytesReceived += host->totalReceivedData;
    stats.datagramsSent += host->totalSentPackets;
    stats.datagramsReceived += host->totalReceivedPackets;
    host->totalSentData = host->totalReceivedData = 0;
    host->totalSentPackets = host->totalReceivedPackets = 0;
}

// Takes what ENet has ready, translates it and appends it to held. Connection events are queued
// even when held is full, since losing one would leave the caller with a wrong list of peers.
void PlatNetEndpoint::Impl::Pump() {
    // Half the round trip, rounded down: 100 gives 50 ms, 101 also 50, and zero or less no delay.
    const std::uint64_t due = NowMs() + static_cast<std::uint64_t>(shim.roundTripMs > 0 ? shim.roundTripMs / 2 : 0);
    ENetEvent e;
    for (int n = 0; n < kPumpLimit && enet_host_service(host, &e, 0) > 0; ++n) {
        PlatNetEvent out;
        out.peer = IndexOf(e.peer);
        switch (e.type) {
            case ENET_EVENT_TYPE_CONNECT:
                out.kind = PlatNetEventKind::Connected;
                // Replaces the time-out given to Connect, which covered only the connecting phase.
                // The 0 keeps ENet's default retry limit, and equal minimum and maximum make the
                // time-out a fixed length.
                enet_peer_timeout(e.peer, 0, peerTimeoutMs, peerTimeoutMs);
                // ENet would drop unreliable messages before sending when the
                // round trip swings; ours are tiny and each one counts, so never.
                enet_peer_throttle_configure(e.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                             ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
                break;
            case ENET_EVENT_TYPE_DISCONNECT: {
                out.kind = PlatNetEventKind::Disconnected;
                // A goodbye with code 3 arrives as 0x80000003 and gives timedOut false and
                // closeCode 3; a plain 0 gives timedOut true.
                out.timedOut = !(e.data & kLeaveBit);
                out.closeCode = e.data & ~kLeaveBit;
                // For a leave this end asked for, the stored code wins over ENet's data, so it
                // never reads as a time-out, even if the peer did not answer. Erasing the entry
                // keeps it from touching the next peer in this slot.
                for (std::size_t i = 0; i < leaving.size(); ++i)
                    if (leaving[i].first == out.peer) {
                        out.timedOut = false;
                        out.closeCode = leaving[i].second;
                        leaving.erase(leaving.begin() + static_cast<std::ptrdiff_t>(i));
                        break;
                    }
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE:
                out.kind = PlatNetEventKind::Received;
                out.channel = e.channelID == 0 ? PlatNetChannel::Reliable : PlatNetChannel::Unreliable;
                // An oversized message leaves data empty and is then dropped by the same test as
                // an empty one. The packet is ours after a receive event, so it is destroyed
                // either way.
                if (e.packet->dataLength <= kPlatNetMaxMessage)
                    out.data.assign(e.packet->data, e.packet->data + e.packet->dataLength);
                enet_packet_destroy(e.packet);
                if (out.data.empty() || (held.size() >= kShimHoldLimit)) continue;
                break;
            default: continue;
        }
        held.emplace_back(due, std::move(out));
    }
    Count();
}

PlatNetEndpoint::PlatNetEndpoint(std::unique_ptr<Impl> implementation) : impl(std::move(implementation)) {}

// Defined here because unique_ptr needs the complete Impl to destroy it, and the header only
// declares it.
PlatNetEndpoint::~PlatNetEndpoint() = default;

namespace {

// An ENet host with our limits and the interception hook, or null.
ENetHost* MakeHost(const ENetAddress* address, int peers) {
    ENetHost* host = enet_host_create(address, static_cast<std::size_t>(peers), kChannelCount, 0, 0);
    if (!host) return nullptr;
    host->maximumPacketSize = kPlatNetMaxMessage;
    host->maximumWaitingData = kMaxWaitingData;
    host->intercept = Intercept;
    return host;
}

}  // namespace

// May block for up to about a second when a fixed port is asked for and an earlier endpoint is
// still closing. Port 0 cannot clash, so it does not wait.
std::unique_ptr<PlatNetEndpoint> PlatNetEndpoint::Host(std::uint16_t port, int maxPeers, bool loopbackOnly,
                                                       std::string* error) {
    if (!EnetReady()) {
        if (error) *error = "The network could not be started.";
        return nullptr;
    }
    // An endpoint of this game that just went may still hold the port.
    if (port != 0) PlatNetFinishClosing(kClosingMs);
    ENetAddress address{};
    // ENet wants the address in network byte order but the port in host order, hence htonl on the
    // one alone.
    address.host = loopbackOnly ? htonl(INADDR_LOOPBACK) : ENET_HOST_ANY;
    address.port = port;
    // Cleared so that an error left by an earlier call is not taken for this one; it is copied
    // right after the failure, before building strings can change it.
    errno = 0;
    // A negative count would turn into a huge size_t, so at least one peer is asked for.
    ENetHost* host = MakeHost(&address, maxPeers < 1 ? 1 : maxPeers);
    if (!host) {
        const int why = errno;
        if (error) {
            const std::string name = "UDP port " + std::to_string(port);
            if (why == EADDRINUSE)
                *error = name + " is taken by another program (another game already hosting?); choose another port.";
            else if (why == EACCES)
                *error = name + " may not be used by this user; choose a port above 1024.";
            else
                *error = name + " could not be opened: " + std::strerror(why);
        }
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->host = host;
    Registry().emplace_back(host, impl.get());
    // The constructor is private, which make_unique cannot reach.
    return std::unique_ptr<PlatNetEndpoint>(new PlatNetEndpoint(std::move(impl)));
}

// Returns before anything is connected; the outcome comes through Poll. With a null address ENet
// does not bind the socket to a chosen port, and one peer slot is enough for the single host.
std::unique_ptr<PlatNetEndpoint> PlatNetEndpoint::Connect(const PlatNetAddress& to, std::uint32_t timeoutMs,
                                                          std::string* error) {
    if (!EnetReady()) {
        if (error) *error = "The network could not be started.";
        return nullptr;
    }
    ENetHost* host = MakeHost(nullptr, 1);
    if (!host) {
        if (error) *error = std::string("No UDP socket could be opened: ") + std::strerror(errno);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->host = host;
    Registry().emplace_back(host, impl.get());
    ENetAddress address{};
    address.host = htonl(to.ipv4);
    address.port = to.port;
    ENetPeer* peer = enet_host_connect(host, &address, kChannelCount, 0);
    if (!peer) {
        if (error) *error = "Could not start connecting to " + PlatNetAddressText(to) + ".";
        // Impl already owns the host here, so its destructor unregisters and destroys it.
        return nullptr;
    }
    enet_peer_timeout(peer, 0, timeoutMs, timeoutMs);
    return std::unique_ptr<PlatNetEndpoint>(new PlatNetEndpoint(std::move(impl)));
}

// Hands out at most one event per call, so callers loop until it returns false.
bool PlatNetEndpoint::Poll(PlatNetEvent* event) {
    impl->Pump();
    // Only the front is looked at: a later event never overtakes an earlier one, even if the
    // shim's delay has been shortened in between.
    if (impl->held.empty() || impl->held.front().first > NowMs()) return false;
    *event = std::move(impl->held.front().second);
    impl->held.pop_front();
    return true;
}

bool PlatNetEndpoint::Send(int peer, PlatNetChannel channel, const void* data, std::size_t size) {
    ENetPeer* p = impl->PeerAt(peer);
    // Requiring CONNECTED also refuses messages after Disconnect has been called for this peer.
    if (!p || p->state != ENET_PEER_STATE_CONNECTED || !data || size == 0 || size > kPlatNetMaxMessage) return false;
    const bool reliable = channel == PlatNetChannel::Reliable;
    ENetPacket* packet = enet_packet_create(data, size, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!packet) return false;
    if (enet_peer_send(p, reliable ? 0 : 1, packet) < 0) {
        // Once enet_peer_send succeeds ENet owns the packet. After a failure it is ours to
        // destroy, unless something in ENet still refers to it.
        if (packet->referenceCount == 0) enet_packet_destroy(packet);
        return false;
    }
    return true;
}

void PlatNetEndpoint::Flush() {
    enet_host_flush(impl->host);
    impl->Count();
}

// Notes the code in leaving for Pump to report at this end, and sends it with the leave bit to the
// peer. The top bit of code is lost, so codes must stay below 0x80000000.
void PlatNetEndpoint::Disconnect(int peer, std::uint32_t code) {
    ENetPeer* p = impl->PeerAt(peer);
    if (!p || p->state == ENET_PEER_STATE_DISCONNECTED) return;
    code &= ~kLeaveBit;
    bool known = false;
    for (auto& entry : impl->leaving) known = known || entry.first == peer;
    // A repeated call keeps the first code, so one leave has one entry.
    if (!known) impl->leaving.emplace_back(peer, code);
    enet_peer_disconnect_later(p, code | kLeaveBit);
}

// enet_peer_reset raises no event, so no Disconnected follows from it. The leaving entry must go
// as well, or its code would be reported for a later peer in the same slot.
void PlatNetEndpoint::Drop(int peer) {
    if (ENetPeer* p = impl->PeerAt(peer)) enet_peer_reset(p);
    for (std::size_t i = 0; i < impl->leaving.size(); ++i)
        if (impl->leaving[i].first == peer) {
            impl->leaving.erase(impl->leaving.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
}

// Applies to connected peers now and to later ones when Pump sees them connect. A peer still
// connecting keeps the time given to Connect until then.
void PlatNetEndpoint::SetPeerTimeout(std::uint32_t ms) {
    impl->peerTimeoutMs = ms;
    for (std::size_t i = 0; i < impl->host->peerCount; ++i)
        if (impl->host->peers[i].state == ENET_PEER_STATE_CONNECTED)
            enet_peer_timeout(&impl->host->peers[i], 0, ms, ms);
}

std::uint32_t PlatNetEndpoint::RoundTripMs(int peer) const {
    const ENetPeer* p = impl->PeerAt(peer);
    return p ? p->roundTripTime : 0;
}

std::uint16_t PlatNetEndpoint::Port() const { return impl->host->address.port; }

PlatNetStats PlatNetEndpoint::Stats() const { return impl->stats; }

// Events already held keep their due times; the new delay counts from the next Pump. The same seed
// restarts the same sequence of drops.
void PlatNetEndpoint::SetShim(const PlatNetShim& shim) {
    impl->shim = shim;
    impl->shimState = shim.seed ? shim.seed : 1;
}
