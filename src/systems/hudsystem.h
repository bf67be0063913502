#pragma once
// The battle strip at the top of the screen: per player a growth bar, a
// skill-charge bar and up to three life icons over a frame picture, all
// refreshed every battle step from the Vorm heads. The bars run in dark
// tracks, so the city does not show through their empty part. When the strip
// sees a life go, it gives the end-of-round and win screens their lines.

#include "ecs/gamerules.h"
#include "ecs/basesystem.h"

class HUDSystem : public BaseSystem {
public:
    // Builds "Heads Up Display"; start-up hides it until the battle.
    void Initialize() override;
    // Life icons and bar widths from the system named "Vorm". dt is unused.
    void Update(float dt) override;

    // A full bar is half the window wide.
    static constexpr float kFullBarWidth = GameRules::kHudFullBarWidth;

    // Each player's lives at the last battle step (-1 before the first).
    int livesSeen[2] = {-1, -1};
};
