#include "control/computerplayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "components/vormheadcomponent.h"
#include "ecs/gamerules.h"
#include "systems/vormsystem.h"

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
constexpr float kMoonSpeed = GameRules::kMoonSpeed;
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
// Turning, as the rules have it: the normal turning rate at full speed and
// up, half that at half speed and below.
constexpr float kTurnRate = VormHeadComponent::kNormalTurnSpeed;
constexpr float kFullSpeed = GameRules::kVormMaxSpeed;
// Seconds over which it judges how the other head turns.
constexpr float kTurnWindow = 0.1f;
// Seconds one turn key may stay down before it counts as circling: a little
// more than a full circle takes at the slowest turning rate.
constexpr float kCircling = 2.2f;
// Within this distance of the other head the fight is close.
constexpr float kCloseFight = 700.0f;
// A Flip Vorm flips when a head about to ram it is this near its tail.
constexpr float kFlipMeet = 110.0f;
// A target further off the heading than this (radians) lies behind.
constexpr float kBehind = 2.0f;
// Float clocks add up small errors: a limit counts as met this close to it.
constexpr float kClockSlack = 1.0e-4f;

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
// How far a head at `from` facing `heading` must turn to face `point`, in
// radians (positive: left).
float OffAngle(MKVec2 from, float heading, MKVec2 point) {
    const MKVec2 to = Sub(point, from);
    return Wrap(std::atan2(to.y, to.x) - heading);
}
float OffAngle(const SeenVorm& me, MKVec2 point) { return OffAngle(me.head, me.heading, point); }

