#include "net/netplay.h"

#include <chrono>
#include <ctime>
#include <deque>
#include <memory>
#include <thread>

#include "components/components.h"
#include "control/padcontrols.h"
#include "control/playercontrols.h"
#include "ecs/componentmanager.h"
#include "ecs/ecsystem.h"
#include "ecs/entitymanager.h"
#include "ecs/gamenames.h"
#include "ecs/gamestate.h"
#include "ecs/gamestatemanager.h"
#include "ecs/logger.h"
#include "ecs/systemmanager.h"
#include "mk.h"
#include "net/battlehash.h"
#include "net/netconnection.h"
#include "net/netmatchstart.h"
#include "platform.h"
#include "systems/canvasuisystem.h"
#include "systems/endroundscreensystem.h"
#include "systems/gamerandom.h"
#include "systems/graphicssystem.h"
#include "systems/vormselectmenusystem.h"
#include "systems/vormsystem.h"
#include "systems/winscreensystem.h"

namespace {

// Passes owed are kept to at most this many (a long stall is not caught up
// in a rush), and at most kMostPassesAFrame of them run in one frame.
constexpr float kMostOwed = 4.0f * kNetPassSeconds;
constexpr int kMostPassesAFrame = 3;
constexpr std::size_t kMostQueuedEvents = 8;
// After the match went back to the menu, the link stays this long so the
// other game gets this game's last inputs (and plays the same pass) before
// the goodbye.
constexpr std::uint64_t kLingerMs = 500;

struct State {
    NetPlaySettings settings;
    NetStage stage = NetStage::Off;
    std::unique_ptr<NetConnection> link;
    std::unique_ptr<NetSession> session;
    std::string joinMessage;
    std::string endMessage;

    // The Vorm select screen.
    bool ready[2] = {false, false};
    int remoteType = -1;
    int sentType = -1;
    bool sentReady = false;

    // The match.
    ECSystem* game = nullptr;
    float owed = 0.0f;
    std::deque<NetPassEvent> events;  // asked for locally, waiting for a pass to ride
    bool localComputer = false;
    bool skillHeld = false, skillLatched = false;
    bool toMenu = false;  // a ToMenu was played: the match is over after this pass
    bool desyncForced = false;
    float localScreenFor = 0.0f;  // how long the end-of-round or win screen has been up
    Controller savedControllers[2] = {Controller::Player, Controller::Player};
    std::uint64_t startedMs = 0;
    PlatNetStats statsAtStart;
    NetPlay::Figures figures;

