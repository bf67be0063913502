#include "systems/animationsystem.h"

#include "components/components.h"
#include "ecs/componentmanager.h"
#include "ecs/entity.h"

void AnimationSystem::Initialize() {
    if (eventManager) eventManager->Subscribe<Events::EV_PLAYER_COLLISION>(this, this);
    if (!componentManager) return;
    // Every sprite starts at its clip's first frame, shown or not.
    componentManager->ForEachComponentUnchecked<AnimationComponent>([](AnimationComponent* animation) {
        if (animation->clips.empty()) return;
        AnimationClip& clip = animation->clips[animation->currentClip];
        clip.currentFrame = clip.startFrame;
        ApplyFrame(animation);
    });
}

void AnimationSystem::OnEvent(const Events::EV_PLAYER_COLLISION&) {}

void AnimationSystem::ApplyFrame(AnimationComponent* animation) {
    DrawComponent* draw = animation->owner ? animation->owner->GetComponent<DrawComponent>() : nullptr;
    if (!draw) return;
    const AnimationClip& clip = animation->clips[animation->currentClip];
    // Frames run left to right, then top to bottom; v = 0 is the sheet's top.
    draw->textureOffset.x = static_cast<float>(clip.currentFrame % clip.columns) / static_cast<float>(clip.columns);
    draw->textureOffset.y = static_cast<float>(clip.currentFrame / clip.columns) / static_cast<float>(clip.rows);
}

void AnimationSystem::Update(float dt) {
    if (!componentManager) return;
    componentManager->ForEachComponent<AnimationComponent>([dt](AnimationComponent* animation) {
        if (animation->clips.empty()) return;
        ApplyFrame(animation);
        if (!animation->playing) return;
        AnimationClip& clip = animation->clips[animation->currentClip];
        clip.frameTimer += dt;
        if (clip.frameTimer < clip.frameDuration) return;
        // At most one frame per step; the time beyond the frame is dropped.
        clip.currentFrame += 1;
        clip.frameTimer = 0.0f;
        if (clip.currentFrame >= clip.startFrame + clip.frameCount) clip.currentFrame = clip.startFrame;
        ApplyFrame(animation);
    });
}
