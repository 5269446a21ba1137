// The keys that steer a dealt pair into one of its placements, as the player presses them
// in the game: each key pressed for one frame and let go for one, from the first frame of
// the pair under control, and the last key, Down, held until the pair locks.
//
// At that pace the pair would fall by itself every eighth frame with gravity on, and kicks
// spend the lock delay, so the path holds Up now and then (where Up lifts the pair, Down
// brings it back to where it was): the same keys reach the same place with gravity on or
// off.
#pragma once

#include <string>
#include <vector>

#include "search/PairReach.h"

class Field;

// Empty when the placement is not one of PairReach's on this field. Only whether cells are
// empty is read; the field is given back as it was.
std::vector<PairKey> KeysTo(Field& field, const Placement& placement);

// "Left", "Right", "Up", "Down", "RotateL", "RotateR": the names of the key settings.
const char* KeyName(PairKey key);
// The names joined by the separator.
std::string KeysText(const std::vector<PairKey>& keys, char separator);
