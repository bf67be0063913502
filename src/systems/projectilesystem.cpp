/*
 * Creates projectiles on request and removes them when they strike a body, both in answer to
 * events. The flight itself is left to PhysicsSystem, which moves the entity by the speed and
 * rotation set here.
 */
#include "systems/projectilesystem.h"

#include "components/components.h"
#include "ecs/ecsystem.h"
#include "ecs/entitymanager.h"
#include "mk.h"
#include "systems/collisiongroups.h"
#include "systems/graphicssystem.h"

ProjectileSystem::ProjectileSystem(GraphicsSystem* graphicsSystem) : graphics(graphicsSystem) {}

void ProjectileSystem::Initialize() {
    eventManager->Subscribe<Events::EV_PLAYER_COLLISION>(this, this);
    eventManager->Subscribe<Events::EV_CREATE_PROJECTILE>(this, this);
}

void ProjectileSystem::OnEvent(const Events::EV_CREATE_PROJECTILE& event) {
    BaseEntity* projectile = entityManager->NewEntity(EntityKind::Projectile, event.textureKey);
    if (!projectile) return;
    TransformComponent* t = projectile->GetComponent<TransformComponent>();
    PhysicsComponent* p = projectile->GetComponent<PhysicsComponent>();
    t->position = *event.position;  // copied: the projectile flies on its own
    t->rotation = event.rotation;
    t->scale = MKVec2{event.scale, event.scale};
    // PhysicsSystem replaces this at its next Update with a velocity worked out from speed and
    // rotation, so those two decide the path flown.
    p->velocity = *event.velocity;
    p->transform = t;
    p->speed = event.speed;
    // The collision handler tests the first group, so Projectile has to be the first entry.
    projectile->GetComponent<CollisionComponent>()->groups.push_back(CollisionGroup::Projectile);

    DrawComponent* draw = projectile->GetComponent<DrawComponent>();
    if (graphics && draw) graphics->AttachTextureByKey(draw, event.textureKey, 1.0f, 1.0f, 1.0f, 1.0f, 1, 1);
}

void ProjectileSystem::OnEvent(const Events::EV_PLAYER_COLLISION& event) {
    CollisionComponent* a = event.first;
    CollisionComponent* b = event.second;
    namespace CG = CollisionGroup;
    if (CG::FirstGroup(a) == CG::Projectile && CG::IsBody(CG::FirstGroup(b)) && a->enabled) {
        // A projectile ends in the first body it strikes; heads and buildings
        // let it through.
        entityManager->MarkForDeletion(a->owner);
        // Turned off at once, so that another collision event for the same projectile fails the
        // enabled test above.
        a->enabled = false;
    }
    eventManager->Emit(Events::EV_ENTITY_POOL_CHANGED{});
}
