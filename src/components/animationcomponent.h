#pragma once
#include <vector>

#include "components/basecomponent.h"

// One sprite-sheet animation. The frame's texture offset is
// (currentFrame mod columns) / columns across and (currentFrame div columns) / rows down.
struct AnimationClip {
    const char* textureKey;  // texture catalogue key
    int columns;
    int rows;
    int startFrame;
    int frameCount;
    int currentFrame;
    float frameTimer;     // seconds
    float frameDuration;  // seconds per frame
};

class AnimationComponent : public BaseComponent {
public:
    static constexpr ComponentKind kKind = ComponentKind::Animation;
    AnimationComponent() : BaseComponent(kKind) {}

    std::vector<AnimationClip> clips;
    int currentClip = 0;  // index into clips
    bool playing = true;  // frames advance only while true
};
