#include "net/netsession.h"

#include <cinttypes>
#include <cstdio>
#include <utility>

namespace {

constexpr std::uint32_t kKeepAliveMs = 250;  // an Inputs message at least this often, even with nothing new

// Padded to 16 digits so that two hashes line up: 255 gives 00000000000000ff. The buffer holds
// those digits and the terminator.
std::string Hex(std::uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "%016" PRIx64, v);
    return text;
}

}  // namespace

int NetInputDelayFor(std::uint32_t roundTripMs) {
    const double passMs = 1000.0 * static_cast<double>(kNetPassSeconds);
    const double oneWay = static_cast<double>(roundTripMs) / 2.0;
    // The way there, plus up to a frame before the other game reads it, in
    // whole passes rounded up. A datagram lost on the way costs a wait of a
    // pass or so (every datagram carries all the inputs not yet acknowledged,
    // and goes again within a pass): no pass of delay is spent on it, so a
    // key press shows within 5 passes over a 100 ms round trip.
    int delay = static_cast<int>((oneWay + passMs) / passMs);
    if (static_cast<double>(delay) * passMs < oneWay + passMs - 1e-9) ++delay;
    if (delay < 2) delay = 2;
    if (delay > kNetMaxInputDelay) delay = kNetMaxInputDelay;
    return delay;
}

NetSession::NetSession(const NetSessionConfig& settings, Send sender, std::uint64_t nowMs)
    : config(settings), send(std::move(sender)), lastHeardMs(nowMs) {
    if (config.inputDelay < 1) config.inputDelay = 1;
    if (config.inputDelay > kNetMaxInputDelay) config.inputDelay = kNetMaxInputDelay;
    if (config.localSide != 1) config.localSide = 0;
    // Zero switches hashing off; a negative value would turn into a huge interval in the unsigned
    // casts below.
    if (config.hashEvery < 0) config.hashEvery = 0;
    delay = static_cast<std::uint32_t>(config.inputDelay);
    // The first `delay` passes have no input on either side: nobody pressed
    // anything before the match.
    localNext = peerAck = remoteNext = ackSent = delay;
    // Slots store pass + 1 so that pass 0 (stored as 1) differs from an empty slot.
    for (std::uint32_t p = 0; p < delay; ++p) remoteKnown[p % kWindow] = p + 1;
}

// With a delay of 4 and simPass 0, pass 4 is taken and pass 5 has to wait until simPass is 1. The
// last condition keeps unacknowledged inputs under a full ring, so none is overwritten while it
// may still need resending.
bool NetSession::WantsLocalInput() const {
    return !Ended() && localNext <= simPass + delay && localNext - peerAck < kWindow - 1;
}

void NetSession::AddLocalInput(const NetPassInput& input) {
    if (!WantsLocalInput()) return;
    NetPassInput clean = input;
    // Cleaned before storing, because the same slot is both simulated here and sent to the other
    // game.
    clean.buttons &= kNetButtonMask;
    if (static_cast<std::uint8_t>(clean.event) >= kNetPassEventCount) clean.event = NetPassEvent::None;
    local[localNext % kWindow] = clean;
    ++localNext;
    unsent = true;
}

bool NetSession::NextPass(NetPassInput inputs[2], std::uint64_t nowMs) {
    if (Ended()) return false;
    if (localNext <= simPass || remoteNext <= simPass) {
        // Only the first refused call of a stall sets the start time; later ones just count. nowMs
        // must come from a clock that doesn't run backwards.
        if (!stalled) {
            stalled = true;
            stallSinceMs = nowMs;
        }
        ++stats.stalledPasses;
        return false;
    }
    if (stalled) {
        stalled = false;
        if (nowMs - stallSinceMs > stats.longestStallMs) stats.longestStallMs = nowMs - stallSinceMs;
    }
    const int me = config.localSide, other = 1 - me;
    const std::uint32_t slot = simPass % kWindow;
    inputs[me] = simPass < delay ? NetPassInput{} : local[slot];
    inputs[other] = simPass < delay ? NetPassInput{} : remote[slot];
    // From here on Pass() names the following pass; the inputs just handed out belong to simPass -
    // 1.
    ++simPass;
    return true;
}

