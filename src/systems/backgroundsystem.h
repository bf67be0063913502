#pragma once
// The city floor. Its tiles are made at start-up and drawn by the graphics
// system; this system has no work of its own (every operation is the
// default) and is only switched on and off with the battle.

#include "ecs/basesystem.h"

class BackgroundSystem : public BaseSystem {};
