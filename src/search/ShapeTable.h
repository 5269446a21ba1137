// The placements found for each shape of a position (which cells are taken), shared by the
// threads of a search so that no shape is walked twice.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "search/PairReach.h"

class ShapeTable {
  public:
    // False when the shape is not known yet.
    bool Find(const std::string& shape, std::vector<Placement>& placements);
    // Past a bound the table stops growing (lookups go on).
    void Store(const std::string& shape, const std::vector<Placement>& placements);

  private:
    static constexpr size_t ShardCount = 256;  // so that threads rarely wait on one another
    static constexpr size_t MaxPerShard = (size_t{1} << 16) / ShardCount;
    struct Shard {
        std::mutex Lock;
        std::unordered_map<std::string, std::vector<Placement>> Known;
    };
    Shard& ShardOf(const std::string& shape);

    // On the heap, for a table is often made on a thread's stack.
    std::unique_ptr<Shard[]> Shards = std::make_unique<Shard[]>(ShardCount);
};
