// vorms_showcase: pictures of the staged scenes of showcase.h, to compare the
// drawing code before and after a change. Run from the bin folder under Xvfb:
//     vorms_showcase OUT                 saves OUT/<scene>.png for every scene
//     vorms_showcase --compare A B [T]   compares A/<scene>.png with B/<scene>.png;
//                                        T is the threshold of the last column (8)
// Comparing writes B/<scene>_diff.png: black where the pictures agree, the
// difference times eight elsewhere.

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ecs/systemmanager.h"
#include "ecs/gamenames.h"
#include "scenario.h"
#include "showcase.h"
#include "systems/graphicssystem.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

int Save(const std::string& out) {
    mkdir(out.c_str(), 0755);
    Scenario game;
    if (!game.Boot("showcase_log.txt")) {
        std::fprintf(stderr, "vorms_showcase: no window (run under xvfb-run from the bin folder)\n");
        return 2;
    }
    // Every glow of a picture from its cached sum, none as copies for want of time.
    if (auto* graphics = game.game->systemManager->GetSystem<GraphicsSystem>(SystemName::Graphics)) {
        graphics->glowCache.buildBudgetMs = 1e9;
        graphics->glowCache.buildInBackground = false;
    }
    int failed = 0;
    std::string why;
    const bool played = PlayShowcase(
        game,
        [&](const char* scene) {
            const std::string path = out + "/" + scene + ".png";
            if (game.Screenshot(path))
                std::printf("%s\n", path.c_str());
            else
                ++failed, std::fprintf(stderr, "vorms_showcase: %s was not written\n", path.c_str());
        },
        &why);
    if (!played) std::fprintf(stderr, "vorms_showcase: %s\n", why.c_str());
    return played && !failed ? 0 : 1;
}

int Compare(const std::string& before, const std::string& after, int threshold) {
    std::printf("%-20s %8s %10s %10s\n", "scene", "largest", "differing", "beyond");
    int status = 0;
    for (const char* scene : kShowcaseScenes) {
        const std::string a = before + "/" + scene + ".png", b = after + "/" + scene + ".png";
        int wa = 0, ha = 0, wb = 0, hb = 0, n = 0;
        unsigned char* pa = stbi_load(a.c_str(), &wa, &ha, &n, 4);
        unsigned char* pb = stbi_load(b.c_str(), &wb, &hb, &n, 4);
        if (!pa || !pb || wa != wb || ha != hb) {
            std::printf("%-20s cannot compare %s and %s\n", scene, a.c_str(), b.c_str());
            status = 1;
        } else {
            const PictureDifference d = ComparePictures(pa, pb, wa, ha, threshold);
            std::printf("%-20s %8d %9.4f%% %9.4f%%\n", scene, d.largest, d.differing * 100.0, d.beyond * 100.0);
            std::vector<unsigned char> diff(static_cast<std::size_t>(wa) * ha * 4, 255);
            for (long i = 0; i < static_cast<long>(wa) * ha; ++i)
                for (int c = 0; c < 3; ++c)
                    diff[i * 4 + c] =
                        static_cast<unsigned char>(std::min(255, 8 * std::abs(pa[i * 4 + c] - pb[i * 4 + c])));
            const std::string d_path = after + "/" + scene + "_diff.png";
            stbi_write_png(d_path.c_str(), wa, ha, 4, diff.data(), wa * 4);
        }
        stbi_image_free(pa);
        stbi_image_free(pb);
    }
    std::printf(
        "(largest: biggest difference of one colour channel, 0-255; differing: pixels not equal;\n"
        " beyond: pixels differing by more than %d in some channel)\n",
        threshold);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--compare") == 0)
        return Compare(argv[2], argv[3], argc >= 5 ? std::atoi(argv[4]) : 8);
    if (argc == 2 && argv[1][0] != '-') return Save(argv[1]);
    std::fprintf(stderr, "usage: vorms_showcase OUT | vorms_showcase --compare BEFORE AFTER [THRESHOLD]\n");
    return 2;
}
