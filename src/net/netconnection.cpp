/*
 * Runs one end of a two-player link over a PlatNetEndpoint: the greeting, the queue of match
 * messages and the end of the link. The owner calls Update regularly, and it hands transport
 * events to OnConnected, OnReceived and OnDisconnected. A host goes from Waiting to Partnered when
 * a caller's Hello matches its version and build; a joiner goes from Joining to Partnered on a
 * matching Welcome. After that, messages collect in `inbox` for NextMessage, and Send reaches the
 * partner. Closed is final, though Update must still be called then so that the transport is
 * served.
 */
#include "net/netconnection.h"

#include <chrono>
#include <cstring>
#include <utility>

namespace {

constexpr int kHostPeers = 4;             // the partner and a few callers to refuse
constexpr int kEventsPerUpdate = 64;      // a flood cannot hold a frame
constexpr std::size_t kInboxLimit = 512;  // far more than a frame brings

std::string Who(std::uint16_t version, const std::string& build) {
    return "network version " + std::to_string(version) + ", build " + build;
}

}  // namespace

// Counts from an arbitrary start, so only differences mean anything. The steady clock does not go
// back when the system time is changed, which keeps the unsigned subtractions in Update from
// wrapping.
std::uint64_t NetNowMs() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Takes over the transport, which must not be null. A build id in the settings replaces
// NetBuildId() both in what is sent and in what is compared. The joiner's overall time limit runs
// from here.
NetConnection::NetConnection(std::unique_ptr<PlatNetEndpoint> transport, bool host,
                             const NetConnectionOptions& settings)
    : endpoint(std::move(transport)),
      hosting(host),
      options(settings),
      buildId(settings.buildId ? settings.buildId : NetBuildId()),
      phase(host ? NetPhase::Waiting : NetPhase::Joining),
      startedMs(NetNowMs()) {
    endpoint->SetPeerTimeout(options.peerTimeoutMs);
}

NetConnection::~NetConnection() = default;

std::unique_ptr<NetConnection> NetConnection::Host(std::uint16_t port, std::string* error,
                                                   const NetConnectionOptions& options) {
    auto endpoint = PlatNetEndpoint::Host(port, kHostPeers, options.loopbackOnly, error);
    if (!endpoint) return nullptr;
    return std::unique_ptr<NetConnection>(new NetConnection(std::move(endpoint), true, options));
}

// A connection returned from here is not yet a match: it stays in Joining until the host's Welcome
// arrives. `target` is kept for the closing messages that name the address.
std::unique_ptr<NetConnection> NetConnection::Join(const PlatNetAddress& host, std::string* error,
                                                   const NetConnectionOptions& options) {
    auto endpoint = PlatNetEndpoint::Connect(host, options.connectTimeoutMs, error);
    if (!endpoint) return nullptr;
    auto connection = std::unique_ptr<NetConnection>(new NetConnection(std::move(endpoint), false, options));
    connection->target = PlatNetAddressText(host);
    return connection;
}

// Hello, Welcome and Refuse all carry the sender's version and build, so even a refused joiner can
// tell its player what the host runs.
NetMessage NetConnection::Identity(NetMessageType type) const {
    NetMessage m;
    m.type = type;
    m.version = options.version;
    SetNetBuildId(&m, buildId.c_str());
    return m;
}

// Does not look at the phase, because the greeting and refusals go out before there is a match.
// Only Inputs may get lost on the way; the greeting and the goodbye are sent once here and need
// the reliable channel. A message that cannot be encoded gives false.
bool NetConnection::SendTo(int peer, const NetMessage& message) {
    std::uint8_t bytes[kNetMaxMessageSize];
    const std::size_t size = EncodeNetMessage(message, bytes, sizeof bytes);
    if (size == 0) return false;
    const PlatNetChannel channel =
        message.type == NetMessageType::Inputs ? PlatNetChannel::Unreliable : PlatNetChannel::Reliable;
    return endpoint->Send(peer, channel, bytes, size);
}

