// One visible stage of a chain, done at once: the STEP button's work on the field.
#pragma once

#include <cstdint>

class Field;
class History;

struct StepResult {
    bool Fell = false;    // instant gravity moved pieces
    bool Erased = false;  // groups were erased (one chain step)
    int32_t Pieces = 0;   // colour pieces erased
    int64_t Points = 0;   // the erasure's score as computed
    int32_t Added = 0;    // what Score really gained (it stops at its maximum)
};

// True when a STEP would change something: a piece floats or a group is large enough.
bool CanStepField(Field& field);
// Drops every floating piece at once or, when nothing floats, erases the groups and scores
// them as the next step of the chain; every write is recorded.
StepResult StepField(Field& field, History& history);
