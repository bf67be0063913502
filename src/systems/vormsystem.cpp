/*
 * Builds, steers, grows and cuts the players' segmented Vorms and settles their collisions. A Vorm
 * is a head whose VormHeadComponent holds an ordered body list with the tail last; each piece's
 * follow target is the transform of the piece ahead, so list and targets must change together.
 * Update runs shields, skill timers, controls and damage ratings, and the collision handler uses
 * those ratings for cuts, bounces and lost lives. Removed pieces are only queued for deletion, so
 * rebuilding must skip heads already queued. The end of a round or game is passed on through
 * requestedState.
 */
#include "systems/vormsystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "ecs/gamenames.h"
#include "components/components.h"
#include "control/padcontrols.h"
#include "control/playercontrols.h"
#include "ecs/componentmanager.h"
#include "ecs/ecsystem.h"
#include "ecs/entitymanager.h"
#include "ecs/gamestate.h"
#include "ecs/systemmanager.h"
#include "ecs/gamerules.h"
#include "mk.h"
#include "platform.h"
#include "systems/collisiongroups.h"
#include "systems/gamerandom.h"
#include "systems/graphicssystem.h"
#include "systems/particlesystem.h"

namespace CG = CollisionGroup;

namespace {

// Segments between head and tail of a new Vorm; with the tail, its body list starts at 21 entries.
constexpr int kStartSegments = 20;
constexpr float kPieceScale = 0.635f;
constexpr float kPieceMaxSpeed = GameRules::kVormMaxSpeed;
using GameRules::kPi;

// Ram tuning.
constexpr float kMinBounceSpeedSq = 90000.0f;  // bounced speeds under 300 are raised to 300
// Must stay the square root of kMinBounceSpeedSq: Ram tests against the square, then scales the
// bounce to this length.
constexpr float kMinBounceSpeed = 300.0f;
constexpr float kRamSpeedFactor = 1.5f;

// The Speed skill multiplies the head's acceleration and top speed; the boost
// ends (divided back) once the skill is ready again, while the acceleration is
// still above the end test, which lies between normal and boosted.
constexpr float kBoostAcceleration = 5.0f;
constexpr float kBoostMaxSpeed = 1.5f;
constexpr float kBoostedAbove = 300.0f;
// With the test value below normal, an unboosted Speed head would lose acceleration as soon as its
// timer was full; with it above the boosted value, a boost would never be divided back.
static_assert(VormHeadComponent::kNormalAcceleration < kBoostedAbove &&
                  kBoostedAbove < VormHeadComponent::kNormalAcceleration * kBoostAcceleration,
              "a boosted head is told from a normal one");
constexpr int kProjectileCut = 2;
constexpr float kGrowthPerBuilding = 0.5f;

// The picture of a piece (0 head, 1 body, 2 tail) of the player's Vorm of
// that type; a byte of no type is drawn as the first type.
const char* PieceKey(int piece, int player, VormType type) {
    // Any player number but 1 takes the first player's pictures. The piece index is not checked
    // and must be 0 to 2.
    const VormTypeInfo* info = VormTypeOf(static_cast<int>(type));
    return (info ? *info : kVormTypes[0]).pieceKeys[player == 1 ? 1 : 0][piece];
}

TransformComponent* TransformOf(BaseEntity* entity) {
    return entity ? entity->GetComponent<TransformComponent>() : nullptr;
}

// A piece's size in world units: scale x scaleMultiplier x the quad's meshScale.
MKVec2 WorldSize(BaseEntity* entity) {
    // The entity must not be null. Without a transform or a quad the size is zero, which puts a
    // piece placed by it right on top of its neighbour.
    TransformComponent* t = TransformOf(entity);
    DrawComponent* d = entity->GetComponent<DrawComponent>();
    if (!t || !d) return MKVec2{0.0f, 0.0f};
    return MKVec2{t->scale.x * t->scaleMultiplier.x * d->meshScale.x,
                  t->scale.y * t->scaleMultiplier.y * d->meshScale.y};
}

// The tail is known by its entity name alone. CreateTail has to use exactly this name, or
// AddBodySegment would append new segments behind the tail instead of in front of it.
bool IsTail(const BaseEntity* entity) { return std::strcmp(entity->name, "Tail") == 0; }

// A head is star-protected while its power-up is a Star with time left.
bool StarProtected(const VormHeadComponent& vorm) {
    const PowerUpComponent* power = vorm.owner ? vorm.owner->GetComponent<PowerUpComponent>() : nullptr;
    // A time of exactly zero still protects; protection ends once the timer has gone below it.
    return power && power->powerUpKind == PowerUpKind::Star && power->timeLeft >= 0.0f;
}

// Finds the Vorm that a struck piece belongs to through follow->head, which AddBodySegment fills
// in. Gives null for a null piece or one without that link, so callers must test the result.
VormHeadComponent* HeadOfSegment(BaseEntity* segment) {
    FollowComponent* follow = segment ? segment->GetComponent<FollowComponent>() : nullptr;
    return follow && follow->head ? follow->head->GetComponent<VormHeadComponent>() : nullptr;
}

}  // namespace

