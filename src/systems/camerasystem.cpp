/*
 * Moves the battle camera and then adjusts the world to it. Collision events only set a shake
 * strength, which later updates turn into a fading offset. Each update derives the view size from
 * the zoom, steers the zoom velocity and the pan from the targets, and finishes with one pass over
 * all transforms that shifts, wraps and culls them. The camera's translation is the negative of
 * the world point at the view's centre, so adding it to a position gives the offset from that
 * centre.
 */
#include "systems/camerasystem.h"

#include <cmath>
#include <cstdlib>

#include "components/components.h"
#include "ecs/componentmanager.h"
#include "ecs/entitymanager.h"
#include "ecs/gamestate.h"
#include "ecs/trackedalloc.h"
#include "mk.h"
#include "systems/buildingssystem.h"
#include "net/netplay.h"
#include "systems/collisiongroups.h"
#include "systems/gamerandom.h"
#include "systems/graphicssystem.h"

namespace CG = CollisionGroup;

namespace {

// Shake strengths by what hit what.
constexpr float kProjectileShake = 0.4f;
constexpr float kRamShake = 13.0f;
constexpr float kBumpShake = 3.0f;
constexpr float kShakeDecay = 0.9f;
constexpr float kShakeFloor = 0.2f;

constexpr float kVerticalZoomOutFactor = 1.3f;  // top and bottom edges zoom out faster
constexpr float kZoomVelocityFloor = 0.0005f;
constexpr float kZoomRate = 1.4f;
constexpr unsigned kToggleZoomKey = PLAT_VK_V;

}  // namespace

CameraSystem::CameraSystem(GraphicsSystem* graphicsSystem) : graphics(graphicsSystem), shake(TRACKED_NEW(Shake)) {
    if (shake) shake->angle = GameRand() % 360;
}

CameraSystem::~CameraSystem() { delete shake; }

void CameraSystem::Initialize() {
    if (eventManager) eventManager->Subscribe<Events::EV_PLAYER_COLLISION>(this, this);
}

// Classifies the pair by the first group of each side, in the order the event gives them. The
// strength is set, not added, so a new hit replaces what is left of the last one, even a stronger
// one.
void CameraSystem::OnEvent(const Events::EV_PLAYER_COLLISION& event) {
    if (currentState != Battle || !shake || !event.first || !event.second) return;
    const std::uint32_t ga = CG::FirstGroup(event.first);
    const std::uint32_t gb = CG::FirstGroup(event.second);
    if (ga == CG::kNone || gb == CG::kNone) return;

    if (ga == CG::Projectile) {
        // A projectile that meets anything but a body leaves the current shake as it is.
        if (CG::IsBody(gb)) shake->intensity = kProjectileShake;
        return;
    }
    if ((ga == CG::P1Head && (gb == CG::P2Head || gb == CG::P2Body)) || (ga == CG::P2Head && gb == CG::P1Body)) {
        shake->intensity = kRamShake;
        return;
    }
    if (ga == CG::Mouse && gb == CG::UIButton) return;
    shake->intensity = kBumpShake;
}

bool CameraSystem::ZoomSwitchAsked() { return MKInputCheckReleased(kToggleZoomKey) != 0; }

void CameraSystem::ResetShake() {
    if (shake) *shake = Shake{};
}

// Makes at most one shake step per call, and fades the strength before using it. A ram at 13 first
// moves the view by 11.7, then 10.53, and falls under the 0.2 floor at the 40th step, about two
// seconds on.
void CameraSystem::ShakeStep(float dt, CameraComponent* camera) {
    if (!shake) return;
    Shake& s = *shake;
    s.timer += dt;
    // The timer also runs while the shake is at rest, so the first hit after a pause shows without
    // waiting for a new interval.
    if (!(s.timer > s.interval && s.intensity > 0.0f)) return;
    s.intensity *= kShakeDecay;
    s.timer = 0.0f;
    // The angle wanders by a random turn around half a turn; the whole number
    // itself is the angle in radians, which scatters the direction well.
    s.angle += GameRand() % s.range - s.range / 2 + 180;
    s.shake = MKVec2{static_cast<float>(std::sin(static_cast<double>(s.angle))) * s.intensity,
                     static_cast<float>(std::cos(static_cast<double>(s.angle))) * s.intensity};
    if (camera) camera->shakeOffset = s.shake;
    // The offset is cleared with the strength, or the view would stay slightly off centre after
    // the last step.
    if (s.intensity < kShakeFloor) {
        s.intensity = 0.0f;
        if (camera) camera->shakeOffset = MKVec2{0.0f, 0.0f};
    }
}

