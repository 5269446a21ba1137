#include "search/PlacementSearch.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <exception>
#include <optional>
#include <thread>

#include "search/BeamSearch.h"
#include "search/ReachCache.h"
#include "search/SearchRules.h"
#include "search/SearchThreads.h"

namespace {

// Enough for the positions of six pairs on a 6 x 12 field; past it the table stops growing.
constexpr size_t TableEntries = size_t{1} << 19;

// What the cut-offs need of a position.
struct Census {
    std::array<int32_t, 5> Colours{};  // pieces of each colour kind
    bool TopRowHeld = false;           // a colour piece or garbage in row -2, which never falls
};

Census CensusOf(const Board& board) {
    Census census;
    for (int32_t kind = CellKind::FirstColour; kind <= CellKind::LastColour; ++kind)
        census.Colours[static_cast<size_t>(kind - CellKind::FirstColour)] = board.CountKind(kind);
    for (int32_t x = 0; x < board.Width() && !census.TopRowHeld; ++x) {
        const int32_t kind = board.KindAt(x, -2);
        census.TopRowHeld = IsColourKind(kind) || kind == CellKind::Garbage;
    }
    return census;
}

}  // namespace

struct PlacementSearch::Worker {
    Worker(int32_t width, int32_t height, ShapeTable& shapes) : Reach(width, height, shapes) {}
    ReachCache Reach;
    SearchStats Stats;
    // The placements of the position being searched at each depth, their room kept.
    std::array<std::vector<Placement>, MaxPairs> ByDepth;
};

// The positions at SplitDepth, first gathered as tasks for the threads, then, in a second
// walk over the same first pairs, replaced by what the threads found from them.
struct PlacementSearch::TaskPass {
    struct Task {
        Board Position;
        int32_t PathChain = 0;
    };
    bool Gathering = true;
    std::vector<Task> Tasks;
    std::vector<SearchOutcome> Results;
    size_t Next = 0;
};

struct PlacementSearch::Shared {
    // The longest chain of a whole sequence found so far, for the chains goal's cut-off.
    std::atomic<int32_t> BestChain{-1};
    std::atomic<int32_t> Stop{static_cast<int32_t>(SearchStop::None)};  // a SearchStop
    std::atomic<uint64_t> Placements{0};  // over all passes, counted in batches
    std::atomic<size_t> TasksDone{0};
    std::atomic<size_t> Tasks{0};
    std::atomic<int32_t> Pass{0};
    SearchLimits Limits;
    std::chrono::steady_clock::time_point Deadline;

    bool Stopped() const { return Stop.load(std::memory_order_relaxed) != 0; }
    void StopFor(SearchStop reason) {
        int32_t none = 0;
        Stop.compare_exchange_strong(none, static_cast<int32_t>(reason));
    }
};

namespace {

// Placements a thread makes between two looks at the limits.
constexpr uint64_t CheckInterval = 256;

}  // namespace

void PlacementSearch::RequestStop() {
    Common->StopFor(SearchStop::Requested);
}

SearchProgress PlacementSearch::Progress() const {
    SearchProgress progress;
    progress.Placements = Common->Placements.load(std::memory_order_relaxed);
    progress.TasksDone = Common->TasksDone.load(std::memory_order_relaxed);
    progress.Tasks = Common->Tasks.load(std::memory_order_relaxed);
    progress.Pass = Common->Pass.load(std::memory_order_relaxed);
    progress.BestChain = Goal.Goal == SearchGoal::Chains ? Common->BestChain.load(std::memory_order_relaxed) : -1;
    return progress;
}

bool PlacementSearch::CountPlacement(SearchStats& stats) {
    stats.Placements += 1;
    if (stats.Placements % CheckInterval == 0) {
        const uint64_t total = Common->Placements.fetch_add(CheckInterval, std::memory_order_relaxed) + CheckInterval;
        if (Common->Limits.Placements > 0 && total >= Common->Limits.Placements)
            Common->StopFor(SearchStop::PlacementLimit);
        if (Common->Limits.Seconds > 0 && std::chrono::steady_clock::now() >= Common->Deadline)
            Common->StopFor(SearchStop::TimeLimit);
    }
    return Common->Stopped();
}

