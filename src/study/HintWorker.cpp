#include "study/HintWorker.h"

#include <utility>

HintWorker::HintWorker() : Thread([this] { Run(); }) {}

HintWorker::~HintWorker() {
    {
        const std::lock_guard<std::mutex> guard(Lock);
        Stopping = true;
    }
    Wake.notify_one();
    Thread.join();
}

void HintWorker::Request(const Board& board, std::vector<PairKinds> pairs, uint64_t ticket) {
    {
        const std::lock_guard<std::mutex> guard(Lock);
        PendingBoard = board;
        PendingPairs = std::move(pairs);
        PendingTicket = ticket;
    }
    Wake.notify_one();
}

std::optional<std::optional<Placement>> HintWorker::Answer(uint64_t ticket) {
    // The worker holds the lock only to hand over, never while it searches.
    const std::lock_guard<std::mutex> guard(Lock);
    if (!HasAnswer || AnsweredTicket != ticket) return std::nullopt;
    return Answered;
}

void HintWorker::WaitForAnswers() {
    std::unique_lock<std::mutex> guard(Lock);
    AnswerGiven.wait(guard, [this] { return !PendingBoard && AnsweredTicket == PendingTicket; });
}

void HintWorker::Run() {
    std::unique_lock<std::mutex> guard(Lock);
    while (true) {
        Wake.wait(guard, [this] { return Stopping || PendingBoard.has_value(); });
        if (Stopping) return;
        const Board board = std::move(*PendingBoard);
        PendingBoard.reset();
        std::vector<PairKinds> pairs = std::move(PendingPairs);
        const uint64_t ticket = PendingTicket;
        guard.unlock();

        // One thread: the frame loop and the rest of the machine keep theirs.
        PlacementSearch search(board, pairs, SearchGoal{});
        const SearchResult result = search.Run(1);
        std::optional<Placement> best;
        if (!result.Moves.empty()) best = result.Moves.front();

        guard.lock();
        AnsweredTicket = ticket;
        Answered = best;
        HasAnswer = true;
        AnswerGiven.notify_all();
    }
}