// Adjusts the zoom velocity, where negative zooms out. The two margins on each axis add up: with a
// view 100 wide and an edge margin of 0.2, a target 35 from the centre takes one step and one at
// 45 takes two.
void CameraSystem::AutoZoom(CameraComponent& camera) {
    float z = camera.zoomVelocity;
    const float w = camera.viewSize.x, h = camera.viewSize.y;
    // A target's distance past the edge is never below minus half the view, so the first target
    // replaces these starting values.
    float maxX = -w, maxY = -h;
    for (const TransformComponent* target : camera.targets) {
        if (!target) continue;
        // How far the target is beyond the view's edge (negative inside).
        const float ax = std::fabs(camera.translation.x + target->position.x) - w / 2.0f;
        const float ay = std::fabs(camera.translation.y + target->position.y) - h / 2.0f;
        if (ax > -0.5f * camera.edgeMargin.x * w) z -= camera.zoomOutStep;
        if (ay > -0.5f * camera.edgeMargin.y * h) z -= kVerticalZoomOutFactor * camera.zoomOutStep;
        if (ax > -camera.edgeMargin.x * w) z -= camera.zoomOutStep;
        if (ay > -camera.edgeMargin.y * h) z -= kVerticalZoomOutFactor * camera.zoomOutStep;
        // Below half zoom the velocity is dropped, including what earlier frames built up, which
        // stops further zooming out and lets the test after the loop start zooming in.
        if (camera.zoom < 0.5f) z = 0.0f;
        if (ax > maxX && ay > maxY) {
            maxX = ax;
            maxY = ay;
        }
    }
    if (camera.zoom < 1.0f && z >= 0.0f && -maxX >= w * camera.zoomOutMargin.x && -maxY >= h * camera.zoomOutMargin.y)
        z += camera.zoomInStep;
    camera.zoomVelocity = z;
}

void CameraSystem::Update(float dt) {
    CameraComponent* camera = componentManager ? componentManager->Head<CameraComponent>() : nullptr;
    // Runs before the camera check, so a shake fades even when there is no camera.
    ShakeStep(dt, camera);
    if (!camera) return;

    // Must come before AutoZoom, which measures against this size. At zoom 0.5 the view covers
    // twice the base width and height.
    camera->viewSize = MKVec2{camera->baseViewSize.x / camera->zoom, camera->baseViewSize.y / camera->zoom};
    if (camera->autoZoom) AutoZoom(*camera);

    float& v = camera->zoomVelocity;
    if (v > camera->maxZoomInVelocity) v = camera->maxZoomInVelocity;
    if (v < -camera->maxZoomOutVelocity) v = -camera->maxZoomOutVelocity;
    if (std::fabs(v) < kZoomVelocityFloor) v = 0.0f;

    // The request is made only when the key was let go. If it returns true, the flag is not
    // changed here.
    if (ZoomSwitchAsked() && !NetPlay::Request(NetPassEvent::ZoomSwitch)) camera->autoZoom = !camera->autoZoom;

    if (camera->autoZoom && !camera->targets.empty() && camera->targets.front() && camera->targets.back()) {
        const MKVec2& first = camera->targets.front()->position;
        const MKVec2& last = camera->targets.back()->position;
        // The midpoint is negated to match the translation: targets at x 100 and 300 give -200. A
        // single target is both first and last, so it is centred.
        camera->targetCentre = MKVec2{-(first.x + last.x) / 2.0f, -(first.y + last.y) / 2.0f};
    }

    // Covers a share of the remaining distance, so the pan slows as it nears the target. A rate of
    // 2 with a dt of 0.05 closes a tenth of the gap.
    camera->translation.x += (camera->targetCentre.x - camera->translation.x) * camera->followRate.x * dt;
    camera->translation.y += (camera->targetCentre.y - camera->translation.y) * camera->followRate.y * dt;

    const float z = camera->zoomVelocity;
    camera->zoomVelocity = z * camera->zoomDamping;
    camera->zoom = camera->zoom * (1.0f + z * kZoomRate * dt);

    // Once the camera has travelled a screen, everything moves back by a
    // screen in the same step, so the picture does not jump.
    float shiftX = 0.0f, shiftY = 0.0f;
    // Translation and positions change by opposite amounts, which keeps their sum, and so the
    // place on screen, the same.
    if (camera->translation.x < -kShiftX) {
        camera->translation.x += kShiftX;
        shiftX = -kShiftX;
    } else if (camera->translation.x > kShiftX) {
        camera->translation.x -= kShiftX;
        shiftX = kShiftX;
    }
    if (camera->translation.y < -kShiftY) {
        camera->translation.y += kShiftY;
        shiftY = -kShiftY;
    } else if (camera->translation.y > kShiftY) {
        camera->translation.y -= kShiftY;
        shiftY = kShiftY;
    }
    ShiftWrapAndCull(*camera, shiftX, shiftY);
}

