/*
 * Spreads the shapes by hash over separately locked shards, so that threads wait on each other
 * only when their shapes fall into the same one.
 */
#include "search/ShapeTable.h"

#include <functional>

ShapeTable::Shard& ShapeTable::ShardOf(const std::string& shape) {
    return Shards[std::hash<std::string>{}(shape) % ShardCount];
}

bool ShapeTable::Find(const std::string& shape, std::vector<Placement>& placements) {
    Shard& shard = ShardOf(shape);
    const std::lock_guard<std::mutex> hold(shard.Lock);
    const auto known = shard.Known.find(shape);
    if (known == shard.Known.end()) return false;
    placements = known->second;
    return true;
}

void ShapeTable::Store(const std::string& shape, const std::vector<Placement>& placements) {
    Shard& shard = ShardOf(shape);
    const std::lock_guard<std::mutex> hold(shard.Lock);
    // Full at 65536 / 256 = 256 shapes; emplace keeps the first entry when two threads have walked
    // the same shape.
    if (shard.Known.size() < MaxPerShard) shard.Known.emplace(shape, placements);
}
