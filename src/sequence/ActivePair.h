// The pair under the player's control, from the deal (Moving) until it is written into the
// field (Tearing).
#pragma once

#include <cstdint>
#include <memory>

#include "field/Pair.h"

class Field;

// Which move a collision test serves; it only decides which straddled row may be skipped.
enum class MoveKind { Up, Down, Left, Right, RotateLeft, RotateRight };

class ActivePair {
  public:
    explicit ActivePair(std::unique_ptr<Pair> pieces, int32_t x);

    // Offset of the other piece from the pivot for a rotation: 0 (0,-1), 1 (-1,0),
    // 2 (0,+1), 3 (+1,0).
    static void OtherOffset(int32_t rotation, int32_t& dx, int32_t& dy);

    bool Fits(const Field& field, MoveKind kind) const;
    bool IsGrounded(const Field& field);
    bool MoveUp(const Field& field);    // true when blocked
    bool MoveDown(const Field& field);  // true when blocked
    void MoveLeft(const Field& field);
    void MoveRight(const Field& field);
    // True when the turn moved the pair vertically (a kick, not a flip); flipped reports a flip.
    bool RotateLeft(const Field& field, bool& flipped);
    bool RotateRight(const Field& field, bool& flipped);
    bool Flip(const Field& field, MoveKind kind);
    void FinishHalfStep(const Field& field, MoveKind direction, int32_t startOffset);
    void StartLanding(const Field& field);

    bool SteerRotation(const Field& field, bool rotateLeft, bool rotateRight, bool& flipped);
    bool SteerVertical(const Field& field, int32_t startYOffset, bool upHeld, bool downHeld);
    void SteerHorizontal(const Field& field, int32_t startXOffset, bool moveLeft, bool moveRight);

    std::unique_ptr<Pair> Pieces;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Rotation = 0;      // 0 other above, 1 left, 2 below, 3 right
    int32_t RotationAnim = 0;  // -7..7
    bool Grounded = false;
    int32_t LandAnim = 0;  // 0 not running, 1..15 running
    int32_t DropAnim = 0;
    bool PivotLanded = true;
    bool OtherLanded = true;
    int32_t DropOffset = 0;  // pixels
    int32_t DropRows = 0;
    bool FlipArmed = false;
    bool LandDone = true;
    bool DropLandDone = false;
};
