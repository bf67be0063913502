#include "systems/hudsystem.h"

#include <cstring>

#include "components/components.h"
#include "ecs/entitymanager.h"
#include "ecs/systemmanager.h"
#include "systems/canvasuisystem.h"
#include "systems/endroundscreensystem.h"
#include "systems/vormsystem.h"
#include "systems/winscreensystem.h"

namespace {

const MKVec2 kStrip{0.5f, 0.083f};
// The skill bars' row lies 24 pixels under the strip's centre, 12 high; the
// growth bars' row, 28 high, on the centre.
const MKVec2 kSkillRow{0.5f, 0.083f + 24.0f / 1080.0f};
constexpr float kSkillRowHeight = 12.0f, kGrowthRowHeight = 28.0f;

// The "R" pieces belong to player 1 (index 0), the "L" pieces to player 2;
// the pictures carry the layout, so every piece shares one centre. The two
// empty tracks come first, under the bars.
const ScreenElement kHud[] = {
    {BasicSprite, "Track", "GrowthBarFill", kStrip}, {BasicSprite, "SkillTrack", "GrowthBarFill", kSkillRow},
    {BasicSprite, "LBar", "LeftBar", kStrip},        {BasicSprite, "sLBar", "SmallLeftBar", kStrip},
    {BasicSprite, "RBar", "RightBar", kStrip},       {BasicSprite, "sRBar", "SmallRightBar", kStrip},
    {BasicSprite, "Display", "HUD", kStrip},         {BasicSprite, "RL1", "LifeR1", kStrip},
    {BasicSprite, "RL2", "LifeR2", kStrip},          {BasicSprite, "RL3", "LifeR3", kStrip},
    {BasicSprite, "LL1", "LifeL1", kStrip},          {BasicSprite, "LL2", "LifeL2", kStrip},
    {BasicSprite, "LL3", "LifeL3", kStrip},
};

// Icons hidden for a number of lives left: they go from icon 1 towards icon 3.
int IconsHidden(int lives) { return (lives >= 0 && lives <= 2) ? 3 - lives : 0; }

}  // namespace

void HUDSystem::Initialize() {
    BuildScreen(*this, "Heads Up Display", kHud);
    // The skill track is the growth track's picture at the skill row's height.
    if (BaseEntity* track =
            entityManager ? entityManager->FindEntity(EntityKind::CanvasBasicSprite, "SkillTrack") : nullptr)
        track->GetComponent<TransformComponent>()->scale.y *= kSkillRowHeight / kGrowthRowHeight;
}

void HUDSystem::Update(float) {
    if (!entityManager || !systemManager) return;
    BaseEntity* canvas = entityManager->FindEntity(EntityKind::Canvas, "Heads Up Display");
    if (!canvas) return;
    auto* vorms = systemManager->GetSystem<VormSystem>("Vorm");
    const int lives[2] = {vorms ? vorms->GetLives(0) : 0, vorms ? vorms->GetLives(1) : 0};
    const float growth[2] = {vorms ? vorms->GetGrowthRatio(0) : 0.0f, vorms ? vorms->GetGrowthRatio(1) : 0.0f};
    const float charge[2] = {vorms ? vorms->GetSkillCharge(0) : 0.0f, vorms ? vorms->GetSkillCharge(1) : 0.0f};

    // A life gone since the last step: the round is over, and the screen that
    // comes next says how it ended.
    const bool lost[2] = {livesSeen[0] >= 0 && lives[0] < livesSeen[0], livesSeen[1] >= 0 && lives[1] < livesSeen[1]};
    if (lost[0] || lost[1]) {
        EndRoundScreenSystem::ShowResult(entityManager, lost, lives);
        if (lives[0] <= 0 || lives[1] <= 0)
            WinScreenSystem::ShowResult(entityManager, vorms ? vorms->losingPlayer : (lives[0] <= 0 ? 0 : 1));
    }
    livesSeen[0] = lives[0];
    livesSeen[1] = lives[1];

    for (BaseEntity* element : canvas->GetComponent<CanvasComponent>()->elements) {
        const char* label = element->name;
        const int player = (label[0] == 'R' || (label[0] == 's' && label[1] == 'R')) ? 0 : 1;
        if ((label[0] == 'L' || label[0] == 'R') && label[1] == 'L') {
            // "RL1".."RL3" / "LL1".."LL3": icon n is hidden while n <= icons lost.
            const int icon = label[2] - '0';
            if (auto* draw = element->GetComponent<DrawComponent>())
                draw->color.a = icon <= IconsHidden(lives[player]) ? 0.0f : 1.0f;
        } else if (std::strcmp(label, "RBar") == 0 || std::strcmp(label, "LBar") == 0) {
            element->GetComponent<TransformComponent>()->scale.x = growth[player] * kFullBarWidth;
        } else if (std::strcmp(label, "sRBar") == 0 || std::strcmp(label, "sLBar") == 0) {
            element->GetComponent<TransformComponent>()->scale.x = charge[player] * kFullBarWidth;
        }
    }
}
