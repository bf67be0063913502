#include "systems/hudsystem.h"

#include <cstring>

#include "ecs/gamerules.h"
#include "ecs/gamenames.h"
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
const MKVec2 kSkillRow{0.5f, 0.083f + 24.0f / GameRules::kWindowHeight};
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

// What each piece of the strip shows, and for whom; pieces without a row
// (the tracks and the frame) never change.
enum class Shows { Lives, Growth, SkillCharge };
struct Piece {
    const char* name;
    Shows shows;
    int player;
    int icon = 0;  // a life icon's number, 1 to 3
};
const Piece kPieces[] = {
    {"RBar", Shows::Growth, 0},       {"sRBar", Shows::SkillCharge, 0}, {"LBar", Shows::Growth, 1},
    {"sLBar", Shows::SkillCharge, 1}, {"RL1", Shows::Lives, 0, 1},      {"RL2", Shows::Lives, 0, 2},
    {"RL3", Shows::Lives, 0, 3},      {"LL1", Shows::Lives, 1, 1},      {"LL2", Shows::Lives, 1, 2},
    {"LL3", Shows::Lives, 1, 3},
};

const Piece* PieceOf(const BaseEntity* element) {
    for (const Piece& piece : kPieces)
        if (std::strcmp(element->name, piece.name) == 0) return &piece;
    return nullptr;
}

}  // namespace

void HUDSystem::Initialize() {
    BuildScreen(*this, CanvasName::HUD, kHud);
    // The skill track is the growth track's picture at the skill row's height.
    if (BaseEntity* track =
            entityManager ? entityManager->FindEntity(EntityKind::CanvasBasicSprite, "SkillTrack") : nullptr)
        track->GetComponent<TransformComponent>()->scale.y *= kSkillRowHeight / kGrowthRowHeight;
}

void HUDSystem::Update(float) {
    if (!entityManager || !systemManager) return;
    BaseEntity* canvas = entityManager->FindEntity(EntityKind::Canvas, CanvasName::HUD);
    if (!canvas) return;
    auto* vorms = systemManager->GetSystem<VormSystem>(SystemName::Vorm);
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
        const Piece* piece = PieceOf(element);
        if (!piece) continue;
        const int player = piece->player;
        switch (piece->shows) {
            case Shows::Lives:
                // Icon n is hidden while n <= icons lost.
                if (auto* draw = element->GetComponent<DrawComponent>())
                    draw->color.a = piece->icon <= IconsHidden(lives[player]) ? 0.0f : 1.0f;
                break;
            case Shows::Growth:
                element->GetComponent<TransformComponent>()->scale.x = growth[player] * kFullBarWidth;
                break;
            case Shows::SkillCharge:
                element->GetComponent<TransformComponent>()->scale.x = charge[player] * kFullBarWidth;
                break;
        }
    }
}