const char* VormSystem::HeadKey(int player, VormType type) { return PieceKey(0, player, type); }
const char* VormSystem::BodyKey(int player, VormType type) { return PieceKey(1, player, type); }
const char* VormSystem::TailKey(int player, VormType type) { return PieceKey(2, player, type); }

VormSystem::VormSystem(GraphicsSystem* graphicsSystem) : graphics(graphicsSystem) {}

// Cuts by rams and projectiles, growth and lost lives all start from this subscription; Update
// alone applies none of them.
void VormSystem::Initialize() { eventManager->Subscribe<Events::EV_PLAYER_COLLISION>(this, this); }

// ---- building -------------------------------------------------------------

void VormSystem::AttachPieceTexture(BaseEntity* piece, const char* key, int columns) {
    // Without a graphics system the piece is still built and simply gets no texture.
    DrawComponent* draw = piece->GetComponent<DrawComponent>();
    if (graphics && draw) graphics->AttachTextureByKey(draw, key, 1.0f, 1.0f, 1.0f, 1.0f, columns, 1);
}

BaseEntity* VormSystem::CreateVorm(float x, float y, float rotation, VormType type, int player, int lives) {
    BaseEntity* head = entityManager->NewEntity(EntityKind::VormHead, "Head");
    if (!head) return nullptr;
    const char* headKey = HeadKey(player, type);

    for (BaseComponent* component : head->components) {
        switch (component->kind) {
            case ComponentKind::Transform: {
                auto* t = static_cast<TransformComponent*>(component);
                t->position = MKVec2{x, y};
                t->rotation = rotation;
                t->scale = MKVec2{kPieceScale, kPieceScale};
                if (auto* camera = componentManager->Head<CameraComponent>()) {
                    // The camera keeps a raw pointer to this transform, which is why Rebuild
                    // empties the target list before it removes the old heads.
                    camera->targets.push_back(t);
                    camera->autoZoom = true;
                }
                break;
            }
            case ComponentKind::Draw: {
                auto* d = static_cast<DrawComponent*>(component);
                AttachPieceTexture(head, headKey, 2);
                d->color = Color4{1.0f, 1.0f, 1.0f, 1.0f};
                d->layer = 4;
                break;
            }
            case ComponentKind::Animation: {
                auto* a = static_cast<AnimationComponent*>(component);
                a->clips.push_back(AnimationClip{headKey, 2, 1, 0, 2, 0, 0.0f, 1.0f});
                a->currentClip = 0;
                a->playing = true;
                break;
            }
            case ComponentKind::Physics: static_cast<PhysicsComponent*>(component)->maxSpeed = kPieceMaxSpeed; break;
            case ComponentKind::Collision:
                static_cast<CollisionComponent*>(component)->groups.push_back(CG::HeadGroup(player));
                break;
            case ComponentKind::Invulnerable: static_cast<InvulnerableComponent*>(component)->timeLeft = 0.0f; break;
            case ComponentKind::VormHead: {
                auto* v = static_cast<VormHeadComponent*>(component);
                v->lives = lives;
                v->player = static_cast<std::uint16_t>(player);
                v->vormType = static_cast<std::uint8_t>(type);
                // Player 2 is given no keys here and keeps those its component starts with.
                if (player == 0) {  // W, S, A, D and left Shift
                    v->keyUp = PLAT_VK_W;
                    v->keyDown = PLAT_VK_S;
                    v->keyLeft = PLAT_VK_A;
                    v->keyRight = PLAT_VK_D;
                    v->keySkill = PLAT_VK_LSHIFT;
                }
                break;
            }
            default: break;
        }
    }

    // The tail goes in first, so each segment can be slipped in just before it and the tail stays
    // last. Both calls place pieces relative to the head, so its transform must already be filled
    // in.
    CreateTail(head, TailKey(player, type));
    for (int i = 0; i < kStartSegments; ++i) AddBodySegment(head, BodyKey(player, type), player);
    return head;
}

