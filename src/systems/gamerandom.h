#pragma once
// The game's one random source: the C library generator, seeded at the end of
// start-up, giving whole numbers 0 to 32767 on every C library.

#include <cstdlib>

inline int GameRand() { return RAND_MAX == 32767 ? std::rand() : std::rand() % 32768; }

// The game seeds the generator from the clock at the end of start-up and again
// when two heads meet. Both go through SeedFromClock, so a test or a tool can
// hold the game to one seed and play the same match again, pass for pass.
namespace GameSeed {

inline bool& Held() {
    static bool held = false;
    return held;
}

// Seeds with a clock reading, unless a fixed seed is held.
inline void SeedFromClock(unsigned clockReading) {
    if (!Held()) std::srand(clockReading);
}

// Seeds with `seed` and ignores clock seeds until Release.
inline void Hold(unsigned seed) {
    Held() = true;
    std::srand(seed);
}

inline void Release() { Held() = false; }

}  // namespace GameSeed
