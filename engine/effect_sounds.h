#pragma once

// The library sounds of a level run (tools/make_sounds.py), played through the level's
// effects switch (LevelContext::playSound1) when something a player did succeeds. A refused
// press plays none of them.
namespace qv::effect_sound {

inline constexpr const char* kTake = "Take";          // an item picked up in a room
inline constexpr const char* kLand = "Land";          // its flight ends in the panel
inline constexpr const char* kUse = "Use";            // an item used on its target
inline constexpr const char* kDial = "Dial";          // a dial or display steps on, a tile slides
inline constexpr const char* kPad = "Pad";            // a pad or panel button takes a press
inline constexpr const char* kSolved = "Solved";      // a lock or puzzle is solved
inline constexpr const char* kOpen = "Open";          // a door, a mechanism or the exit opens
inline constexpr const char* kComplete = "Complete";  // the level-complete interlude

}  // namespace qv::effect_sound