    // The link of a match that went back to the menu, kept a moment.
    std::unique_ptr<NetConnection> lingerLink;
    std::unique_ptr<NetSession> lingerSession;
    std::uint64_t lingerUntilMs = 0;
};

State& S() {
    static State state;
    return state;
}

void Log(const char* format, const std::string& text) {
    if (S().game && S().game->logger) S().game->logger->Log(format, text.c_str());
}

NetConnectionOptions ConnectionOptions() {
    const NetPlaySettings& s = S().settings;
    NetConnectionOptions o;
    o.connectTimeoutMs = s.timeoutMs;
    o.peerTimeoutMs = s.timeoutMs;
    o.handshakeTimeoutMs = s.timeoutMs;
    o.loopbackOnly = s.loopbackOnly;
    o.version = s.version;
    o.buildId = s.buildId.empty() ? nullptr : s.buildId.c_str();
    return o;
}

std::string SideLabel(int side) { return side == 0 ? "Player 1" : "Player 2"; }

VormSystem* Vorms(ECSystem& game) {
    return game.systemManager ? game.systemManager->GetSystem<VormSystem>(SystemName::Vorm) : nullptr;
}

// The Vorm type of a side's head in play (-1 none).
int TypeOf(ECSystem& game, int side) {
    if (!game.entityManager) return -1;
    int found = -1;
    game.entityManager->componentManager->ForEachComponent<VormHeadComponent>([&](VormHeadComponent* head) {
        if (found < 0 && head->player == side) found = static_cast<int>(head->vormType);
    });
    return found;
}

void SetPausedBy(ECSystem& game, int side) {
    if (!game.entityManager) return;
    BaseEntity* line = game.entityManager->FindEntity(EntityKind::CanvasTextLabel, "PausedByText");
    if (side < 0)
        SetElementText(line, "", Color4{1.0f, 1.0f, 1.0f, 1.0f});
    else
        SetElementText(line, ("Paused by " + SideLabel(side)).c_str(), SideColor(side));
}

void RecordFigures() {
    State& s = S();
    if (!s.link) return;
    const PlatNetStats now = s.link->Endpoint().Stats();
    // UDP and IPv4 headers: 28 bytes a datagram.
    s.figures.bytesSent =
        (now.bytesSent - s.statsAtStart.bytesSent) + 28u * (now.datagramsSent - s.statsAtStart.datagramsSent);
    s.figures.seconds = static_cast<double>(NetNowMs() - s.startedMs) / 1000.0;
    if (s.session) s.figures.session = s.session->Stats();
}

// Lets a lingering link go: the goodbye now.
void EndLinger() {
    State& s = S();
    if (s.lingerLink && s.lingerLink->Phase() != NetPhase::Closed) s.lingerLink->Leave(NetByeReason::Quit);
    s.lingerSession.reset();
    s.lingerLink.reset();
}

// Resends what the other game may still miss until the time is up or it left.
void Linger() {
    State& s = S();
    if (!s.lingerLink) return;
    const std::uint64_t now = NetNowMs();
    s.lingerLink->Update();
    NetMessage m;
    while (s.lingerLink->NextMessage(&m)) s.lingerSession->Receive(m, now);
    s.lingerSession->Tick(now);
    s.lingerLink->Flush();
    if (now >= s.lingerUntilMs || s.lingerLink->Phase() == NetPhase::Closed) EndLinger();
}

// Back to offline play. From the Vorm select screen or a match the game goes
// back to the main menu, where `message` is shown. The message is a copy: it
// is often the closing link's own, and the link goes here.
void Stop(std::string message, bool toMainMenu) {
    State& s = S();
    const bool wasPlaying = s.stage == NetStage::Playing;
    if (wasPlaying) RecordFigures();
    if (!message.empty()) Log("Network play: %s", message);
    // A countdown running on would start the battle under the wipe to the menu.
    countdownTimer = 0.0f;
    if (wasPlaying) {
        GameSeed::Release();
        for (int side = 0; side < 2; ++side) SetController(side, s.savedControllers[side]);
        if (s.game) SetPausedBy(*s.game, -1);
    }
    if (wasPlaying && s.link && s.link->Phase() != NetPhase::Closed) {
        // What this game still has to say (its last inputs, the desync)
        // reaches the other game before the goodbye.
        EndLinger();
        s.lingerLink = std::move(s.link);
        s.lingerSession = std::move(s.session);
        s.lingerUntilMs = NetNowMs() + kLingerMs;
    }
    s.session.reset();
    s.link.reset();
    s.events.clear();
    s.stage = NetStage::Off;
    s.endMessage = message;
    if (toMainMenu && s.game && s.game->running) requestedState = MainMenu;
}

void SendPick(ECSystem& game) {
    State& s = S();
    const int type = TypeOf(game, NetPlay::LocalSide());
    if (type < 0 || (type == s.sentType && s.ready[NetPlay::LocalSide()] == s.sentReady)) return;
    NetMessage m;
    m.type = NetMessageType::Pick;
    m.vormType = static_cast<std::uint8_t>(type);
    m.ready = s.ready[NetPlay::LocalSide()];
    if (s.link->Send(m)) {
        s.sentType = type;
        s.sentReady = m.ready;
    }
}

void EnterChoosing(ECSystem& game) {
    State& s = S();
    s.stage = NetStage::Choosing;
    s.ready[0] = s.ready[1] = false;
    s.remoteType = -1;
    s.sentType = -1;
    s.sentReady = false;
    Log("Network play: %s",
        "partnered as " + SideLabel(NetPlay::LocalSide()) + " with build " + s.link->PartnerBuild());
    requestedState = VormSelect;
    (void)game;
}

void StartMatch(ECSystem& game, std::uint32_t seed, int delay, const std::uint8_t types[2]) {
    State& s = S();
    const int local = NetPlay::LocalSide();
    if (VormSystem* vorms = Vorms(game))
        for (int side = 0; side < 2; ++side) vorms->SetVormType(side, static_cast<VormType>(types[side]));
    for (int side = 0; side < 2; ++side) s.savedControllers[side] = GetController(side);
    s.localComputer = IsComputer(local);
    for (int side = 0; side < 2; ++side) SetController(side, Controller::Network);
    ResetForNetMatch(game, seed);
    timeScale = 1.0f;
    countdownTimer = 0.0f;
    NetSessionConfig config;
    config.localSide = local;
    config.inputDelay = delay;
    config.silenceMs = s.settings.timeoutMs;
    NetConnection* link = s.link.get();
    s.session = std::make_unique<NetSession>(
        config, [link](const NetMessage& m, bool) { link->Send(m); }, NetNowMs());
    s.stage = NetStage::Playing;
    s.owed = 0.0f;
    s.events.clear();
    s.skillLatched = false;
    s.toMenu = false;
    s.desyncForced = false;
    s.localScreenFor = 0.0f;
    s.startedMs = NetNowMs();
    s.statsAtStart = link->Endpoint().Stats();
    s.figures = NetPlay::Figures{};
    s.figures.inputDelay = delay;
    SetPausedBy(game, -1);
    requestedState = Countdown;
    if (game.logger)
        game.logger->Log("Network match: %s, seed %s, input delay %d passes, round trip %d ms",
                         SideLabel(local).c_str(), std::to_string(seed).c_str(), delay,
                         static_cast<int>(link->RoundTripMs()));
}

// The pieces of the frame that wait for a wipe: a match starts only once
// this game's screen is still.
bool Wiping(ECSystem& game) {
    return game.gameStateManager && (game.gameStateManager->wipingIn || game.gameStateManager->wipingOut);
}

void HostStartsWhenBothReady(ECSystem& game) {
    State& s = S();
    if (!s.ready[0] || !s.ready[1] || s.remoteType < 0 || Wiping(game) || currentState != VormSelect) return;
    NetMessage start;
    start.type = NetMessageType::Start;
    start.seed = static_cast<std::uint32_t>(std::time(nullptr)) ^ static_cast<std::uint32_t>(NetNowMs() * 2654435761u);
    // The test shim's delay is not in ENet's own round-trip figure; on a real
    // link that figure holds all of it.
    const std::uint32_t roundTrip = s.link->RoundTripMs() + static_cast<std::uint32_t>(s.settings.shim.roundTripMs);
    start.inputDelay = static_cast<std::uint8_t>(NetInputDelayFor(roundTrip));
    const int own = TypeOf(game, 0);
    start.vormTypes[0] = static_cast<std::uint8_t>(own < 0 ? 0 : own);
    start.vormTypes[1] = static_cast<std::uint8_t>(s.remoteType);
    if (!s.link->Send(start)) return;
    s.link->Flush();
    StartMatch(game, start.seed, start.inputDelay, start.vormTypes);
}

// Messages of the Vorm select screen; Inputs and the rest go to the session.
void Route(ECSystem& game, const NetMessage& m) {
    State& s = S();
    const int remote = 1 - NetPlay::LocalSide();
    switch (m.type) {
        case NetMessageType::Pick:
            if (s.stage != NetStage::Choosing) return;
            s.remoteType = m.vormType;
            s.ready[remote] = m.ready;
            if (VormSystem* vorms = Vorms(game))
                if (TypeOf(game, remote) != m.vormType) vorms->SetVormType(remote, static_cast<VormType>(m.vormType));
            return;
        case NetMessageType::Start:
            if (s.stage == NetStage::Choosing && NetPlay::LocalSide() == 1)
                StartMatch(game, m.seed, m.inputDelay, m.vormTypes);
            return;
        case NetMessageType::Bye:
            if (s.stage == NetStage::Choosing) {
                Stop(s.link->CloseMessage(), true);
                return;
            }
            break;
        default: break;
    }
    if (s.session) s.session->Receive(m, NetNowMs());
}

// ---- the match's frame -------------------------------------------------------

bool AnySkillHeld(ECSystem& game) {
    bool held = false;
    game.entityManager->componentManager->ForEachComponent<VormHeadComponent>(
        [&](VormHeadComponent* head) { held = held || PlatIsKeyHeld(head->keySkill); });
    return held || ReadPad(0).skill || ReadPad(1).skill;
}

// A skill press is kept until it is sent, also through frames that wait.
void LatchSkill(ECSystem& game) {
    State& s = S();
    const bool held = AnySkillHeld(game);
    if (held && !s.skillHeld) s.skillLatched = true;
    s.skillHeld = held;
}

// This game's player's input for the next local pass: either player's keys
// and either pad turn this game's Vorm, or the computer decides for it.
NetPassInput SampleLocal(ECSystem& game) {
    State& s = S();
    NetPassInput in;
    ControlInputs c;
    if (s.localComputer) {
        if (currentState == Battle)
            c = DecideComputerSide(*game.entityManager->componentManager, NetPlay::LocalSide(), kNetPassSeconds);
    } else {
        game.entityManager->componentManager->ForEachComponent<VormHeadComponent>([&](VormHeadComponent* head) {
            c.turnLeft = c.turnLeft || PlatIsKeyHeld(head->keyLeft);
            c.turnRight = c.turnRight || PlatIsKeyHeld(head->keyRight);
        });
        for (int pad = 0; pad < 2; ++pad) {
            const ControlInputs p = ReadPad(pad);
            c.turnLeft = c.turnLeft || p.turnLeft;
            c.turnRight = c.turnRight || p.turnRight;
        }
        c.skill = s.skillLatched;
        s.skillLatched = false;
    }
    in.buttons = static_cast<std::uint8_t>((c.turnLeft ? kNetTurnLeft : 0) | (c.turnRight ? kNetTurnRight : 0) |
                                           (c.skill ? kNetSkill : 0));
    if (!s.events.empty()) {
        in.event = s.events.front();
        s.events.pop_front();
    }
    return in;
}

ControlInputs ToControls(const NetPassInput& in) {
    ControlInputs c;
    c.turnLeft = (in.buttons & kNetTurnLeft) != 0;
    c.turnRight = (in.buttons & kNetTurnRight) != 0;
    c.skill = (in.buttons & kNetSkill) != 0;
    return c;
}

// An event of `side` at this pass; the same on both games, so only what both
// see decides whether it applies.
void Play(ECSystem& game, NetPassEvent event, int side) {
    const bool settled = requestedState == currentState;
    switch (event) {
        case NetPassEvent::None: break;
        case NetPassEvent::Pause:
            if (settled && currentState == Battle) {
                requestedState = Pause;
                SetPausedBy(game, side);
            }
            break;
        case NetPassEvent::Resume:
            if (settled && currentState == Pause) requestedState = Countdown;
            break;
        case NetPassEvent::NextRound:
            if (settled && currentState == EndRound) requestedState = Countdown;
            break;
        case NetPassEvent::Restart:
            if (settled && (currentState == Pause || currentState == WinScreen)) requestedState = Restart;
            break;
        case NetPassEvent::ToMenu:
            S().toMenu = true;
            S().endMessage = side == NetPlay::LocalSide() ? "" : SideLabel(side) + " went back to the menu.";
            break;
        case NetPassEvent::ZoomSwitch:
            if (currentState == Battle && game.entityManager)
                if (auto* camera = game.entityManager->componentManager->Head<CameraComponent>())
                    camera->autoZoom = !camera->autoZoom;
            break;
    }
}

// What a computer-driven side asks for by itself: the next round after a
// moment on the end-of-round screen, and (long runs) a new match.
void ComputerAsks() {
    State& s = S();
    if (!s.localComputer) return;
    const bool waiting = currentState == EndRound || (currentState == WinScreen && s.settings.rematch);
    if (!waiting || requestedState != currentState) {
        s.localScreenFor = 0.0f;
        return;
    }
    const float before = s.localScreenFor;
    s.localScreenFor += kNetPassSeconds;
    if (before < EndRoundScreenSystem::kDemoPause && s.localScreenFor >= EndRoundScreenSystem::kDemoPause)
        NetPlay::Request(currentState == EndRound ? NetPassEvent::NextRound : NetPassEvent::Restart);
}

// Draws the battle as it stands, without moving it: a frame that waits for
// the other game.
void DrawOnly(ECSystem& game) {
    if (!game.systemManager) return;
    if (auto* graphics = game.systemManager->GetSystem<GraphicsSystem>())
        if (graphics->active) graphics->Update(0.0f);
}

void MatchFrame(ECSystem& game, const PassOptions& options) {
    State& s = S();
    NetSession& session = *s.session;
    const float frameTime = static_cast<float>(MKFrameRateControllerGetFrameTime());
    s.owed += frameTime > 0.0f ? frameTime : kNetPassSeconds;
    if (s.owed > kMostOwed) s.owed = kMostOwed;

    MKSysFrameStart();
    LatchSkill(game);
    const std::uint64_t now = NetNowMs();
    int ran = 0;
    bool drew = false;
    while (s.owed >= kNetPassSeconds * 0.999f && ran < kMostPassesAFrame && game.running) {
        if (session.WantsLocalInput()) session.AddLocalInput(SampleLocal(game));
        NetPassInput both[2];
        if (!session.NextPass(both, now)) break;
        s.owed -= kNetPassSeconds;
        ++ran;
        for (int side = 0; side < 2; ++side) SetNetworkInput(side, ToControls(both[side]));
        for (int side = 0; side < 2; ++side) Play(game, both[side].event, side);
        PassOptions pass;
        pass.frame = false;
        pass.draw = options.draw && (s.owed < kNetPassSeconds * 0.999f || ran == kMostPassesAFrame);
        pass.systemTimed = options.systemTimed;
        game.RunPass(kNetPassSeconds, pass);
        drew = drew || pass.draw;
        LatchSkill(game);
        ComputerAsks();
        const std::uint32_t done = session.Pass() - 1;
        ++s.figures.passes;
        if (currentState == WinScreen && s.figures.winPass == 0) {
            // Both games reach the win screen at the same pass, in the same state.
            if (auto* vorms = Vorms(game)) s.figures.loser = vorms->losingPlayer;
            s.figures.winHash = HashBattleState(*game.entityManager->componentManager);
            s.figures.winPass = done;
        }
        if (session.HashDue(done)) {
            std::uint64_t hash = HashBattleState(*game.entityManager->componentManager);
            if (s.settings.desyncAt && done >= s.settings.desyncAt && !s.desyncForced) {
                hash ^= 1u;  // the test seam: this game believes another state
                s.desyncForced = true;
            }
            session.SubmitHash(done, hash);
            s.figures.lastHash = hash;
            s.figures.lastHashPass = done;
        }
        if (s.toMenu || session.Ended()) break;
    }
    // A frame that waits for the other game leaves the input snapshot as the
    // last pass saw it: what is pressed or let go meanwhile stays queued in
    // the platform for the next pass, so no click, key or pad button is lost
    // (a pass sees every press, as offline), and the last picture stays on screen.
    if (!drew && options.draw) DrawOnly(game);
    if (options.beforePresent) options.beforePresent();
    MKSysFrameEnd();
    if (!MKSysDoesWindowExist()) game.running = false;

    if (s.toMenu) {
        // Both games play the same pass, but the other game may still need
        // this game's last inputs to get there: the link lingers a moment.
        session.Tick(now);
        s.link->Flush();
        const std::string message = s.endMessage;
        Stop(message, true);
        return;
    }
    session.Tick(now);
    if (session.Ended()) {
        std::string message = session.EndMessage();
        if (session.EndCause() == NetEndCause::Desync) {
            if (game.logger)
                game.logger->Log("Network match: the two games differ at pass %s: %s",
                                 std::to_string(session.DesyncPass()).c_str(), message.c_str());
            message =
                "The two games went apart at pass " + std::to_string(session.DesyncPass()) + ": the match is stopped.";
        }
        Stop(message, true);
        return;
    }
    s.link->Flush();
    if (ran == 0 && PlatIsTestClock()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

namespace NetPlay {

NetPlaySettings& Settings() { return S().settings; }

bool Host(std::string* error) {
    State& s = S();
    Cancel();
    s.joinMessage.clear();
    std::string why;
    s.link = NetConnection::Host(s.settings.port, &why, ConnectionOptions());
    if (!s.link) {
        // The player cannot pick another port here: say what to do instead.
        if (why.find("is taken") != std::string::npos)
            why = "UDP port " + std::to_string(s.settings.port) +
                  " is in use by another program (a game already hosting?). Close it, then host again.";
        s.joinMessage = why;
        Log("Network play: %s", why);
        if (error) *error = why;
        return false;
    }
    if (s.settings.shim.roundTripMs > 0 || s.settings.shim.loss > 0.0) s.link->Endpoint().SetShim(s.settings.shim);
    s.stage = NetStage::Hosting;
    Log("Network play: %s", "hosting on UDP port " + std::to_string(s.link->Port()));
    return true;
}

bool Join(const std::string& typed, std::string* error) {
    State& s = S();
    if (s.stage == NetStage::Joining) return true;
    Cancel();
    s.joinMessage.clear();
    PlatNetAddress address;
    std::string why;
    if (!PlatNetParseAddress(typed, kPlatNetDefaultPort, &address, &why) ||
        !(s.link = NetConnection::Join(address, &why, ConnectionOptions()))) {
        s.joinMessage = why;
        if (error) *error = why;
        return false;
    }
    if (s.settings.shim.roundTripMs > 0 || s.settings.shim.loss > 0.0) s.link->Endpoint().SetShim(s.settings.shim);
    s.stage = NetStage::Joining;
    s.joinMessage = "Connecting to " + PlatNetAddressText(address) + "...";
    return true;
}

void Cancel() {
    State& s = S();
    EndLinger();
    if (s.link && s.link->Phase() != NetPhase::Closed) s.link->Leave(NetByeReason::Quit);
    const bool partnered = Partnered();
    Stop("", false);
    if (partnered) s.endMessage.clear();
}

void Shutdown() {
    State& s = S();
    EndLinger();
    if (s.link && s.link->Phase() != NetPhase::Closed) s.link->Leave(NetByeReason::WindowClosed);
    s.session.reset();
    s.link.reset();
    s.stage = NetStage::Off;
    s.game = nullptr;
    // The goodbye is resent if it was lost, for a moment, before the game closes.
    PlatNetFinishClosing(1000);
}

NetStage Stage() { return S().stage; }

bool Partnered() { return S().stage == NetStage::Choosing || S().stage == NetStage::Playing; }

int LocalSide() { return S().link && !S().link->IsHost() ? 1 : 0; }

std::vector<std::string> HostAddresses() {
    std::vector<std::string> out;
    const State& s = S();
    const unsigned port = s.link ? s.link->Port() : s.settings.port;
    for (const std::string& a : NetConnection::LocalAddresses()) out.push_back(a + ":" + std::to_string(port));
    return out;
}

std::string HostStatus() {
    const State& s = S();
    if (s.stage != NetStage::Hosting || !s.link) return "";
    if (!s.link->Notice().empty()) return s.link->Notice();
    return "Waiting for a friend to join...";
}

const std::string& JoinMessage() { return S().joinMessage; }

std::string TakeEndMessage() {
    std::string message;
    message.swap(S().endMessage);
    return message;
}

const std::string& EndMessage() { return S().endMessage; }

void PickChanged() {
    if (S().stage == NetStage::Choosing && S().game) SendPick(*S().game);
}

void SetReady() {
    State& s = S();
    if (s.stage != NetStage::Choosing) return;
    s.ready[LocalSide()] = true;
    PickChanged();
}

bool Ready(int side) { return (side == 0 || side == 1) && S().ready[side]; }

std::string ChoosingStatus() {
    const State& s = S();
    if (s.stage != NetStage::Choosing) return "";
    const int local = LocalSide(), remote = 1 - local;
    const std::string you = "You are " + SideLabel(local) + ". ";
    if (!s.ready[local]) return you + "Choose your Vorm, then Confirm.";
    if (!s.ready[remote]) return you + "Waiting for " + SideLabel(remote) + "...";
    return you + "Both ready!";
}

bool Request(NetPassEvent event) {
    State& s = S();
    if (s.stage != NetStage::Playing) return false;
    if (s.events.size() < kMostQueuedEvents && (s.events.empty() || s.events.back() != event))
        s.events.push_back(event);
    return true;
}

bool Frame(ECSystem& game, const PassOptions& options) {
    State& s = S();
    s.game = &game;
    Linger();
    PlatNetServeClosing();
    if (!s.link) return false;
    s.link->Update();
    NetMessage m;
    while (s.link && s.link->NextMessage(&m)) Route(game, m);
    if (!s.link) return false;

    switch (s.stage) {
        case NetStage::Hosting:
        case NetStage::Joining:
            if (s.link->Phase() == NetPhase::Partnered) {
                s.joinMessage.clear();
                EnterChoosing(game);
            } else if (s.link->Phase() == NetPhase::Closed) {
                s.joinMessage = s.link->CloseMessage();
                Log("Network play: %s", s.joinMessage);
                s.link.reset();
                s.stage = NetStage::Off;
                return false;
            }
            break;
        case NetStage::Choosing:
            if (s.link->Phase() == NetPhase::Closed) {
                Stop(s.link->CloseMessage(), true);
                return false;
            }
            // Leaving the Vorm select screen for anything but the match ends it.
            if (currentState != VormSelect && requestedState != VormSelect && !Wiping(game)) {
                Cancel();
                return false;
            }
            SendPick(game);
            if (LocalSide() == 0) HostStartsWhenBothReady(game);
            break;
        case NetStage::Playing:
        case NetStage::Off: break;
    }
    // The match's frames, from the very frame it starts in.
    if (s.stage == NetStage::Playing) {
        if (s.link->Phase() == NetPhase::Closed && !s.session->Ended()) {
            Stop(s.link->CloseMessage(), true);
            return false;
        }
        MatchFrame(game, options);
        return true;
    }
    if (s.link) s.link->Flush();
    return false;
}

const Figures& LastFigures() {
    if (S().stage == NetStage::Playing) RecordFigures();
    return S().figures;
}

}  // namespace NetPlay
