/*
 * Lays out a city by drawing random free points on a fixed grid and creating one static entity for
 * each building. Collision events lower a running count, and Update replaces the whole city when
 * that count drops too far. The same reset is handed to the Vorm system as a callback, so the two
 * systems are tied together until the destructor clears it. Initialize must run before any layout,
 * because it fills the grid that PickSlot draws from.
 */
#include "systems/buildingssystem.h"

#include <cstdlib>

#include "ecs/gamerules.h"
#include "ecs/gamenames.h"
#include "components/components.h"
#include "ecs/componentmanager.h"
#include "ecs/entitymanager.h"
#include "ecs/systemmanager.h"
#include "mk.h"
#include "systems/collisiongroups.h"
#include "systems/gamerandom.h"
#include "systems/graphicssystem.h"
#include "systems/vormsystem.h"

namespace {

// A layout starts the count at 1500, so the 1001st counted hit brings it to 499 and triggers the
// reset.
constexpr int kRelayoutBelow = 500;  // standing buildings that trigger a new city
constexpr float kBigWidth = 2.18f;
constexpr float kBigHeight = 2.45f;
constexpr Color4 kBuildingTint{0.96f, 1.0f, 0.88f, 1.0f};
// Draws of one pick before it gives up on a grid too full for it.
constexpr int kMaxDrawsPerPick = 1 << 20;

// 40, 35, 20 and 5 per cent for the four looks; b is 0 to 19.
int LookIndex(int b) { return b <= 7 ? 0 : b <= 14 ? 1 : b <= 18 ? 2 : 3; }
const char* const kLookKeys[4] = {"Building01", "Building02", "Building03", "Building04"};

}  // namespace

const char* BuildingsSystem::DrawLook() { return kLookKeys[LookIndex((GameRand() % 100) / 5)]; }

// The stored pointer is only compared with the registered systems before it is used, so a Vorm
// system no longer in that list is never dereferenced.
BuildingsSystem::~BuildingsSystem() {
    // The Vorm system must not call into a system that is gone.
    if (vorms && systemManager)
        for (BaseSystem* registered : systemManager->systems)
            if (registered == vorms) vorms->resetBuildings = nullptr;
}

void BuildingsSystem::Initialize() {
    if (eventManager) eventManager->Subscribe<Events::EV_PLAYER_COLLISION>(this, this);
    columns = rows = kGridSide;
    gridOrigin = MKVec2{GameRules::kGridOriginX, GameRules::kGridOriginY};
    buildings.clear();
    usedSlots.clear();
    gridSlots.clear();
    gridSlots.reserve(static_cast<std::size_t>(columns) * rows);
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j)
            gridSlots.push_back(MKVec2{gridOrigin.x + kGridStepX * i, gridOrigin.y + kGridStepY * j});
    taken.assign(static_cast<std::size_t>(kGridSide + 1) * (kGridSide + 1), 0);

    if (systemManager) {
        vorms = systemManager->GetSystem<VormSystem>(SystemName::Vorm);
        if (!vorms) vorms = systemManager->GetSystem<VormSystem>();
        // The callback captures this object, so it must not outlive it.
        if (vorms) vorms->resetBuildings = [this] { ResetBuildings(); };
    }
    ResetBuildings();
}

void BuildingsSystem::Update(float /*dt*/) {
    if (standing < kRelayoutBelow) ResetBuildings();
}

void BuildingsSystem::OnEvent(const Events::EV_PLAYER_COLLISION& event) {
    const bool firstIsBuilding =
        event.first && !event.first->groups.empty() && event.first->groups[0] == CollisionGroup::Building;
    const bool secondIsBuilding =
        event.second && !event.second->groups.empty() && event.second->groups[0] == CollisionGroup::Building;
    // One event takes off one building, whichever side it is on, and still only one if both sides
    // are buildings.
    if (firstIsBuilding || secondIsBuilding) --standing;
}

// Old entities are marked before the list is cleared, since the list is what tells them apart.
// Both records of used points are emptied together, or PickSlot would avoid points of the old
// city.
void BuildingsSystem::ResetBuildings() {
    if (entityManager)
        for (BaseEntity* building : buildings) entityManager->MarkForDeletion(building);
    buildings.clear();
    usedSlots.clear();
    taken.assign(static_cast<std::size_t>(kGridSide + 1) * (kGridSide + 1), 0);
    PlaceBuildings(buildingCount);
    standing = buildingCount;
}

// Keeps the list, whose length tells how full the grid is, in step with the flags used for lookup.
// Either index may be 120, one past the grid, for a big building at the edge.
void BuildingsSystem::Reserve(int i, int j) {
    usedSlots.push_back(MKVec2{gridOrigin.x + kGridStepX * i, gridOrigin.y + kGridStepY * j});
    Taken(i, j) = 1;
}

// Draws points until one fits, and writes size only for a big building, so the caller must preset
// it to 1 x 1.
bool BuildingsSystem::PickSlot(MKVec2& size, MKVec2& slot) {
    if (gridSlots.empty() || usedSlots.size() >= gridSlots.size()) return false;
    const int kind = (GameRand() % 100) / 25;
    const bool big = kind == 1;  // one pick in four

    const int count = static_cast<int>(gridSlots.size());
    for (int draw = 0; draw < kMaxDrawsPerPick; ++draw) {
        const int index = GameRand() % count;
        // With 120 rows, index 250 gives column 2, row 10, matching the order in which Initialize
        // filled the grid.
        const int i = index / rows, j = index % rows;  // column by column
        if (!usedSlots.empty()) {
            if (Taken(i, j)) continue;
            if (big && (Taken(i + 1, j) || Taken(i, j + 1) || Taken(i + 1, j + 1))) continue;
        }
        // Every building reserves its point, so no two share one; a big one
        // reserves its whole block.
        Reserve(i, j);
        if (big) {
            Reserve(i + 1, j);
            Reserve(i, j + 1);
            Reserve(i + 1, j + 1);
            size = MKVec2{kBigWidth, kBigHeight};
        }
        slot = gridSlots[index];
        return true;
    }
    return false;
}

void BuildingsSystem::PlaceBuildings(int count) {
    if (!entityManager) return;
    for (int n = 0; n < count; ++n) {
        MKVec2 size{1.0f, 1.0f}, slot{0.0f, 0.0f};
        if (!PickSlot(size, slot)) break;
        const bool big = size.x != 1.0f;
        const char* key = DrawLook();

        BaseEntity* building = entityManager->NewEntity(EntityKind::StaticObject, "Building");
        if (!building) break;
        auto* transform = building->GetComponent<TransformComponent>();
        // The slot is the low corner of a big building's block, so half a step on each axis puts
        // the building in the middle of its four points.
        transform->position = big ? MKVec2{slot.x + kGridStepX / 2.0f, slot.y + kGridStepY / 2.0f} : slot;
        transform->scale = size;
        transform->rotation = 0.0f;

        auto* draw = building->GetComponent<DrawComponent>();
        // Sized by the art's table, so a damaged picture never changes a hit box.
        if (graphics)
            graphics->AttachTextureByKey(draw, key, kBuildingTint.r, kBuildingTint.g, kBuildingTint.b, kBuildingTint.a,
                                         1, 1);
        draw->layer = kBuildingLayer;
        building->GetComponent<CollisionComponent>()->groups.push_back(CollisionGroup::Building);
        buildings.push_back(building);
    }
}
