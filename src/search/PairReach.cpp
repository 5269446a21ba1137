#include "search/PairReach.h"

#include <algorithm>

#include "field/Field.h"
#include "tools/History.h"

namespace {

// Every input can be given to every state: the player can always keep a state as it is
// between two of them (a tap of Up and then Down resets the wait for the next automatic fall
// without moving the pair, and Up refills the lock delay), and a pair that rests on
// something (no half step pending) can be locked there by holding Down.
constexpr PairKey MovesFirst[] = {PairKey::Left, PairKey::Right,      PairKey::Up,
                                  PairKey::Down, PairKey::RotateLeft, PairKey::RotateRight};
// Turns and sideways moves before Up and Down: the shortest path found to a place then turns
// and moves the pair first and drops it last, as a player does.
constexpr PairKey TurnsFirst[] = {PairKey::RotateLeft, PairKey::RotateRight, PairKey::Left,
                                  PairKey::Right,      PairKey::Up,          PairKey::Down};

}  // namespace

PairReach::PairReach(bool turnsFirst) : Control(std::make_unique<Pair>(), 0), TurnsFirstOrder(turnsFirst) {}

void PairReach::Load(const ControlState& state) {
    Control.X = state.X;
    Control.Y = state.Y;
    Control.Rotation = state.Rotation;
    Control.FlipArmed = state.FlipArmed;
    Control.Pieces->XOffset = 0;
    Control.Pieces->YOffset = state.YOffset;
}

PairReach::ControlState PairReach::Read() const {
    return {Control.X, Control.Y, Control.Rotation, Control.Pieces->YOffset, Control.FlipArmed};
}

size_t PairReach::IndexOf(const ControlState& state) const {
    // X stays within 0..Width-1 and Y within -1..Height-1: the pivot never enters row -2,
    // and every move is tested against walls and floor.
    const size_t place =
        static_cast<size_t>(state.X) * static_cast<size_t>(Height + 1) + static_cast<size_t>(state.Y + 1);
    return ((place * 4 + static_cast<size_t>(state.Rotation)) * 3 + static_cast<size_t>(state.YOffset + 1)) *
               2 +
           (state.FlipArmed ? 1 : 0);
}

void PairReach::AddPlacement(Field& field, const ControlState& state, uint32_t index) {
    Load(state);
    // The tear and the write of the Tearing step, recorded so that the cells it wrote can be
    // read back and restored.
    Control.Pieces->Pivot = CellKind::FirstColour;
    Control.Pieces->Other = CellKind::FirstColour + 1;
    field.MeasureSplit(Control);
    History record;
    field.PlacePair(Control, &record);
    const std::vector<CellChange>& changes = record.Current->Changes;
    for (auto change = changes.rbegin(); change != changes.rend(); ++change) {
        WriteCell(field, change->Column, change->Row, change->OldKind, nullptr);
    }
    // Pivot first, then the other piece; they are two different cells.
    Placement placement{state.X,        state.Y,           state.Rotation, changes[0].Column,
                        changes[0].Row, changes[1].Column, changes[1].Row, index};
    const auto sameCells = [&](const Placement& known) {
        return known.PivotX == placement.PivotX && known.PivotY == placement.PivotY &&
               known.OtherX == placement.OtherX && known.OtherY == placement.OtherY;
    };
    if (std::none_of(Found.begin(), Found.end(), sameCells)) Found.push_back(placement);
}

const std::vector<Placement>& PairReach::Find(Field& field) {
    Found.clear();
    Queue.clear();
    Parent.clear();
    Via.clear();
    Width = field.Width;
    Height = field.Height;
    const int32_t spawn = (Width + 1) / 2 - 1;
    if (field.CellAt(spawn, 0).Kind != CellKind::Empty) return Found;

    Seen.assign(static_cast<size_t>(Width) * static_cast<size_t>(Height + 1) * 4 * 3 * 2, 0);
    // As dealt: pivot in row 0, the other piece above it, half a cell above its row.
    const ControlState entry{spawn, 0, 0, -1, false};
    Seen[IndexOf(entry)] = 1;
    Queue.push_back(entry);
    Parent.push_back(0);
    Via.push_back(PairKey::Down);
    for (size_t next = 0; next < Queue.size(); ++next) {
        const ControlState state = Queue[next];
        if (state.YOffset == 0) {
            Load(state);
            if (Control.IsGrounded(field)) AddPlacement(field, state, static_cast<uint32_t>(next));
        }
        for (PairKey input : TurnsFirstOrder ? TurnsFirst : MovesFirst) {
            Load(state);
            bool flipped = false;
            switch (input) {
                case PairKey::Left: Control.SteerHorizontal(field, 0, true, false); break;
                case PairKey::Right: Control.SteerHorizontal(field, 0, false, true); break;
                case PairKey::Up: Control.SteerVertical(field, state.YOffset, true, false); break;
                case PairKey::Down: Control.SteerVertical(field, state.YOffset, false, true); break;
                case PairKey::RotateLeft: Control.SteerRotation(field, true, false, flipped); break;
                case PairKey::RotateRight: Control.SteerRotation(field, false, true, flipped); break;
            }
            const ControlState after = Read();
            uint8_t& seen = Seen[IndexOf(after)];
            if (seen == 0) {
                seen = 1;
                Queue.push_back(after);
                Parent.push_back(static_cast<uint32_t>(next));
                Via.push_back(input);
            }
        }
    }
    MarkMirrors(Found);
    return Found;
}

void MarkMirrors(std::vector<Placement>& placements) {
    for (size_t i = 0; i < placements.size(); ++i) {
        Placement& p = placements[i];
        p.Mirrors = std::any_of(placements.begin(), placements.begin() + static_cast<std::ptrdiff_t>(i),
                                [&p](const Placement& q) {
                                    return q.PivotX == p.OtherX && q.PivotY == p.OtherY && q.OtherX == p.PivotX &&
                                           q.OtherY == p.PivotY;
                                });
    }
}

std::vector<PairKey> PairReach::InputsTo(const Placement& placement) const {
    std::vector<PairKey> inputs;
    for (uint32_t state = placement.State; state != 0 && state < Queue.size(); state = Parent[state]) {
        inputs.push_back(Via[state]);
    }
    std::reverse(inputs.begin(), inputs.end());
    return inputs;
}
