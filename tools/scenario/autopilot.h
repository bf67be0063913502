#pragma once
// Two players at one keyboard, played by the harness: each frame it looks at
// where the Vorms are and holds or lets go of their turn keys, nothing else.
// The hunter rams the other Vorm's body until only the tail is left, while
// the other Vorm circles on the spot; then both heads turn on each other, so
// the head-on meeting costs the bare Vorm a life. Played round after round
// this wears one Vorm down to the win screen.

#include <functional>

class Scenario;
class VormHeadComponent;

class Autopilot {
public:
    explicit Autopilot(Scenario& scenario, int hunterPlayer = 0) : game(scenario), hunter(hunterPlayer) {}
    ~Autopilot() { LetGo(); }

    // Holds the turn keys this frame calls for (call before each Step).
    void Steer();
    // Releases every turn key it may hold.
    void LetGo();

    // Steers frame by frame while the battle lasts, for at most
    // `timeoutSeconds` of game time; `eachFrame` runs after every frame. True
    // when the game left the battle, for whatever state (see currentState).
    bool FightRound(double timeoutSeconds, const std::function<void()>& eachFrame = {});

    // Fights round after round until the match is won: each round that ends
    // with lives left is answered with a click on the end-of-round screen's
    // "Next Round" button at its window pixel, and the countdown waited out.
    // True when the win screen came up within `timeoutSeconds`.
    bool FightMatch(double timeoutSeconds);

    // The head of `player` that is in play (heads of rebuilt Vorms wait
    // inactive for the deletion pass), or null.
    VormHeadComponent* Head(int player) const;

private:
    // Holds left or right to turn `head` towards (x, y); lets go when it
    // already points there, or for a moment when it seems to orbit.
    void TurnTowards(VormHeadComponent& head, float x, float y);
    void Hold(VormHeadComponent& head, bool left, bool right);

    Scenario& game;
    int hunter;
    int heldLeft[2] = {0, 0};
    int heldRight[2] = {0, 0};
    double offSince[2] = {-1.0, -1.0};     // since when each head has been off its aim
    double straightUntil[2] = {0.0, 0.0};  // runs straight on until then
};