void NetConnection::Update() {
    PlatNetEvent event;
    if (phase == NetPhase::Closed) {
        // Still served, so a goodbye can finish; what comes is not heard.
        for (int n = 0; n < kEventsPerUpdate && endpoint->Poll(&event); ++n) {}
        return;
    }
    // The phase is tested before Poll, so once an event closes the link, the events behind it are
    // left for later calls, which discard them.
    for (int n = 0; n < kEventsPerUpdate && phase != NetPhase::Closed && endpoint->Poll(&event); ++n) {
        switch (event.kind) {
            case PlatNetEventKind::Connected: OnConnected(event.peer); break;
            case PlatNetEventKind::Received: OnReceived(event); break;
            case PlatNetEventKind::Disconnected: OnDisconnected(event); break;
        }
    }
    if (phase == NetPhase::Closed) return;

    // Read after the events are handled: a stranger added just above then has a time no later than
    // `now`, and the unsigned difference below cannot wrap.
    const std::uint64_t now = NetNowMs();
    // Callers that connect and never introduce themselves are let go.
    for (std::size_t i = 0; i < strangers.size();) {
        if (now - strangers[i].second > options.handshakeTimeoutMs) {
            endpoint->Drop(strangers[i].first);
            // The next stranger slides into slot i, so i stays put.
            strangers.erase(strangers.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // The transport times the connection out; this is the backstop, and the
    // limit for a host that connects but never answers the hello.
    if (phase == NetPhase::Joining &&
        now - startedMs > static_cast<std::uint64_t>(options.connectTimeoutMs) + options.handshakeTimeoutMs)
        Close("The game at " + target + " did not answer the greeting; is it a V.O.R.M.S. game?");
}

// For a host, connecting proves nothing yet: the caller waits in `strangers`, with the time it
// came, until HostHears judges its first message.
void NetConnection::OnConnected(int peer) {
    if (hosting) {
        if (partner >= 0) {
            Refuse(peer, NetRefusal::InAMatch);
            notice = "A second player tried to join and was turned away.";
            return;
        }
        strangers.emplace_back(peer, NetNowMs());
        return;
    }
    // Set before the host has accepted, so that SayGoodbye can disconnect from it while still
    // joining. Send stays shut until the phase is Partnered.
    partner = peer;
    SendTo(peer, Identity(NetMessageType::Hello));
    endpoint->Flush();
}

void NetConnection::OnReceived(const PlatNetEvent& event) {
    NetMessage message;
    const char* why = nullptr;
    const bool fromPartner = event.peer == partner;
    if (!DecodeNetMessage(event.data.data(), event.data.size(), &message, &why)) {
        // Unreadable data from a caller costs only that caller its connection; from the partner,
        // or from the host being joined, it ends the link.
        if (hosting && !fromPartner) {
            Refuse(event.peer, NetRefusal::NotAGame);
            return;
        }
        Abort(std::string("The other game sent a message this game cannot read (") + why + "); the link is closed.");
        return;
    }
    if (hosting && !fromPartner) {
        HostHears(event.peer, message);
        return;
    }
    if (!hosting && phase == NetPhase::Joining) {
        JoinerHears(message);
        return;
    }
    if (phase != NetPhase::Partnered || !fromPartner) return;
    switch (message.type) {
        case NetMessageType::Hello:
        case NetMessageType::Welcome:
        case NetMessageType::Refuse: return;  // the handshake is over; a repeat changes nothing
        default: break;
    }
    // Counts messages the game has not yet taken: with 512 waiting, the next one closes the link.
    // Those already queued can still be read.
    if (inbox.size() >= kInboxLimit) {
        Abort("The other game sent more messages than a match needs; the link is closed.");
        return;
    }
    inbox.push_back(message);
    // A goodbye ends the link here and now; the match still reads it.
    if (message.type == NetMessageType::Bye) {
        // Cleared first, so a later Leave has nobody to say goodbye to.
        partner = -1;
        Close(message.reason == NetByeReason::WindowClosed ? "The other player closed the game."
              : message.reason == NetByeReason::ProtocolError
                  ? "The other game closed the link: it could not read what this game sent."
                  : "The other player left.");
    }
}

// A caller has one message to introduce itself, since it leaves `strangers` whatever it sent.
// Version is compared before build, so a caller that differs in both is told OtherVersion.
void NetConnection::HostHears(int peer, const NetMessage& message) {
    bool known = false;
    for (std::size_t i = 0; i < strangers.size(); ++i)
        if (strangers[i].first == peer) {
            known = true;
            strangers.erase(strangers.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    if (!known) return;  // already refused and on its way out
    if (message.type != NetMessageType::Hello) {
        Refuse(peer, NetRefusal::NotAGame);
        return;
    }
    const std::string theirs = message.buildId;
    if (message.version != options.version) {
        Refuse(peer, NetRefusal::OtherVersion);
        notice = "A game of another version (" + Who(message.version, theirs) + ") tried to join and was turned away.";
        return;
    }
    if (theirs != buildId) {
        Refuse(peer, NetRefusal::OtherBuild);
        notice = "A game of another build (" + theirs + ") tried to join and was turned away.";
        return;
    }
    // Two callers can connect before either has greeted. The first matching Hello wins, and the
    // second ends up here.
    if (partner >= 0) {
        Refuse(peer, NetRefusal::InAMatch);
        notice = "A second player tried to join and was turned away.";
        return;
    }
    partner = peer;
    partnerBuild = theirs;
    SendTo(peer, Identity(NetMessageType::Welcome));
    endpoint->Flush();
    phase = NetPhase::Partnered;
    // Drops the notice about any caller turned away earlier.
    notice.clear();
}

void NetConnection::JoinerHears(const NetMessage& message) {
    const std::string theirs = message.buildId;
    const std::string mine = Who(options.version, buildId);
    switch (message.type) {
        case NetMessageType::Welcome:
            // The joiner compares for itself too, and does not rely on the host having done so.
            if (message.version != options.version || theirs != buildId) {
                Abort("The host runs another version of the game (" + Who(message.version, theirs) +
                      "; this one: " + mine + "). Both players need the same version.");
                return;
            }
            partnerBuild = theirs;
            phase = NetPhase::Partnered;
            notice.clear();
            return;
        case NetMessageType::Refuse:
            switch (message.refusal) {
                case NetRefusal::OtherVersion:
                case NetRefusal::OtherBuild:
                    Close("The host runs another version of the game (" + Who(message.version, theirs) +
                          "; this one: " + mine + "). Both players need the same version.");
                    return;
                case NetRefusal::InAMatch: Close("That game already has two players."); return;
                case NetRefusal::NotAGame: Close("The host did not understand this game's greeting."); return;
            }
            // Reached for a refusal value outside the cases above.
            Close("The host turned this game away.");
            return;
        default: Abort("The host answered with something other than a greeting; the link is closed."); return;
    }
}

// A stranger that goes away leaves the match untouched, and so does a caller the host has already
// refused, which is neither listed nor the partner.
void NetConnection::OnDisconnected(const PlatNetEvent& event) {
    for (std::size_t i = 0; i < strangers.size(); ++i)
        if (strangers[i].first == event.peer) {
            strangers.erase(strangers.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    // A joiner has one peer, the host, even before it answered.
    if (event.peer != partner && hosting) return;
    partner = -1;
    if (!hosting && phase == NetPhase::Joining) {
        if (event.timedOut)
            Close("No game answered at " + target +
                  " within a few seconds. Check the address and the port, and that the host's router and firewall "
                  "let that UDP port through.");
        else
            Close("The host closed the connection.");
        return;
    }
    Close(event.timedOut ? "The connection to the other player was lost." : "The other player left.");
}

// The message goes before the disconnect because it carries the reason the joiner shows; a joiner
// that saw only the disconnect would report that the host closed the connection.
void NetConnection::Refuse(int peer, NetRefusal why) {
    NetMessage m = Identity(NetMessageType::Refuse);
    m.refusal = why;
    SendTo(peer, m);
    endpoint->Disconnect(peer, static_cast<std::uint32_t>(why));
    endpoint->Flush();
}

// Works after the link has closed too, so the game can read what came before the end, the goodbye
// included.
bool NetConnection::NextMessage(NetMessage* message) {
    if (inbox.empty()) return false;
    *message = inbox.front();
    inbox.pop_front();
    return true;
}

// False before the match starts and after it ends, as well as when the message cannot be encoded.
bool NetConnection::Send(const NetMessage& message) {
    if (phase != NetPhase::Partnered || partner < 0) return false;
    return SendTo(partner, message);
}

void NetConnection::Flush() { endpoint->Flush(); }

// Clears `partner`, so a second call does nothing. A joiner not yet welcomed sends no Bye and only
// disconnects. The phase is left to the caller, which follows up with Close.
void NetConnection::SayGoodbye(NetByeReason reason) {
    if (partner < 0) return;
    NetMessage bye;
    bye.type = NetMessageType::Bye;
    bye.reason = reason;
    if (phase == NetPhase::Partnered) SendTo(partner, bye);
    endpoint->Disconnect(partner, static_cast<std::uint32_t>(reason));
    endpoint->Flush();
    partner = -1;
}

void NetConnection::Leave(NetByeReason reason) {
    SayGoodbye(reason);
    Close("You left the match.");
}

void NetConnection::Abort(const std::string& message) {
    SayGoodbye(NetByeReason::ProtocolError);
    Close(message);
}

// The first reason stands: if the partner's goodbye has closed the link, a later Leave does not
// turn the text into "You left the match." The transport is not touched here.
void NetConnection::Close(const std::string& message) {
    if (phase == NetPhase::Closed) return;
    phase = NetPhase::Closed;
    closeMessage = message;
}

// Zero also means that there is no partner to measure.
std::uint32_t NetConnection::RoundTripMs() const { return partner >= 0 ? endpoint->RoundTripMs(partner) : 0; }

std::uint16_t NetConnection::Port() const { return endpoint->Port(); }
