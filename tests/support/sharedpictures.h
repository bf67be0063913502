#pragma once
// The game's picture catalogue, loaded from ../Resources/ once per test
// program into the program's window (needs a display) and released before the
// window closes. Not registered with any game: a test world hands it to the
// systems that attach pictures, and it draws nothing.

#include "ecs/trackedalloc.h"
#include "systems/graphicssystem.h"
#include "testwindow.h"

// Null without a display.
inline GraphicsSystem* SharedPictures() {
    static GraphicsSystem* graphics = nullptr;
    if (graphics || !OpenTestWindow()) return graphics;
    graphics = TRACKED_NEW(GraphicsSystem);
    if (!graphics) return nullptr;
    graphics->Initialize();  // no managers: the catalogue only
    BeforeTestWindowCloses([] {
        delete graphics;
        graphics = nullptr;
    });
    return graphics;
}
