/*
 * Loads one picture catalogue on first use, switches input to scripted, and queues the catalogue's
 * deletion to run before the window closes; null without a window.
 */
#include "worldfixture.h"

#include "platform.h"
#include "testwindow.h"

GraphicsSystem* SharedGraphics() {
    static GraphicsSystem* graphics = nullptr;
    if (graphics || !OpenTestWindow()) return graphics;
    PlatUseScriptedInput(true);
    graphics = TRACKED_NEW(GraphicsSystem);
    if (!graphics) return nullptr;
    graphics->Initialize();  // no managers: the catalogue only
    BeforeTestWindowCloses([] {
        delete graphics;
        graphics = nullptr;
    });
    return graphics;
}