PlacementSearch::PlacementSearch(const Board& start, std::vector<PairKinds> pairs, SearchGoal goal)
    : Start(start),
      Pairs(std::move(pairs)),
      Goal(goal),
      Shapes(std::make_unique<ShapeTable>()),
      Common(std::make_unique<Shared>()) {
    if (Pairs.size() > static_cast<size_t>(MaxPairs)) Pairs.resize(static_cast<size_t>(MaxPairs));
    if (Goal.Goal == SearchGoal::Fire) {
        CutAtFire = true;
        Goal.Goal = SearchGoal::Chains;
    }
}

PlacementSearch::~PlacementSearch() = default;

namespace {

// Order of outcomes under a goal, on everything but the pieces left, which cost a count of
// the cells: negative when a is worse than b.
int ComparePrimary(const SearchGoal& goal, const SearchOutcome& a, const SearchOutcome& b) {
    if (a.Valid != b.Valid) return a.Valid ? 1 : -1;
    if (a.Survives != b.Survives) return a.Survives ? 1 : -1;
    if (goal.Goal == SearchGoal::Chains && a.Chain != b.Chain) return a.Chain < b.Chain ? -1 : 1;
    if (a.Score != b.Score) return a.Score < b.Score ? -1 : 1;
    return 0;
}

bool Better(const SearchGoal& goal, const SearchOutcome& a, const SearchOutcome& b) {
    const int primary = ComparePrimary(goal, a, b);
    if (primary != 0) return primary > 0;
    return a.Valid && a.Pieces < b.Pieces;
}

}  // namespace