BaseEntity* VormSystem::CreateTail(BaseEntity* head, const char* tailKey) {
    VormHeadComponent* vorm = head ? head->GetComponent<VormHeadComponent>() : nullptr;
    if (!vorm) return nullptr;
    BaseEntity* tail = entityManager->NewEntity(EntityKind::VormBody, "Tail");
    if (!tail) return nullptr;

    // Behind the last piece, or behind the head (its rotation turned round).
    BaseEntity* ahead = vorm->body.empty() ? head : vorm->body.back();
    TransformComponent* p = TransformOf(ahead);
    // A head's rotation points forwards, so half a turn is added to reach the space behind it; a
    // body piece's rotation already points backwards.
    const float r = ahead == head ? p->rotation + kPi : p->rotation;
    const MKVec2 size = WorldSize(ahead);

    TransformComponent* t = TransformOf(tail);
    // A head at (100, 0) with rotation 0 and a size of 40 puts the tail at 100 - 0.55 x 40 = 78,
    // and the tail's own rotation then comes out as half a turn, pointing away from the head.
    t->position = MKVec2{p->position.x + std::cos(r) * 0.55f * size.x, p->position.y + std::sin(r) * 0.55f * size.y};
    t->rotation = std::atan2(t->position.y - p->position.y, t->position.x - p->position.x);
    t->scale = MKVec2{kPieceScale, kPieceScale};
    AttachPieceTexture(tail, tailKey, 1);
    if (auto* d = tail->GetComponent<DrawComponent>()) d->color = Color4{1.0f, 1.0f, 1.0f, 1.0f};

    tail->GetComponent<PhysicsComponent>()->maxSpeed = kPieceMaxSpeed;
    // The tail gets a target but, unlike a segment, neither a collision group nor a link to its
    // head.
    tail->GetComponent<FollowComponent>()->target = p;
    vorm->body.push_back(tail);
    return tail;
}

BaseEntity* VormSystem::AddBodySegment(BaseEntity* head, const char* bodyKey, int player) {
    VormHeadComponent* vorm = head ? head->GetComponent<VormHeadComponent>() : nullptr;
    if (!vorm) return nullptr;
    BaseEntity* segment = entityManager->NewEntity(EntityKind::VormBody, "Body");
    if (!segment) return nullptr;
    std::vector<BaseEntity*>& body = vorm->body;
    TransformComponent* headTransform = TransformOf(head);
    TransformComponent* s = TransformOf(segment);

    // The new segment takes the tail's place and the tail moves back from the
    // piece that will be ahead of the new segment.
    TransformComponent* q = body.size() >= 2 ? TransformOf(body[body.size() - 2]) : headTransform;
    if (!body.empty()) {
        BaseEntity* tail = body.back();
        TransformComponent* t = TransformOf(tail);
        s->position = t->position;
        const MKVec2 size = WorldSize(tail);
        // The distance is measured from the piece ahead of the new segment, not from the segment
        // itself. With that piece at (0, 0), the tail at (-22, 0) turned by half a turn and a size
        // of 40, the segment lands at -22 and the tail moves to -0.85 x 40 = -34.
        t->position = MKVec2{q->position.x + std::cos(t->rotation) * 0.85f * size.x,
                             q->position.y + std::sin(t->rotation) * 0.85f * size.y};
    } else {
        s->position = headTransform->position;
    }
    s->rotation = std::atan2(s->position.y - q->position.y, s->position.x - q->position.x);
    s->scale = MKVec2{kPieceScale, kPieceScale};
    AttachPieceTexture(segment, bodyKey, 1);
    if (auto* d = segment->GetComponent<DrawComponent>()) d->color = Color4{1.0f, 1.0f, 1.0f, 1.0f};
    segment->GetComponent<PhysicsComponent>()->maxSpeed = kPieceMaxSpeed;
    segment->GetComponent<CollisionComponent>()->groups.push_back(CG::BodyGroup(player));
    segment->GetComponent<InvulnerableComponent>()->timeLeft = 0.0f;
    FollowComponent* follow = segment->GetComponent<FollowComponent>();
    // HeadOfSegment needs this link to tell which Vorm loses segments when this one is hit.
    follow->head = head;

    if (body.empty()) {
        follow->target = headTransform;
        body.push_back(segment);
    } else if (IsTail(body.front())) {
        // Only the tail so far: the segment follows the head, the tail the segment.
        follow->target = headTransform;
        // The tail must be retargeted along with the insertion; otherwise it would go on following
        // the head and ignore the new segment.
        body.front()->GetComponent<FollowComponent>()->target = s;
        body.insert(body.begin(), segment);
    } else if (IsTail(body.back())) {
        // The piece ahead is looked up before the insertion shifts the indices. A list of A, tail
        // becomes A, new, tail: the new segment follows A and the tail follows the new segment.
        follow->target = TransformOf(body[body.size() - 2]);
        body.back()->GetComponent<FollowComponent>()->target = s;
        body.insert(body.end() - 1, segment);
    } else {
        // A chain without a tail never happens in play; keep the segment
        // attached at the end rather than losing it.
        follow->target = TransformOf(body.back());
        body.push_back(segment);
    }
    eventManager->Emit(Events::EV_ENTITY_POOL_CHANGED{});
    return segment;
}

