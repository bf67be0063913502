#pragma once
// Puts a game in the state a network match starts from, the same on both
// machines whatever each played or showed before: the match's seed held (so
// the head-on meeting's clock reseed is ignored too), a fresh match (Vorms of
// the types chosen, a new city, no pick-ups, three lives each), everything the
// reset replaced destroyed at once (otherwise the camera still wraps the old
// city in the next pass and draws numbers for it), and the camera back at
// rest (the main menu's breathing leaves it zooming).
//
// How the game uses it: both games call it when the host's Start arrives (the
// host when it sends it), with Start's seed, after setting both Vorm types,
// and then request the countdown; from there on only the session's passes
// move the battle.

#include <cstdint>

class ECSystem;

void ResetForNetMatch(ECSystem& game, std::uint32_t seed);
