#include "study/HintWorker.h"

#include <system_error>
#include <utility>

HintWorker::HintWorker() {
    try {
        Thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        // No threads here (a web page that is not cross-origin isolated): each request is
        // searched at once, in the frame that makes it.
    }
}

HintWorker::~HintWorker() {
    if (!Thread.joinable()) return;
    {
        const std::lock_guard<std::mutex> guard(Lock);
        Stopping = true;
    }
    Wake.notify_one();
    Thread.join();
}

void HintWorker::Request(const Board& board, std::vector<PairKinds> pairs, uint64_t ticket) {
    if (!Thread.joinable()) {
        PendingTicket = ticket;
        AnsweredTicket = ticket;
        Answered = Search(board, pairs);
        HasAnswer = true;
        return;
    }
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

std::optional<Placement> HintWorker::Search(const Board& board, const std::vector<PairKinds>& pairs) {
    // One thread: the frame loop and the rest of the machine keep theirs.
    PlacementSearch search(board, pairs, SearchGoal{});
    const SearchResult result = search.Run(1);
    if (result.Moves.empty()) return std::nullopt;
    return result.Moves.front();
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

        const std::optional<Placement> best = Search(board, pairs);

        guard.lock();
        AnsweredTicket = ticket;
        Answered = best;
        HasAnswer = true;
        AnswerGiven.notify_all();
    }
}
