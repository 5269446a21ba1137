// Where the pair under control can be put: every place the player can steer a newly dealt
// pair to, given all the time in the world (Up refills the lock delay), found by walking
// the pair's control states with the game's own steering.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sequence/ActivePair.h"

class Field;

// The player's inputs, each as the Moving step applies it in a frame of its own: a tap of a
// sideways or turning key, one frame of Up or Down held (half a row).
enum class PairKey : uint8_t { Left, Right, Up, Down, RotateLeft, RotateRight };

// One way to put the pair down: the control state it locks in and the cells its two pieces
// come to rest in once a lying pair has torn.
struct Placement {
    int32_t X = 0;  // pivot column when the pair locks
    int32_t Y = 0;  // pivot row when the pair locks
    int32_t Rotation = 0;
    int32_t PivotX = 0;  // where the pivot piece rests, after the tear
    int32_t PivotY = 0;
    int32_t OtherX = 0;  // where the other piece rests
    int32_t OtherY = 0;
    uint32_t State = 0;  // the control state it locks in, in PairReach's walk of this shape
    // An earlier placement of the same walk rests in the same two cells with the pieces the
    // other way round: for a pair of one colour, the same move.
    bool Mirrors = false;
};

// Sets Mirrors in a walk's placements.
void MarkMirrors(std::vector<Placement>& placements);

class PairReach {
  public:
    // turnsFirst: the walk tries turns before moves, and Up and Down last, so that the paths
    // of InputsTo read as a player steers (KeyPath); the placements are the same, perhaps in
    // another order.
    explicit PairReach(bool turnsFirst = false);

    // The placements of a pair dealt on this field, in the order a breadth-first walk from
    // the entry state meets them; placements that rest in the same two cells appear once
    // (the first met). Empty when the spawn cell is taken: the game is over. Only whether
    // cells are empty is read; the field is written during the call (the game's own
    // placement, to see where the pieces land) and given back as it was.
    const std::vector<Placement>& Find(Field& field);

    // After Find: the shortest sequence of inputs from the entry state to the state that
    // placement locks in (its State), in the order they are given.
    std::vector<PairKey> InputsTo(const Placement& placement) const;

  private:
    // What of the pair decides its later moves. The sideways slide offset only limits how
    // often a move can repeat, and the animation and lock counters only when it is placed.
    struct ControlState {
        int32_t X = 0;
        int32_t Y = 0;
        int32_t Rotation = 0;
        int32_t YOffset = 0;  // a half step in progress: -1 came down, +1 came up
        bool FlipArmed = false;
    };

    void Load(const ControlState& state);
    ControlState Read() const;
    size_t IndexOf(const ControlState& state) const;
    void AddPlacement(Field& field, const ControlState& state, uint32_t index);

    ActivePair Control;
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint8_t> Seen;  // by IndexOf
    std::vector<ControlState> Queue;
    // By index in Queue: the state each was first reached from, and by which input.
    std::vector<uint32_t> Parent;
    std::vector<PairKey> Via;
    bool TurnsFirstOrder = false;
    std::vector<Placement> Found;
};
