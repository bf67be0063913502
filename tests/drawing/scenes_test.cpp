// The game's scenes drawn the normal way against the reference way on the
// very same frame: the splash (everything behind its black screen skipped),
// the main menu at zoom 1.5, a battle with glowing Vorms and pickups, an
// explosion, the same battle zoomed out to 0.5, and the win screen.
//
// Tolerance: the normal drawing differs from the reference only by rounding
// in the rasteriser, except where glows are drawn from their cached sums;
// there no channel of any pixel may be off by more than 48 levels (isolated
// pixels on the edges of strongly shrunk glowing pictures), and at
// most 0.2% of the window's pixels by more than 8.

#include <string>
#include <vector>

#include "ecs/componentmanager.h"
#include "mk.h"
#include "pixels.h"
#include "screenplay.h"
#include "showcase.h"
#include "systems/graphicssystem.h"
#include "testwindow.h"

namespace {

constexpr int kLargest = 48;
constexpr int kNoise = 8;
constexpr double kNoisyShare = 0.002;

class Scenes : public ScreenPlay {
protected:
    void SetUp() override {
        ScreenPlay::SetUp();
        mkdir("screenshots/drawing", 0755);
        graphics = System<GraphicsSystem>("Graphics");
        ASSERT_NE(graphics, nullptr);
        graphics->glowCache.buildBudgetMs = 1e9;  // every glow from its sum
        graphics->glowCache.buildInBackground = false;
    }

    // Draws the current frame both ways (saving both pictures) and checks
    // the normal one against the reference.
    // `copiesAllowed`: glows with no sum to use may be drawn as their copies.
    void Check(const std::string& scene, bool copiesAllowed = false) {
        SCOPED_TRACE(scene);
        std::vector<unsigned char> pictures[2];
        const char* const ways[2] = {"reference", "normal"};
        // The frames stepped so far were not drawn: bring the glows up to date
        // as the graphics system's own step does before drawing.
        graphics->UpdateGlow(0.0f);
        for (int way = 0; way < 2; ++way) {
            graphics->referenceDrawing = way == 0;
            MKSysFrameStart();
            graphics->Render();
            pictures[way] = ReadWindow();
            PlatRequestCapture(("screenshots/drawing/" + scene + "_" + ways[way] + ".png").c_str());
            MKGfxEnd();
        }
        graphics->referenceDrawing = false;
        const PictureDifference d =
            ComparePictures(pictures[0].data(), pictures[1].data(), TestWindowWidth(), TestWindowHeight(), kNoise);
        std::printf("%-20s largest %3d, differing %.4f%%, beyond %d: %.4f%%\n", scene.c_str(), d.largest,
                    d.differing * 100.0, kNoise, d.beyond * 100.0);
        EXPECT_LE(d.largest, graphics->lastFrame.glowSums ? kLargest : 1);
        EXPECT_LE(d.beyond, kNoisyShare);
        if (!copiesAllowed) {
            EXPECT_EQ(graphics->lastFrame.glowCopies, 0);
        }
    }

    GraphicsSystem* graphics = nullptr;
};

TEST_F(Scenes, NormalDrawingMatchesTheReferenceWithinTolerance) {
    // The splash: its black picture covers the window, the city and the
    // Vorms behind it are not drawn.
    game.Run(1.0);
    Check("splash");
    EXPECT_GT(graphics->lastFrame.covered, 20);

    std::string why;
    const bool played = PlayShowcase(
        game,
        [&](const char* scene) {
            Check(scene);
            if (std::string(scene) == "battle_glow") {
                // A few frames on, the Vorms have turned: with no time to
                // make sums, glows borrow the sum of the nearest rotation
                // and scale, within the same tolerance.
                game.Step(6);
                graphics->glowCache.buildBudgetMs = -1.0;
                Check("battle_glow_borrowed", true);
                EXPECT_GT(graphics->glowCache.borrowedThisFrame, 0);
                graphics->glowCache.buildBudgetMs = 1e9;
            }
            if (std::string(scene) == "explosion") {
                CameraComponent* camera = game.game->entityManager->componentManager->Head<CameraComponent>();
                ASSERT_NE(camera, nullptr);
                camera->autoZoom = false;
                camera->zoom = 0.5f;
                game.Step(1);
                Check("battle_zoom_0_5");
                EXPECT_GT(graphics->lastFrame.glowSums, 40);
            }
        },
        &why);
    EXPECT_TRUE(played) << why;
}

}  // namespace
