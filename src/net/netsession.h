#pragma once
// One match between two games in lockstep: both simulate the same passes from
// the same inputs, so only the inputs travel.
//
// Each pass is a fixed step of the battle (kNetPassSeconds). A player's input
// sampled now is simulated `inputDelay` passes later on both machines; in the
// meantime it travels to the other game. A pass is simulated only when both
// players' inputs for it are known; otherwise the game waits (a stall) and
// draws the last frame again. Inputs go unreliably, every not yet acknowledged
// pass in every message, so a lost datagram costs nothing while the next one
// arrives in time. Pause, resume, next round, restart, back to the menu and
// the V key ride in the same stream as events of a pass (NetPassInput::event),
// so both games act on them at the same pass. Every `hashEvery` passes both
// games hash their battle state (src/net/battlehash.h) and compare; the first
// difference ends the match on both, naming the pass.
//
// Nothing here knows the game or the transport: messages go out through the
// Send function and come in through Receive (src/net/netconnection.h carries
// them). How the game drives it, once per frame on the network's fixed step:
//
//     accumulate real time; while a whole kNetPassSeconds is owed:
//         if (session.WantsLocalInput()) session.AddLocalInput(sample of the local player);
//         NetPassInput both[2];
//         if (!session.NextPass(both)) break;           // stall: wait, draw the last frame
//         run one pass with dt = kNetPassSeconds, both[0] for player 1, both[1] for player 2,
//             acting on both[*].event;
//         if (session.HashDue(pass)) session.SubmitHash(pass, HashBattleState(...));
//     hand received messages to Receive; session.Tick(now); show EndMessage() once Ended().

#include <cstdint>
#include <functional>
#include <string>

#include "net/netprotocol.h"

// The network's fixed step: one pass of the battle, the same on both machines.
constexpr float kNetPassSeconds = 1.0f / 60.0f;

// The input delay (passes) that hides a measured round trip: half of it and
// the frame the other game may take to read it, in whole passes; at least 2.
// 4 passes (67 ms) at 100 ms, 5 up to 133 ms.
int NetInputDelayFor(std::uint32_t roundTripMs);

struct NetSessionConfig {
    int localSide = 0;               // 0 the host (player 1), 1 the joiner (player 2)
    int inputDelay = 4;              // 1 to kNetMaxInputDelay passes
    int hashEvery = 30;              // passes between two hash comparisons; 0 never
    std::uint32_t silenceMs = 5000;  // no word from the other game for this long ends the match
    std::uint32_t resendMs = 16;     // unacknowledged inputs go again at least this often
};

enum class NetEndCause : std::uint8_t {
    None,
    Desync,         // the battle states differed at a pass
    OtherLeft,      // the other player left (Bye)
    Silence,        // nothing from the other game for silenceMs
    ProtocolError,  // the other game broke the rules of the stream
    Left,           // this player left (Leave)
};

struct NetSessionStats {
    std::uint32_t stalledPasses = 0;  // calls of NextPass that had to wait
    std::uint64_t longestStallMs = 0;
    std::uint32_t messagesSent = 0;
    std::uint32_t messagesReceived = 0;
};

class NetSession {
public:
    using Send = std::function<void(const NetMessage& message, bool reliable)>;

    NetSession(const NetSessionConfig& config, Send send, std::uint64_t nowMs);

    // True when the local player's next input may be taken: it is for pass
    // NextLocalPass(), at most inputDelay passes ahead of the simulation.
    bool WantsLocalInput() const;
    std::uint32_t NextLocalPass() const { return localNext; }
    // The local player's input for NextLocalPass(); ignored when not wanted.
    void AddLocalInput(const NetPassInput& input);

    // Both players' inputs of pass Pass() (index = side), and moves on to the
    // next pass; false (a stall) while one of them is still missing, or once
    // the match has ended.
    bool NextPass(NetPassInput inputs[2], std::uint64_t nowMs = 0);
    std::uint32_t Pass() const { return simPass; }  // the next pass to simulate

    // Whether the state after simulating `pass` is to be hashed and submitted.
    bool HashDue(std::uint32_t pass) const;
    // The local hash of the state after `pass`; compared with the other's.
    void SubmitHash(std::uint32_t pass, std::uint64_t hash);

    // A message from the other game (Inputs, Hash, Desync or Bye; others are
    // ignored). Every field is checked against what the match allows.
    void Receive(const NetMessage& message, std::uint64_t nowMs);
    // Sends what is due and notices silence; once per frame.
    void Tick(std::uint64_t nowMs);
    // The local player leaves: tells the other game and ends.
    void Leave(NetByeReason reason);
    // The transport lost the other game (it closed or timed out).
    void ConnectionLost(bool timedOut);

    bool Ended() const { return cause != NetEndCause::None; }
    NetEndCause EndCause() const { return cause; }
    // What to tell the player, and (for the log) the pass where it happened.
    const std::string& EndMessage() const { return endMessage; }
    std::uint32_t DesyncPass() const { return desyncPass; }
    const NetSessionStats& Stats() const { return stats; }
    const NetSessionConfig& Config() const { return config; }

private:
    // Passes kept in the rings of inputs; far more than the delay plus a round trip.
    static constexpr std::uint32_t kWindow = 256;
    static constexpr int kHashSlots = 16;

    struct HashSlot {
        std::uint32_t pass = 0;
        std::uint64_t local = 0, remote = 0;
        bool haveLocal = false, haveRemote = false;
    };

    void End(NetEndCause why, const std::string& message);
    void TakeInputs(const NetMessage& message);
    void TakeHash(std::uint32_t pass, std::uint64_t hash, bool local);
    void SendInputs(std::uint64_t nowMs);

    NetSessionConfig config;
    Send send;
    std::uint32_t delay;
    std::uint32_t simPass = 0;
    std::uint32_t localNext;   // next local pass to fill
    std::uint32_t peerAck;     // first local pass the other game does not have
    std::uint32_t remoteNext;  // first remote pass not known
    NetPassInput local[kWindow];
    NetPassInput remote[kWindow];
    std::uint32_t remoteKnown[kWindow] = {};  // pass + 1 of the input in each slot, 0 none
    HashSlot hashes[kHashSlots];
    bool unsent = false;  // an input was added since the last Inputs message
    std::uint32_t ackSent = 0;
    std::uint64_t lastSendMs = 0;
    std::uint64_t lastHeardMs;
    std::uint64_t stallSinceMs = 0;
    bool stalled = false;
    NetEndCause cause = NetEndCause::None;
    std::string endMessage;
    std::uint32_t desyncPass = 0;
    NetSessionStats stats;
};
