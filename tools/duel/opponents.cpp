/*
 * Drives a Vorm through the game's own keys, with one steerer that turns at random and one that
 * plays with a person's delays. On a Steer call each looks up its Vorm's head with DuelHead,
 * decides, then presses or releases keys through the Scenario. The human-like one queues what it
 * sees, works from the old sight at the queue's front, lets Target pick a point and times a turn
 * towards it. Both remember the key codes they hold, so LetGo can release them even when no head
 * exists.
 */
#include "opponents.h"

#include <cmath>

#include "components/components.h"
#include "control/playercontrols.h"
#include "ecs/componentmanager.h"
#include "ecs/entitymanager.h"
#include "ecs/gamestate.h"
#include "scenario.h"
#include "systems/vormsystem.h"

namespace {

MKVec2 Sub(MKVec2 a, MKVec2 b) { return MKVec2{a.x - b.x, a.y - b.y}; }
MKVec2 Add(MKVec2 a, MKVec2 b) { return MKVec2{a.x + b.x, a.y + b.y}; }
MKVec2 Scale(MKVec2 a, float s) { return MKVec2{a.x * s, a.y * s}; }
float Distance(MKVec2 a, MKVec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }
// Signed angle from the heading to `point`, in radians. The sine and cosine wrap it to the shorter
// way round: a bearing of 3.0 with a heading of -3.0 gives 6.0, which becomes about -0.28.
float OffAngle(const SeenVorm& me, MKVec2 point) {
    const MKVec2 to = Sub(point, me.head);
    const float off = std::atan2(to.y, to.x) - me.heading;
    return std::atan2(std::sin(off), std::cos(off));
}

}  // namespace

const VormHeadComponent* DuelHead(Scenario& game, int player) {
    const VormHeadComponent* found = nullptr;
    game.game->entityManager->componentManager->ForEachComponent<VormHeadComponent>([&](VormHeadComponent* head) {
        // The walk goes on after a match, so `!found` keeps the first one; with no match the
        // result is null.
        if (!found && head->player == player) found = head;
    });
    return found;
}

// ---- the random steerer ----------------------------------------------------------------

