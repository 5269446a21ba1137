// The table of positions searched: what is stored is found again with its outcome, before and
// after the table grows its filter of stored positions, from one thread and from several.
#include <gtest/gtest.h>

#include <random>
#include <system_error>
#include <thread>
#include <vector>

#include "search/TranspositionTable.h"

namespace {

// Distinct positions: random pieces in the lower rows of a 6 x 12 board.
std::vector<TranspositionTable::Key> Keys(size_t count, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<TranspositionTable::Key> keys;
    while (keys.size() < count) {
        Board board;
        for (int32_t x = 0; x < 6; ++x) {
            for (int32_t y = 4; y < 12; ++y) board.SetKind(x, y, static_cast<int32_t>(random() % 9));
        }
        TranspositionTable::Key key{board};
        key.Depth = static_cast<int32_t>(random() % 4);
        key.Hash = board.Hash() ^ static_cast<uint64_t>(key.Depth) * 0x9e3779b97f4a7c15ull;
        keys.push_back(key);
    }
    return keys;
}

SearchOutcome OutcomeOf(size_t i) {
    SearchOutcome outcome;
    outcome.Valid = true;
    outcome.Score = static_cast<int64_t>(i);
    return outcome;
}

TEST(TranspositionTable, WhatIsStoredIsFoundWithItsOutcomeAndNothingElseIs) {
    const std::vector<TranspositionTable::Key> keys = Keys(30000, 1);
    TranspositionTable table(size_t{1} << 19);
    // The first few, stored while the table is small, and the rest after it has grown.
    for (size_t i = 0; i < 20000; ++i) table.Store(keys[i], OutcomeOf(i));
    SearchOutcome inexact = OutcomeOf(20000);
    inexact.Exact = false;
    table.Store(keys[20000], inexact);
    for (size_t i = 0; i < 20000; ++i) {
        SearchOutcome found;
        ASSERT_TRUE(table.Find(keys[i], found)) << i;
        EXPECT_EQ(found.Score, static_cast<int64_t>(i));
    }
    size_t others = 0;
    for (size_t i = 20000; i < keys.size(); ++i) {
        SearchOutcome found;
        others += table.Find(keys[i], found) ? 1 : 0;
    }
    EXPECT_EQ(others, 0u) << "an outcome cut off elsewhere, or a position never stored";
}

TEST(TranspositionTable, PastItsSizeItTakesNoMoreAndKeepsWhatItHas) {
    const std::vector<TranspositionTable::Key> keys = Keys(6000, 2);
    TranspositionTable table(2048);  // about two positions a shard
    for (size_t i = 0; i < keys.size(); ++i) table.Store(keys[i], OutcomeOf(i));
    size_t kept = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        SearchOutcome found;
        if (table.Find(keys[i], found)) {
            EXPECT_EQ(found.Score, static_cast<int64_t>(i));
            ++kept;
        }
    }
    EXPECT_GT(kept, 1000u);
    EXPECT_LE(kept, 3072u);
}

TEST(TranspositionTable, ThreadsStoringAndLookingUpAtOnceFindAllThatWasStored) {
    // Four threads each store their own positions and look up all of them as they go, while
    // the filter is made and marked under them.
    constexpr size_t PerThread = 8000;
    const std::vector<TranspositionTable::Key> keys = Keys(4 * PerThread, 3);
    TranspositionTable table(size_t{1} << 19);
    const auto work = [&](size_t t) {
        for (size_t i = t * PerThread; i < (t + 1) * PerThread; ++i) {
            table.Store(keys[i], OutcomeOf(i));
            SearchOutcome found;
            table.Find(keys[(i * 7919) % keys.size()], found);
        }
    };
    std::vector<std::thread> threads;
    for (size_t t = 0; t < 4; ++t) {
        // Where the system gives no more threads (a browser's pool), this one does the work.
        try {
            threads.emplace_back(work, t);
        } catch (const std::system_error&) {
            work(t);
        }
    }
    for (std::thread& thread : threads) thread.join();
    for (size_t i = 0; i < keys.size(); ++i) {
        SearchOutcome found;
        ASSERT_TRUE(table.Find(keys[i], found)) << i;
        EXPECT_EQ(found.Score, static_cast<int64_t>(i));
    }
}

}  // namespace
