#pragma once
// The battle camera: screen shake on hits, automatic zoom and panning that
// keep both heads in view, the world shift that keeps coordinates small, the
// wrapping of the city tiles and buildings around the view, and culling of
// everything far outside it.

#include "ecs/gamerules.h"
#include "ecs/basesystem.h"
#include "ecs/eventmanager.h"
#include "mkmath.h"

class CameraComponent;
class GraphicsSystem;
class TransformComponent;

class CameraSystem : public BaseSystem, public EventListener<Events::EV_PLAYER_COLLISION> {
public:
    // The shake angle starts at a random whole number of 0 to 359.
    explicit CameraSystem(GraphicsSystem* graphicsSystem);
    ~CameraSystem() override;

    // Subscribes the shake trigger.
    void Initialize() override;
    // Shake, zoom, pan, world shift, wrapping and culling, in this order.
    void Update(float dt) override;
    // The shake at rest, its angle at 0: how a network match starts on both games.
    void ResetShake();
    // The automatic zoom's key (V) was let go in this frame.
    static bool ZoomSwitchAsked();

    // Hits during the battle set the shake intensity.
    void OnEvent(const Events::EV_PLAYER_COLLISION& event) override;

    // A building wrapped to the far side of the city stands again with a
    // freshly chosen look.
    void RerollBuilding(TransformComponent& transform);

    // The shake state, updated every `interval` seconds while `intensity` > 0.
    struct Shake {
        int range = 180;         // width of the random turn of the angle
        int angle = 0;           // whole number, used as radians
        float interval = 0.05f;  // seconds between shake updates
        float intensity = 0.0f;  // amplitude in world units
        float timer = 0.0f;      // seconds since the last shake update
        MKVec2 shake{0.0f, 0.0f};
    };

    // Half the width and height of the area the city wraps over, and the
    // world shift: one tile (GameRules).
    static constexpr float kWrapHalfWidth = GameRules::kWrapHalfWidth;
    static constexpr float kWrapHalfHeight = GameRules::kWrapHalfHeight;
    static constexpr float kShiftX = GameRules::kTileWidth;
    static constexpr float kShiftY = GameRules::kTileHeight;

    GraphicsSystem* graphics;  // texture lookup for re-rolled buildings; not owned
    Shake* shake;              // owned

private:
    void ShakeStep(float dt, CameraComponent* camera);
    void AutoZoom(CameraComponent& camera);
    void ShiftWrapAndCull(const CameraComponent& camera, float shiftX, float shiftY);
};