// ---- cutting and deleting ---------------------------------------------------

void VormSystem::CutBody(BaseEntity* segment, VormHeadComponent& vorm) {
    std::vector<BaseEntity*>& body = vorm.body;
    // A tail on its own cannot be cut; HeadOn takes a life from such a Vorm instead.
    if (body.size() < 2) return;
    const std::size_t tailIndex = body.size() - 1;
    std::size_t cutAt = tailIndex;
    // Once the segment is found, it and those behind it are queued for deletion, up to but not
    // including the tail. A segment that is not in the list, or is the tail itself, leaves cutAt
    // at tailIndex and removes nothing.
    for (std::size_t i = 0; i < tailIndex; ++i) {
        if (body[i] == segment) cutAt = i;
        if (cutAt != tailIndex) entityManager->MarkForDeletion(body[i]);
    }
    if (cutAt != tailIndex) {
        // The tail moves up into the first freed place. In a list of 21 cut at index 18, entries
        // 18 and 19 are queued, the tail goes from 20 to 18 and 19 entries remain.
        body[cutAt] = body[tailIndex];
        body.resize(cutAt + 1);
    }
    eventManager->Emit(Events::EV_ENTITY_POOL_CHANGED{});

    TransformComponent* ahead = body.size() >= 2 ? TransformOf(body[body.size() - 2]) : TransformOf(vorm.owner);
    // The tail was following the last segment, which may now be queued for deletion, so it needs a
    // live target: the last remaining segment, or the head if none is left.
    body.back()->GetComponent<FollowComponent>()->target = ahead;
}

void VormSystem::CutSegments(VormHeadComponent& vorm, int count) {
    const int n = static_cast<int>(vorm.body.size());
    if (n < 2 || count <= 0) return;
    // Comes after the guard, so a Vorm already down to its tail does not rumble.
    RumbleCut(vorm.player);
    // The tail is not counted as a segment, hence n - 1. With n = 21 and count = 2 the cut starts
    // at index 18; with n = 3 and count = 5, m is 2 and the cut starts at 0, leaving only the
    // tail.
    const int m = std::min(count, n - 1);
    CutBody(vorm.body[static_cast<std::size_t>(n - 1 - m)], vorm);
}

void VormSystem::DeleteVorm(BaseEntity* head) {
    if (!head) return;
    // The pieces are reached only through the head's list, so they are marked along with it;
    // marking the head alone would leave them behind.
    if (VormHeadComponent* vorm = head->GetComponent<VormHeadComponent>())
        for (BaseEntity* piece : vorm->body) entityManager->MarkForDeletion(piece);
    entityManager->MarkForDeletion(head);
}

// ---- rebuilding ---------------------------------------------------------------

namespace {

// Lives and types of the Vorms being rebuilt, by slot (player 1 first).
struct VormRecord {
    // These starting values are used for a slot that no live head fills, as when there are no
    // Vorms yet.
    int lives[2] = {GameRules::kStartLives, GameRules::kStartLives};
    VormType types[2] = {VormType::Speed, VormType::Flip};
};

bool PendingDeletion(const EntityManager& entities, const BaseEntity* entity) {
    return std::find(entities.deletionQueue.begin(), entities.deletionQueue.end(), entity) !=
           entities.deletionQueue.end();
}

}  // namespace

void VormSystem::RebuildVorms() { Rebuild(false); }

void VormSystem::ResetRound() { Rebuild(true); }

