#pragma once
// Network play inside the game: hosting and joining from the network screen,
// the Vorm select screen shared by two games, and the match itself.
//
// The host plays the left side (player 1) and the joiner the right side
// (player 2). On the Vorm select screen each game changes only its own side
// (its Vorm type, and whether the player or the computer drives it) and sees
// the other's choice; once both pressed Confirm the host sends Start and both
// games put themselves in the same fresh match (ResetForNetMatch) and count
// down. From there on the whole match (countdown, battle, pause,
// end-of-round and win screens) runs in the lockstep session's passes
// (net/netsession.h): fixed steps of kNetPassSeconds, both sides' inputs from
// the session, and what the screens' buttons and Escape ask for sent as
// events of a pass, so both games do it at the same pass. A match that ends
// for any reason (the other player left, silence, a state that differs, back
// to the menu) leaves both games at the main menu with a line saying why.
//
// The game calls Frame at the start of every frame: it looks after the link,
// and during a match runs the frame itself (true) instead of the usual loop.

#include <cstdint>
#include <string>
#include <vector>

#include "net/netprotocol.h"
#include "net/netsession.h"
#include "platnet.h"

class ECSystem;
struct PassOptions;

enum class NetStage : std::uint8_t {
    Off,       // no network play
    Hosting,   // the host screen waits for a friend
    Joining,   // the join screen waits for the host's answer
    Choosing,  // both games on the Vorm select screen
    Playing,   // the match runs in the session's passes
};

// What tests and tools may change; the game uses the defaults.
struct NetPlaySettings {
    std::uint16_t port = kPlatNetDefaultPort;  // where a host listens (0: any free port)
    bool loopbackOnly = false;                 // a host listens on 127.0.0.1 only
    std::uint32_t timeoutMs = 5000;            // no answer, no handshake, a silent partner
    PlatNetShim shim;                          // delay and loss added to what this game sends
    std::uint16_t version = kNetProtocolVersion;
    std::string buildId;         // "" this build's
    std::uint32_t desyncAt = 0;  // this game's hash of the first hashed pass from here is wrong (0 never)
    bool rematch = false;        // a computer side restarts a won match by itself (long runs)
};

namespace NetPlay {

NetPlaySettings& Settings();

// The host screen: listens on the port. False with a message (the port is
// taken) when it cannot.
bool Host(std::string* error);
// The join screen: `typed` is the host's address as the player typed it.
// False with a message when it does not parse or the link cannot start; a
// host that does not answer shows in JoinMessage() a few seconds later.
bool Join(const std::string& typed, std::string* error);
// Back from the host or join screen, or leaving the Vorm select screen or a
// match: tells the other game and stops.
void Cancel();
// The game is closing: tells the other game.
void Shutdown();

NetStage Stage();
// A network game owns the Vorm select screen or the match.
bool Partnered();
int LocalSide();  // 0 the host, 1 the joiner

// For the screens: the host's addresses (a.b.c.d:port), what the host screen
// says, what the host or join screen says under its field ("" nothing), and why the
// last network game ended, for the main menu (taken once).
std::vector<std::string> HostAddresses();
std::string HostStatus();
const std::string& JoinMessage();
std::string TakeEndMessage();
const std::string& EndMessage();

// The Vorm select screen: this game's side's type changed, or the player is
// ready; whether a side is ready.
void PickChanged();
void SetReady();
bool Ready(int side);
// What the Vorm select screen's status line says.
std::string ChoosingStatus();

// During a match, a screen or key asks for `event` (pause, resume, next
// round, restart, back to the menu, the zoom switch): true when it goes to
// both games through the session (the caller does nothing more), false
// outside a network match (the caller acts as offline).
bool Request(NetPassEvent event);

// Once at the start of each frame. True when it ran the frame (a network
// match); false when the usual frame loop is to run.
bool Frame(ECSystem& game, const PassOptions& options);

// Figures of the match under way or the last one.
struct Figures {
    std::uint32_t passes = 0;    // simulated
    std::uint64_t lastHash = 0;  // of the last hashed pass
    std::uint32_t lastHashPass = 0;
    std::uint64_t winHash = 0;  // of the first hashed pass on the win screen
    std::uint32_t winPass = 0;
    int inputDelay = 0;
    int loser = -1;               // the match's loser once won
    double seconds = 0.0;         // of the session
    std::uint64_t bytesSent = 0;  // payload and UDP/IP headers
    NetSessionStats session;
};
const Figures& LastFigures();

}  // namespace NetPlay
