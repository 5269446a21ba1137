#include "search/TranspositionTable.h"

TranspositionTable::TranspositionTable(size_t maxEntries) : MaxPerShard(maxEntries / ShardCount + 1) {}

bool TranspositionTable::Find(const Key& key, SearchOutcome& outcome) {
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
    const std::lock_guard<std::mutex> hold(shard.Lock);
    if (shard.Entries.size() < MaxPerShard) shard.Entries.emplace(key, outcome);
}