// Replaces both Vorms with new full-length ones at the start positions, carrying over only lives
// and types. Body length, growth and skill timers start afresh. With clearArena the arena is reset
// too.
void VormSystem::Rebuild(bool clearArena) {
    if (auto* camera = componentManager->Head<CameraComponent>()) camera->targets.clear();

    // Heads already deleted earlier in this step (a second rebuild in the same
    // step) are gone and are skipped. Heads merely hidden (the win screen hides
    // them) are still the players' Vorms and keep their lives and types.
    VormRecord record;
    int slot = 0;
    std::vector<BaseEntity*> heads;
    componentManager->ForEachComponentUnchecked<VormHeadComponent>([&](VormHeadComponent* vorm) {
        // A queued head can still be in the component list. If a second type change in the same
        // step read it, the old head could fill a slot and bring back the earlier choice.
        if (!vorm->owner || PendingDeletion(*entityManager, vorm->owner)) return;
        if (slot < 2) {
            record.lives[slot] = vorm->lives;
            record.types[slot] = static_cast<VormType>(vorm->vormType);
            ++slot;
        }
        // Heads are gathered first and deleted after the walk. One beyond the second is deleted
        // too, though its lives and type are not recorded.
        heads.push_back(vorm->owner);
    });
    for (BaseEntity* head : heads) DeleteVorm(head);

    if (clearArena) {
        // Pick-ups lying in the arena go, every particle ends, the city stands again.
        componentManager->ForEachComponentUnchecked<PowerUpHolderComponent>([&](PowerUpHolderComponent* holder) {
            if (holder->owner) entityManager->MarkForDeletion(holder->owner);
        });
        componentManager->ForEachComponentUnchecked<ParticleComponent>([](ParticleComponent* particle) {
            particle->timeLeft = 0.0f;
            particle->active = false;
        });
        if (resetBuildings) resetBuildings();
    }

    // The slot becomes the player number: the first live head in the list supplies player 0 and
    // the second player 1.
    for (int p = 0; p < 2; ++p)
        CreateVorm(GameRules::kStartX[p], GameRules::kStartY, GameRules::kStartRotation[p], record.types[p], p,
                   record.lives[p]);

    if (systemManager)
        if (auto* particles = systemManager->GetSystem<ParticleSystem>(SystemName::Particles)) particles->ResetTrails();
}

// The type is written onto the live head because Rebuild reads it from there. Both Vorms are
// rebuilt, so the other player's also returns to its start position and length.
void VormSystem::SetVormType(int player, VormType type) {
    componentManager->ForEachComponentUnchecked<VormHeadComponent>([&](VormHeadComponent* vorm) {
        if (vorm->player == player && vorm->owner && !PendingDeletion(*entityManager, vorm->owner))
            vorm->vormType = static_cast<std::uint8_t>(type);
    });
    RebuildVorms();
}

void VormSystem::GrowVorms() {
    componentManager->ForEachComponent<VormHeadComponent>([&](VormHeadComponent* vorm) {
        // Growth at or above the threshold adds one segment and any surplus is dropped. At 0.5 a
        // building, a threshold of 4 takes 8 buildings; it then rises to 4.4 and the next segment
        // takes 9.
        if (vorm->growthThreshold > vorm->growth) return;
        vorm->growth = 0.0f;
        vorm->growthThreshold *= 1.1f;
        AddBodySegment(vorm->owner, BodyKey(vorm->player, static_cast<VormType>(vorm->vormType)), vorm->player);
    });
}

// ---- queries --------------------------------------------------------------------

namespace {

// If several listed heads carry the same player number, the last one decides. With no such head
// the result is 0, so a missing Vorm reads as having no lives, growth or charge.
template <typename Value>
float LastHeadValue(const ComponentManager* components, int player, Value value) {
    float result = 0.0f;
    components->ForEachComponentUnchecked<VormHeadComponent>([&](VormHeadComponent* vorm) {
        if (vorm->player == player) result = value(*vorm);
    });
    return result;
}

}  // namespace

int VormSystem::GetLives(int player) const {
    return static_cast<int>(
        LastHeadValue(componentManager, player, [](const VormHeadComponent& v) { return float(v.lives); }));
}

// Runs from 0 towards 1; on reaching 1, GrowVorms adds a segment and sets growth back to 0.
float VormSystem::GetGrowthRatio(int player) const {
    return LastHeadValue(componentManager, player,
                         [](const VormHeadComponent& v) { return v.growth / v.growthThreshold; });
}

// Can end slightly above 1, because the timer is advanced by whole steps until it reaches the
// cooldown.
float VormSystem::GetSkillCharge(int player) const {
    return LastHeadValue(componentManager, player,
                         [](const VormHeadComponent& v) { return v.skillTimer / v.skillCooldown; });
}

// Sets the time rather than adding to it, so a shorter shield replaces a longer one. Nothing
// happens if the head has no shield component. Collisions are switched off by the next BlinkStep,
// not here.
void VormSystem::MakeInvulnerable(float seconds, VormHeadComponent& vorm) {
    InvulnerableComponent* headShield = vorm.owner ? vorm.owner->GetComponent<InvulnerableComponent>() : nullptr;
    if (!headShield) return;
    headShield->timeLeft = seconds;
    for (BaseEntity* piece : vorm.body)
        if (auto* shield = piece->GetComponent<InvulnerableComponent>()) shield->timeLeft = headShield->timeLeft;
}

