// Positions already searched, with the best continuation found from each: a position met
// again on another way through the pairs (the same cells, as many pairs placed, and for the
// chains goal the same longest chain so far) is not searched again. Shared by the search's
// threads.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "board/Board.h"

// The best way on from a position, or none.
struct SearchOutcome {
    static constexpr int32_t MaxPairs = 16;

    bool Valid = false;  // some continuation counts for the goal
    // The game goes on after the continuation: no pair found the spawn cell taken. A game
    // over ranks below every sequence that survives, whatever the goal.
    bool Survives = false;
    // True when nothing below was cut off by comparison with a result found elsewhere, so
    // that the outcome holds for the position wherever it is met.
    bool Exact = true;
    int32_t Chain = 0;   // chains goal: the longest chain of one resolution, the way here included
    int64_t Score = 0;   // points from this position on
    int32_t Pieces = 0;  // pieces left at the end
    int32_t Length = 0;  // pairs placed from this position on
    std::array<uint16_t, MaxPairs> Moves{};  // by pair from here on: the index of its placement
};

class TranspositionTable {
  public:
    struct Key {
        Board Cells;        // only its size and cells count
        uint64_t Hash = 0;  // of Cells, Depth and PathChain
        int32_t Depth = 0;  // pairs placed before this position
        int32_t PathChain = 0;
        bool operator==(const Key& other) const {
            return Hash == other.Hash && Depth == other.Depth && PathChain == other.PathChain &&
                   Cells.SameCells(other.Cells);
        }
    };

    // Stops taking new positions past maxEntries (lookups go on).
    explicit TranspositionTable(size_t maxEntries);

    bool Find(const Key& key, SearchOutcome& outcome);
    // Only exact outcomes are kept.
    void Store(const Key& key, const SearchOutcome& outcome);

  private:
    struct KeyHash {
        size_t operator()(const Key& key) const { return static_cast<size_t>(key.Hash); }
    };
    // A cache line or two of its own, so that threads on other shards leave its lock alone.
    struct alignas(64) Shard {
        std::mutex Lock;
        std::unordered_map<Key, SearchOutcome, KeyHash> Entries;
    };
    static constexpr size_t ShardCount = 1024;  // so that threads rarely wait on one another

    Shard& ShardOf(const Key& key) { return Shards[(key.Hash >> 54) % ShardCount]; }

    // On the heap: 128 KB.
    std::unique_ptr<Shard[]> Shards = std::make_unique<Shard[]>(ShardCount);
    size_t MaxPerShard;
    // One bit by hash for the positions stored (a bit may stand for several): once the
    // table is large, most lookups are of positions never stored, and these end here, before
    // a lock or the table's memory. Made once a shard holds StoredFrom positions, so that a
    // small search does not pay for it, and then marked with what the table holds already.
    static constexpr uint64_t StoredBits = uint64_t{1} << 22;
    static constexpr size_t StoredFrom = 16;
    bool MayHold(uint64_t hash) const;
    void Mark(std::atomic<uint64_t>* stored, uint64_t hash);
    void MakeStored();
    std::once_flag StoredMade;
    std::unique_ptr<std::atomic<uint64_t>[]> StoredWords;
    std::atomic<std::atomic<uint64_t>*> Stored{nullptr};
};
