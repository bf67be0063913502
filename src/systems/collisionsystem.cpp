#include "systems/collisionsystem.h"

#include "components/components.h"
#include "ecs/componentmanager.h"
#include "ecs/trackedalloc.h"
#include "mk.h"
#include "systems/collisiongroups.h"

namespace CG = CollisionGroup;

const CollisionPair kCollisionPairs[13] = {
    {CG::P1Head, CG::P2Head},     {CG::P1Head, CG::P2Body},     {CG::P1Head, CG::Building},
    {CG::P1Head, CG::PowerUp},    {CG::P2Head, CG::P1Body},     {CG::P2Head, CG::Building},
    {CG::P2Head, CG::PowerUp},    {CG::Projectile, CG::P1Head}, {CG::Projectile, CG::P1Body},
    {CG::Projectile, CG::P2Head}, {CG::Projectile, CG::P2Body}, {CG::Projectile, CG::Building},
    {CG::Mouse, CG::UIButton},
};

namespace {

// Whether an object may take part in a test right now. The flags are read
// afresh each time, so a listener that disables something earlier in the
// step keeps it out of the tests that follow.
bool CanCollide(const CollisionComponent* object) {
    return object->enabled && object->active && object->owner && object->owner->active &&
           object->hitsThisFrame < object->maxHitsPerFrame;
}

bool SameBox(const HitBox& a, const HitBox& b) {
    return a.minX == b.minX && a.minY == b.minY && a.maxX == b.maxX && a.maxY == b.maxY;
}

// Touching edges count as an overlap.
bool Overlap(const HitBox& a, const HitBox& b) {
    return b.minX <= a.maxX && b.minY <= a.maxY && a.minX <= b.maxX && a.minY <= b.maxY;
}

}  // namespace

CollisionSystem::~CollisionSystem() {
    for (CollisionGroupMembers* group : groups) delete group;
    groups.clear();
}

void CollisionSystem::Initialize() {
    if (eventManager) eventManager->Subscribe<Events::EV_ENTITY_POOL_CHANGED>(this, this);
    RebuildGroups();
}

void CollisionSystem::RebuildGroups() {
    for (CollisionGroupMembers* group : groups) group->objects.clear();
    if (!componentManager) return;
    componentManager->ForEachComponentUnchecked<CollisionComponent>([&](CollisionComponent* object) {
        object->hitsThisFrame = 0;
        if (!object->active) return;
        for (std::uint32_t group : object->groups) {
            while (groups.size() <= group) groups.push_back(TRACKED_NEW(CollisionGroupMembers));
            groups[group]->objects.push_back(object);
        }
    });
}

void CollisionSystem::UpdateHitBoxes(CollisionGroupMembers* collisionGroup) {
    collisionGroup->objectsHitBoxes.clear();
    for (CollisionComponent* object : collisionGroup->objects) {
        const DrawComponent* draw = object->draw;
        const TransformComponent* t = draw ? draw->transform : nullptr;
        if (!t) continue;  // no picture, no box: caught by the check below
        const float halfW = t->scale.x * t->scaleMultiplier.x * draw->meshScale.x * 0.5f;
        const float halfH = t->scale.y * t->scaleMultiplier.y * draw->meshScale.y * 0.5f;
        collisionGroup->objectsHitBoxes.push_back(
            HitBox{t->position.x - halfW, t->position.y - halfH, t->position.x + halfW, t->position.y + halfH});
    }
    MK_ASSERT(collisionGroup->objects.size() == collisionGroup->objectsHitBoxes.size() && "hitbox count wrong");
}

void CollisionSystem::Update(float) {
    RebuildGroups();
    for (CollisionGroupMembers* group : groups) UpdateHitBoxes(group);
    for (const CollisionPair& pair : kCollisionPairs) TestPair(pair);
}

void CollisionSystem::TestPair(const CollisionPair& pair) {
    CollisionGroupMembers* a = Group(pair.first);
    CollisionGroupMembers* b = Group(pair.second);
    if (!a || !b) return;
    // Indexed loops: a listener may not add members, but it runs inside
    // these loops, so nothing here holds an iterator across a call.
    for (std::size_t i = 0; i < a->objects.size(); ++i) {
        CollisionComponent* first = a->objects[i];
        if (!CanCollide(first)) continue;
        const HitBox& firstBox = a->objectsHitBoxes[i];
        for (std::size_t j = 0; j < b->objects.size(); ++j) {
            CollisionComponent* second = b->objects[j];
            if (!CanCollide(second)) continue;
            const HitBox& secondBox = b->objectsHitBoxes[j];
            // Identical boxes are skipped; that also keeps an object off itself.
            if (SameBox(firstBox, secondBox) || !Overlap(firstBox, secondBox)) continue;
            ++first->hitsThisFrame;
            ++second->hitsThisFrame;
            if (eventManager) eventManager->Emit(Events::EV_PLAYER_COLLISION{first, second});
            break;
        }
    }
}