// ---- per-step control ---------------------------------------------------------------

void VormSystem::BlinkStep(float dt) {
    componentManager->ForEachComponentUnchecked<InvulnerableComponent>([dt](InvulnerableComponent* shield) {
        BaseEntity* owner = shield->owner;
        DrawComponent* draw = owner ? owner->GetComponent<DrawComponent>() : nullptr;
        CollisionComponent* collision = owner ? owner->GetComponent<CollisionComponent>() : nullptr;
        if (shield->timeLeft > 0.0f) {
            // Fades faster as the time runs out.
            const float rate = std::min(1.0f, std::max(0.2f, 1.0f / shield->timeLeft));
            if (draw) {
                // The rate is 0.2 with five seconds or more left, 0.25 with four and 1 in the last
                // second. Alpha sinks at that rate and jumps back to the high value on reaching
                // the low one, which makes the blink.
                draw->color.a -= rate * shield->blinkRate * dt;
                if (draw->color.a <= shield->blinkLowAlpha) draw->color.a = shield->blinkHighAlpha;
            }
            if (collision) collision->enabled = false;
            shield->timeLeft -= dt;
        } else {
            // Runs on each pass without a shield, so collision switched off or alpha changed
            // elsewhere on an owner of this component is put back here.
            if (collision) collision->enabled = true;
            if (draw) draw->color.a = 1.0f;
        }
    });
}

void VormSystem::SkillStep(BaseEntity* head, VormHeadComponent& vorm, bool triggered) {
    if (!triggered || vorm.skillTimer < vorm.skillCooldown) return;
    TransformComponent* transform = TransformOf(head);
    PhysicsComponent* physics = head->GetComponent<PhysicsComponent>();
    // Cleared only when a skill press gets through; pressing before the timer is full leaves the
    // hint up.
    vorm.skillHint = false;

    switch (static_cast<VormType>(vorm.vormType)) {
        case VormType::Speed:
            eventManager->Emit(Events::EV_SPECIAL_SKILL_BOOST{});
            vorm.acceleration *= kBoostAcceleration;
            physics->maxSpeed *= kBoostMaxSpeed;
            vorm.skillTimer = 0.0f;
            break;
        case VormType::Shoot:
            vorm.skillTimer = 0.0f;
            // The event carries pointers into the head's own components, so they are good only
            // while the head exists.
            eventManager->Emit(Events::EV_CREATE_PROJECTILE{transform->rotation, GameRules::kMoonSpeed, 0.1f,
                                                            &transform->position, &physics->velocity, "Moon"});
            break;
        case VormType::Flip: {
            eventManager->Emit(Events::EV_SPECIAL_SKILL_FLIP{});
            physics->acceleration = 0.0f;
            physics->speed *= kFlipSpeedKept;
            std::vector<BaseEntity*>& body = vorm.body;
            TransformComponent* tail = TransformOf(body.back());
            // The head jumps to the tail's end and takes over its rotation, so the Vorm turns
            // round without its segments moving.
            std::swap(transform->position, tail->position);
            std::swap(transform->rotation, tail->rotation);
            // The segment that was next to the tail is now next to the head.
            std::reverse(body.begin(), body.end() - 1);
            TransformComponent* ahead = transform;
            // The chain is relinked from the new front, since the old targets point the other way.
            // Segments A, B, C and the tail become C, B, A and the tail: C follows the head, B
            // follows C, A follows B and the tail follows A.
            for (BaseEntity* piece : body) {
                piece->GetComponent<FollowComponent>()->target = ahead;
                ahead = TransformOf(piece);
            }
            // From the first flip on, this replaces the cooldown the head started with.
            vorm.skillCooldown = 2.0f;
            vorm.skillTimer = 0.0f;
            break;
        }
        case VormType::Count: break;  // a byte of no type has no skill
    }
}