bool NetSession::HashDue(std::uint32_t pass) const {
    // The first test also keeps the modulo from dividing by zero. Pass 0 is due whenever hashing
    // is on.
    return config.hashEvery > 0 && pass % static_cast<std::uint32_t>(config.hashEvery) == 0;
}

void NetSession::SubmitHash(std::uint32_t pass, std::uint64_t hash) {
    if (Ended() || !HashDue(pass)) return;
    NetMessage m;
    m.type = NetMessageType::Hash;
    m.pass = pass;
    m.hash = hash;
    // Sent before the comparison, which may end the match.
    send(m, true);
    ++stats.messagesSent;
    TakeHash(pass, hash, true);
}

void NetSession::TakeHash(std::uint32_t pass, std::uint64_t hash, bool fromHere) {
    // One slot per hashed pass, reused round the table; a hash too old for
    // its slot (or too far ahead) is not compared.
    const std::uint32_t every = static_cast<std::uint32_t>(config.hashEvery);
    // With a hash every 30 passes, pass 480 lands in slot 0 again, the slot of pass 0. Both
    // callers have ruled out an interval of zero.
    HashSlot& slot = hashes[(pass / every) % kHashSlots];
    if (slot.pass != pass || !(slot.haveLocal || slot.haveRemote)) slot = HashSlot{pass, 0, 0, false, false};
    if (fromHere) {
        slot.local = hash;
        slot.haveLocal = true;
    } else {
        slot.remote = hash;
        slot.haveRemote = true;
    }
    // The first hash to arrive waits here for its partner.
    if (!slot.haveLocal || !slot.haveRemote || slot.local == slot.remote) return;
    desyncPass = pass;
    NetMessage m;
    m.type = NetMessageType::Desync;
    m.pass = pass;
    send(m, true);
    ++stats.messagesSent;
    End(NetEndCause::Desync, "The two games went apart at pass " + std::to_string(pass) + " (battle state " +
                                 Hex(slot.local) + " here, " + Hex(slot.remote) + " there); the match is stopped.");
}

void NetSession::Receive(const NetMessage& message, std::uint64_t nowMs) {
    if (Ended()) return;
    // Set before the message is checked: whatever its type, it proves the other game is still
    // answering.
    lastHeardMs = nowMs;
    ++stats.messagesReceived;
    switch (message.type) {
        case NetMessageType::Inputs: TakeInputs(message); break;
        case NetMessageType::Hash: {
            const std::uint32_t every = static_cast<std::uint32_t>(config.hashEvery);
            // Only passes the other game can have hashed: on the schedule, and
            // no further ahead than its inputs let it simulate.
            if (every == 0 || message.pass % every != 0 || message.pass >= localNext) {
                End(NetEndCause::ProtocolError, "The other game sent a battle check this game did not expect.");
                return;
            }
            // At an interval of 30 the table spans 480 passes, so a hash for pass 0 is dropped
            // once simPass exceeds 480. Adding on the left avoids an unsigned subtraction that
            // would wrap early in the match.
            if (message.pass + every * kHashSlots < simPass) return;  // long compared or forgotten
            TakeHash(message.pass, message.hash, false);
            break;
        }
        case NetMessageType::Desync:
            desyncPass = message.pass;
            End(NetEndCause::Desync, "The two games went apart at pass " + std::to_string(message.pass) +
                                         " (found by the other game); the match is stopped.");
            break;
        case NetMessageType::Bye:
            End(NetEndCause::OtherLeft, message.reason == NetByeReason::WindowClosed
                                            ? "The other player closed the game."
                                        : message.reason == NetByeReason::ProtocolError
                                            ? "The other game stopped the match: this game sent something it refused."
                                            : "The other player left the match.");
            break;
        default: break;
    }
}

