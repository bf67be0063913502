#pragma once
// The game's one random source: the C library generator, seeded at the end of
// start-up, giving whole numbers 0 to 32767 on every C library.

#include <cstdlib>

inline int GameRand() { return RAND_MAX == 32767 ? std::rand() : std::rand() % 32768; }