void VormSystem::Update(float dt) {
    BlinkStep(dt);
    // Computer-driven sides decide their keys for this pass before any head is steered.
    BeginControlPass(*componentManager, dt);

    componentManager->ForEachComponentUnchecked<VormHeadComponent>([&](VormHeadComponent* vorm) {
        BaseEntity* head = vorm->owner;
        PhysicsComponent* physics = head ? head->GetComponent<PhysicsComponent>() : nullptr;
        // A head without a body is skipped entirely, which SkillStep relies on: Flip reads the
        // last body entry without checking.
        if (!physics || !TransformOf(head) || vorm->body.empty()) return;

        // Skill timer; a Speed boost ends once the timer is full again.
        if (vorm->skillCooldown > vorm->skillTimer) {
            vorm->skillTimer += dt;
        } else if (static_cast<VormType>(vorm->vormType) == VormType::Speed && vorm->acceleration > kBoostedAbove) {
            vorm->acceleration /= kBoostAcceleration;
            physics->maxSpeed /= kBoostMaxSpeed;
        }

        // Heads never stop: push forward every step.
        eventManager->Emit(Events::EV_PLAYER_MOVEMENT_KEY{physics, Forward});

        // The player's keys (or the computer's choice) for this pass.
        const ControlInputs input = ReadControls(*vorm);
        SkillStep(head, *vorm, input.skill);

        // Steering reads the live turn state; left wins when both are held.
        if (input.turnLeft)
            eventManager->Emit(Events::EV_PLAYER_MOVEMENT_KEY{physics, TurnLeft});
        else if (input.turnRight)
            eventManager->Emit(Events::EV_PLAYER_MOVEMENT_KEY{physics, TurnRight});
        else
            physics->speedCapScale = 1.0f;

        // Stored for the collision handler. Ram changes the attacker's speed before it cuts, so
        // the cut has to use this rating rather than one taken from the new speed.
        vorm->damage = DamageRating(physics->speed, vorm->baseDamage);
    });
}

// ---- collisions -----------------------------------------------------------------------

void VormSystem::OnEvent(const Events::EV_PLAYER_COLLISION& event) {
    CollisionComponent* a = event.first;
    CollisionComponent* b = event.second;
    const std::uint32_t ga = CG::FirstGroup(a);
    const std::uint32_t gb = CG::FirstGroup(b);
    // Pieces without a group, and colliders without an owner, take no part in what follows.
    if (ga == CG::kNone || gb == CG::kNone || !a->owner || !b->owner) return;

    if (ga == CG::Projectile && CG::IsBody(gb)) {
        // A projectile cuts two segments; it gives no invulnerability.
        VormHeadComponent* victim = HeadOfSegment(b->owner);
        if (victim && victim->owner && victim->owner->active && victim->body.size() >= 2)
            CutSegments(*victim, kProjectileCut);
        return;
    }
    // The head must be the first of the pair, because Ram takes the attacker first. A head
    // touching its own body matches neither case and is ignored.
    if ((ga == CG::P2Head && gb == CG::P1Body) || (ga == CG::P1Head && gb == CG::P2Body)) {
        Ram(a->owner, b->owner);
        return;
    }
    if (ga == CG::Building || gb == CG::Building) {
        CollisionComponent* building = gb == CG::Building ? b : a;
        CollisionComponent* other = gb == CG::Building ? a : b;
        // Only heads earn growth; projectiles knock buildings down too.
        VormHeadComponent* vorm = other->owner->GetComponent<VormHeadComponent>();
        // A projectile has no VormHeadComponent, so it gets past this test without growth but
        // still knocks the building down.
        if (vorm && other->owner->active) {
            vorm->growth += kGrowthPerBuilding;
            GrowVorms();
        }
        // Switched off so that the same ruin cannot be hit again and earn more growth.
        building->enabled = false;
        building->active = false;
        if (auto* draw = building->owner->GetComponent<DrawComponent>())
            if (graphics) draw->texture = graphics->GetTexture("Destroyed01");
        return;
    }
    if (ga == CG::P1Head && gb == CG::P2Head) HeadOn(a->owner, b->owner);
}

