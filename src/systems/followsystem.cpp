#include "systems/followsystem.h"

#include <algorithm>
#include <cmath>

#include "components/components.h"
#include "ecs/componentmanager.h"

void FollowSystem::Initialize() { eventManager->Subscribe<Events::EV_PLAYER_COLLISION>(this, this); }

void FollowSystem::OnEvent(const Events::EV_PLAYER_COLLISION&) {}

void FollowSystem::Update(float) {
    componentManager->ForEachComponentUnchecked<FollowComponent>([](FollowComponent* follow) {
        TransformComponent* leader = follow->target;
        TransformComponent* t = follow->owner ? follow->owner->GetComponent<TransformComponent>() : nullptr;
        if (!leader || !t) return;

        // Face away from the piece ahead, then sit on that line at a third of
        // the leader's size; a squeezed chain (large squeeze) bunches up and
        // its pieces get shorter.
        t->rotation = std::atan2(t->position.y - leader->position.y, t->position.x - leader->position.x);
        const float d = std::max(0.15f, 100.0f / follow->squeeze);
        t->scaleMultiplier.x = (d - 1.0f) * follow->stretch + 1.0f;
        const float e = follow->head == leader->owner ? 0.3f : d;
        t->position.x = leader->position.x + std::cos(t->rotation) * leader->scale.x / 3.0f * e;
        t->position.y = leader->position.y + std::sin(t->rotation) * leader->scale.y / 3.0f * e;
    });
}