void NetSession::TakeInputs(const NetMessage& m) {
    // The other game cannot have more than a window of our passes, nor
    // acknowledge passes we never sent.
    if (m.ack > localNext) {
        End(NetEndCause::ProtocolError, "The other game acknowledged inputs that were never sent.");
        return;
    }
    // Inputs messages travel unreliably and may arrive out of order, so an older acknowledgement
    // must not move peerAck back.
    if (m.ack > peerAck) peerAck = m.ack;
    for (std::uint32_t i = 0; i < m.count; ++i) {
        const std::uint32_t pass = m.firstPass + i;
        if (pass < remoteNext) continue;  // had it already
        // A pass beyond the window cannot be the other game's yet: it needs
        // ours to get there. Refused, not stored.
        if (pass >= simPass + kWindow - 1) {
            End(NetEndCause::ProtocolError, "The other game sent inputs for passes far ahead of the match.");
            return;
        }
        const std::uint32_t slot = pass % kWindow;
        // A repeated pass keeps the input stored first.
        if (remoteKnown[slot] == pass + 1) continue;
        remote[slot] = m.inputs[i];
        // The tag lets the loop below advance over an unbroken run only: with remoteNext at 10 and
        // passes 11 and 12 stored, it stays at 10 until that pass arrives, then goes to 13.
        remoteKnown[slot] = pass + 1;
    }
    while (remoteKnown[remoteNext % kWindow] == remoteNext + 1) ++remoteNext;
}

void NetSession::SendInputs(std::uint64_t nowMs) {
    NetMessage m;
    m.type = NetMessageType::Inputs;
    // Starts at the oldest unacknowledged pass each time, so a later message makes up for a lost
    // one.
    m.firstPass = peerAck;
    m.ack = remoteNext;
    const std::uint32_t waiting = localNext - peerAck;
    // When more are waiting than fit, the oldest go first. With none waiting, the message still
    // carries the acknowledgement.
    m.count = static_cast<std::uint8_t>(waiting < kNetMaxInputsPerMessage ? waiting : kNetMaxInputsPerMessage);
    for (std::uint32_t i = 0; i < m.count; ++i) m.inputs[i] = local[(peerAck + i) % kWindow];
    send(m, false);
    ++stats.messagesSent;
    // Cleared even if the count was capped; the remaining inputs follow through the resend timer
    // in Tick as peerAck moves on.
    unsent = false;
    ackSent = remoteNext;
    lastSendMs = nowMs;
}

void NetSession::Tick(std::uint64_t nowMs) {
    if (Ended()) return;
    // The first comparison keeps the unsigned difference from wrapping if nowMs is behind
    // lastHeardMs. Silence of exactly silenceMs is still tolerated.
    if (nowMs > lastHeardMs && nowMs - lastHeardMs > config.silenceMs) {
        End(NetEndCause::Silence, "The other player's game stopped answering; the match is over.");
        return;
    }
    const bool waiting = localNext > peerAck;
    const std::uint64_t since = nowMs - lastSendMs;
    // New input or a new acknowledgement goes out at once; unacknowledged inputs wait for
    // resendMs, and an idle session for the keep-alive interval.
    if (unsent || ackSent != remoteNext || (waiting && since >= config.resendMs) || since >= kKeepAliveMs)
        SendInputs(nowMs);
}

void NetSession::Leave(NetByeReason reason) {
    if (Ended()) return;
    NetMessage m;
    m.type = NetMessageType::Bye;
    m.reason = reason;
    // The Bye has to go out before End, and the check above means that leaving twice sends only
    // one.
    send(m, true);
    ++stats.messagesSent;
    End(NetEndCause::Left, "You left the match.");
}

// Sends no Bye, as there is no connection left to carry it.
void NetSession::ConnectionLost(bool timedOut) {
    if (Ended()) return;
    End(timedOut ? NetEndCause::Silence : NetEndCause::OtherLeft,
        timedOut ? "The connection to the other player was lost." : "The other player left the match.");
}

void NetSession::End(NetEndCause why, const std::string& message) {
    // The first cause and message stand; a later call can't replace them.
    if (Ended()) return;
    cause = why;
    endMessage = message;
}
