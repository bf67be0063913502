#pragma once
// How start-up makes a system: given the graphics system, which is made before
// all others and handed to the systems that draw.

#include "ecs/trackedalloc.h"

class BaseSystem;
class GraphicsSystem;

using SystemMaker = BaseSystem* (*)(GraphicsSystem* graphics);

template <typename T>
BaseSystem* MakeSystem(GraphicsSystem*) {
    return TRACKED_NEW(T);
}
template <typename T>
BaseSystem* MakeDrawingSystem(GraphicsSystem* graphics) {
    return TRACKED_NEW(T, graphics);
}
