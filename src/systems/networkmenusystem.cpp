/*
 * Runs the screen for hosting or joining a network game, as three canvases of which Show makes one
 * visible. The buttons' callbacks find the system through the SystemManager and call it, while the
 * connection itself lives in NetPlay. Each update first edits the typed address when the join
 * panel is up, then polls NetPlay's stage and messages and prints the lines that changed. Leaving
 * the screen without a partner cancels any host or join under way. The word wrapping here also
 * serves the main menu.
 */
#include "systems/networkmenusystem.h"

#include "ecs/entitymanager.h"
#include "ecs/gamenames.h"
#include "ecs/gamestate.h"
#include "ecs/systemmanager.h"
#include "mk.h"
#include "net/netplay.h"
#include "platform.h"
#include "systems/canvasuisystem.h"

namespace {

constexpr float kBackspaceDelay = 0.4f;      // a held Backspace repeats after this...
constexpr float kBackspaceInterval = 0.05f;  // ...and then this often

const Color4 kLight{1.0f, 1.0f, 1.0f, 1.0f};
const Color4 kWarning{1.0f, 0.82f, 0.35f, 1.0f};

// Button callbacks receive only the SystemManager, so they look the menu up here. The result can
// be null, and each caller tests it.
NetworkMenuSystem* Menu(SystemManager* systems) {
    return systems ? systems->GetSystem<NetworkMenuSystem>(SystemName::NetworkMenu) : nullptr;
}

void OpenHost(SystemManager* systems) {
    if (auto* menu = Menu(systems)) menu->StartHosting();
}
void OpenJoin(SystemManager* systems) {
    if (auto* menu = Menu(systems)) menu->Show(NetworkMenuSystem::Panel::Join);
}
void BackToMenu(SystemManager*) { requestedState = MainMenu; }
// Serves the Back button of both the host and the join panel, so it cancels whichever of the two
// is under way before the choice returns.
void BackToChoice(SystemManager* systems) {
    NetPlay::Cancel();
    if (auto* menu = Menu(systems)) menu->Show(NetworkMenuSystem::Panel::Choice);
}
void ConnectTyped(SystemManager* systems) {
    if (auto* menu = Menu(systems)) menu->Connect();
}

// The three panels share the main menu's look: the logo on the left with the
// lines on plates under it, the buttons on the right.
const ScreenElement kChoice[] = {
    {BasicSprite, "NetBackground", "TransitionBack", {0.5f, 0.5f}},
    {BasicSprite, "NetLogo", "MainMenuLogo", {0.3f, 0.2f}},
    {BasicSprite, "NetIntroPlate", "InfoPlate", {0.3f, 0.5f}},
    {TextLabel, "NetIntroText1", "", {0.3f, 0.478f}},
    {TextLabel, "NetIntroText2", "", {0.3f, 0.5132f}},
    {Button, "HostButton", "UIBack", {0.825f, 0.3875f}, "Host", OpenHost},
    {Button, "JoinButton", "UIBack", {0.825f, 0.5f}, "Join", OpenJoin},
    {Button, "NetBackButton", "UIBack", {0.825f, 0.6125f}, "Back", BackToMenu},
};

const ScreenElement kHost[] = {
    {BasicSprite, "HostBackground", "TransitionBack", {0.5f, 0.5f}},
    {BasicSprite, "HostLogo", "MainMenuLogo", {0.3f, 0.2f}},
    {BasicSprite, "HostPlate", "InfoPlate", {0.3f, 0.5f}},
    {TextLabel, "HostPortText", "", {0.3f, 0.478f}},
    {TextLabel, "HostStatusText", "", {0.3f, 0.5132f}},
    // The addresses to give the friend, or why the game cannot host.
    {TextLabel, "HostLine1", "", {0.3f, 0.6f}},
    {TextLabel, "HostLine2", "", {0.3f, 0.64f}},
    {TextLabel, "HostLine3", "", {0.3f, 0.68f}},
    {TextLabel, "HostLine4", "", {0.3f, 0.72f}},
    {Button, "HostBackButton", "UIBack", {0.825f, 0.6125f}, "Back", BackToChoice},
};

const ScreenElement kJoin[] = {
    {BasicSprite, "JoinBackground", "TransitionBack", {0.5f, 0.5f}},
    {BasicSprite, "JoinLogo", "MainMenuLogo", {0.3f, 0.2f}},
    {BasicSprite, "JoinPlate", "InfoPlate", {0.3f, 0.5f}},
    {TextLabel, "JoinPromptText1", "", {0.3f, 0.478f}},
    {TextLabel, "JoinPromptText2", "", {0.3f, 0.5132f}},
    // The field: a plate with the typed text and a caret.
    {BasicSprite, "JoinFieldPlate", "TypePlate", {0.3f, 0.6f}},
    {TextLabel, "JoinFieldText", "", {0.3f, 0.5954f}},
    {TextLabel, "JoinMessage1", "", {0.3f, 0.67f}},
    {TextLabel, "JoinMessage2", "", {0.3f, 0.705f}},
    {TextLabel, "JoinMessage3", "", {0.3f, 0.74f}},
    {Button, "JoinConnectButton", "UIBack", {0.825f, 0.5f}, "Connect", ConnectTyped},
    {Button, "JoinBackButton", "UIBack", {0.825f, 0.6125f}, "Back", BackToChoice},
};

// Slots of NetworkMenuSystem::shown, one per line printed from Update.
enum Line { HostStatus, HostLines, JoinField = HostLines + 4, JoinMessages, LineCount = JoinMessages + 3 };
constexpr std::size_t kLineWidth = 46;  // characters that fit beside the buttons

}  // namespace