SearchOutcome PlacementSearch::Evaluate(Worker& worker, const Board& board, int32_t depth, int32_t pathChain,
                                        TaskPass* pass) {
    if (pass != nullptr && depth == SplitDepth) {
        if (pass->Gathering) {
            pass->Tasks.push_back({board, pathChain});
            return {};
        }
        return pass->Results[pass->Next++];
    }
    const bool shortest = Goal.WantsShortest();
    SearchOutcome end;
    if (!shortest) {
        // A sequence may end here: all pairs placed, or (below) the game over.
        end.Valid = true;
        end.Chain = pathChain;
    }
    if (depth == End) {
        end.Pieces = PiecesOn(board);
        end.Survives = !SpawnTaken(board);
        return end;
    }

    // Cut-offs. Pieces of one colour are erased in groups of at least Connections, and a
    // chain step erases a group at least, so a colour of n pieces (here and in the pairs
    // still to come) gives at most n / Connections chain steps, and can only be cleared when
    // it has none or at least Connections.
    Census census = CensusOf(board);
    for (int32_t d = depth; d < End; ++d) {
        census.Colours[static_cast<size_t>(Pairs[static_cast<size_t>(d)].Pivot - CellKind::FirstColour)] += 1;
        census.Colours[static_cast<size_t>(Pairs[static_cast<size_t>(d)].Other - CellKind::FirstColour)] += 1;
    }
    const int32_t connections = std::max(board.Connections(), 1);
    int64_t chainBound = 0;
    bool clearable = !census.TopRowHeld;
    for (int32_t n : census.Colours) {
        chainBound += n / connections;
        if (n > 0 && n < connections) clearable = false;
    }
    if ((Goal.Goal == SearchGoal::ChainsAtLeast && chainBound < Goal.MinChain) ||
        (Goal.Goal == SearchGoal::Clear && !clearable)) {
        worker.Stats.CutOffs += 1;
        return {};
    }
    // Ranking the first placements needs the value of each, not only of the best.
    if (Goal.Goal == SearchGoal::Chains && pass == nullptr && Top <= 1 &&
        std::max<int64_t>(pathChain, chainBound) < Common->BestChain.load(std::memory_order_relaxed)) {
        worker.Stats.CutOffs += 1;
        SearchOutcome cut;
        cut.Exact = false;
        return cut;
    }

    TranspositionTable::Key key{board};
    if (pass == nullptr) {
        key.Depth = depth;
        key.PathChain = Goal.Goal == SearchGoal::Chains ? pathChain : 0;
        key.Hash = board.Hash() ^ (static_cast<uint64_t>(depth) * 0x9e3779b97f4a7c15ull) ^
                   (static_cast<uint64_t>(key.PathChain) * 0xc2b2ae3d27d4eb4full);
        worker.Stats.TableLookups += 1;
        SearchOutcome known;
        if (Table->Find(key, known)) {
            worker.Stats.TableHits += 1;
            return known;
        }
    }

    std::vector<Placement>& placements = worker.ByDepth[static_cast<size_t>(depth)];
    worker.Reach.PlacementsOn(board, placements);
    if (placements.empty()) {
        // The spawn cell is taken: the game is over.
        end.Pieces = PiecesOn(board);
        return end;
    }
    const PairKinds& pair = Pairs[static_cast<size_t>(depth)];
    const bool last = depth + 1 == End;
    SearchOutcome best;
    for (size_t i = 0; i < placements.size(); ++i) {
        if (RepeatsEarlier(placements, i, pair)) continue;
        if (pass == nullptr && Common->Stopped()) {
            // What was found so far holds only for the placements tried. The walks that hand
            // out and gather back the threads' positions go on: they must meet the same ones.
            best.Exact = false;
            break;
        }
        Board child = board;
        int32_t chain = 0;
        int64_t points = 0;
        PlaceAndResolve(child, placements[i], pair, chain, points);
        CountPlacement(worker.Stats);
        const int32_t longest = std::max(pathChain, chain);

        SearchOutcome candidate;
        if (last) {
            candidate.Survives = !SpawnTaken(child);
            if (shortest) {
                candidate.Valid = Goal.Goal == SearchGoal::Clear ? IsClear(child) : chain >= Goal.MinChain;
            } else {
                candidate.Valid = true;
                // Only a sequence that survives bounds the others: any game over ranks below it.
                if (Goal.Goal == SearchGoal::Chains && candidate.Survives) {
                    int32_t seen = Common->BestChain.load(std::memory_order_relaxed);
                    while (longest > seen && !Common->BestChain.compare_exchange_weak(
                                                 seen, longest, std::memory_order_relaxed)) {
                    }
                }
            }
            candidate.Chain = Goal.Goal == SearchGoal::Chains ? longest : 0;
            candidate.Score = points;
            candidate.Length = 1;
            candidate.Moves[0] = static_cast<uint16_t>(i);
            const bool rootChoice = depth == 0 && RootChoices != nullptr && (pass == nullptr || !pass->Gathering);
            if (!rootChoice && (!candidate.Valid || ComparePrimary(Goal, candidate, best) < 0)) continue;
            candidate.Pieces = PiecesOn(child);
            if (rootChoice) RootChoices->push_back({i, candidate});
            if (!candidate.Valid) continue;
        } else {
            const SearchOutcome sub =
                Evaluate(worker, child, depth + 1, Goal.Goal == SearchGoal::Chains ? longest : 0, pass);
            best.Exact = best.Exact && sub.Exact;
            candidate = sub;
            candidate.Score += points;
            candidate.Length = sub.Length + 1;
            std::copy_backward(sub.Moves.begin(), sub.Moves.begin() + sub.Length,
                               candidate.Moves.begin() + candidate.Length);
            candidate.Moves[0] = static_cast<uint16_t>(i);
            if (depth == 0 && RootChoices != nullptr && (pass == nullptr || !pass->Gathering))
                RootChoices->push_back({i, candidate});
            if (!sub.Valid) continue;
        }
        if (Better(Goal, candidate, best)) {
            const bool exact = best.Exact;
            best = candidate;
            best.Exact = exact && candidate.Exact;
        }
    }
    if (pass == nullptr) Table->Store(key, best);
    return best;
}

