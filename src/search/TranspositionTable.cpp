#include "search/TranspositionTable.h"

TranspositionTable::TranspositionTable(size_t maxEntries) : MaxPerShard(maxEntries / ShardCount + 1) {}

bool TranspositionTable::MayHold(uint64_t hash) const {
    const std::atomic<uint64_t>* const stored = Stored.load(std::memory_order_acquire);
    if (stored == nullptr) return true;
    const uint64_t bit = hash & (StoredBits - 1);
    return ((stored[bit / 64].load(std::memory_order_relaxed) >> (bit % 64)) & 1u) != 0;
}

void TranspositionTable::Mark(std::atomic<uint64_t>* stored, uint64_t hash) {
    const uint64_t bit = hash & (StoredBits - 1);
    stored[bit / 64].fetch_or(uint64_t{1} << (bit % 64), std::memory_order_relaxed);
}

void TranspositionTable::MakeStored() {
    std::call_once(StoredMade, [this] {
        StoredWords = std::make_unique<std::atomic<uint64_t>[]>(StoredBits / 64);
        // Published first, so that what is stored from now on marks itself; a position stored
        // before is marked here, under its shard's lock, after the store that put it there.
        // Until then a lookup of it may end early, and the position is searched again.
        Stored.store(StoredWords.get(), std::memory_order_release);
        for (size_t i = 0; i < ShardCount; ++i) {
            Shard& shard = Shards[i];
            const std::lock_guard<std::mutex> hold(shard.Lock);
            for (const auto& entry : shard.Entries) Mark(StoredWords.get(), entry.first.Hash);
        }
    });
}

bool TranspositionTable::Find(const Key& key, SearchOutcome& outcome) {
    if (!MayHold(key.Hash)) return false;
    Shard& shard = ShardOf(key);
    const std::lock_guard<std::mutex> hold(shard.Lock);
    const auto found = shard.Entries.find(key);
    if (found == shard.Entries.end()) return false;
    outcome = found->second;
    return true;
}

void TranspositionTable::Store(const Key& key, const SearchOutcome& outcome) {
    if (!outcome.Exact) return;
    Shard& shard = ShardOf(key);
    bool large = false;
    {
        const std::lock_guard<std::mutex> hold(shard.Lock);
        if (shard.Entries.size() >= MaxPerShard) return;
        shard.Entries.emplace(key, outcome);
        std::atomic<uint64_t>* const stored = Stored.load(std::memory_order_acquire);
        if (stored != nullptr) {
            Mark(stored, key.Hash);
            return;
        }
        large = shard.Entries.size() >= StoredFrom;
    }
    // Outside the shard's lock: the marking takes every shard's in turn.
    if (large) MakeStored();
}