// Where a head leaving `from` at `speed` meets a thing at `at` moving with
// `velocity` (looking at most `maxLead` seconds ahead).
MKVec2 Lead(MKVec2 from, float speed, MKVec2 at, MKVec2 velocity, float maxLead) {
    const MKVec2 rel = Sub(at, from);
    const float s = std::fmax(speed, kFullSpeed);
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

// What ramming at `point` costs a head at `from` facing `heading`: the way
// there and the turn, and `nearWeight` for each unit the segment lies inside
// kNearHead of its own head (`fromHead` away).
float RamCost(MKVec2 from, float heading, MKVec2 point, float fromHead, float nearWeight) {
    const float off = std::fabs(OffAngle(from, heading, point));
    return Distance(from, point) + off * kTurnRadius * 1.5f + std::fmax(0.0f, kNearHead - fromHead) * nearWeight;
}

// The segment of the other body best worth ramming: near, ahead, and away
// from the other head.
bool PickSegment(const Sight& sight, const ComputerStyle& style, MKVec2* point) {
    const SeenVorm& me = sight.me;
    const SeenVorm& other = sight.other;
    const bool bare = me.segments.empty();
    float best = std::numeric_limits<float>::max();
    for (const MKVec2& segment : other.segments) {
        const MKVec2 aim = Lead(me.head, me.speed, segment, other.velocity, 0.7f * style.foresight);
        const float distance = Distance(me.head, aim);
        const float off = std::fabs(OffAngle(me, aim));
        float cost = RamCost(me.head, me.heading, aim, Distance(segment, other.head), bare ? 8.0f : 4.0f);
        // Inside the turning circle and well to the side: the head would orbit it.
        if (distance < 2.0f * kTurnRadius && off > 1.2f) cost += 300.0f;
        if (cost < best) best = cost, *point = aim;
    }
    return best < std::numeric_limits<float>::max();
}

// A pick-up or a standing building worth driving to, or false.
bool PickCollectable(const Sight& sight, const ComputerStyle& style, MKVec2* point) {
    const SeenVorm& me = sight.me;
    const bool bare = me.segments.empty();
    float best = std::numeric_limits<float>::max();
    for (const SeenPickup& pickup : sight.pickups) {
        if (!style.collects) break;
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
MKVec2 Steer(const Sight& sight, MKVec2 point, bool avoidHead, bool fearHead, float caution) {
    const SeenVorm& me = sight.me;
    const SeenVorm& other = sight.other;
    MKVec2 want = Unit(Sub(point, me.head));
    if (want.x == 0.0f && want.y == 0.0f) want = Facing(me.heading);

    if (avoidHead) {
        const MKVec2 danger = Add(other.head, Scale(other.velocity, 0.3f));
        const MKVec2 rel = Sub(danger, me.head);
        const float distance = Length(rel);
        // Heads meet as boxes from any side, but a head behind this one
        // must catch up first and mostly threatens its body; running from
        // it only leads it on.
        const bool ahead = Dot(rel, Facing(me.heading)) > 0.0f;
        const float radius = caution * (fearHead ? (ahead ? 450.0f : 220.0f) : (ahead ? 280.0f : 0.0f));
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
bool BodyInLine(const Sight& sight, float lane) {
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
        if (std::fabs(Cross(forward, rel)) < lane) firstOther = std::fmin(firstOther, along);
    }
    if (firstOther == std::numeric_limits<float>::max()) return false;
    for (const MKVec2& segment : me.segments) {
        const MKVec2 rel = Sub(segment, me.head);
        const float along = Dot(rel, forward);
        if (along > 0.0f && along < firstOther && std::fabs(Cross(forward, rel)) < kMoonLane) return false;
    }
    return true;
}

// Head-on meetings cut each Vorm by its own damage rating: is the other one's
// body short enough to lose it all while the computer keeps a good part of its
// own?
bool HeadOnStrips(const Sight& sight) {
    const int mine = static_cast<int>(sight.me.segments.size());
    const int theirs = static_cast<int>(sight.other.segments.size());
    const int theirDamage = DamageRating(sight.other.speed, VormHeadComponent::kBaseDamage);
    const int myDamage = DamageRating(sight.me.speed, VormHeadComponent::kBaseDamage);
    return theirs > 0 && theirs <= theirDamage && mine >= theirs + myDamage && !sight.other.star;
}

bool WantsSkill(const Sight& sight, const ComputerAim& aim, const ComputerStyle& style) {
    const SeenVorm& me = sight.me;
    const SeenVorm& other = sight.other;
    if (!me.skillReady || me.speedPickup) return false;
    const bool bare = me.segments.empty();
    const bool otherBare = other.segments.empty();
    const bool attacking = aim.goal == ComputerGoal::RamBody || aim.goal == ComputerGoal::HuntHead;
    const float distance = Distance(me.head, aim.point);
    const float off = std::fabs(OffAngle(me, aim.point));
    if (style.skillCraft == 0) {
        // A beginner's thumb: pressed as soon as the bar is full while it
        // goes for the other Vorm, whether or not the moment is any good.
        // Chasing a head, even a beginner flips only to turn round to it
        // when it is behind (flipping on every full bar turned it away each
        // time, and such a chase could last for minutes).
        if (static_cast<VormType>(me.type) == VormType::Flip &&
            (bare || (aim.goal == ComputerGoal::HuntHead && off < kBehind)))
            return false;
        return attacking && !other.blinking;
    }
    switch (static_cast<VormType>(me.type)) {
        case VormType::Speed: {  // close in on a target dead ahead, or escape a head that would take a life
            if (attacking && off < 0.3f && distance > 120.0f && distance < 650.0f) return true;
            const bool hunted = bare && !other.segments.empty() && !other.blinking && !me.blinking;
            return style.skillCraft >= 2 && hunted && Distance(me.head, other.head) < 350.0f;
        }
        case VormType::Shoot:  // the other body lies in the line of fire
            return !other.blinking && BodyInLine(sight, style.skillCraft >= 2 ? kMoonLane : 1.6f * kMoonLane);
        case VormType::Flip: {
            if (bare) return false;
            // Flipped, the head stands where the tail was, facing on out of
            // the body, at kFlipSpeedKept of the speed.
            const MKVec2 flippedFacing = Unit(Sub(me.tail, me.segments.back()));
            const MKVec2 fromTail = Sub(other.head, me.tail);
            const float toTail = Length(fromTail);
            const bool facesIt = Dot(Unit(fromTail), flippedFacing) > 0.5f;
            // A bare head closing on its tail: flipped, its head meets it.
            if (style.skillCraft >= 2 && otherBare && !other.blinking) {
                if (toTail < 220.0f && toTail < 0.6f * Distance(other.head, me.head)) return true;
            }
            if (style.skillCraft >= 2) {
                // A head about to ram its tail end: flipped, the two heads
                // meet instead. A ram cuts only the rammed Vorm; a head-on
                // meeting cuts each by its own damage, and the slowed flipper
                // loses the fewer.
                const bool live = !other.blinking && !me.blinking && !otherBare;
                const bool closing = Dot(other.velocity, Unit(Scale(fromTail, -1.0f))) > 100.0f;
                return live && facesIt && closing && toTail < kFlipMeet &&
                       toTail < 0.5f * Distance(other.head, me.head);
            }
            // The prey lies by its tail, far from its head.
            if (aim.goal == ComputerGoal::RamBody) {
                const float preyFromTail = Distance(me.tail, aim.point);
                if (preyFromTail < 260.0f && preyFromTail < 0.5f * distance) return true;
            }
            return false;
        }
        case VormType::Count: break;
    }
    return false;  // a byte of no type has no skill
}

// Collisions test upright boxes: a head (81 units across) meets a segment
// (71) when their centres are this close on both axes, and another head
// when they are 81 apart.
constexpr float kTouch = 74.0f;
constexpr float kHeadTouch = 81.0f;
constexpr float kPlanStep = 1.0f / 30.0f;

bool Touching(MKVec2 a, MKVec2 b, float reach = kTouch) {
    return std::fabs(a.x - b.x) < reach && std::fabs(a.y - b.y) < reach;
}

float TurnRateAt(float speed) { return kTurnRate * std::fmin(1.0f, std::fmax(0.5f, speed / kFullSpeed)); }

// The speed rules in short: a turn key held lets the speed climb towards one
// and a half times full speed, none held brakes it back to full speed.
float NextSpeed(float speed, bool turning, float dt) {
    const float cap = turning ? GameRules::kTurningSpeedCapScale * kFullSpeed : kFullSpeed;
    if (speed > cap) return speed * std::pow(GameRules::kOverCapBrake, dt * 60.0f);
    return speed + VormHeadComponent::kNormalAcceleration * (1.0f - speed / cap) * dt;
}

// A Vorm played forward: the head runs on, the segments and the tail follow
// its path at the distances they keep behind it.
struct Chain {
    MKVec2 head{0.0f, 0.0f};
    float heading = 0.0f;
    float speed = 0.0f;
    std::vector<MKVec2> path;      // the oldest point first, the head last
    std::vector<float> behind;     // each segment's distance behind the head along the path, then the tail's
    std::vector<MKVec2> segments;  // where they are now
    MKVec2 tail{0.0f, 0.0f};

    void Start(const SeenVorm& vorm) {
        head = vorm.head;
        heading = vorm.heading;
        speed = std::fmax(vorm.speed, VormHeadComponent::kNormalMinSpeed);
        segments = vorm.segments;
        tail = vorm.tail;
        path.clear();
        behind.clear();
        path.push_back(vorm.tail);
        for (std::size_t i = segments.size(); i-- > 0;) path.push_back(segments[i]);
        path.push_back(head);
        float along = 0.0f;
        MKVec2 ahead = head;
        for (std::size_t i = 0; i <= segments.size(); ++i) {
            const MKVec2 piece = i < segments.size() ? segments[i] : tail;
            along += Distance(ahead, piece);
            behind.push_back(along);
            ahead = piece;
        }
    }
    // `turn`: the share of the full turning rate, +1 left to -1 right.
    void Move(float turn, float dt) {
        speed = NextSpeed(speed, turn != 0.0f, dt);
        heading += turn * TurnRateAt(speed) * dt;
        head = Add(head, Scale(Facing(heading), speed * dt));
        path.push_back(head);
        // The segments slide along the path, nearest the head first, the tail last.
        std::size_t k = 0;
        float walked = 0.0f;
        for (std::size_t i = path.size() - 1; i > 0 && k < behind.size(); --i) {
            const float piece = Distance(path[i], path[i - 1]);
            while (k < behind.size() && behind[k] <= walked + piece) {
                const float f = piece > 1e-4f ? (behind[k] - walked) / piece : 0.0f;
                (k < segments.size() ? segments[k] : tail) = Add(path[i], Scale(Sub(path[i - 1], path[i]), f));
                ++k;
            }
            walked += piece;
        }
    }
    bool Touches(MKVec2 point) const {
        for (const MKVec2& segment : segments)
            if (Touching(point, segment)) return true;
        return false;
    }
    // Back into what a Vorm looks like.
    void Into(SeenVorm& vorm) const {
        vorm.head = head;
        vorm.heading = Wrap(heading);
        vorm.speed = speed;
        vorm.velocity = Scale(Facing(heading), speed);
        vorm.segments = segments;
        vorm.tail = tail;
    }
};

// A Flip Vorm's skill: head and tail swap places, the new head faces on
// from the body's far end, slowed down.
void TurnRound(SeenVorm& vorm) {
    const MKVec2 last = vorm.segments.empty() ? vorm.head : vorm.segments.back();
    const MKVec2 out = Sub(vorm.tail, last);
    std::swap(vorm.head, vorm.tail);
    std::reverse(vorm.segments.begin(), vorm.segments.end());
    if (Length(out) > 1e-3f) vorm.heading = std::atan2(out.y, out.x);
    vorm.speed *= kFlipSpeedKept;
    vorm.velocity = Scale(Facing(vorm.heading), vorm.speed);
    vorm.skillReady = false;
}

// Its own Vorm where the keys it has pressed since `seenAt` took it: the
// hand knows what it did before the eyes see it.
void FollowOwnKeys(SeenVorm& me, float seenAt, const std::deque<ComputerMemory::Held>& held) {
    Chain chain;
    chain.Start(me);
    chain.speed = std::fmax(me.speed, 0.0f);
    for (const ComputerMemory::Held& h : held) {
        if (h.time < seenAt) continue;
        if (h.flip) {
            chain.Into(me);
            TurnRound(me);
            const float speed = me.speed;
            chain.Start(me);
            chain.speed = speed;
        }
        chain.Move(static_cast<float>(h.turn), h.dt);
    }
    chain.Into(me);
}

// The other Vorm played on for `seconds`, turning as it was turning
// (`turnRate`, radians a second), and misjudged by `error`.
void PlayOn(SeenVorm& vorm, float seconds, float turnRate, MKVec2 error) {
    if (seconds > 0.0f) {
        Chain chain;
        chain.Start(vorm);
        chain.speed = std::fmax(vorm.speed, 0.0f);
        const float full = TurnRateAt(chain.speed);
        const float turn = std::fmax(-1.0f, std::fmin(1.0f, turnRate / full));
        for (float t = 0.0f; t < seconds - 1e-4f; t += kPlanStep) chain.Move(turn, std::fmin(kPlanStep, seconds - t));
        chain.Into(vorm);
    }
    vorm.head = Add(vorm.head, error);
    vorm.tail = Add(vorm.tail, error);
    for (MKVec2& segment : vorm.segments) segment = Add(segment, error);
}

// ---- reading the next moments of a fight -------------------------------------------

// What outcomes are worth, in segments: a body cut down to its tail, a life,
// and the match.
constexpr float kBareWorth = 8.0f;
constexpr float kLifeWorth = 40.0f;
constexpr float kMatchWorth = 100.0f;
// A way of going must beat going on as planned by this much to be taken.
constexpr float kReadMargin = 2.0f;
// A flip slows the Vorm down for a while: worth about this many segments.
constexpr float kFlipWorth = 2.0f;

// The turn that points `chain` at `point`.
float TurnFor(const Chain& chain, MKVec2 point) {
    const float off = OffAngle(chain.head, chain.heading, point);
    return off > 0.05f ? 1.0f : off < -0.05f ? -1.0f : 0.0f;
}

// Where `hunter` would ram `prey`: its segment cheapest to reach (near,
// ahead, away from its head). False without segments.
bool RamPoint(const Chain& hunter, const Chain& prey, MKVec2* point) {
    float best = std::numeric_limits<float>::max();
    for (const MKVec2& segment : prey.segments) {
        const float cost = RamCost(hunter.head, hunter.heading, segment, Distance(segment, prey.head), 4.0f);
        if (cost < best) best = cost, *point = segment;
    }
    return best < std::numeric_limits<float>::max();
}

// One side of the fight as it is played out.
struct Fighter {
    Chain chain;
    float blinkFor = 0.0f;  // seconds it still blinks
    bool star = false;
    int lives = 1;
    int Segments() const { return static_cast<int>(chain.segments.size()); }
    int Damage() const { return DamageRating(chain.speed, VormHeadComponent::kBaseDamage); }
    // What losing `damage` segments costs it (a bare head loses a life).
    float Loss(int damage) const {
        if (star) return 0.0f;
        if (Segments() == 0) return lives <= 1 ? kMatchWorth : kLifeWorth;
        return static_cast<float>(std::min(damage, Segments())) + (damage >= Segments() ? kBareWorth : 0.0f);
    }
};

// Whether the two meet where they stand now (neither blinking), and what the
// meeting is worth to the computer (positive: it comes off better).
bool Meeting(const Fighter& me, const Fighter& other, float* value) {
    if (me.blinkFor > 0.0f || other.blinkFor > 0.0f) return false;
    const MKVec2 a = me.chain.head, b = other.chain.head;
    if (Touching(a, b, kHeadTouch)) {
        *value = other.Loss(other.Damage()) - me.Loss(me.Damage());
        return true;
    }
    // A ram cuts the rammed Vorm by the rammer's damage; a star turns it
    // back on the rammer.
    float v = 0.0f;
    bool met = false;
    if (other.chain.Touches(a)) v += other.star ? -me.Loss(me.Damage()) : other.Loss(me.Damage()), met = true;
    if (me.chain.Touches(b)) v += me.star ? other.Loss(other.Damage()) : -me.Loss(other.Damage()), met = true;
    *value = v;
    return met;
}

// A way of going: `first` for `firstFor` seconds (after a flip when `flip`),
// then on after its aim.
struct Course {
    float first;
    float firstFor;
    bool flip;
};

// Plays `course` out for `steps` passes; the value of the first meeting, the
// further ahead the less sure (0 and `met` false without one).
float PlayCourse(const Sight& sight, const ComputerAim& aim, const Course& course, int steps, const float blinkFor[2],
                 bool* met) {
    SeenVorm mine = sight.me;
    if (course.flip) TurnRound(mine);
    Fighter me, other;
    me.chain.Start(mine);
    me.chain.speed = std::fmax(mine.speed, 0.0f);
    other.chain.Start(sight.other);
    other.chain.speed = std::fmax(sight.other.speed, 0.0f);
    me.blinkFor = blinkFor[0], other.blinkFor = blinkFor[1];
    me.star = sight.me.star, other.star = sight.other.star;
    me.lives = sight.me.lives, other.lives = sight.other.lives;
    const float horizon = static_cast<float>(steps) * kPlanStep;
    *met = false;
    for (int k = 1; k <= steps; ++k) {
        const float t = static_cast<float>(k) * kPlanStep;
        // The computer: its course, then after its aim.
        float myTurn = course.first;
        if (t > course.firstFor + kClockSlack) {
            MKVec2 point = Add(me.chain.head, Scale(Facing(aim.heading), 500.0f));
            if (aim.goal == ComputerGoal::RamBody) RamPoint(me.chain, other.chain, &point);
            if (aim.goal == ComputerGoal::HuntHead) point = other.chain.head;
            myTurn = TurnFor(me.chain, point);
        }
        // The other one: after the computer's body, or its head once the
        // body is gone; without a body of its own it keeps clear.
        float itsTurn = 0.0f;
        MKVec2 target{};
        if (sight.other.speedPickup) {
            itsTurn = 0.0f;  // coiled up or dashing: it does not steer
        } else if (me.Segments() == 0) {
            itsTurn = TurnFor(other.chain, me.chain.head);
        } else if (other.Segments() > 0 && RamPoint(other.chain, me.chain, &target)) {
            itsTurn = TurnFor(other.chain, target);
        } else if (Distance(other.chain.head, me.chain.head) < 300.0f) {
            itsTurn = -TurnFor(other.chain, me.chain.head);
        }
        me.chain.Move(myTurn, kPlanStep);
        other.chain.Move(itsTurn, kPlanStep);
        me.blinkFor -= kPlanStep, other.blinkFor -= kPlanStep;
        float value = 0.0f;
        if (Meeting(me, other, &value)) {
            *met = true;
            return value * (1.0f - 0.4f * t / horizon);
        }
    }
    return 0.0f;
}

}  // namespace

ComputerReading ReadAhead(const Sight& sight, const ComputerAim& aim, int plannedTurn, float horizon,
                          const float blinkFor[2]) {
    ComputerReading reading;
    if (horizon <= 0.0f || sight.me.speedPickup) return reading;
    const bool canFlip =
        static_cast<VormType>(sight.me.type) == VormType::Flip && sight.me.skillReady && !sight.me.segments.empty();
    const Course courses[] = {
        {static_cast<float>(plannedTurn), 0.1f, false},  // as planned
        {1.0f, 0.2f, false},
        {-1.0f, 0.2f, false},
        {1.0f, 0.45f, false},
        {-1.0f, 0.45f, false},
        {0.0f, 0.3f, false},
        {0.0f, 0.0f, true},
    };
    const int steps = std::max(1, static_cast<int>(std::lround(horizon / kPlanStep)));
    float planned = 0.0f, best = 0.0f;
    bool anyMeeting = false;
    for (std::size_t c = 0; c < sizeof(courses) / sizeof(courses[0]); ++c) {
        const Course& course = courses[c];
        if (course.flip && !canFlip) continue;
        bool met = false;
        float value = PlayCourse(sight, aim, course, steps, blinkFor, &met);
        anyMeeting = anyMeeting || met;
        if (course.flip) value -= kFlipWorth;
        if (c == 0) {
            planned = best = value;
        } else if (value > best) {
            best = value;
            reading.turn = static_cast<int>(course.first);
            reading.flip = course.flip;
        }
    }
    reading.act = anyMeeting && best > planned + kReadMargin;
    return reading;
}

const ComputerStyle& StyleOf(ComputerLevel level) {
    // reaction, foresight, misjudge, tolerance, settle, sweep, caution, collects, wary, skillCraft, readAhead
    static const ComputerStyle kEasy{0.55f, 0.0f, 130.0f, 0.45f, 0.25f, 0.0f, 0.3f, false, false, 0, 0.0f};
    static const ComputerStyle kNormal{0.38f, 0.4f, 60.0f, 0.25f, 0.0f, 0.3f, 0.8f, true, true, 1, 0.0f};
    static const ComputerStyle kHard{0.20f, 1.0f, 0.0f, 0.12f, 0.0f, 0.6f, 1.0f, true, true, 2, 0.7f};
    switch (level) {
        case ComputerLevel::Easy: return kEasy;
        case ComputerLevel::Hard: return kHard;
        case ComputerLevel::Normal: break;
    }
    return kNormal;
}

ComputerChoice MoveHands(Hands& hands, const ComputerChoice& wanted, float now, const HandLimits& limits) {
    const auto mayRelease = [&](const HandKey& key) { return now - key.since >= limits.minHold - kClockSlack; };
    const auto mayPress = [&](const HandKey& key) { return now - key.since >= limits.minRelease - kClockSlack; };
    const auto change = [&](HandKey& key, bool down) {
        key.down = down;
        key.since = now;
    };
    const bool wantLeft = wanted.turnLeft && !wanted.turnRight;
    const bool wantRight = wanted.turnRight && !wanted.turnLeft;
    if (hands.left.down && !wantLeft && mayRelease(hands.left)) change(hands.left, false);
    if (hands.right.down && !wantRight && mayRelease(hands.right)) change(hands.right, false);
    if (hands.skill.down && mayRelease(hands.skill)) change(hands.skill, false);

    const auto mayTurn = [&](bool left, const HandKey& key, const HandKey& otherKey) {
        if (key.down || otherKey.down || !mayPress(key)) return false;
        return hands.lastTurnLeft == left || now - hands.lastTurnPress >= limits.minAlternate - kClockSlack;
    };
    for (const bool left : {true, false}) {
        HandKey& key = left ? hands.left : hands.right;
        if ((left ? wantLeft : wantRight) && mayTurn(left, key, left ? hands.right : hands.left)) {
            change(key, true);
            hands.lastTurnPress = now;
            hands.lastTurnLeft = left;
        }
    }
    ComputerChoice held;
    held.turnLeft = hands.left.down;
    held.turnRight = hands.right.down;
    if (wanted.skill && !hands.skill.down && mayPress(hands.skill)) {
        change(hands.skill, true);
        held.skill = true;
    }
    return held;
}

void SeedComputerMemory(ComputerMemory& memory, std::uint32_t seed) {
    memory.random = seed ? seed : 0x9e3779b9u;
    NextRandom(memory.random);
}

ComputerAim AimComputer(const Sight& sight, const ComputerStyle& style, bool impatient) {
    const SeenVorm& me = sight.me;
    const SeenVorm& other = sight.other;
    const bool bare = me.segments.empty();
    const bool otherBare = other.segments.empty();
    const bool starWary = other.star && style.wary;
    ComputerAim aim;

    // Meeting the other head costs both Vorms segments; without a body of
    // its own it costs the computer a life.
    bool avoidHead = !other.blinking && !me.blinking && !me.star && (bare || !otherBare);
    // Two bare heads that meet both lose a life: unless that leaves it
    // ahead, a wary computer keeps clear as of a head with a body.
    const bool fearHead = bare && (!otherBare || (style.wary && me.lives <= other.lives));

    bool haveAim = false;
    if (starWary && !me.star) {
        // Ramming a star hurts the rammer: keep away and wait it out.
        avoidHead = !me.blinking;
    } else if ((otherBare && (!bare || me.star || me.lives > other.lives || impatient)) ||
               (!other.blinking && ((style.wary && HeadOnStrips(sight)) || impatient))) {
        // Down to its tail, a head-on meeting costs it a life; down to its
        // last few segments, one strips it bare and leaves the computer with
        // plenty.
        aim.goal = other.blinking ? ComputerGoal::Shadow : ComputerGoal::HuntHead;
        aim.point = Lead(me.head, me.speed, other.head, other.velocity, 1.5f * style.foresight);
        haveAim = true;
        avoidHead = false;
    } else if (!otherBare && !other.blinking) {
        aim.goal = ComputerGoal::RamBody;
        haveAim = PickSegment(sight, style, &aim.point);
    } else if (other.blinking && !otherBare) {
        // It cannot be hit while it blinks: stay close, knocking down
        // whatever stands near it, ready for when it stops.
        const MKVec2 middle = other.segments[other.segments.size() / 2];
        aim.goal = ComputerGoal::Shadow;
        aim.point = middle;
        haveAim = true;
        if (Distance(me.head, middle) < 350.0f) {
            MKVec2 near{};
            if (PickCollectable(sight, style, &near)) aim.point = near, aim.goal = ComputerGoal::Collect;
        }
    }
    if (!haveAim) {
        aim.goal = ComputerGoal::Collect;
        if (!PickCollectable(sight, style, &aim.point)) {
            // Nothing near: drive on towards the middle of the view.
            aim.point = Add(me.head, Scale(Facing(me.heading), 300.0f));
            aim.point = Scale(Add(aim.point, sight.viewCentre), 0.5f);
        }
    }

    const MKVec2 want = Steer(sight, aim.point, avoidHead, fearHead || (starWary && !me.star), style.caution);
    aim.heading = std::atan2(want.y, want.x);
    return aim;
}

ComputerChoice DecideComputer(const Sight& now, ComputerMemory& memory, float dt, const ComputerStyle& style) {
    memory.clock += dt;
    // The eyes: act on what the screen showed a reaction time ago (the
    // round's first view until then), allowing for the turns its own keys
    // have made since and, as far as it looks ahead, for where the other
    // Vorm has gone.
    memory.seen.push_back(ComputerMemory::Seen{memory.clock, now});
    // It keeps a little more than its reaction time, to see how the other
    // Vorm was turning.
    while (memory.seen.size() > 1 && memory.seen[1].time <= memory.clock - style.reaction - kTurnWindow + kClockSlack)
        memory.seen.pop_front();
    std::size_t latest = 0;
    while (latest + 1 < memory.seen.size() &&
           memory.seen[latest + 1].time <= memory.clock - style.reaction + kClockSlack)
        ++latest;
    const ComputerMemory::Seen& seen = memory.seen[latest];
    const ComputerMemory::Seen& before = memory.seen.front();
    Sight sight = seen.sight;
    const float late = memory.clock - seen.time;
    FollowOwnKeys(sight.me, seen.time, memory.held);
    if (memory.clock >= memory.misjudgedUntil) {
        const float angle = 6.2831853f * RandomUnit(memory.random);
        memory.misjudged = Scale(Facing(angle), style.misjudge * RandomUnit(memory.random));
        memory.misjudgedUntil = memory.clock + 0.5f + 0.5f * RandomUnit(memory.random);
    }
    // How fast the other head was turning, from the view before.
    float turnRate = 0.0f;
    if (seen.time - before.time > 1e-3f)
        turnRate = Wrap(sight.other.heading - before.sight.other.heading) / (seen.time - before.time);
    PlayOn(sight.other, late * style.foresight, turnRate, memory.misjudged);
    // When each Vorm's blinking will end: both starting at once is a
    // head-on meeting's short blink, one alone a ram's long one.
    {
        const bool blinking[2] = {sight.me.blinking, sight.other.blinking};
        const bool started[2] = {blinking[0] && !memory.blinkSeen[0], blinking[1] && !memory.blinkSeen[1]};
        for (int i = 0; i < 2; ++i) {
            if (started[i])
                memory.blinkEnds[i] =
                    seen.time + (started[0] && started[1] ? kHeadOnInvulnerableSeconds : kRamInvulnerableSeconds);
            memory.blinkSeen[i] = blinking[i];
        }
    }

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

    const ComputerAim aim = AimComputer(sight, style, impatient);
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
    // Turning one way without a break for longer than a full circle takes
    // is an orbit too, whatever it aims at (two heads circling each other
    // on one ring, each chasing where the other was going).
    const bool close = Distance(me.head, aim.point) < 4.0f * kTurnRadius;
    if (memory.offSince < 0.0f || std::fabs(off) < 0.5f || !close) memory.offSince = memory.clock;
    const int way = memory.hands.left.down ? 1 : memory.hands.right.down ? -1 : 0;
    if (way == 0 || way != memory.circlingWay) memory.circlingSince = memory.clock;
    memory.circlingWay = way;
    if (memory.clock - memory.offSince > 1.2f || memory.clock - memory.circlingSince > kCircling) {
        memory.circlingSince = memory.clock;
        memory.straightUntil = memory.clock + 0.35f + 0.4f * RandomUnit(memory.random);
        memory.offSince = memory.straightUntil;
    }
    const bool runStraight = memory.clock < memory.straightUntil;
    if (runStraight) off = 0.0f;

    // A turn is begun only when the course is off by more than the level
    // lets pass, and never for less than the shortest tap would turn; once
    // turning it holds on until the heading is about right.
    const float rate = kTurnRate * std::fmin(1.0f, std::fmax(0.5f, me.speed / kFullSpeed));
    const bool turning = memory.hands.left.down || memory.hands.right.down;
    const float enough = turning ? std::fmax(style.settle, 0.5f * rate * dt)
                                 : std::fmax(style.tolerance, 0.5f * rate * kHumanHand.minHold);
    int turn = off > enough ? 1 : off < -enough ? -1 : 0;
    // In a close fight it holds its turn through, and lets the aim swing
    // past by up to `sweep` before it turns the other way: a Vorm that keeps
    // turning keeps the turning speed.
    const int holding = memory.hands.left.down ? 1 : memory.hands.right.down ? -1 : 0;
    if (holding != 0 && !runStraight && off * static_cast<float>(holding) > -style.sweep &&
        Distance(me.head, sight.other.head) < kCloseFight)
        turn = holding;
    // A level that reads the fight plays the next moments out and leaves
    // its plan when another way comes off better: a ram it would suffer, a
    // head-on meeting that costs it more than the other, a ram it could take.
    bool readFlip = false;
    if (style.readAhead > 0.0f) {
        const float blinkFor[2] = {sight.me.blinking ? std::fmax(0.0f, memory.blinkEnds[0] - memory.clock) : 0.0f,
                                   sight.other.blinking ? std::fmax(0.0f, memory.blinkEnds[1] - memory.clock) : 0.0f};
        const ComputerReading reading = ReadAhead(sight, aim, turn, style.readAhead, blinkFor);
        if (reading.act) turn = reading.turn, readFlip = reading.flip;
    }
    ComputerChoice wanted;
    wanted.turnLeft = turn > 0;
    wanted.turnRight = turn < 0;
    wanted.skill = WantsSkill(sight, aim, style) || readFlip;
    const ComputerChoice held = MoveHands(memory.hands, wanted, memory.clock);

    const bool flipped =
        held.skill && static_cast<VormType>(me.type) == VormType::Flip && me.skillReady && !me.speedPickup;
    memory.held.push_back(ComputerMemory::Held{memory.clock, dt, held.turnLeft ? 1 : held.turnRight ? -1 : 0, flipped});
    while (!memory.held.empty() && memory.held.front().time < seen.time) memory.held.pop_front();
    return held;
}
