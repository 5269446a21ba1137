#include "sequence/ActivePair.h"

#include <utility>

#include "field/Field.h"
#include "field/PairSource.h"

namespace {

// A cell is free when it is Empty; walls and every piece block. Positions outside the
// stored grid count as wall.
bool IsFree(const Field& field, int32_t x, int32_t y) {
    if (x < -1 || x > field.Width || y < -3 || y > field.Height) return false;
    return field.CellAt(x, y).Kind == CellKind::Empty;
}

// Undoes the arming of a flip once the pair has turned or moved sideways; a change of Y
// alone keeps it, so a pair that is pushed down still flips on the next failed turn.
void DisarmIfMoved(ActivePair& pair, int32_t x, int32_t rotation) {
    if (pair.X != x || pair.Rotation != rotation) pair.FlipArmed = false;
}

}  // namespace

ActivePair::ActivePair(std::unique_ptr<Pair> pieces, int32_t x) : Pieces(std::move(pieces)), X(x) {
    if (Pieces) {
        // It enters half a cell above row 0, as though it had just moved down into it.
        Pieces->XOffset = 0;
        Pieces->YOffset = -1;
    }
}

void ActivePair::OtherOffset(int32_t rotation, int32_t& dx, int32_t& dy) {
    static constexpr int32_t Dx[4] = {0, -1, 0, 1};
    static constexpr int32_t Dy[4] = {-1, 0, 1, 0};
    dx = Dx[rotation & 3];
    dy = Dy[rotation & 3];
}

bool ActivePair::Fits(const Field& field, MoveKind kind) const {
    int32_t dx = 0;
    int32_t dy = 0;
    OtherOffset(Rotation, dx, dy);
    // The pivot never enters row -2; the other piece may (rotation 0 with the pivot in -1).
    auto acceptable = [&](int32_t row) {
        return row != -2 && IsFree(field, X, row) && IsFree(field, X + dx, row + dy);
    };
    if (!acceptable(Y)) return false;
    // Halfway through a vertical step the pair covers the row it came from as well.
    if (Pieces->YOffset == -1 && kind != MoveKind::Up && !acceptable(Y - 1)) return false;
    if (Pieces->YOffset == 1 && kind != MoveKind::Down && !acceptable(Y + 1)) return false;
    return true;
}

bool ActivePair::IsGrounded(const Field& field) {
    if (Pieces->YOffset != 0) return false;
    Y += 1;
    const bool fitsLower = Fits(field, MoveKind::Down);
    Y -= 1;
    return !fitsLower;
}

bool ActivePair::MoveDown(const Field& field) {
    const int32_t x = X;
    const int32_t rotation = Rotation;
    Y += 1;
    bool blocked = false;
    if (Fits(field, MoveKind::Down)) {
        Pieces->YOffset = -1;
        Grounded = IsGrounded(field);
    } else {
        Y -= 1;
        blocked = true;
    }
    DisarmIfMoved(*this, x, rotation);
    return blocked;
}

bool ActivePair::MoveUp(const Field& field) {
    const int32_t x = X;
    const int32_t rotation = Rotation;
    Y -= 1;
    bool blocked = false;
    if (Fits(field, MoveKind::Up)) {
        Pieces->YOffset = 1;
        Grounded = IsGrounded(field);
    } else {
        Y += 1;
        blocked = true;
    }
    DisarmIfMoved(*this, x, rotation);
    return blocked;
}

void ActivePair::MoveLeft(const Field& field) {
    const int32_t x = X;
    const int32_t rotation = Rotation;
    X -= 1;
    if (Fits(field, MoveKind::Left)) {
        Pieces->XOffset = 1;
    } else {
        X += 1;
    }
    DisarmIfMoved(*this, x, rotation);
}

void ActivePair::MoveRight(const Field& field) {
    const int32_t x = X;
    const int32_t rotation = Rotation;
    X += 1;
    if (Fits(field, MoveKind::Right)) {
        Pieces->XOffset = -1;
    } else {
        X -= 1;
    }
    DisarmIfMoved(*this, x, rotation);
}

