/*
 * Stores the hit box and repoints its draw component's transform; a null draw component is
 * accepted.
 */
#include "components/collisioncomponent.h"

#include "components/drawcomponent.h"

CollisionComponent::CollisionComponent(TransformComponent* entityTransform, DrawComponent* entityDraw)
    : BaseComponent(kKind), draw(entityDraw) {
    if (draw) draw->transform = entityTransform;
}