SearchOutcome PlacementSearch::RunToDepth(int32_t end, int32_t jobs, SearchStats& stats) {
    End = end;
    Table = std::make_unique<TranspositionTable>(TableEntries);
    Common->BestChain.store(-1);
    Worker gatherer(Start.Width(), Start.Height(), *Shapes);

    // The threads take positions after the first pair or two, enough of them to keep all
    // busy; the first pairs are walked twice, to hand out and to gather back.
    const size_t firstPlacements = gatherer.Reach.PlacementsOn(Start).size();
    SplitDepth = std::min(end - 1, firstPlacements >= 4 * static_cast<size_t>(jobs) ? 1 : 2);
    SplitDepth = std::max(SplitDepth, 0);
    TaskPass pass;
    Evaluate(gatherer, Start, 0, 0, &pass);
    pass.Results.resize(pass.Tasks.size());
    // With the first pair walked by a thread, the choices come from it.
    if (RootChoices != nullptr) RootChoices->clear();
    Common->TasksDone.store(0);
    Common->Tasks.store(pass.Tasks.size());
    Common->Pass.store(end);

    std::atomic<size_t> next{0};
    std::vector<SearchStats> threadStats(static_cast<size_t>(jobs));
    // A thread that fails (out of memory) stops handing out tasks; its failure is raised
    // again here once all have ended.
    std::vector<std::exception_ptr> failures(static_cast<size_t>(jobs));
    const auto work = [&](size_t thread) {
        try {
            Worker worker(Start.Width(), Start.Height(), *Shapes);
            for (size_t t = next.fetch_add(1); t < pass.Tasks.size(); t = next.fetch_add(1)) {
                pass.Results[t] =
                    Evaluate(worker, pass.Tasks[t].Position, SplitDepth, pass.Tasks[t].PathChain, nullptr);
                Common->TasksDone.fetch_add(1, std::memory_order_relaxed);
            }
            threadStats[thread] = worker.Stats;
            threadStats[thread].ReachWalks = worker.Reach.Walks;
        } catch (...) {
            failures[thread] = std::current_exception();
            next.store(pass.Tasks.size());
        }
    };
    std::vector<std::thread> threads;
    Threads = std::min(Threads, StartHelpers(threads, jobs, work));
    // The threads share out the tasks: those the system gave take the others' part.
    work(0);
    for (std::thread& thread : threads) thread.join();
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }

    stats.Placements += gatherer.Stats.Placements;
    stats.ReachWalks += gatherer.Reach.Walks;
    stats.CutOffs += gatherer.Stats.CutOffs;
    for (const SearchStats& s : threadStats) {
        stats.Placements += s.Placements;
        stats.TableLookups += s.TableLookups;
        stats.TableHits += s.TableHits;
        stats.ReachWalks += s.ReachWalks;
        stats.CutOffs += s.CutOffs;
    }
    pass.Gathering = false;
    Worker combiner(Start.Width(), Start.Height(), *Shapes);
    if (RootChoices != nullptr && SplitDepth > 0) RootChoices->clear();
    const SearchOutcome outcome = Evaluate(combiner, Start, 0, 0, &pass);
    Table.reset();
    return outcome;
}

SearchResult PlacementSearch::Run(int32_t jobs) {
    return Run(jobs, SearchLimits{});
}

void PlacementSearch::SetTop(int32_t count) {
    Top = std::max(count, 0);
}

namespace {

// From this many pairs on a search takes seconds and more, and is often stopped: a narrow beam
// run first (a small fraction of the time) gives the stop a good sequence to answer with.
constexpr size_t QuickBeamPairs = 6;
constexpr int32_t QuickBeamWidth = 8;

}  // namespace

SearchOutcome PlacementSearch::ValueOf(const std::vector<Placement>& moves) const {
    SearchOutcome value;
    Board board = Start;
    int32_t chain = 0;
    for (size_t i = 0; i < moves.size(); ++i) {
        int64_t points = 0;
        PlaceAndResolve(board, moves[i], Pairs[i], chain, points);
        value.Chain = std::max(value.Chain, chain);
        value.Score += points;
    }
    value.Valid = Goal.Goal == SearchGoal::Clear           ? IsClear(board)
                  : Goal.Goal == SearchGoal::ChainsAtLeast ? chain >= Goal.MinChain
                                                           : true;
    if (Goal.Goal != SearchGoal::Chains) value.Chain = 0;
    value.Survives = !SpawnTaken(board);
    value.Pieces = PiecesOn(board);
    value.Length = static_cast<int32_t>(moves.size());
    return value;
}

