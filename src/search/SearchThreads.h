// Starting a search's helper threads where the system may refuse some: a thread it cannot
// create is no failure of the search, whose work then falls to the threads that did start.
#pragma once

#include <cstdint>
#include <system_error>
#include <thread>
#include <vector>

// Starts work(1) .. work(count - 1) on threads of their own until the system refuses one;
// returns how many of the count ran or will run on a thread, the calling thread counted as
// the first, so 1 when none started.
template <class Work>
int32_t StartHelpers(std::vector<std::thread>& threads, int32_t count, const Work& work) {
    for (int32_t j = 1; j < count; ++j) {
        try {
            threads.emplace_back(work, static_cast<size_t>(j));
        } catch (const std::system_error&) {
            break;
        }
    }
    return static_cast<int32_t>(threads.size()) + 1;
}
