#pragma once
// The network screen, reached from the main menu's Network button: Host
// (listen for a friend and show this machine's addresses and the port to
// give them) or Join (type the host's address: typing, Backspace, Ctrl+V to
// paste, Enter or Connect; a clear line under the field when the address
// does not parse or nobody answers). Back (or Escape) leaves each panel.
// Once the friend is in, both games go on to the Vorm select screen
// (net/netplay.h).

#include <string>
#include <vector>

#include "ecs/basesystem.h"

class SystemManager;

// `text` cut at spaces into lines of at most `width` characters (a longer
// word is cut where it must), for the screens' one-line labels.
std::vector<std::string> WrapText(const std::string& text, std::size_t width);

class NetworkMenuSystem : public BaseSystem {
public:
    enum class Panel { Choice, Host, Join };

    // Builds "Network UI", "Host UI" and "Join UI"; start-up hides them.
    void Initialize() override;
    // Keeps the shown panel's lines up to date and takes typing on the join panel.
    void Update(float dt) override;
    // Opens on the choice panel; leaving stops a host or a join that is still waiting.
    void OnActivate() override;
    void OnDeactivate() override;

    // The panel's canvas shown and the others hidden; the join panel listens to typing.
    void Show(Panel panel);
    // The join panel's Enter and Connect: join the typed address.
    void Connect();
    // Starts hosting; the host panel shows the addresses or why it could not.
    void StartHosting();

    // Text typed in the join field (printable ASCII, at most kFieldMax).
    const std::string& Typed() const { return typed; }
    void SetTyped(const std::string& text);
    static constexpr std::size_t kFieldMax = 64;

private:
    void TakeTyping();
    void SetLine(const char* label, const std::string& text);

    Panel panel = Panel::Choice;
    std::string typed;
    std::string hostError;  // why hosting failed ("" it did not)
    bool pasteHeld = false;
    bool backspaceHeld = false;
    float backspaceRepeat = 0.0f;
    // The lines as last printed, so they are printed again only when they change.
    std::string shown[12];
};
