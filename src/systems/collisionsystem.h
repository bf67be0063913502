#pragma once
// Finds overlapping collision components, group against group in a fixed
// table of pairs, and announces each overlap as EV_PLAYER_COLLISION. It
// decides nothing about the outcome; the listeners do.

#include <cstdint>
#include <vector>

#include "ecs/basesystem.h"
#include "ecs/eventmanager.h"

class CollisionComponent;

// An axis-aligned hit box in world units.
struct HitBox {
    float minX, minY, maxX, maxY;
};

// The members of one group this step and their boxes, index for index.
struct CollisionGroupMembers {
    std::vector<CollisionComponent*> objects;
    std::vector<HitBox> objectsHitBoxes;
};

// One tested pair: members of `first` against members of `second`.
struct CollisionPair {
    std::uint32_t first;
    std::uint32_t second;
};

// The pairs tested each step, in order. Earlier pairs win when an object
// overlaps several things, since each object reports one hit per step.
extern const CollisionPair kCollisionPairs[13];

class CollisionSystem : public BaseSystem, public EventListener<Events::EV_ENTITY_POOL_CHANGED> {
public:
    CollisionSystem() = default;
    ~CollisionSystem() override;

    void Initialize() override;
    // Rebuilds groups and boxes, tests the pair table, emits the hits. dt is unused.
    void Update(float dt) override;
    void OnEvent(const Events::EV_ENTITY_POOL_CHANGED&) override {}

    // Sorts every active collision component into its groups (and clears its
    // hit count, active or not).
    void RebuildGroups();
    // Recomputes a group's boxes from each member's draw component: the
    // transform's position with half of scale x scaleMultiplier x meshScale
    // either way. Rotation is ignored.
    void UpdateHitBoxes(CollisionGroupMembers* collisionGroup);

    std::vector<CollisionGroupMembers*> groups;  // indexed by group id; owned

private:
    CollisionGroupMembers* Group(std::uint32_t group) const { return group < groups.size() ? groups[group] : nullptr; }
    void TestPair(const CollisionPair& pair);
};
