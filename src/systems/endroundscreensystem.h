#pragma once
// Between rounds, when a player lost a life but not the match: a plate that
// says who won the round and who lost a life, in their colours, and Next
// Round or back to the Vorm select screen. In a demonstration match (both
// sides played by the computer) nobody is there to click, so the next round
// starts by itself after a short look at the screen.

#include "ecs/basesystem.h"

class EntityManager;

class EndRoundScreenSystem : public BaseSystem {
public:
    // Builds "EndRoundEntity". The state machine shows and hides it.
    void Initialize() override;
    // Demonstration matches only: counts the real time the screen has been
    // up (the battle clock stands still here) and asks for the countdown.
    void Update(float dt) override;
    void OnActivate() override;

    // Writes the plate's lines for a round in which the players marked in
    // `lostLife` lost a life, `lives` being what they have left. The battle
    // strip calls it when it sees a life go.
    static void ShowResult(EntityManager* entities, const bool lostLife[2], const int lives[2]);

    static constexpr float kDemoPause = 3.0f;  // seconds a demonstration match rests between rounds

    float shownFor = 0.0f;
};
