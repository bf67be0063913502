// The picture at any window shape and render scale: the game's scenes drawn
// at a reduced render scale look like the full-size ones, only softer, and
// buttons are clicked where they are seen in windows of other shapes than
// 16:9 (with black bars) and at reduced scales.
//
// Tolerance of the scaled picture: the full-size frame shrunk to the scaled
// target's size (each target pixel the mean of the full pixels it covers)
// against the target itself: at most 1.5% of the pixels differ by more
// than 32 levels in a channel and the mean difference is under 3 levels. Edges
// of small bright details (glows, particles, letters) differ most: the
// scaled frame samples each picture once per target pixel, the shrunk one
// averages every full pixel.

#include <GL/glew.h>
#include <SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "ecs/componentmanager.h"
#include "ecs/gamerules.h"
#include "mk.h"
#include "mkpng.h"
#include "mkrenderscale.h"
#include "pixels.h"
#include "screenplay.h"
#include "showcase.h"
#include "systems/graphicssystem.h"

namespace {

// The window the pictures fill.
constexpr int kWidth = GameRules::kWindowWidth;
constexpr int kHeight = GameRules::kWindowHeight;
constexpr int kLevels = 32;
constexpr double kBeyondShare = 0.015;
constexpr double kMeanLevels = 3.0;

// `full` (fw x fh, rows bottom first) shrunk to w x h by area.
std::vector<double> Shrink(const std::vector<unsigned char>& full, int fw, int fh, int w, int h) {
    std::vector<double> out(static_cast<std::size_t>(w) * h * 3, 0.0);
    const double sx = static_cast<double>(fw) / w, sy = static_cast<double>(fh) / h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double sum[3] = {0, 0, 0}, weight = 0.0;
            for (int fy = static_cast<int>(y * sy); fy < std::min(fh, static_cast<int>(std::ceil((y + 1) * sy))); ++fy)
                for (int fx = static_cast<int>(x * sx); fx < std::min(fw, static_cast<int>(std::ceil((x + 1) * sx)));
                     ++fx) {
                    const double wx = std::min<double>(fx + 1, (x + 1) * sx) - std::max<double>(fx, x * sx);
                    const double wy = std::min<double>(fy + 1, (y + 1) * sy) - std::max<double>(fy, y * sy);
                    const unsigned char* p = &full[(static_cast<std::size_t>(fy) * fw + fx) * 4];
                    for (int c = 0; c < 3; ++c) sum[c] += p[c] * wx * wy;
                    weight += wx * wy;
                }
            for (int c = 0; c < 3; ++c) out[(static_cast<std::size_t>(y) * w + x) * 3 + c] = sum[c] / weight;
        }
    return out;
}

class ScaledPicture : public ScreenPlay {
protected:
    void SetUp() override {
        ScreenPlay::SetUp();
        graphics = System<GraphicsSystem>("Graphics");
        ASSERT_NE(graphics, nullptr);
        graphics->glowCache.buildBudgetMs = 1e9;  // every glow from its sum, at every scale
        graphics->glowCache.buildInBackground = false;
        graphics->textsAtFullSize = false;  // the texts too go through the scaled target
    }
    void TearDown() override {
        MKGfxSetRenderScale(1.0f);
        ScreenPlay::TearDown();
    }

    // Draws the current frame at full size and at each reduced step and
    // compares each with the full one shrunk to its size.
    void Check(const std::string& scene) {
        graphics->UpdateGlow(0.0f);
        MKGfxSetRenderScale(1.0f);
        MKSysFrameStart();
        graphics->Render();
        const std::vector<unsigned char> full = ReadWindow();
        MKGfxEnd();
        for (int step = 1; step < MKRenderScaleControl::kSteps; ++step) {
            const float scale = MKRenderScaleControl::kScales[step];
            SCOPED_TRACE(scene + " at scale " + std::to_string(scale));
            MKGfxSetRenderScale(scale);
            MKSysFrameStart();
            graphics->Render();
            int w = 0, h = 0;
            MKGfxGetTargetSize(&w, &h);
            EXPECT_EQ(w, static_cast<int>(std::lround(kWidth * scale)));
            EXPECT_EQ(h, static_cast<int>(std::lround(kHeight * scale)));
            std::vector<unsigned char> scaled(static_cast<std::size_t>(w) * h * 4);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadBuffer(GL_COLOR_ATTACHMENT0);
            glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, scaled.data());
            if (step == 2) PlatRequestCapture(("screenshots/drawing/" + scene + "_scaled.png").c_str());
            MKGfxEnd();
            const std::vector<double> shrunk = Shrink(full, kWidth, kHeight, w, h);
            long beyond = 0;
            double total = 0.0;
            for (std::size_t i = 0, n = static_cast<std::size_t>(w) * h; i < n; ++i) {
                double worst = 0.0;
                for (int c = 0; c < 3; ++c) {
                    const double d = std::fabs(shrunk[i * 3 + c] - scaled[i * 4 + c]);
                    worst = std::max(worst, d);
                    total += d;
                }
                beyond += worst > kLevels;
            }
            const double share = static_cast<double>(beyond) / (w * h), mean = total / (3.0 * w * h);
            std::printf("%-20s scale %.2f: beyond %d levels %.3f%%, mean difference %.2f\n", scene.c_str(), scale,
                        kLevels, share * 100.0, mean);
            EXPECT_LE(share, kBeyondShare);
            EXPECT_LT(mean, kMeanLevels);
        }
        MKGfxSetRenderScale(1.0f);
    }

    GraphicsSystem* graphics = nullptr;
};

