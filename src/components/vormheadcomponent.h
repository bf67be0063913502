#pragma once
#include <cstdint>
#include <vector>

#include "components/basecomponent.h"
#include "ecs/gamerules.h"
#include "platform.h"

class VormHeadComponent : public BaseComponent {
public:
    static constexpr ComponentKind kKind = ComponentKind::VormHead;
    VormHeadComponent() : BaseComponent(kKind) {}

    // A head's normal handling, which skills and power-ups change for a while
    // and then give back.
    static constexpr float kNormalAcceleration = 200.0f;
    static constexpr float kNormalTurnSpeed = 6.0f;
    static constexpr float kNormalMinSpeed = 100.0f;
    // Every head's damage at zero speed.
    static constexpr int kBaseDamage = 2;

    float acceleration = kNormalAcceleration;  // forward acceleration handed to physics
    float turnSpeed = kNormalTurnSpeed;        // radians per second
    float minSpeed = kNormalMinSpeed;          // speed floor when not accelerating
    float skillCooldown = 3.0f;                // seconds skillTimer must reach before the skill fires
    float skillTimer = 3.0f;                   // seconds since the last skill use
    float drag = 1.5f;                         // speed lost per physics step when not accelerating
    float growth = 0.0f;                       // growth points
    float growthThreshold = 5.0f;              // points per new segment (x1.1 each time)
    int lives = GameRules::kStartLives;
    int damage = 2;                // segments cut from a rammed Vorm
    int baseDamage = kBaseDamage;  // damage at zero speed
    std::uint16_t player = 0;      // 0 player 1, 1 player 2
    std::uint8_t vormType = 0;     // 0 Speed, 1 Shoot, 2 Flip
    // Virtual-key codes: arrow keys and right Shift until the Vorm is built.
    int keyUp = PLAT_VK_UP;
    int keyDown = PLAT_VK_DOWN;
    int keyLeft = PLAT_VK_LEFT;
    int keyRight = PLAT_VK_RIGHT;
    int keySkill = PLAT_VK_RSHIFT;
    bool accelHint = false;  // tutorial prompts still to be shown
    bool turnHint = false;
    bool skillHint = false;
    std::vector<BaseEntity*> body;  // segments from the head backwards, tail last
};
