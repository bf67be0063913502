/*
 * Opens one window on the first request and keeps the outcome, so later calls repeat the first
 * answer, a failure included. After the program's last test a gtest environment runs the
 * registered releases, newest first, and only then shuts the kit down. The input half drops
 * pointer, key and crossing events while an OnlyPushedInput lives, except those PushTestInput
 * sends through.
 */
#include "ecs/gamerules.h"
#include "testwindow.h"

#include <SDL.h>

#include <vector>

#include "mk.h"
#include "platform.h"

namespace {

bool gTried = false;
bool gOpen = false;
std::vector<std::function<void()>> gReleases;

class WindowEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        while (!gReleases.empty()) {
            // Moved out and popped before the call, so a release that registers another does not
            // disturb the loop: the newcomer simply runs next.
            std::function<void()> release = std::move(gReleases.back());
            gReleases.pop_back();
            release();
        }
        if (gOpen) MKSysExit();
        gOpen = false;
    }
};

const bool kRegistered = (::testing::AddGlobalTestEnvironment(new WindowEnvironment), true);

}  // namespace

bool OpenTestWindow() {
    if (gTried) return gOpen;
    (void)kRegistered;
    gTried = true;
    PlatUseTestClock(true);
    PlatSetFullScreenAllowed(false);
    gOpen = MKSysInit(nullptr, 1, GameRules::kWindowWidth, GameRules::kWindowHeight, 0, GameRules::kFramesPerSecond,
                      false, nullptr) == 1;
    return gOpen;
}

int TestWindowWidth() { return GameRules::kWindowWidth; }
int TestWindowHeight() { return GameRules::kWindowHeight; }

void BeforeTestWindowCloses(std::function<void()> release) { gReleases.push_back(std::move(release)); }

void WindowTest::SetUp() {
    ASSERT_TRUE(OpenTestWindow()) << "no window: run under xvfb-run";
    MKGfxSetCamPosition(0.0f, 0.0f);
    MKGfxSetBackgroundColor(0.0f, 0.0f, 0.0f);
    MKSysFrameStart();
}

namespace {

bool gOnlyPushed = false, gPushing = false;

int OnlyPushedFilter(void*, SDL_Event* e) {
    // SDL_PushEvent runs this filter as well, so gPushing is what lets a test's own events by;
    // returning 0 drops an event, 1 keeps it.
    if (!gOnlyPushed || gPushing) return 1;
    const bool pointer = e->type == SDL_MOUSEMOTION || e->type == SDL_MOUSEBUTTONDOWN || e->type == SDL_MOUSEBUTTONUP;
    const bool crossing = e->type == SDL_WINDOWEVENT &&
                          (e->window.event == SDL_WINDOWEVENT_ENTER || e->window.event == SDL_WINDOWEVENT_LEAVE);
    return pointer || crossing || e->type == SDL_KEYDOWN || e->type == SDL_KEYUP ? 0 : 1;
}

}  // namespace

OnlyPushedInput::OnlyPushedInput() {
    gOnlyPushed = true;
    SDL_SetEventFilter(OnlyPushedFilter, nullptr);
}

OnlyPushedInput::~OnlyPushedInput() {
    SDL_SetEventFilter(nullptr, nullptr);
    gOnlyPushed = false;
}

int PushTestInput(void* sdlEvent) {
    gPushing = true;
    const int pushed = SDL_PushEvent(static_cast<SDL_Event*>(sdlEvent));
    gPushing = false;
    return pushed;
}
