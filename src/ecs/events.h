#pragma once
// The events systems send each other. Plain structures; the emitter owns
// them (they live on its stack), so handlers must not keep pointers to them.

#include "components/basecomponent.h"
#include "components/canvaselementcomponent.h"  // UIButtonCallback
#include "mkmath.h"

class CanvasComponent;
class CollisionComponent;
class PhysicsComponent;

enum MoveDirection : int {
    TurnLeft = 0,
    TurnRight = 1,
    Forward = 2,
    Brake = 3,
};

enum UIElementType : int {
    Button = 0,
    BasicSprite = 1,
    TextLabel = 2,
};

namespace Events {

// Entities were added or cut; the draw lists need rebuilding.
struct EV_ENTITY_POOL_CHANGED {};

// A new button, sprite or label for a canvas. The strings belong to the sender.
struct EV_NEW_UI_ELEMENT {
    CanvasComponent* canvas;
    MKVec2 position;  // element centre as window fractions, x from the left, y from the top
    int type;         // UIElementType
    const char* name;
    const char* texture;       // catalogue key of the idle look or sprite (unused by labels)
    const char* text;          // "" for none
    const char* hoverTexture;  // "" for none
    const char* clickTexture;  // "" for none
    UIButtonCallback onClick;  // null for none
    Color4 textColor;
    int columns;
    int rows;
};

struct EV_PLAYER_COLLISION {
    CollisionComponent* first;
    CollisionComponent* second;
};

struct EV_PAUSED_GAME {
    bool paused;
};

struct EV_SPECIAL_SKILL_FLIP {};
struct EV_SPECIAL_SKILL_BOOST {};
struct EV_POWERUP_PICKUP_STARMODE {};
struct EV_POWERUP_PICKUP_SPEED {};
struct EV_POWERUP_PICKUP_HEALTH {};

struct EV_GAME_STATE_CHANGED {
    int newState;       // GameState
    int previousState;  // GameState
};

// The left mouse button was released.
struct EV_MOUSE_ONCLICK {};

struct EV_PLAYER_MOVEMENT_KEY {
    PhysicsComponent* physics;  // the head's physics
    int direction;              // MoveDirection
};

struct EV_CREATE_PROJECTILE {
    float rotation;          // the shooter's head rotation
    float speed;             // initial physics speed
    float scale;             // both axes of the projectile's transform scale
    const MKVec2* position;  // start position
    const MKVec2* velocity;  // initial physics velocity
    const char* textureKey;  // texture key and entity name
};

}  // namespace Events
