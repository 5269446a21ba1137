// The hint's search, on a thread of its own so that no frame waits for it. The frame hands
// over a request and later looks for its answer; a newer request makes older answers moot.
// Where no thread can be started, a request is answered at once.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "board/Board.h"
#include "search/PairReach.h"
#include "search/PlacementSearch.h"

class HintWorker {
  public:
    HintWorker();
    // Waits for a search under way: one search of three pairs is short.
    ~HintWorker();
    HintWorker(const HintWorker&) = delete;
    HintWorker& operator=(const HintWorker&) = delete;

    // Asks for the best first placement of pairs on the settled board, for "most chains,
    // then score"; ticket names the request.
    void Request(const Board& board, std::vector<PairKinds> pairs, uint64_t ticket);
    // The answer to request ticket once it is there: a placement, or none when no pair can
    // be placed (the game is over). Never waits for the search.
    std::optional<std::optional<Placement>> Answer(uint64_t ticket);

    // Waits until every request made so far is answered: for tests, which step frames
    // against an answer rather than against time.
    void WaitForAnswers();

  private:
    // The best first placement, or none when no pair can be placed.
    static std::optional<Placement> Search(const Board& board, const std::vector<PairKinds>& pairs);
    void Run();

    std::mutex Lock;
    std::condition_variable Wake;
    bool Stopping = false;
    // The request waiting to be searched, newest only.
    std::optional<Board> PendingBoard;
    std::vector<PairKinds> PendingPairs;
    uint64_t PendingTicket = 0;
    // The last answer.
    uint64_t AnsweredTicket = 0;
    std::optional<Placement> Answered;
    bool HasAnswer = false;
    std::condition_variable AnswerGiven;
    std::thread Thread;  // last: it starts once the members above exist
};
