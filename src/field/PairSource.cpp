#include "field/PairSource.h"

#include <utility>

#include "field/Cell.h"
#include "sequence/ActivePair.h"

PairSource::PairSource(int32_t colourCount, uint32_t seed, const ColourOrder* order)
    : ColourCount(colourCount), NextIndex(0), RngLow(seed), RngCarry((seed % 65536u) + 1u) {
    // The first step multiplies the whole 32-bit seed; every later one works on 16 bits.
    const uint32_t r1 = Step();
    const uint32_t r2 = Step();
    const uint32_t r3 = Step();
    const uint32_t r4 = Step();
    if (order == nullptr) {
        // A shuffle of all five colour kinds, so a game with fewer colours does not
        // always play the lowest kinds.
        std::array<int32_t, 5> v{4, 5, 6, 7, 8};
        std::swap(v[0], v[r1 % 5]);
        std::swap(v[1], v[1 + r2 % 4]);
        std::swap(v[2], v[2 + r3 % 3]);
        std::swap(v[3], v[3 + r4 % 2]);
        for (int32_t i = 0; i < ColourCount; ++i) ColourMap[i] = v[i];
    } else {
        // The four shuffle steps above are taken all the same: the pairs of a seed do
        // not depend on whether an order was given.
        for (int32_t i = 0; i < ColourCount; ++i) ColourMap[i] = CellKind::FirstColour + (*order)[i];
    }
    const uint32_t count = static_cast<uint32_t>(ColourCount);
    for (uint8_t& draw : Draws) draw = static_cast<uint8_t>(Step() % count);
    for (std::unique_ptr<Pair>& slot : Queue) {
        slot = MakePair(NextIndex);
        NextIndex = (NextIndex + 1) % PairCount;
    }
}

// The queue pairs go first, then any pair under control together with its pieces.
PairSource::~PairSource() = default;

uint32_t PairSource::Step() {
    const uint32_t x = RngLow * 32718u + RngCarry;  // modulo 2^32
    RngLow = x & 0xFFFFu;
    RngCarry = x >> 16;
    return RngLow;
}

std::unique_ptr<Pair> PairSource::MakePair(int32_t index) const {
    auto pair = std::make_unique<Pair>();
    pair->Pivot = ColourMap[Draws[2 * index]];
    pair->Other = ColourMap[Draws[2 * index + 1]];
    return pair;
}

void PairSource::SetDraw(int32_t index, uint8_t slot) {
    Draws[static_cast<size_t>(index)] = slot;
    Edited = true;
    // The pair under control has left the queue; only the queued pairs show the draws.
    for (int32_t s = 0; s < QueueLength; ++s) {
        Pair* pair = Queue[static_cast<size_t>(s)].get();
        if (pair == nullptr || PairIndexOfSlot(s) != index / 2) continue;
        (index % 2 == 0 ? pair->Pivot : pair->Other) = ColourMap[slot];
    }
}

void PairSource::RestoreDraws(const DrawTable& draws) {
    Draws = draws;
    Edited = true;
    for (int32_t s = 0; s < QueueLength; ++s) Queue[static_cast<size_t>(s)] = MakePair(s);
}

void PairSource::AdvanceQueue() {
    // Slot 0 is normally empty here (its pair went under control, or the caller disposed
    // of it); should it still hold one, moving slot 1 over it frees it.
    for (int32_t slot = 0; slot + 1 < QueueLength; ++slot) Queue[slot] = std::move(Queue[slot + 1]);
    Queue[QueueLength - 1] = MakePair(NextIndex);
    NextIndex = (NextIndex + 1) % PairCount;
}

void PairSource::StepBackQueue(std::unique_ptr<Pair> pair) {
    Queue[QueueLength - 1].reset();
    for (int32_t slot = QueueLength - 1; slot > 0; --slot) Queue[slot] = std::move(Queue[slot - 1]);
    Queue[0] = std::move(pair);
    NextIndex = (NextIndex + PairCount - 1) % PairCount;
}

bool PairSource::AnimateQueue(int32_t n, bool nextShown, int32_t hiddenYOffset) {
    if (n >= 16) {
        for (std::unique_ptr<Pair>& slot : Queue) {
            if (!slot) continue;
            slot->XOffset = 0;
            slot->YOffset = 0;
        }
        return true;
    }
    // Over 16 frames of the Moving step the queue slides one place forward: slot 0 comes
    // from slot 1's place, slot 1 from the first far place, the far queue from one place
    // to its right, and the new last pair appears at frame 14. Offsets in half cells.
    const int32_t a = n < 10 ? 0 : (n - 12) / 2 + 1;
    const int32_t b = n < 8 ? 0 : (n - 8) / 2 + 1;
    const int32_t m = n < 13 ? 0 : n - 13;
    if (Queue[0]) {
        Queue[0]->XOffset = 2 - a;
        Queue[0]->YOffset = 4 - b;
    }
    if (Queue[1]) {
        if (nextShown) {
            Queue[1]->XOffset = 3 - m;
            Queue[1]->YOffset = n < 15 ? 1 : 0;
        } else {
            Queue[1]->XOffset = 0;
            Queue[1]->YOffset = n < 15 ? hiddenYOffset : 0;
        }
    }
    for (int32_t slot = 2; slot < QueueLength; ++slot) {
        if (!Queue[slot]) continue;
        Queue[slot]->XOffset = 3 - m;
        Queue[slot]->YOffset = 0;
    }
    if (Queue[QueueLength - 1] && n < 14) Queue[QueueLength - 1]->YOffset = hiddenYOffset;
    return false;
}
