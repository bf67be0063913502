#pragma once
// The two Vorms: building and cutting the body chain, per-step control
// (forward push, steering, skills), blinking invulnerability, ramming damage,
// lives and the round and match outcomes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "components/vormtype.h"
#include "ecs/basesystem.h"
#include "ecs/eventmanager.h"

class BaseEntity;
class GraphicsSystem;
class VormHeadComponent;

// A head's damage rating at `speed`: the segments it cuts from a Vorm it rams,
// and those it loses itself in a head-on meeting. It is `baseDamage` at rest
// and three times that at kDamageFullSpeed (with the base damage 2 that is
// 2 + speed / 100), kept within kMinDamage..kMaxDamage.
inline constexpr float kDamageFullSpeed = 400.0f;
inline constexpr int kMinDamage = 2;
inline constexpr int kMaxDamage = 10;
inline int DamageRating(float speed, int baseDamage) {
    const float base = static_cast<float>(baseDamage);
    const int damage = static_cast<int>(std::trunc(speed / kDamageFullSpeed * 2.0f * base + base));
    return std::clamp(damage, kMinDamage, kMaxDamage);
}

// The share of its speed a Flip Vorm keeps when it turns round.
inline constexpr float kFlipSpeedKept = 0.6f;

// Seconds a Vorm blinks (it can neither hit nor be hit) after it was rammed,
// and both Vorms after a head-on meeting.
inline constexpr float kRamInvulnerableSeconds = 3.0f;
inline constexpr float kHeadOnInvulnerableSeconds = 1.0f;

class VormSystem : public BaseSystem, public EventListener<Events::EV_PLAYER_COLLISION> {
public:
    explicit VormSystem(GraphicsSystem* graphicsSystem);

    // Subscribes the collision listener.
    void Initialize() override;
    // Blink step, then per head: skill timer, forward push, skill, steering
    // and damage rating.
    void Update(float dt) override;
    // Projectile cuts, rams, buildings knocked down and head-on clashes.
    void OnEvent(const Events::EV_PLAYER_COLLISION& event) override;

    // Builds one complete Vorm: head, tail and 20 body segments. Returns the head.
    BaseEntity* CreateVorm(float x, float y, float rotation, VormType type, int player, int lives);
    // Creates the tail behind the last piece of the body (or the head) and
    // appends it to the body. Used by CreateVorm.
    BaseEntity* CreateTail(BaseEntity* head, const char* tailKey);
    // Inserts one segment just ahead of the tail. Returns the segment.
    BaseEntity* AddBodySegment(BaseEntity* head, const char* bodyKey, int player);
    // Removes `segment` and every segment behind it, keeping the tail.
    void CutBody(BaseEntity* segment, VormHeadComponent& head);
    // Cuts up to `count` segments from right in front of the tail.
    void CutSegments(VormHeadComponent& head, int count);
    // Marks every piece of the Vorm, then its head, for deletion.
    void DeleteVorm(BaseEntity* head);
    // Deletes both Vorms and builds them again at their start positions with
    // the same lives and types.
    void RebuildVorms();
    // RebuildVorms plus: pick-ups removed, particles off, buildings reset.
    void ResetRound();
    // Gives the player's Vorm another type and rebuilds both Vorms.
    void SetVormType(int player, VormType type);
    // Turns growth points into new segments.
    void GrowVorms();
    // Queries of the heads-up display; 0 for a player without a head.
    int GetLives(int player) const;
    float GetGrowthRatio(int player) const;
    float GetSkillCharge(int player) const;
    // The head and every piece of its body blink and cannot be hit for `seconds`.
    void MakeInvulnerable(float seconds, VormHeadComponent& head);

    // Texture keys of a Vorm's pieces by player (0, 1) and type.
    static const char* HeadKey(int player, VormType type);
    static const char* BodyKey(int player, VormType type);
    static const char* TailKey(int player, VormType type);

    // Called by ResetRound to lay the city out again; set by the buildings
    // system. Nothing happens while it is empty.
    std::function<void()> resetBuildings;

    GraphicsSystem* graphics;  // texture lookup and attachment; not owned
    int losingPlayer = 0;      // player whose last life was lost

private:
    // Deletes both Vorms and builds them again; with clearArena also removes
    // pick-ups, ends particles and resets the buildings.
    void Rebuild(bool clearArena);
    void Ram(BaseEntity* attacker, BaseEntity* struckSegment);
    void HeadOn(BaseEntity* first, BaseEntity* second);
    void BlinkStep(float dt);
    void SkillStep(BaseEntity* head, VormHeadComponent& vorm, bool triggered);
    void AttachPieceTexture(BaseEntity* piece, const char* key, int columns);
};