SearchResult PlacementSearch::Run(int32_t jobs, const SearchLimits& limits) {
    std::optional<SearchResult> quick;
    if (Pairs.size() >= QuickBeamPairs && Top == 0) {
        SearchGoal goal = Goal;
        if (CutAtFire) goal.Goal = SearchGoal::Fire;
        BeamSearch beam(Start, Pairs, goal, QuickBeamWidth);
        quick = beam.Run(jobs);
    }
    SearchResult result = RunEverySequence(jobs, limits);
    if (quick) result.Threads = std::min(result.Threads, quick->Threads);
    if (quick && quick->Met && result.Stopped != SearchStop::None) {
        const SearchOutcome found = ValueOf(result.Moves);
        const SearchOutcome beamed = ValueOf(quick->Moves);
        const bool shorter = Goal.WantsShortest() && found.Valid && beamed.Length < found.Length;
        if (!result.Met || shorter || (!(Goal.WantsShortest() && beamed.Length > found.Length) &&
                                       Better(Goal, beamed, found))) {
            result.Met = true;
            result.Moves = quick->Moves;
            result.GameOver = quick->GameOver;
        }
    }
    return result;
}

SearchResult PlacementSearch::RunEverySequence(int32_t jobs, const SearchLimits& limits) {
    jobs = std::max(jobs, 1);
    Threads = jobs;
    Common->Limits = limits;
    if (limits.Seconds > 0) {
        Common->Deadline = std::chrono::steady_clock::now() +
                           std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                               std::chrono::duration<double>(std::min(limits.Seconds, 1e9)));
    }
    SearchResult result;
    result.Threads = jobs;
    if (Goal.Goal == SearchGoal::Clear && IsClear(Start)) {
        // Met before any pair.
        result.Met = true;
        result.GameOver = SpawnTaken(Start);
        return result;
    }
    const auto count = static_cast<int32_t>(Pairs.size());
    std::vector<RootChoice> choices;
    if (Top > 0) RootChoices = &choices;
    SearchOutcome outcome;
    std::vector<RootChoice> outcomeChoices;
    if (Goal.WantsShortest()) {
        // Shortest first: a sequence that meets the goal at its last pair and at no
        // earlier one is one of length n when no shorter sequence meets it.
        // A sequence that meets it but ends the game is kept only until a longer one meets it
        // and survives.
        for (int32_t n = 1; n <= count && !(outcome.Valid && outcome.Survives) && !Common->Stopped(); ++n) {
            const SearchOutcome found = RunToDepth(n, jobs, result.Stats);
            if ((found.Valid && !outcome.Valid) || (found.Valid && found.Survives)) {
                outcome = found;
                outcomeChoices = choices;
            }
        }
    } else {
        outcome = RunToDepth(count, jobs, result.Stats);
        outcomeChoices = choices;
    }
    RootChoices = nullptr;
    if (Top > 0) {
        std::stable_sort(outcomeChoices.begin(), outcomeChoices.end(),
                         [this](const RootChoice& a, const RootChoice& b) { return Better(Goal, a.Value, b.Value); });
        if (outcomeChoices.size() > static_cast<size_t>(Top)) outcomeChoices.resize(static_cast<size_t>(Top));
        ReachCache reach(Start.Width(), Start.Height(), *Shapes);
        const std::vector<Placement> first = reach.PlacementsOn(Start);
        for (const RootChoice& choice : outcomeChoices) {
            FirstChoice top;
            top.Where = first[choice.Index];
            top.Met = choice.Value.Valid;
            top.Survives = choice.Value.Survives;
            top.Chain = choice.Value.Chain;
            top.Score = choice.Value.Score;
            top.Pieces = choice.Value.Pieces;
            top.Length = choice.Value.Length;
            result.Top.push_back(top);
        }
    }
    result.Stopped = static_cast<SearchStop>(Common->Stop.load());
    result.Threads = Threads;
    result.Met = outcome.Valid;
    result.GameOver = outcome.Valid && !outcome.Survives;
    if (!result.Met) return result;

    // The placements themselves, from their indices, along the sequence.
    ReachCache reach(Start.Width(), Start.Height(), *Shapes);
    Board board = Start;
    for (int32_t d = 0; d < outcome.Length; ++d) {
        const std::vector<Placement> placements = reach.PlacementsOn(board);
        const Placement where = placements[outcome.Moves[static_cast<size_t>(d)]];
        result.Moves.push_back(where);
        int32_t chain = 0;
        int64_t points = 0;
        PlaceAndResolve(board, where, Pairs[static_cast<size_t>(d)], chain, points);
    }
    if (CutAtFire) {
        const size_t before = result.Moves.size();
        result.Moves = FireCut(Start, Pairs, result.Moves);
        // The pair after the fire was dealt, so the game went on after it.
        if (result.Moves.size() < before) result.GameOver = false;
    }
    return result;
}