// The attacker bounces off and the victim is cut and pushed, unless a star turns the cut back on
// the attacker. A ram never costs a life: CutSegments does nothing to a Vorm with only its tail
// left.
void VormSystem::Ram(BaseEntity* attackerHead, BaseEntity* struckSegment) {
    VormHeadComponent* attacker = attackerHead->GetComponent<VormHeadComponent>();
    VormHeadComponent* victim = HeadOfSegment(struckSegment);
    if (!attacker || !victim || !victim->owner) return;
    PhysicsComponent* pa = attackerHead->GetComponent<PhysicsComponent>();
    PhysicsComponent* pv = victim->owner->GetComponent<PhysicsComponent>();
    TransformComponent* ta = TransformOf(attackerHead);
    TransformComponent* tv = TransformOf(victim->owner);
    if (!pa || !pv || !ta || !tv) return;
    const MKVec2 v = pa->velocity;
    const MKVec2 w = pv->velocity;

    // Bounce the attacker off the victim's line of travel. A victim standing
    // still has no line of travel: the attacker keeps its velocity.
    MKVec2 bounced = v;
    const MKVec2 n{-w.y, w.x};
    const float nn = n.x * n.x + n.y * n.y;
    if (nn > 0.0f) {
        // Mirrors the attacker's velocity in the victim's line of travel by reversing the part
        // across it. With v = (100, 200) and w = (300, 0), n is (0, 300), k is 120000 / 90000 =
        // 1.33 and the bounce is (100, -200).
        const float k = 2.0f * (v.x * n.x + v.y * n.y) / nn;
        bounced = MKVec2{v.x - k * n.x, v.y - k * n.y};
    }
    const float lengthSq = bounced.x * bounced.x + bounced.y * bounced.y;
    // That bounce has a squared length of 50000, below 90000, so it is stretched to 300, about
    // (134, -268). A zero bounce has no direction to stretch and is left alone, which also avoids
    // dividing by zero.
    if (lengthSq < kMinBounceSpeedSq && lengthSq > 0.0f) {
        const float s = kMinBounceSpeed / std::sqrt(lengthSq);
        bounced = MKVec2{bounced.x * s, bounced.y * s};
    }
    const float bouncedSpeed = std::sqrt(bounced.x * bounced.x + bounced.y * bounced.y);
    ta->rotation = std::atan2(bounced.y, bounced.x);
    // Continuing the example, 300 x 1.5 gives 450, or the head's top speed if that is lower.
    pa->speed = std::min(bouncedSpeed * kRamSpeedFactor, pa->maxSpeed);

    if (StarProtected(*victim)) {
        // The star hurts the rammer instead; the protected Vorm is not pushed.
        CutSegments(*attacker, attacker->damage);
        MakeInvulnerable(kRamInvulnerableSeconds, *attacker);
        return;
    }
    CutSegments(*victim, attacker->damage);
    // A head can touch several segments in a row; the shield keeps one ram from cutting again on
    // the following passes.
    MakeInvulnerable(kRamInvulnerableSeconds, *victim);
    // Half the attacker's velocity is added to the victim's own. With the same numbers the push is
    // (350, 100), about 364 long, so the victim turns some 16 degrees and its speed becomes about
    // 546.
    const MKVec2 push{0.5f * v.x + w.x, 0.5f * v.y + w.y};
    tv->rotation = std::atan2(push.y, push.x);
    pv->speed = std::sqrt(push.x * push.x + push.y * push.y) * kRamSpeedFactor;
}

void VormSystem::HeadOn(BaseEntity* first, BaseEntity* second) {
    if (!first->active || !second->active) return;
    VormHeadComponent* heads[2] = {first->GetComponent<VormHeadComponent>(), second->GetComponent<VormHeadComponent>()};
    if (!heads[0] || !heads[1]) return;

    bool lifeLost = false;
    for (VormHeadComponent* h : heads) {
        if (StarProtected(*h)) continue;
        // Two or more entries mean there is still a segment to lose. With just the tail left, the
        // hit costs a life instead, and one collision can cost both players a life.
        if (h->body.size() >= 2) {
            // Each Vorm is cut by its own damage rating.
            CutSegments(*h, h->damage);
        } else {
            h->lives -= 1;
            RumbleLifeLost(h->player);
            if (h->lives <= 0) {
                losingPlayer = h->player;
                requestedState = WinScreen;
            }
            lifeLost = true;
        }
    }
    // A win screen already requested must not be overwritten by the end of a round. When a life is
    // lost but the game goes on, the bounce is skipped because the round is over.
    if (lifeLost && requestedState != WinScreen) {
        requestedState = EndRound;
        return;
    }

    // Bounce apart in opposite random directions at the faster one's speed.
    GameSeed::SeedFromClock(static_cast<unsigned>(std::clock()));
    // Turns the random number into an angle: 8192 gives about 1.57, a quarter turn, and the second
    // head then gets about 4.71, exactly opposite.
    const float theta = static_cast<float>(GameRand()) / 32767.0f * 2.0f * kPi;
    PhysicsComponent* physics[2] = {first->GetComponent<PhysicsComponent>(), second->GetComponent<PhysicsComponent>()};
    TransformComponent* transforms[2] = {TransformOf(first), TransformOf(second)};
    if (!physics[0] || !physics[1] || !transforms[0] || !transforms[1]) return;
    transforms[0]->rotation = theta;
    transforms[1]->rotation = theta + kPi;
    const float speed = std::max(physics[0]->speed, physics[1]->speed);
    physics[0]->speed = speed;
    physics[1]->speed = speed;
    // The heads still overlap at this point; without shields they could collide again before they
    // have moved apart.
    MakeInvulnerable(kHeadOnInvulnerableSeconds, *heads[0]);
    MakeInvulnerable(kHeadOnInvulnerableSeconds, *heads[1]);
}