TEST_F(ScaledPicture, LooksLikeTheFullOneOnlySofter) {
    mkdir("screenshots/drawing", 0755);
    std::string why;
    EXPECT_TRUE(PlayShowcase(
        game, [&](const char* scene) { Check(scene); }, &why))
        << why;
}

// Windows of other shapes than the picture's: the picture keeps its shape,
// centred between black bars, and a click lands on the button seen under
// the cursor, at full size and at a reduced render scale.
class OtherShapes : public ScreenPlay {
protected:
    void TearDown() override {
        MKGfxSetRenderScale(1.0f);
        if (game.game) {
            SDL_SetWindowSize(static_cast<SDL_Window*>(MKSysGetWindowHandle()), kWidth, kHeight);
            game.Step(2);
        }
        ScreenPlay::TearDown();
    }

    // Client pixel where the centre of button `name` is seen.
    void SeenAt(const char* name, int* x, int* y) {
        BaseEntity* button = game.Find(EntityKind::CanvasButton, name);
        ASSERT_NE(button, nullptr) << name;
        const auto* element = button->GetComponent<CanvasElementComponent>();
        int px = 0, py = 0, pw = 0, ph = 0;
        MKSysGetPictureRect(&px, &py, &pw, &ph);
        *x = px + static_cast<int>(element->screenX * pw / kWidth);
        *y = py + static_cast<int>(element->screenY * ph / kHeight);
    }
};

TEST_F(OtherShapes, ButtonsAreClickedWhereTheyAreSeen) {
    const struct {
        const char* shape;
        int width, height;
        int pictureX, pictureY, pictureW, pictureH;  // where the picture must lie
    } windows[] = {
        {"16:10", 1600, 1000, 0, 50, 1600, 900},
        {"4:3", 1200, 900, 0, 112, 1200, 675},
        {"21:9", 1890, 810, 225, 0, 1440, 810},
        {"16:9", kWidth, kHeight, 0, 0, kWidth, kHeight},
    };
    SDL_Window* window = static_cast<SDL_Window*>(MKSysGetWindowHandle());
    GoTo(Pause);
    for (const auto& w : windows)
        for (float scale : {1.0f, MKRenderScaleControl::kScales[2]}) {
            SCOPED_TRACE(std::string(w.shape) + " at render scale " + std::to_string(scale));
            SDL_SetWindowSize(window, w.width, w.height);
            MKGfxSetRenderScale(scale);
            game.Step(2);
            int x = 0, y = 0, pw = 0, ph = 0;
            MKSysGetPictureRect(&x, &y, &pw, &ph);
            EXPECT_EQ(x, w.pictureX);
            EXPECT_EQ(y, w.pictureY);
            EXPECT_EQ(pw, w.pictureW);
            EXPECT_EQ(ph, w.pictureH);

            // The bars are black, the picture is not (the pause screen's
            // plate shows at its centre).
            const std::string shot = std::string("screenshots/shape_") + w.shape + "_" + std::to_string(scale) + ".png";
            ASSERT_TRUE(game.Screenshot(shot));
            MKPngImage picture;
            ASSERT_TRUE(MKPngDecodeFile(shot.c_str(), 4096, &picture));
            EXPECT_EQ(picture.width, w.width);
            EXPECT_EQ(picture.height, w.height);
            auto brightness = [&](int px, int py) {
                const unsigned char* p = &picture.pixels[(static_cast<std::size_t>(py) * picture.width + px) * 4];
                return p[0] + p[1] + p[2];
            };
            EXPECT_GT(brightness(w.width / 2, w.height / 2), 0);
            if (w.pictureX > 0) {
                EXPECT_EQ(brightness(w.pictureX - 1, w.height / 2), 0);
                EXPECT_GT(brightness(w.pictureX + 2, w.height / 2), 0);
            }
            if (w.pictureY > 0) {
                EXPECT_EQ(brightness(w.width / 2, w.pictureY - 1), 0);
                EXPECT_EQ(brightness(w.width / 2, w.height - 1), 0);
            }

            SeenAt("PauseReturnToMainButton", &x, &y);
            game.MoveMouse(x, y);
            game.Step(2);
            game.Click(x, y);
            game.Step(2);
            EXPECT_EQ(currentState, Confirmation) << GameStateName(currentState);
            SeenAt("NoButton", &x, &y);
            game.MoveMouse(x, y);
            game.Step(2);
            game.Click(x, y);
            game.Step(2);
            EXPECT_EQ(currentState, Pause) << GameStateName(currentState);
        }
}

}  // namespace
