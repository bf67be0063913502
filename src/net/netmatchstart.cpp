/*
 * Holds the seed first, then resets the match, empties the deletion queue and puts the camera at
 * rest. Without an entity manager or a camera it stops early, with the seed already held.
 */
#include "net/netmatchstart.h"

#include "components/components.h"
#include "ecs/componentmanager.h"
#include "ecs/ecsystem.h"
#include "ecs/entitymanager.h"
#include "ecs/gamestatemanager.h"
#include "systems/gamerandom.h"

void ResetForNetMatch(ECSystem& game, std::uint32_t seed) {
    GameSeed::Hold(seed);
    if (game.gameStateManager) game.gameStateManager->ResetMatch();
    if (!game.entityManager) return;
    // Comes after ResetMatch, so that what the reset queued goes too.
    game.entityManager->FlushDeletionQueue();
    CameraComponent* camera = game.entityManager->componentManager->Head<CameraComponent>();
    if (!camera) return;
    camera->zoom = 1.0f;
    camera->zoomVelocity = 0.0f;
    camera->viewSize = camera->baseViewSize;
    camera->translation = MKVec2{0.0f, 0.0f};
    camera->targetCentre = MKVec2{0.0f, 0.0f};
    camera->shakeOffset = MKVec2{0.0f, 0.0f};
}
