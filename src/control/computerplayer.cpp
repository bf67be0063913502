#include "control/computerplayer.h"

#include <cmath>
#include <limits>

namespace {

// A head meets whatever lies within about one head's width of its centre
// (heads are 81 units across, segments 71).
constexpr float kReach = 75.0f;
// Turning costs distance: a head at full speed turns on a circle of about
// this radius.
constexpr float kTurnRadius = 100.0f;
// Near the first segments a ram can turn into a head-on meeting (the
// head-on pair is tested first).
constexpr float kNearHead = 170.0f;
// The projectile: speed, and half the width of the lane it sweeps.
constexpr float kMoonSpeed = 1400.0f;
constexpr float kMoonLane = 45.0f;
constexpr float kMoonRange = 1300.0f;
// Within this much of the view's clamp line the head is steered back in.
constexpr float kEdgeBand = 0.22f;
// Pick-ups worth a detour (distance units they are worth).
constexpr float kHealthWorth = 500.0f;
constexpr float kStarWorth = 450.0f;
constexpr float kSearchRadius = 700.0f;
// Seconds without a loss on either side before a stalemate is broken (up to twice this).
constexpr float kPatience = 9.0f;
// Closer to the wanted heading than this counts as on course.
constexpr float kStraight = 0.06f;

MKVec2 Sub(MKVec2 a, MKVec2 b) { return MKVec2{a.x - b.x, a.y - b.y}; }
MKVec2 Add(MKVec2 a, MKVec2 b) { return MKVec2{a.x + b.x, a.y + b.y}; }
MKVec2 Scale(MKVec2 a, float s) { return MKVec2{a.x * s, a.y * s}; }
float Dot(MKVec2 a, MKVec2 b) { return a.x * b.x + a.y * b.y; }
float Cross(MKVec2 a, MKVec2 b) { return a.x * b.y - a.y * b.x; }
float Length(MKVec2 a) { return std::sqrt(Dot(a, a)); }
float Distance(MKVec2 a, MKVec2 b) { return Length(Sub(a, b)); }
MKVec2 Unit(MKVec2 a) {
    const float l = Length(a);
    return l > 1e-4f ? Scale(a, 1.0f / l) : MKVec2{0.0f, 0.0f};
}
MKVec2 Facing(float heading) { return MKVec2{std::cos(heading), std::sin(heading)}; }
float Wrap(float angle) { return std::atan2(std::sin(angle), std::cos(angle)); }
// How far the head must turn to face `point`, in radians (positive: left).
float OffAngle(const SeenVorm& me, MKVec2 point) {
    const MKVec2 to = Sub(point, me.head);
    return Wrap(std::atan2(to.y, to.x) - me.heading);
}

// Where a head leaving `from` at `speed` meets a thing at `at` moving with
// `velocity` (looking at most `maxLead` seconds ahead).
MKVec2 Lead(MKVec2 from, float speed, MKVec2 at, MKVec2 velocity, float maxLead) {
    const MKVec2 rel = Sub(at, from);
    const float s = std::fmax(speed, 400.0f);
    // |rel + velocity t| = s t: a t^2 + b t + c = 0, the earliest t > 0.
    const float a = Dot(velocity, velocity) - s * s;
    const float b = 2.0f * Dot(rel, velocity);
    const float c = Dot(rel, rel);
    float t = -1.0f;
    if (std::fabs(a) < 1.0f) {
        if (b < 0.0f) t = -c / b;
    } else {
        const float disc = b * b - 4.0f * a * c;
        if (disc >= 0.0f) {
            const float root = std::sqrt(disc);
            const float t1 = (-b - root) / (2.0f * a), t2 = (-b + root) / (2.0f * a);
            const float early = std::fmin(t1, t2), late = std::fmax(t1, t2);
            t = early > 0.0f ? early : late;
        }
    }
    // Out of reach (a faster thing running away): chase where it is heading.
    if (t <= 0.0f) t = Length(rel) / s;
    return Add(at, Scale(velocity, std::fmin(t, maxLead)));
}

std::uint32_t NextRandom(std::uint32_t& state) {
    // xorshift32: the computer's own numbers, apart from the game's.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

float RandomUnit(std::uint32_t& state) { return static_cast<float>(NextRandom(state) % 10000u) / 10000.0f; }

// The segment of the other body best worth ramming: near, ahead, and away
// from the other head.
bool PickSegment(const Sight& sight, MKVec2* point) {
    const SeenVorm& me = sight.me;
    const SeenVorm& other = sight.other;
    const bool bare = me.segments.empty();
    float best = std::numeric_limits<float>::max();
    for (const MKVec2& segment : other.segments) {
        const MKVec2 aim = Lead(me.head, me.speed, segment, other.velocity, 0.7f);
        const float distance = Distance(me.head, aim);
        const float off = std::fabs(OffAngle(me, aim));
        float cost = distance + off * kTurnRadius * 1.5f;
        const float fromHead = Distance(segment, other.head);
        if (fromHead < kNearHead) cost += (kNearHead - fromHead) * (bare ? 8.0f : 4.0f);
        // Inside the turning circle and well to the side: the head would orbit it.
        if (distance < 2.0f * kTurnRadius && off > 1.2f) cost += 300.0f;
        if (cost < best) best = cost, *point = aim;
    }
    return best < std::numeric_limits<float>::max();
}

// A pick-up or a standing building worth driving to, or false.
bool PickCollectable(const Sight& sight, MKVec2* point) {
    const SeenVorm& me = sight.me;
    const bool bare = me.segments.empty();
    float best = std::numeric_limits<float>::max();
    for (const SeenPickup& pickup : sight.pickups) {
        // A Speed pick-up coils the Vorm up on the spot, then dashes it off
        // blind: not worth a detour.
        float worth = 0.0f;
        if (pickup.kind == PowerUpKind::Health)
            worth = bare ? 2.0f * kHealthWorth : kHealthWorth;
        else if (pickup.kind == PowerUpKind::Star)
            worth = kStarWorth;
        else
            continue;
        const float distance = Distance(me.head, pickup.position);
        if (distance > kSearchRadius * 2.0f) continue;
        const float cost = distance + std::fabs(OffAngle(me, pickup.position)) * kTurnRadius * 2.0f - worth;
        if (cost < best) best = cost, *point = pickup.position;
    }
    for (const MKVec2& building : sight.buildings) {
        const float distance = Distance(me.head, building);
        if (distance > kSearchRadius || distance < kReach * 0.5f) continue;
        const float cost = distance + std::fabs(OffAngle(me, building)) * kTurnRadius * 3.0f;
        if (cost < best) best = cost, *point = building;
    }
    return best < std::numeric_limits<float>::max();
}

// The wanted direction towards `point`, bent away from a head it must not
// meet and from the edges of the view.
MKVec2 Steer(const Sight& sight, MKVec2 point, bool avoidHead, bool fearHead) {
    const SeenVorm& me = sight.me;
    const SeenVorm& other = sight.other;
    MKVec2 want = Unit(Sub(point, me.head));
    if (want.x == 0.0f && want.y == 0.0f) want = Facing(me.heading);

    if (avoidHead) {
        const MKVec2 danger = Add(other.head, Scale(other.velocity, 0.3f));
        const MKVec2 rel = Sub(danger, me.head);
        const float distance = Length(rel);
        // Heads only meet face to face: a head behind this one threatens
        // its body, not its head, and running from it only leads it on.
        const bool ahead = Dot(rel, Facing(me.heading)) > 0.0f;
        const float radius = fearHead ? (ahead ? 450.0f : 220.0f) : (ahead ? 280.0f : 0.0f);
        if (distance < radius) {
            const float weight = (fearHead ? 3.0f : 1.6f) * (radius - distance) / radius;
            const MKVec2 away = Unit(Scale(rel, -1.0f));
            // Sideways as well as back: straight away from a head that lies
            // on the way to the target would just stall.
            MKVec2 side{-rel.y, rel.x};
            if (Cross(Facing(me.heading), rel) > 0.0f) side = Scale(side, -1.0f);
            want = Add(want, Scale(Add(away, Unit(side)), weight));
        }
    }

    // The head is held inside 95 % of the view: turn back before it slides
    // along the border.
    const float halfX = sight.viewHalf.x * 0.95f, halfY = sight.viewHalf.y * 0.95f;
    const float bandX = halfX * kEdgeBand, bandY = halfY * kEdgeBand;
    const float dx = me.head.x - sight.viewCentre.x, dy = me.head.y - sight.viewCentre.y;
    if (bandX > 0.0f) {
        if (dx > halfX - bandX) want.x -= 2.5f * (dx - (halfX - bandX)) / bandX;
        if (dx < -(halfX - bandX)) want.x += 2.5f * (-(halfX - bandX) - dx) / bandX;
    }
    if (bandY > 0.0f) {
        if (dy > halfY - bandY) want.y -= 2.5f * (dy - (halfY - bandY)) / bandY;
        if (dy < -(halfY - bandY)) want.y += 2.5f * (-(halfY - bandY) - dy) / bandY;
    }
    return want;
}

// Does a Moon fired now meet the other body before the computer's own?
bool BodyInLine(const Sight& sight) {
    const SeenVorm& me = sight.me;
    const SeenVorm& other = sight.other;
    const MKVec2 forward = Facing(me.heading);
    float firstOther = std::numeric_limits<float>::max();
    for (const MKVec2& segment : other.segments) {
        const float along0 = Dot(Sub(segment, me.head), forward);
        if (along0 <= 0.0f) continue;
        // Where the segment will be when the Moon gets that far.
        const MKVec2 at = Add(segment, Scale(other.velocity, along0 / kMoonSpeed));
        const MKVec2 rel = Sub(at, me.head);
        const float along = Dot(rel, forward);
        if (along < kReach * 0.5f || along > kMoonRange) continue;
        if (std::fabs(Cross(forward, rel)) < kMoonLane) firstOther = std::fmin(firstOther, along);
    }
    if (firstOther == std::numeric_limits<float>::max()) return false;
    for (const MKVec2& segment : me.segments) {
        const MKVec2 rel = Sub(segment, me.head);
        const float along = Dot(rel, forward);
        if (along > 0.0f && along < firstOther && std::fabs(Cross(forward, rel)) < kMoonLane) return false;
    }
    return true;
}

// The other head closes on the computer's rear half.
bool Chased(const Sight& sight) {
    const SeenVorm& me = sight.me;
    const SeenVorm& other = sight.other;
    if (me.segments.size() < 4 || other.blinking) return false;
    const MKVec2 rear = me.segments[me.segments.size() * 3 / 4];
    const MKVec2 rel = Sub(rear, other.head);
    const float distance = Length(rel);
    if (distance > 320.0f || distance < 1.0f) return false;
    return Dot(other.velocity, rel) > 0.8f * Length(other.velocity) * distance &&
           Distance(me.head, other.head) > 250.0f;
}

// Head-on meetings cut each Vorm by its own damage rating (2 + speed / 100):
// is the other one's body short enough to lose it all while the computer
// keeps a good part of its own?
bool HeadOnStrips(const Sight& sight) {
    const int mine = static_cast<int>(sight.me.segments.size());
    const int theirs = static_cast<int>(sight.other.segments.size());
    const int theirDamage = 2 + static_cast<int>(sight.other.speed / 100.0f);
    const int myDamage = 2 + static_cast<int>(sight.me.speed / 100.0f);
    return theirs > 0 && theirs <= theirDamage && mine >= theirs + myDamage && !sight.other.star;
}

bool WantsSkill(const Sight& sight, const ComputerAim& aim) {
    const SeenVorm& me = sight.me;
    const SeenVorm& other = sight.other;
    if (!me.skillReady || me.speedPickup) return false;
    const bool bare = me.segments.empty();
    const bool attacking = aim.goal == ComputerGoal::RamBody || aim.goal == ComputerGoal::HuntHead;
    const float distance = Distance(me.head, aim.point);
    const float off = std::fabs(OffAngle(me, aim.point));
    switch (me.type) {
        case 0: {  // Speed: close in on a target dead ahead, or escape a head that would take a life
            if (attacking && off < 0.3f && distance > 120.0f && distance < 650.0f) return true;
            const bool hunted = bare && !other.segments.empty() && !other.blinking && !me.blinking;
            return hunted && Distance(me.head, other.head) < 350.0f;
        }
        case 1:  // Shoot: the other body lies in the line of fire
            return !other.blinking && BodyInLine(sight);
        case 2: {  // Flip
            if (bare) return false;
            if (aim.goal == ComputerGoal::RamBody) {
                const float fromTail = Distance(me.tail, aim.point);
                if (fromTail < 260.0f && fromTail < 0.5f * distance) return true;
            }
            return Chased(sight);
        }
        default: return false;
    }
}

}  // namespace

void SeedComputerMemory(ComputerMemory& memory, std::uint32_t seed) {
    memory.random = seed ? seed : 0x9e3779b9u;
    NextRandom(memory.random);
}

ComputerAim AimComputer(const Sight& sight, bool impatient) {
    const SeenVorm& me = sight.me;
    const SeenVorm& other = sight.other;
    const bool bare = me.segments.empty();
    const bool otherBare = other.segments.empty();
    ComputerAim aim;

    // Meeting the other head costs both Vorms segments; without a body of
    // its own it costs the computer a life.
    bool avoidHead = !other.blinking && !me.blinking && !me.star && (bare || !otherBare);
    const bool fearHead = bare && !otherBare;

    bool haveAim = false;
    if (other.star && !me.star) {
        // Ramming a star hurts the rammer: keep away and wait it out.
        avoidHead = !me.blinking;
    } else if ((otherBare && (!bare || me.star || me.lives > other.lives || impatient)) ||
               (!other.blinking && (HeadOnStrips(sight) || impatient))) {
        // Down to its tail, a head-on meeting costs it a life; down to its
        // last few segments, one strips it bare and leaves the computer with
        // plenty.
        aim.goal = other.blinking ? ComputerGoal::Shadow : ComputerGoal::HuntHead;
        aim.point = Lead(me.head, me.speed, other.head, other.velocity, 1.5f);
        haveAim = true;
        avoidHead = false;
    } else if (!otherBare && !other.blinking) {
        aim.goal = ComputerGoal::RamBody;
        haveAim = PickSegment(sight, &aim.point);
    } else if (other.blinking && !otherBare) {
        // It cannot be hit while it blinks: stay close, knocking down
        // whatever stands near it, ready for when it stops.
        const MKVec2 middle = other.segments[other.segments.size() / 2];
        aim.goal = ComputerGoal::Shadow;
        aim.point = middle;
        haveAim = true;
        if (Distance(me.head, middle) < 350.0f) {
            MKVec2 near{};
            if (PickCollectable(sight, &near)) aim.point = near, aim.goal = ComputerGoal::Collect;
        }
    }
    if (!haveAim) {
        aim.goal = ComputerGoal::Collect;
        if (!PickCollectable(sight, &aim.point)) {
            // Nothing near: drive on towards the middle of the view.
            aim.point = Add(me.head, Scale(Facing(me.heading), 300.0f));
            aim.point = Scale(Add(aim.point, sight.viewCentre), 0.5f);
        }
    }

    const MKVec2 want = Steer(sight, aim.point, avoidHead, fearHead || (other.star && !me.star));
    aim.heading = std::atan2(want.y, want.x);
    return aim;
}

ComputerChoice DecideComputer(const Sight& sight, ComputerMemory& memory, float dt) {
    memory.clock += dt;
    ComputerChoice choice;
    const SeenVorm& me = sight.me;
    // Losses on either side restart the stalemate clock.
    const int counts[2] = {static_cast<int>(me.segments.size()), static_cast<int>(sight.other.segments.size())};
    for (int i = 0; i < 2; ++i) {
        if (counts[i] < memory.segmentsSeen[i]) memory.lastLoss = memory.clock;
        memory.segmentsSeen[i] = counts[i];
    }
    if (memory.patience <= 0.0f) memory.patience = kPatience + kPatience * RandomUnit(memory.random);
    // Without a body against one that has some, a head-on meeting costs a
    // life: it waits twice as long before it gives that up.
    const bool losing = me.segments.empty() && !sight.other.segments.empty();
    const bool impatient = memory.clock - memory.lastLoss > memory.patience * (losing ? 2.0f : 1.0f);

    const ComputerAim aim = AimComputer(sight, impatient);
    float off = Wrap(aim.heading - me.heading);

    // Each round opens a little differently: for a moment the aim is bent
    // by a chance angle, so two computers do not mirror each other.
    if (memory.openingUntil < 0.0f) {
        memory.openingUntil = memory.clock + 0.8f * RandomUnit(memory.random);
        memory.openingTurn = (RandomUnit(memory.random) - 0.5f) * 1.6f;
    }
    if (memory.clock < memory.openingUntil) off = Wrap(off + memory.openingTurn);

    // A target that stays well off to one side while the head turns at full
    // rate is being orbited (it lies inside the turning circle, or two heads
    // chase each other round): run straight on for a moment to break out.
    const bool close = Distance(me.head, aim.point) < 4.0f * kTurnRadius;
    if (memory.offSince < 0.0f || std::fabs(off) < 0.5f || !close) memory.offSince = memory.clock;
    if (memory.clock - memory.offSince > 1.2f) {
        memory.straightUntil = memory.clock + 0.35f + 0.4f * RandomUnit(memory.random);
        memory.offSince = memory.straightUntil;
    }
    if (memory.clock < memory.straightUntil) off = 0.0f;

    if (std::fabs(off) > kStraight) {
        choice.turnLeft = off > 0.0f;
        choice.turnRight = off < 0.0f;
    } else {
        // On course: a turn key held either way, in turn, keeps the heading
        // and lets the speed climb to the turning cap (faster rams, and no
        // head slips away from a pursuer that only goes straight).
        memory.wiggleLeft = !memory.wiggleLeft;
        choice.turnLeft = memory.wiggleLeft;
        choice.turnRight = !memory.wiggleLeft;
    }
    choice.skill = WantsSkill(sight, aim);
    return choice;
}