// Fills each line with as many whole words as fit: at width 10, "one two three" gives "one two"
// and "three", since 7 + 1 + 5 is over 10. Repeated spaces collapse to one, and empty text gives
// no lines.
std::vector<std::string> WrapText(const std::string& text, std::size_t width) {
    std::vector<std::string> lines;
    // With a width of 0 the cutting loop below would never end, because erasing 0 characters
    // leaves the word as long as it was.
    if (width == 0) return lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t space = text.find(' ', at);
        std::string word = text.substr(at, space == std::string::npos ? std::string::npos : space - at);
        at = space == std::string::npos ? text.size() : space + 1;
        while (word.size() > width) {  // a word longer than a line is cut
            // The line in progress goes out first to keep the words in order. At width 4,
            // "abcdefghij" gives "abcd" and "efgh", and the rest, "ij", is placed like an ordinary
            // word.
            if (!line.empty()) lines.push_back(line), line.clear();
            lines.push_back(word.substr(0, width));
            word.erase(0, width);
        }
        if (word.empty()) continue;
        if (!line.empty() && line.size() + 1 + word.size() > width) lines.push_back(line), line.clear();
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

void NetworkMenuSystem::Initialize() {
    BuildScreen(*this, CanvasName::Network, kChoice);
    BuildScreen(*this, CanvasName::NetHost, kHost);
    BuildScreen(*this, CanvasName::NetJoin, kJoin);
}

void NetworkMenuSystem::OnActivate() {
    // An empty string would not serve as the mark: Update also prints empty text to blank unused
    // lines, and that would then look already printed.
    for (std::string& line : shown) line = "\x01";  // printed afresh
    SetLine("NetIntroText1", "Play with a friend on another machine.");
    SetLine("NetIntroText2", "Host: Player 1, left. Joiner: Player 2, right.");
    // A port setting of 0 stands for the default port, so the line names that one instead.
    SetLine("HostPortText", "Hosting on UDP port " + std::to_string(NetPlay::Settings().port ? NetPlay::Settings().port
                                                                                             : kPlatNetDefaultPort));
    SetLine("JoinPromptText1", "Type the host's address, like");
    SetLine("JoinPromptText2", "192.168.1.20 or 192.168.1.20:" + std::to_string(kPlatNetDefaultPort));
    Show(Panel::Choice);
}

// Text input is switched off here as well as in Show, since the screen can be left while the join
// panel is up.
void NetworkMenuSystem::OnDeactivate() {
    PlatSetTextInput(false);
    // Off to the Vorm select screen with a friend, or back to the menu: a host
    // or a join still waiting stops.
    if (!NetPlay::Partnered()) NetPlay::Cancel();
}

void NetworkMenuSystem::Show(Panel next) {
    panel = next;
    ShowScreen(entityManager, CanvasName::Network, panel == Panel::Choice);
    ShowScreen(entityManager, CanvasName::NetHost, panel == Panel::Host);
    ShowScreen(entityManager, CanvasName::NetJoin, panel == Panel::Join);
    PlatSetTextInput(panel == Panel::Join);
    // Clearing both flags makes a key that is still down count as a fresh press on the new panel.
    pasteHeld = backspaceHeld = false;
}

// The host panel opens even when hosting fails, because that is where the reason is printed. The
// old reason is cleared first, and a failure that gives none gets a general sentence.
void NetworkMenuSystem::StartHosting() {
    hostError.clear();
    if (!NetPlay::Host(&hostError) && hostError.empty()) hostError = "The game could not host.";
    Show(Panel::Host);
}

// Does nothing while a join is under way, so pressing Return or Connect again does not start a
// second one. No error text is asked for; Update prints NetPlay's join message instead.
void NetworkMenuSystem::Connect() {
    if (NetPlay::Stage() == NetStage::Joining) return;
    NetPlay::Join(typed, nullptr);
}

// Replaces the field, keeping printable ASCII only and at most kFieldMax characters, so line
// breaks in pasted text drop out. The argument must not be the member typed itself, which is
// emptied before the loop reads it.
void NetworkMenuSystem::SetTyped(const std::string& text) {
    typed.clear();
    for (char c : text)
        if (c >= 0x20 && c < 0x7f && typed.size() < kFieldMax) typed.push_back(c);
}

// Writes straight to the label without recording it in shown, so it suits the fixed lines set on
// activation rather than those Update keeps current.
void NetworkMenuSystem::SetLine(const char* label, const std::string& text) {
    if (entityManager)
        SetElementText(entityManager->FindEntity(EntityKind::CanvasTextLabel, label), text.c_str(), kLight);
}

void NetworkMenuSystem::TakeTyping() {
    // The text is taken even while Ctrl is down and then dropped, so it is not added to the field.
    const std::string text = PlatTakeTypedText();
    const bool control = MKInputCheckCurr(PLAT_VK_LCONTROL) || MKInputCheckCurr(PLAT_VK_RCONTROL);
    // Ctrl+V pastes; the V itself is not typed then.
    const bool paste = control && MKInputCheckCurr(PLAT_VK_V);
    // pasteHeld limits this to one paste for each press of the keys, however many steps they stay
    // down.
    if (paste && !pasteHeld) SetTyped(typed + PlatClipboardText());
    pasteHeld = paste;
    if (!control) SetTyped(typed + text);
    // Return is handled after the typing, so characters that arrive in the same step are part of
    // the address.
    if (MKInputCheckTriggered(PLAT_VK_RETURN)) Connect();
}

void NetworkMenuSystem::Update(float dt) {
    if (panel == Panel::Join) {
        TakeTyping();
        // Backspace: once when pressed, then repeating while held.
        if (MKInputCheckCurr(PLAT_VK_BACK)) {
            // The first step of a press deletes one character and sets 0.4 seconds. When that has
            // run out another goes, and the wait becomes 0.05 seconds, about twenty a second; one
            // step deletes at most one.
            backspaceRepeat = backspaceHeld ? backspaceRepeat - dt : kBackspaceDelay;
            if ((!backspaceHeld || backspaceRepeat <= 0.0f) && !typed.empty()) typed.pop_back();
            // The timer is reset only after the deletion test, which needs to see the expired
            // value.
            if (backspaceHeld && backspaceRepeat <= 0.0f) backspaceRepeat = kBackspaceInterval;
            backspaceHeld = true;
        } else {
            backspaceHeld = false;
        }
    }

    // Touches a label only when its text differs from what its slot last held. The colour is not
    // compared. Nothing is recorded without an entityManager, so the line is tried again later.
    const auto print = [this](Line slot, const char* label, const std::string& text, const Color4& color) {
        if (shown[slot] == text || !entityManager) return;
        shown[slot] = text;
        SetElementText(entityManager->FindEntity(EntityKind::CanvasTextLabel, label), text.c_str(), color);
    };
    const auto printLines = [&](int first, const char* prefix, int count, const std::vector<std::string>& lines,
                                const Color4& color) {
        // Slots and label numbers advance together: JoinMessages is slot 6, so its three lines use
        // slots 6 to 8 and labels 1 to 3. Lines beyond count are dropped, and missing ones are
        // printed empty to clear old text.
        for (int i = 0; i < count; ++i)
            print(static_cast<Line>(first + i), (prefix + std::to_string(i + 1)).c_str(),
                  i < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(i)] : "", color);
    };
    if (panel == Panel::Host) {
        // The stage is read afresh each step, so the panel follows NetPlay and not the result
        // StartHosting once got.
        const bool hosting = NetPlay::Stage() == NetStage::Hosting;
        print(HostStatus, "HostStatusText", hosting ? NetPlay::HostStatus() : "This game cannot host now.",
              hosting ? kLight : kWarning);
        std::vector<std::string> lines;
        if (hosting) {
            lines = NetPlay::HostAddresses();
            // The heading takes the first of the four lines, which leaves room for three
            // addresses.
            lines.insert(lines.begin(), lines.empty() ? "No network found: connect this machine first."
                                                      : "Your friend joins one of these addresses:");
        } else {
            lines = WrapText(hostError, kLineWidth);
        }
        printLines(HostLines, "HostLine", 4, lines, hosting ? kLight : kWarning);
    } else if (panel == Panel::Join) {
        // A caret that blinks twice a second after the text.
        const bool caret = (MKFrameRateControllerGetFrameCount() / 15) % 2 == 0;
        // The caret exists only in the printed text, never in typed, so it is not sent to Join. It
        // shows for 15 frames and is a space for the next 15.
        print(JoinField, "JoinFieldText", typed + (caret ? "_" : " "), kLight);
        const bool joining = NetPlay::Stage() == NetStage::Joining;
        printLines(JoinMessages, "JoinMessage", 3, WrapText(NetPlay::JoinMessage(), kLineWidth),
                   joining ? kLight : kWarning);
    }
}