namespace {

// One quarter turn; left counts Rotation up (counter-clockwise on screen), right down.
bool Rotate(ActivePair& pair, const Field& field, bool left, bool& flipped) {
    const MoveKind kind = left ? MoveKind::RotateLeft : MoveKind::RotateRight;
    const int32_t x = pair.X;
    const int32_t y = pair.Y;
    const int32_t rotation = pair.Rotation;
    flipped = false;

    pair.Rotation = left ? (rotation + 1) % 4 : (rotation + 3) % 4;
    if (!pair.Fits(field, kind)) {
        // Kick one cell away from where the other piece now points.
        switch (pair.Rotation) {
            case 0:
                pair.Y += 1;
                pair.Pieces->YOffset = 0;
                break;
            case 1:
                pair.X += 1;
                pair.Pieces->XOffset = 0;
                break;
            case 2:
                pair.Y -= 1;
                pair.Pieces->YOffset = 0;
                break;
            default:
                pair.X -= 1;
                pair.Pieces->XOffset = 0;
                break;
        }
    }
    if (!pair.Fits(field, kind)) {
        // The cleared offset stays cleared: a half step in progress counts as completed.
        pair.X = x;
        pair.Y = y;
        pair.Rotation = rotation;
        if (!pair.FlipArmed) {
            pair.FlipArmed = true;
            return false;
        }
        pair.FlipArmed = false;
        if (!pair.Flip(field, kind)) return false;
        flipped = true;
    }

    pair.RotationAnim = left ? -7 : 7;
    bool kickedVertically = false;
    if (pair.Y != y && !flipped) {
        pair.Grounded = true;
        kickedVertically = true;
    }
    DisarmIfMoved(pair, x, rotation);
    if (flipped) pair.Grounded = pair.IsGrounded(field);
    return kickedVertically;
}

}  // namespace

bool ActivePair::RotateLeft(const Field& field, bool& flipped) {
    return Rotate(*this, field, true, flipped);
}

bool ActivePair::RotateRight(const Field& field, bool& flipped) {
    return Rotate(*this, field, false, flipped);
}

bool ActivePair::Flip(const Field& field, MoveKind kind) {
    if (Rotation % 2 != 0) return false;
    const int32_t x = X;
    const int32_t y = Y;
    const int32_t rotation = Rotation;
    const int32_t yOffset = Pieces->YOffset;

    // The pivot moves one row towards where the other piece was: the two trade places.
    Rotation = 2 - Rotation;
    Pieces->YOffset = 0;
    Y += Rotation == 2 ? -1 : 1;
    const bool fits = Fits(field, kind);
    if (!fits) {
        Y = y;
        Rotation = rotation;
        Pieces->YOffset = yOffset;
    }
    DisarmIfMoved(*this, x, rotation);
    return fits;
}

void ActivePair::FinishHalfStep(const Field& field, MoveKind direction, int32_t startOffset) {
    // Judged by the offset noted at the start of the frame: a kick or flip earlier in the
    // frame may already have cleared YOffset, and Grounded must still be recomputed.
    const int32_t pending = direction == MoveKind::Down ? -1 : direction == MoveKind::Up ? 1 : 0;
    if (pending == 0 || startOffset != pending) return;
    Pieces->YOffset = 0;
    Grounded = IsGrounded(field);
}

void ActivePair::StartLanding(const Field& field) {
    PivotLanded = true;
    OtherLanded = true;
    if (Rotation % 2 != 0) {
        // A horizontal pair may rest on one piece only; the tear resolves the other.
        int32_t dx = 0;
        int32_t dy = 0;
        OtherOffset(Rotation, dx, dy);
        PivotLanded = !IsFree(field, X, Y + 1);
        OtherLanded = !IsFree(field, X + dx, Y + 1);
    }
    LandAnim = 1;
}

bool ActivePair::SteerRotation(const Field& field, bool rotateLeft, bool rotateRight, bool& flipped) {
    flipped = false;
    if (rotateLeft) return RotateLeft(field, flipped);
    if (rotateRight) return RotateRight(field, flipped);
    return false;
}

bool ActivePair::SteerVertical(const Field& field, int32_t startYOffset, bool upHeld, bool downHeld) {
    // A held key moves the pair half a row per frame: a whole move, then its completion.
    if (downHeld) {
        if (startYOffset == -1) {
            FinishHalfStep(field, MoveKind::Down, startYOffset);
            return false;
        }
        return MoveDown(field);
    }
    if (upHeld) {
        if (startYOffset == 1) {
            FinishHalfStep(field, MoveKind::Up, startYOffset);
            return false;
        }
        return MoveUp(field);
    }
    return false;
}

void ActivePair::SteerHorizontal(const Field& field, int32_t startXOffset, bool moveLeft, bool moveRight) {
    // A pair that moved sideways last frame cannot repeat that move this frame, so a held
    // direction moves it at most every second frame.
    if (startXOffset != 1 && moveLeft) MoveLeft(field);
    if (startXOffset != -1 && moveRight) MoveRight(field);
}

void PairSource::TakePair(int32_t x) {
    // The constructor gives the pair its entry offsets (0, -1); slot 0 is left empty until
    // the next AdvanceQueue.
    Active = std::make_unique<ActivePair>(std::move(Queue[0]), x);
}

std::unique_ptr<Pair> PairSource::ReleaseActivePair() {
    if (!Active) return nullptr;
    std::unique_ptr<Pair> pair = std::move(Active->Pieces);
    if (pair) {
        pair->XOffset = 0;
        pair->YOffset = 0;
    }
    Active.reset();
    return pair;
}
