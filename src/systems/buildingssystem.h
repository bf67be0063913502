#pragma once
// The city: 1500 buildings scattered over a grid of 120 x 120 points, the
// count of those still standing, and a fresh layout once too many have fallen.

#include "ecs/gamerules.h"
#include <vector>

#include "ecs/basesystem.h"
#include "ecs/eventmanager.h"
#include "mkmath.h"

class BaseEntity;
class GraphicsSystem;
class VormSystem;

class BuildingsSystem : public BaseSystem, public EventListener<Events::EV_PLAYER_COLLISION> {
public:
    explicit BuildingsSystem(GraphicsSystem* graphicsSystem) : graphics(graphicsSystem) {}
    ~BuildingsSystem() override;

    // Subscribes the listener, fills the grid, lays out the first city and
    // hands the Vorm system its way to lay the city out again.
    void Initialize() override;
    // Lays the city out again once fewer than 500 buildings stand.
    void Update(float dt) override;
    // Counts every building knocked down.
    void OnEvent(const Events::EV_PLAYER_COLLISION& event) override;

    // Removes the buildings of the last layout and places a new city.
    void ResetBuildings();
    // Places up to `count` buildings on free grid points.
    void PlaceBuildings(int count);
    // Chooses and reserves a free grid point; `size` becomes (2.18, 2.45) for
    // a big building, which takes a block of 2 x 2 points. False when the
    // grid is full.
    bool PickSlot(MKVec2& size, MKVec2& slot);

    // Draws a building's look at random (40, 35, 20 and 5 per cent for the
    // four pictures) and returns its catalogue key; a building rebuilt by the
    // camera's wrap draws its look the same way.
    static const char* DrawLook();

    static constexpr int kGridSide = GameRules::kGridSide;
    static constexpr float kGridStepX = GameRules::kGridStepX;
    static constexpr float kGridStepY = GameRules::kGridStepY;
    static constexpr int kBuildingLayer = 9;

    GraphicsSystem* graphics;            // texture lookup and attachment; not owned
    std::vector<BaseEntity*> buildings;  // placed by the last layout
    std::vector<MKVec2> usedSlots;       // grid points taken by the last layout
    std::vector<MKVec2> gridSlots;       // every grid point, column by column
    int columns = kGridSide;
    int rows = kGridSide;
    MKVec2 gridOrigin{GameRules::kGridOriginX, GameRules::kGridOriginY};
    int standing = 0;          // buildings believed standing
    int buildingCount = 1500;  // buildings per layout

private:
    // Taken points by grid index, one extra row and column for the far
    // corners of big buildings on the last column or row.
    unsigned char& Taken(int i, int j) { return taken[static_cast<std::size_t>(i) * (kGridSide + 1) + j]; }
    void Reserve(int i, int j);
    std::vector<unsigned char> taken;
    VormSystem* vorms = nullptr;  // given the reset hook; not owned
};