// The order matters: positions are shifted first, then wrapped, and culled last by where they
// ended up. Transforms without an owner are only shifted.
void CameraSystem::ShiftWrapAndCull(const CameraComponent& camera, float shiftX, float shiftY) {
    const MKVec2 centre{-camera.translation.x, -camera.translation.y};
    const float w = camera.viewSize.x, h = camera.viewSize.y;
    componentManager->ForEachComponentUnchecked<TransformComponent>([&](TransformComponent* t) {
        MKVec2& p = t->position;
        p.x += shiftX;
        p.y += shiftY;
        BaseEntity* owner = t->owner;
        if (!owner) return;

        // The city wraps over 9600 x 5400 around the view.
        const bool building = owner->kind == EntityKind::StaticObject;
        if (building || owner->kind == EntityKind::Background) {
            // With a half width of 4800, a building at x 4850 reappears at -4750. Background tiles
            // wrap too but keep their look.
            bool wrappedX = true, wrappedY = true;
            if (p.x < -kWrapHalfWidth)
                p.x += 2.0f * kWrapHalfWidth;
            else if (p.x > kWrapHalfWidth)
                p.x -= 2.0f * kWrapHalfWidth;
            else
                wrappedX = false;
            if (p.y < -kWrapHalfHeight)
                p.y += 2.0f * kWrapHalfHeight;
            else if (p.y > kWrapHalfHeight)
                p.y -= 2.0f * kWrapHalfHeight;
            else
                wrappedY = false;
            if (building && wrappedX) RerollBuilding(*t);
            if (building && wrappedY) RerollBuilding(*t);
        }

        // Off-screen: beyond a rectangle twice the view's size each way.
        if (!owner->active) return;
        // Half the drawn size, so an object counts as off-screen only once its whole box has left
        // the rectangle.
        const float hx = t->scale.x * t->scaleMultiplier.x * 0.5f;
        const float hy = t->scale.y * t->scaleMultiplier.y * 0.5f;
        const bool offScreen =
            p.x - hx > centre.x + w || p.y - hy > centre.y + h || p.x + hx < centre.x - w || p.y + hy < centre.y - h;
        // Written in every pass for active owners, so it overrides the active flag that
        // RerollBuilding has just set.
        if (BaseComponent* collision = owner->GetComponent(ComponentKind::Collision)) collision->active = !offScreen;
        if (BaseComponent* draw = owner->GetComponent(ComponentKind::Draw)) draw->active = !offScreen;
    });
}

void CameraSystem::RerollBuilding(TransformComponent& transform) {
    BaseEntity* owner = transform.owner;
    if (!owner) return;
    if (auto* collision = static_cast<CollisionComponent*>(owner->GetComponent(ComponentKind::Collision))) {
        collision->enabled = true;
        collision->active = true;
    }
    const char* key = BuildingsSystem::DrawLook();
    // Only the texture is swapped. Scale, tint and layer stay as they were, so a big building
    // remains big.
    if (auto* draw = static_cast<DrawComponent*>(owner->GetComponent(ComponentKind::Draw)))
        if (graphics) draw->texture = graphics->GetTexture(key);
}
