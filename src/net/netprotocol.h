#pragma once
// What two games say to each other, byte for byte, and the strict reader of it.
//
// One message per transport packet: a type byte, then the type's fields in a
// fixed order, little-endian. Every byte that comes from the network is
// untrusted: DecodeNetMessage checks the length of every field, every count
// against its bound, every enumeration against its values and that nothing
// is left over, and it fills a fixed-size record (it never allocates and
// never touches a file). A message that fails any check is refused whole.
//
// The conversation (src/net/netconnection.h carries the first three,
// src/net/netsession.h the match):
//   joiner -> host   Hello    protocol version and build id
//   host -> joiner   Welcome  the same of the host, or
//   host -> joiner   Refuse   why not (another version, another build, a match already on)
//   both             Pick     the Vorm type a side chose, and whether it is ready
//   host -> joiner   Start    the match's seed, the input delay and both Vorm types
//   both             Inputs   one side's inputs for a run of passes (unreliable,
//                             repeated until acknowledged), and what it has of the other's
//   both             Hash     the battle-state hash of one pass
//   both             Desync   the two hashes of a pass differed: the match is over
//   both             Bye      leaving (quit, window closed, back to the menu)

#include <cstddef>
#include <cstdint>

#include "components/vormtype.h"

// Changes whenever a message changes shape or meaning.
constexpr std::uint16_t kNetProtocolVersion = 1;
// Longest build identifier; printable ASCII only.
constexpr std::size_t kNetBuildIdMax = 40;
// Most passes of inputs one Inputs message carries.
constexpr int kNetMaxInputsPerMessage = 32;
// Longest encoded message (an Inputs message with every pass carrying an event).
constexpr std::size_t kNetMaxMessageSize = 1 + 4 + 4 + 1 + 2 * kNetMaxInputsPerMessage;

enum class NetMessageType : std::uint8_t {
    Hello = 1,
    Welcome = 2,
    Refuse = 3,
    Pick = 4,
    Start = 5,
    Inputs = 6,
    Hash = 7,
    Desync = 8,
    Bye = 9,
};

enum class NetRefusal : std::uint8_t {
    OtherVersion = 1,  // another protocol version
    OtherBuild = 2,    // same protocol, another build of the game
    InAMatch = 3,      // the host already plays with someone
    NotAGame = 4,      // the first message was not a Hello
};

enum class NetByeReason : std::uint8_t {
    Quit = 1,           // the player chose to leave the match
    WindowClosed = 2,   // the game was closed
    ProtocolError = 3,  // the other side sent something this side refuses
};

// One player's buttons in a pass (bits of NetPassInput::buttons).
constexpr std::uint8_t kNetTurnLeft = 1;
constexpr std::uint8_t kNetTurnRight = 2;
constexpr std::uint8_t kNetSkill = 4;  // pressed in this pass
constexpr std::uint8_t kNetButtonMask = kNetTurnLeft | kNetTurnRight | kNetSkill;

// What a player asks of both games at a pass, in the same ordered stream as
// the buttons, so both games do it at the same pass.
enum class NetPassEvent : std::uint8_t {
    None = 0,
    Pause = 1,       // pause the battle (the pause screen on both)
    Resume = 2,      // leave the pause screen back into the battle
    NextRound = 3,   // the end-of-round screen's next round
    Restart = 4,     // the pause or win screen's restart
    ToMenu = 5,      // the match is over for both: back to the menu
    ZoomSwitch = 6,  // the V key: the camera's automatic zoom on or off
};
constexpr std::uint8_t kNetPassEventCount = 7;

struct NetPassInput {
    std::uint8_t buttons = 0;
    NetPassEvent event = NetPassEvent::None;
    bool operator==(const NetPassInput& o) const { return buttons == o.buttons && event == o.event; }
    bool operator!=(const NetPassInput& o) const { return !(*this == o); }
};

// One decoded message; only the fields of its type are meaningful.
struct NetMessage {
    NetMessageType type = NetMessageType::Bye;

    // Hello, Welcome, Refuse: the sender's protocol version and build id.
    std::uint16_t version = 0;
    char buildId[kNetBuildIdMax + 1] = {};  // always terminated
    NetRefusal refusal = NetRefusal::OtherVersion;

    // Pick.
    std::uint8_t vormType = 0;  // 0 to 2
    bool ready = false;

    // Start.
    std::uint32_t seed = 0;
    std::uint8_t inputDelay = 0;     // 1 to kNetMaxInputDelay passes
    std::uint8_t vormTypes[2] = {};  // per side, 0 to 2

    // Inputs: passes firstPass .. firstPass + count - 1 of the sender's side;
    // `ack` is the first pass of the receiver's side the sender has not had.
    std::uint32_t firstPass = 0;
    std::uint32_t ack = 0;
    std::uint8_t count = 0;  // 0 to kNetMaxInputsPerMessage
    NetPassInput inputs[kNetMaxInputsPerMessage] = {};

    // Hash and Desync: the pass and (Hash) the sender's hash of it.
    std::uint32_t pass = 0;
    std::uint64_t hash = 0;

    // Bye.
    NetByeReason reason = NetByeReason::Quit;
};

// Longest input delay a Start may ask for, in passes.
constexpr std::uint8_t kNetMaxInputDelay = 30;
// A Pick or Start names a Vorm type in one byte: every type the game has, none other.
constexpr std::uint8_t kNetVormTypeCount = static_cast<std::uint8_t>(VormType::Count);

// Writes the message into `out`; returns its length, or 0 when it does not
// fit in `capacity` or a field is out of range (the same checks the reader makes).
std::size_t EncodeNetMessage(const NetMessage& message, std::uint8_t* out, std::size_t capacity);

// Reads one message. False, with a short reason for the log in `why` when
// given (a literal), for anything but a whole, well-formed message.
bool DecodeNetMessage(const std::uint8_t* data, std::size_t size, NetMessage* out, const char** why = nullptr);

// Copies up to kNetBuildIdMax printable ASCII characters of `text` into a
// Hello, Welcome or Refuse; anything else becomes '?'.
void SetNetBuildId(NetMessage* message, const char* text);

// This build's identifier: the game's version and, when the build knew it, its commit.
const char* NetBuildId();
