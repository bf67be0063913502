#include "autopilot.h"

#include <cmath>

#include "components/components.h"
#include "ecs/componentmanager.h"
#include "ecs/entitymanager.h"
#include "ecs/gamestate.h"
#include "scenario.h"

namespace {

MKVec2 PositionOf(BaseEntity* entity) { return entity->GetComponent<TransformComponent>()->position; }

float Distance2(MKVec2 a, MKVec2 b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

}  // namespace

VormHeadComponent* Autopilot::Head(int player) const {
    if (!game.game) return nullptr;
    for (auto* head = game.game->entityManager->componentManager->Head<VormHeadComponent>(); head;
         head = static_cast<VormHeadComponent*>(head->next))
        if (head->player == player && head->owner->active) return head;
    return nullptr;
}

void Autopilot::Hold(VormHeadComponent& head, bool left, bool right) {
    const int p = head.player & 1;
    // Keys may change with a rebuilt Vorm: let go of the old ones first.
    if (heldLeft[p] && (!left || heldLeft[p] != head.keyLeft)) game.Release(heldLeft[p]), heldLeft[p] = 0;
    if (heldRight[p] && (!right || heldRight[p] != head.keyRight)) game.Release(heldRight[p]), heldRight[p] = 0;
    if (left && !heldLeft[p]) game.Press(heldLeft[p] = head.keyLeft);
    if (right && !heldRight[p]) game.Press(heldRight[p] = head.keyRight);
}

void Autopilot::LetGo() {
    for (int p = 0; p < 2; ++p) {
        if (heldLeft[p]) game.Release(heldLeft[p]);
        if (heldRight[p]) game.Release(heldRight[p]);
        heldLeft[p] = heldRight[p] = 0;
    }
}

void Autopilot::TurnTowards(VormHeadComponent& head, float x, float y) {
    const int p = head.player & 1;
    const double now = game.Time();
    const MKVec2 from = PositionOf(head.owner);
    const float facing = head.owner->GetComponent<TransformComponent>()->rotation;
    float off = std::atan2(y - from.y, x - from.x) - facing;
    off = std::atan2(std::sin(off), std::cos(off));
    // A target that stays off to one side while the head turns at full rate
    // is being orbited (it lies inside the turning circle, or two heads chase
    // each other round): run straight on for a moment to break out.
    if (offSince[p] < 0.0 || std::fabs(off) < 0.5f) offSince[p] = now;
    if (now - offSince[p] > 1.2) straightUntil[p] = now + 0.6, offSince[p] = now + 0.6;
    if (now < straightUntil[p]) off = 0.0f;
    Hold(head, off > 0.05f, off < -0.05f);
}

void Autopilot::Steer() {
    VormHeadComponent* chaser = Head(hunter);
    VormHeadComponent* prey = Head(1 - hunter);
    if (!chaser || !prey || currentState != Battle) {
        LetGo();
        return;
    }
    const MKVec2 chaserAt = PositionOf(chaser->owner);
    const MKVec2 preyAt = PositionOf(prey->owner);
    if (prey->body.size() >= 2) {
        // Ram the body: aim at the nearest piece of its back half, away from
        // the head (a head-on meeting would cut the hunter too, or cost it a
        // life when it has no segments left). The prey circles, so its body
        // lies in a ring that is hard to miss.
        BaseEntity* nearest = prey->body.back();
        for (std::size_t i = prey->body.size() / 2; i < prey->body.size(); ++i)
            if (Distance2(PositionOf(prey->body[i]), chaserAt) < Distance2(PositionOf(nearest), chaserAt))
                nearest = prey->body[i];
        MKVec2 aim = PositionOf(nearest);
        // With no segments left itself the hunter would lose a life if the
        // heads met now: it keeps clear of the prey's head.
        const float clear = 260.0f;
        if (chaser->body.size() < 2 && Distance2(preyAt, chaserAt) < clear * clear)
            aim = MKVec2{2.0f * chaserAt.x - preyAt.x, 2.0f * chaserAt.y - preyAt.y};
        TurnTowards(*chaser, aim.x, aim.y);
        Hold(*prey, true, false);
    } else {
        // Only the tail is left: heads on (when the hunter has no segments
        // either, both lose a life).
        TurnTowards(*chaser, preyAt.x, preyAt.y);
        TurnTowards(*prey, chaserAt.x, chaserAt.y);
    }
}

bool Autopilot::FightRound(double timeoutSeconds, const std::function<void()>& eachFrame) {
    const double end = game.Time() + timeoutSeconds;
    while (currentState == Battle && game.Running() && game.Time() < end) {
        Steer();
        game.Step(1);
        if (eachFrame) eachFrame();
    }
    LetGo();
    game.Step(1);  // the releases are seen
    return currentState != Battle;
}

bool Autopilot::FightMatch(double timeoutSeconds) {
    const double end = game.Time() + timeoutSeconds;
    while (currentState != WinScreen && game.Running() && game.Time() < end) {
        if (currentState == Battle) {
            FightRound(end - game.Time());
        } else if (currentState == EndRound) {
            BaseEntity* next = game.Find(EntityKind::CanvasButton, "EndNextButton");
            if (!next || !next->active) return false;
            const auto* element = next->GetComponent<CanvasElementComponent>();
            const int x = static_cast<int>(element->screenX), y = static_cast<int>(element->screenY);
            game.MoveMouse(x, y);  // rest on it first: the mouse collider follows a frame late
            game.Step(2);
            game.Click(x, y);
        } else if (currentState == Countdown) {
            game.Step(1);
        } else {
            return false;  // a screen that is neither a battle nor between rounds
        }
    }
    return currentState == WinScreen;
}
