#include "worldfixture.h"

#include "mk.h"
#include "platform.h"

namespace {

GraphicsSystem* gGraphics = nullptr;
bool gTried = false;

class WindowEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        delete gGraphics;
        gGraphics = nullptr;
        if (gTried) MKSysExit();
    }
};

const bool kEnvironment = (::testing::AddGlobalTestEnvironment(new WindowEnvironment), true);

}  // namespace

GraphicsSystem* SharedGraphics() {
    (void)kEnvironment;
    if (gTried) return gGraphics;
    gTried = true;
    PlatUseTestClock(true);
    PlatUseScriptedInput(true);
    PlatSetFullScreenAllowed(false);
    if (MKSysInit(nullptr, 1, 1920, 1080, 0, 60, false, nullptr) != 1) return nullptr;
    gGraphics = TRACKED_NEW(GraphicsSystem);
    if (gGraphics) gGraphics->Initialize();  // no managers: the catalogue only
    return gGraphics;
}
