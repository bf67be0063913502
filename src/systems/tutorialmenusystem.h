#pragma once
// Key prompts that float on each Vorm head during the first battle until the
// player has used those keys: turn first, then the skill. They appear after
// five seconds of battle.

#include "ecs/basesystem.h"
#include "ecs/eventmanager.h"

class TutorialMenuSystem : public BaseSystem, public EventListener<Events::EV_PLAYER_MOVEMENT_KEY> {
public:
    // Gives the first two heads all three hints, builds "Tutorial UI" with
    // every prompt see-through, and listens to the movement keys.
    void Initialize() override;
    // Battle clock, prompt choice, prompts on the heads, and the canvas shown
    // after five seconds of battle.
    void Update(float dt) override;
    // Accelerating or braking clears the accelerate hint, turning the turn hint.
    void OnEvent(const Events::EV_PLAYER_MOVEMENT_KEY& key) override;

    float battleTime = 0.0f;  // seconds of battle since it last started or resumed
    static constexpr float kPromptDelay = 5.0f;
};
