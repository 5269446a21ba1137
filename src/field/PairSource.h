// The seeded dealer of a game's pairs: 128 pairs that repeat, and the queue of the next
// eight. While a pair is under control it also owns the ActivePair.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "field/Pair.h"

class ActivePair;

class PairSource {
  public:
    static constexpr int QueueLength = 8;
    static constexpr int PairCount = 128;

    // order may be null: the colours are then shuffled from the seed.
    PairSource(int32_t colourCount, uint32_t seed, const ColourOrder* order);
    ~PairSource();
    PairSource(const PairSource&) = delete;
    PairSource& operator=(const PairSource&) = delete;

    // A new pair for pair number index (0..127), offsets 0.
    std::unique_ptr<Pair> MakePair(int32_t index) const;

    // Slots 0..6 take slots 1..7 (slot 0 must already be empty or disposed of); slot 7
    // takes pair NextIndex; NextIndex advances.
    void AdvanceQueue();
    // The exact inverse of AdvanceQueue: slot 7 is deleted, the queue moves back, slot 0
    // takes pair; NextIndex steps back.
    void StepBackQueue(std::unique_ptr<Pair> pair);
    // Sets the slide offsets of the queue for frame n of the Moving step. hiddenYOffset is
    // the YOffset given to slots that must not be seen (minus the buffer height). True from
    // n = 16 on.
    bool AnimateQueue(int32_t n, bool nextShown, int32_t hiddenYOffset);

    using DrawTable = std::array<uint8_t, 2 * PairCount>;
    // Sets entry index of Draws (pair index / 2, the pivot when even) to a colour slot, and
    // the queued pair that shows it. Marks the source Edited.
    void SetDraw(int32_t index, uint8_t slot);
    // Takes the Draws of an edited source of the same seed and colours, as it was built:
    // NextIndex must still be QueueLength, and the queue is dealt again from them.
    void RestoreDraws(const DrawTable& draws);
    // The pair number that queue slot `slot` holds.
    int32_t PairIndexOfSlot(int32_t slot) const {
        return (NextIndex + PairCount - QueueLength + slot) % PairCount;
    }

    // The head of the queue comes under control in column x as a new Active.
    void TakePair(int32_t x);
    // Removes Active and gives back its Pair (offsets 0), or null when there is none.
    std::unique_ptr<Pair> ReleaseActivePair();

    int32_t ColourCount = 0;
    std::array<int32_t, 5> ColourMap{};  // kind of colour slot i; entries >= ColourCount unset
    std::unique_ptr<ActivePair> Active;
    std::array<std::unique_ptr<Pair>, QueueLength> Queue;  // slot 0 is the next pair
    DrawTable Draws{};                                     // colour slots: pair n = (Draws[2n], Draws[2n+1])
    bool Edited = false;  // Draws differ from what the seed gave (they may still, after an undo)
    int32_t NextIndex = 0;  // pair that the next AdvanceQueue brings into slot 7
    uint32_t RngLow = 0;    // generator state, used only while building
    uint32_t RngCarry = 0;

  private:
    uint32_t Step();  // one multiply-with-carry step; returns the new RngLow
};
