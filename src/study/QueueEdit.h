// Editing the coming pairs: a click on a piece of a shown pair changes its colour, and a
// share text's pairs become the coming pairs. Each edit goes into the pair source's draws,
// so that play deals it, undo and redo give it back, and the pairs after it still come from
// the seed.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "study/ShareText.h"

class Field;
class History;

struct QueuePiece {
    int32_t Slot = 0;   // queue slot, 0 the next pair
    bool Pivot = true;  // the pivot, or the other piece
};

// The piece of a shown coming pair under buffer pixel (x, y): the two pairs beside the
// field (the second only where the wall leaves it in sight) and, when nextShown, the six
// of the far queue. cw, ch: the screen's cell size.
std::optional<QueuePiece> QueuePieceAt(const Field& field, bool nextShown, int32_t cw, int32_t ch, int32_t x,
                                       int32_t y);

// The piece takes the next (step 1) or the previous (step -1) colour in play, in the order
// of the kinds, as one undo step. False, nothing recorded, when only one colour is in play
// or the slot is empty.
bool EditQueuePiece(Field& field, History& history, const QueuePiece& piece, int32_t step);

// The coming pairs from queue slot 0 on, written into the current history node (the caller
// has opened it, as a paste does). False, nothing changed, when a pair holds a colour that
// the source does not deal, or when there are more pairs than one cycle of the source.
bool SetComingPairs(Field& field, History& history, const std::vector<ShareText::PairKinds>& pairs);

// The first count coming pairs, slot 0 first.
std::vector<ShareText::PairKinds> ComingPairs(const Field& field, int32_t count);
