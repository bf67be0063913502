#pragma once
// A 64-bit fingerprint of everything that decides how a battle goes on, so
// two games that should be playing the same battle can check that they are.
//
// It covers, in component-list order (the creation order, the same on both
// machines): each piece of the world that takes part in the battle (Vorm
// heads, bodies and tails, moons, buildings, projectiles, pick-ups, the
// background tiles the camera wraps) with its place, heading, size, hit box,
// whether it is switched on and can collide; speeds and accelerations; each
// head's lives, skill timer, growth and length; power-ups in effect and lying
// about; blinking; the camera (it moves and culls the world); the game state,
// time scale and countdown; and the state of the game's random generator.
// Particles, colours, sounds and the menus are left out: they never feed back
// into the battle.
//
// How the game uses it: after simulating a pass that the network session asks
// to be checked (NetSession::HashDue), hash and hand the result to
// NetSession::SubmitHash. It reads and changes nothing (the generator is read
// without drawing from it).

#include <cstddef>
#include <cstdint>

class ComponentManager;

std::uint64_t HashBattleState(const ComponentManager& components);

// Copies the state of the game's random generator (the C library's) into
// `out`; returns the number of bytes, 0 where the library does not let it be
// read without drawing. Drawing after the read gives the same numbers as
// drawing without it.
std::size_t ReadGameRandomState(std::uint8_t* out, std::size_t capacity);