std::uint32_t RandomSteerer::Next() {
    // A xorshift step: a state of zero would stay zero for ever, so the seed must not leave it
    // there.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

void RandomSteerer::Steer() {
    const VormHeadComponent* head = DuelHead(game, player);
    if (!head) return;
    // The skill key stays down from one call to the next only, so that a later press counts as a
    // new one.
    if (skillHeld) game.Release(skillHeld), skillHeld = 0;
    if (game.Time() >= nextChange) {
        // Must come before the new presses and before nextChange is set, as it clears all three.
        LetGo();
        const std::uint32_t pick = Next() % 3;
        if (pick == 0) game.Press(held = head->keyLeft);
        if (pick == 1) game.Press(held = head->keyRight);
        if (Next() % 3 == 0) game.Press(skillHeld = head->keySkill);
        // Holds the choice for 0.25 to 0.999 s; a pick of 2 above means no turn key for that long.
        nextChange = game.Time() + 0.25 + static_cast<double>(Next() % 750) / 1000.0;
    }
}

void RandomSteerer::LetGo() {
    if (held) game.Release(held), held = 0;
    if (skillHeld) game.Release(skillHeld), skillHeld = 0;
    nextChange = 0.0;
}

// ---- the human-like player -------------------------------------------------------------

MKVec2 HumanLikePlayer::Target(const Sight& sight, bool* skill) const {
    const SeenVorm& me = sight.me;
    const SeenVorm& other = sight.other;
    *skill = false;
    // Near the edge of the view: back towards the middle first.
    const float dx = me.head.x - sight.viewCentre.x, dy = me.head.y - sight.viewCentre.y;
    if (std::fabs(dx) > 0.8f * 0.95f * sight.viewHalf.x || std::fabs(dy) > 0.8f * 0.95f * sight.viewHalf.y)
        return sight.viewCentre;

    MKVec2 target = other.head;
    bool atBody = false;
    if (other.segments.empty()) {
        // Down to its tail: head on.
    } else if (me.segments.empty() && !other.blinking && Distance(me.head, other.head) < 300.0f) {
        // Its head would take a life: straight away from it.
        return Add(me.head, Sub(me.head, other.head));
    } else if (!other.blinking && Distance(me.head, other.head) < 250.0f &&
               (other.velocity.x * (me.head.x - other.head.x) + other.velocity.y * (me.head.y - other.head.y)) > 0.0f) {
        // A head coming at its own: out of the way first (a head-on meeting
        // costs both, the faster one less).
        return Add(me.head, Sub(me.head, other.head));
    } else if (other.blinking) {
        // The first branch took the empty body, so the index is valid. Returning here also leaves
        // the skill unused.
        return other.segments[other.segments.size() / 2];
    } else {
        // The nearest piece of the rear half, away from its head.
        target = other.segments.back();
        // With 5 segments this looks at indices 2 to 4.
        for (std::size_t i = other.segments.size() / 2; i < other.segments.size(); ++i)
            if (Distance(other.segments[i], me.head) < Distance(target, me.head)) target = other.segments[i];
        atBody = true;
    }
    if (me.skillReady && !other.blinking && !me.speedPickup) {
        const float off = std::fabs(OffAngle(me, target));
        const float distance = Distance(me.head, target);
        switch (static_cast<VormType>(me.type)) {
            case VormType::Speed: *skill = off < 0.5f && distance < 900.0f; break;
            case VormType::Shoot: *skill = atBody && off < 0.1f && distance < 900.0f; break;
            case VormType::Flip: {
                // The tail must be within 300 and less than half as far as the head: with the head
                // 500 away, under 250.
                const float fromTail = Distance(me.tail, target);
                *skill = !me.segments.empty() && fromTail < 300.0f && fromTail < 0.5f * distance;
                break;
            }
            case VormType::Count: break;  // no type, no skill
        }
    }
    return target;
}

void HumanLikePlayer::Press(const VormHeadComponent& head) {
    const bool down[3] = {hands.left.down, hands.right.down, hands.skill.down};
    const int keys[3] = {head.keyLeft, head.keyRight, head.keySkill};
    for (int k = 0; k < 3; ++k) {
        // Also releases a key whose binding has changed, by the code it was pressed with.
        if (heldKeys[k] && (!down[k] || heldKeys[k] != keys[k])) game.Release(heldKeys[k]), heldKeys[k] = 0;
        if (down[k] && !heldKeys[k]) game.Press(heldKeys[k] = keys[k]);
    }
}

void HumanLikePlayer::Steer() {
    const VormHeadComponent* head = DuelHead(game, player);
    Sight now;
    if (!head || currentState != Battle || !LookAsPlayer(*game.game->entityManager->componentManager, player, &now)) {
        LetGo();
        return;
    }
    const double time = game.Time();
    // The head's owner stands for the round. LetGo clears `round`, so it has to run before the
    // assignment.
    if (round != head->owner) {
        // A new round: a fresh look at the arena.
        LetGo();
        round = head->owner;
        roundStart = time;
        seen.clear();
        hands = Hands{};
        turn = 0;
        moveUntil = lookAgainAt = time;
    }
    seen.push_back(Seen{time, now});
    while (seen.size() > 1 && seen[1].time <= time - kReaction) seen.pop_front();
    // What it saw a reaction time ago, with both Vorms carried on along
    // their way since (a person follows moving things with the eye).
    Sight view = seen.front().sight;
    // Early in a round the front sight is younger than kReaction, so the real age is used.
    const float late = static_cast<float>(time - seen.front().time);
    view.me.head = Add(view.me.head, Scale(view.me.velocity, late));
    view.other.head = Add(view.other.head, Scale(view.other.velocity, late));
    for (MKVec2& segment : view.other.segments) segment = Add(segment, Scale(view.other.velocity, late));

    bool skill = false;
    const MKVec2 target = Target(view, &skill);
    if (turn != 0 && time >= moveUntil) {
        // The move is done; its effect shows a reaction time later.
        turn = 0;
        lookAgainAt = time + kReaction;
    }
    if (turn == 0 && time >= lookAgainAt) {
        const float off = OffAngle(view.me, target);
        if (std::fabs(off) > kTolerance) {
            // Turn rate in radians per second, from 3 at speed 200 or less to 6 at 400 or more. At
            // speed 300 it is 4.5, so an error of 0.9 holds the key for 0.2 s.
            const float rate = 6.0f * std::fmin(1.0f, std::fmax(0.5f, view.me.speed / 400.0f));
            turn = off > 0.0f ? 1 : -1;
            moveUntil = time + std::fabs(off) / rate;
        }
    }
    ComputerChoice wanted;
    wanted.turnLeft = turn > 0;
    wanted.turnRight = turn < 0;
    wanted.skill = skill;
    MoveHands(hands, wanted, static_cast<float>(time - roundStart));
    Press(*head);
}

void HumanLikePlayer::LetGo() {
    for (int& key : heldKeys)
        if (key) game.Release(key), key = 0;
    hands = Hands{};
    // Makes the next Steer in battle start afresh, with no old sights or half-done turn.
    round = nullptr;
}
