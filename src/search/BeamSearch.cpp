#include "search/BeamSearch.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>
#include <unordered_set>

#include "search/ReachCache.h"
#include "search/SearchThreads.h"
#include "search/ShapeTable.h"

namespace {

// One sequence in the beam: where it has come to and what it has done.
struct Line {
    Board Position;
    std::vector<Placement> Moves;
    int32_t Fired = 0;    // the longest chain of one resolution so far
    int64_t Score = 0;    // points so far
    int64_t Promise = 0;  // of the position, for building on
    bool Survives = true;
    bool Met = false;     // shortest-sequence goals: met by the last pair
};

// What a builder's position promises: first the chain it holds ready, then a stack that
// links its colours, stays level and keeps the spawn column low. Units: a chain step of
// potential outweighs any shape.
int64_t PromiseOf(const Board& board, const std::vector<int32_t>& colours) {
    const int64_t potential = ChainPotential(board, colours);
    int64_t links = 0;
    int64_t hidden = 0;
    int64_t bumps = 0;
    int32_t previous = -1;
    int32_t spawnHeight = 0;
    const int32_t spawn = (board.Width() + 1) / 2 - 1;
    for (int32_t x = 0; x < board.Width(); ++x) {
        int32_t height = 0;
        for (int32_t y = -2; y < board.Height(); ++y) {
            const int32_t kind = board.KindAt(x, y);
            if (kind == CellKind::Empty) continue;
            if (height == 0) height = board.Height() - y;
            if (y < 0) ++hidden;
            if (!IsColourKind(kind) || y < 0) continue;
            links += board.KindAt(x + 1, y) == kind ? 1 : 0;
            links += y + 1 < board.Height() && board.KindAt(x, y + 1) == kind ? 1 : 0;
        }
        if (previous >= 0) bumps += std::abs(height - previous);
        previous = height;
        if (x == spawn) spawnHeight = height;
    }
    const int64_t danger = std::max<int64_t>(0, spawnHeight - (board.Height() - 3));
    return potential * 1000 + links * 12 - bumps * 6 - hidden * 60 - danger * 400;
}

// The order of finished sequences under the goal: survival first, then the goal's values.
bool BetterAnswer(const SearchGoal& goal, const Line& a, const Line& b) {
    if (a.Met != b.Met) return a.Met;
    if (a.Survives != b.Survives) return a.Survives;
    if (goal.WantsShortest() && a.Moves.size() != b.Moves.size()) return a.Moves.size() < b.Moves.size();
    if ((goal.Goal == SearchGoal::Chains || goal.Goal == SearchGoal::Fire) && a.Fired != b.Fired)
        return a.Fired > b.Fired;
    if (a.Score != b.Score) return a.Score > b.Score;
    return PiecesOn(a.Position) < PiecesOn(b.Position);
}

}  // namespace

int32_t ChainPotential(const Board& board, const std::vector<int32_t>& colours) {
    int32_t best = 0;
    for (int32_t x = 0; x < board.Width(); ++x) {
        if (!board.DropRow(x)) continue;
        for (int32_t colour : colours) {
            Board trial = board;
            for (int32_t pieces = 1; pieces <= 2; ++pieces) {
                if (!trial.DropPiece(x, colour)) break;
                Board fired = trial;
                fired.SetChain(0);
                fired.Resolve();
                best = std::max(best, fired.Chain());
                if (fired.Chain() > 0) break;  // a second piece would only follow the first
            }
        }
    }
    return best;
}

BeamSearch::BeamSearch(const Board& start, std::vector<PairKinds> pairs, SearchGoal goal, int32_t width)
    : Start(start), Pairs(std::move(pairs)), Goal(goal), Width(std::max(width, 1)) {
    if (Pairs.size() > static_cast<size_t>(MaxPairs)) Pairs.resize(static_cast<size_t>(MaxPairs));
}

SearchProgress BeamSearch::Progress() const {
    SearchProgress progress;
    progress.Placements = Placements.load(std::memory_order_relaxed);
    progress.TasksDone = static_cast<size_t>(Depth.load(std::memory_order_relaxed));
    progress.Tasks = Pairs.size();
    progress.Pass = static_cast<int32_t>(Pairs.size());
    progress.BestChain = BestChain.load(std::memory_order_relaxed);
    return progress;
}

SearchResult BeamSearch::Run(int32_t jobs, const SearchLimits& limits) {
    jobs = std::max(jobs, 1);
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                           std::min(limits.Seconds > 0 ? limits.Seconds : 1e9, 1e9)));
    SearchResult result;
    result.Exhaustive = false;
    result.Threads = jobs;
    if (Goal.Goal == SearchGoal::Clear && IsClear(Start)) {
        result.Met = true;
        result.GameOver = SpawnTaken(Start);
        return result;
    }

    const bool shortest = Goal.WantsShortest();
    // Beside the builders, a few sequences that have fired the longest chains go on.
    const size_t bank = static_cast<size_t>(std::max(2, Width / 8));

    ShapeTable shapes;
    std::vector<Line> beam(1);
    beam[0].Position = Start;
    Line best;  // the answer so far
    bool haveBest = false;
    const auto consider = [&](const Line& line) {
        if (!haveBest || BetterAnswer(Goal, line, best)) {
            best = line;
            haveBest = true;
        }
    };

    for (size_t depth = 0; depth < Pairs.size() && !beam.empty(); ++depth) {
        Depth.store(static_cast<int32_t>(depth));
        const PairKinds pair = Pairs[depth];
        // The colours of the pairs after this one: what can still set a chain off.
        std::vector<int32_t> colours;
        for (size_t later = depth + 1; later < Pairs.size(); ++later) {
            for (int32_t kind : {Pairs[later].Pivot, Pairs[later].Other})
                if (std::find(colours.begin(), colours.end(), kind) == colours.end()) colours.push_back(kind);
        }
        // The children of the beam's lines, each thread taking every jobs-th line.
        std::vector<std::vector<Line>> grown(static_cast<size_t>(jobs));
        std::vector<std::vector<Line>> ended(static_cast<size_t>(jobs));
        std::vector<std::exception_ptr> failures(static_cast<size_t>(jobs));
        std::vector<SearchStats> stats(static_cast<size_t>(jobs));
        const auto grow = [&](size_t thread) {
            try {
                ReachCache reach(Start.Width(), Start.Height(), shapes);
                for (size_t i = thread; i < beam.size(); i += static_cast<size_t>(jobs)) {
                    const Line& line = beam[i];
                    const std::vector<Placement> placements = reach.PlacementsOn(line.Position);
                    if (placements.empty()) {
                        Line over = line;
                        over.Survives = false;
                        ended[thread].push_back(std::move(over));
                        continue;
                    }
                    for (size_t p = 0; p < placements.size(); ++p) {
                        if (Stop.load(std::memory_order_relaxed) != 0) return;
                        if (RepeatsEarlier(placements, p, pair)) continue;
                        Line child;
                        child.Position = line.Position;
                        int32_t chain = 0;
                        int64_t points = 0;
                        PlaceAndResolve(child.Position, placements[p], pair, chain, points);
                        stats[thread].Placements += 1;
                        const uint64_t total = Placements.fetch_add(1, std::memory_order_relaxed) + 1;
                        if (limits.Placements > 0 && total >= limits.Placements) {
                            int32_t none = 0;
                            Stop.compare_exchange_strong(none, static_cast<int32_t>(SearchStop::PlacementLimit));
                        }
                        if (limits.Seconds > 0 && total % 256 == 0 && Clock::now() >= deadline) {
                            int32_t none = 0;
                            Stop.compare_exchange_strong(none, static_cast<int32_t>(SearchStop::TimeLimit));
                        }
                        child.Moves = line.Moves;
                        child.Moves.push_back(placements[p]);
                        child.Fired = std::max(line.Fired, chain);
                        child.Score = line.Score + points;
                        child.Survives = !SpawnTaken(child.Position);
                        if (shortest) {
                            child.Met = Goal.Goal == SearchGoal::Clear ? IsClear(child.Position)
                                                                       : chain >= Goal.MinChain;
                        }
                        if (child.Survives) child.Promise = PromiseOf(child.Position, colours);
                        (child.Survives && !child.Met ? grown : ended)[thread].push_back(std::move(child));
                    }
                }
            } catch (...) {
                failures[thread] = std::current_exception();
                Stop.store(static_cast<int32_t>(SearchStop::Requested));
            }
        };
        std::vector<std::thread> threads;
        const int32_t started = StartHelpers(threads, jobs, grow);
        result.Threads = std::min(result.Threads, started);
        // The lines of a thread the system refused are grown here, in its place, so that
        // the children come in the same order.
        grow(0);
        for (int32_t j = started; j < jobs; ++j) grow(static_cast<size_t>(j));
        for (std::thread& thread : threads) thread.join();
        for (const std::exception_ptr& failure : failures)
            if (failure) std::rethrow_exception(failure);
        for (const SearchStats& s : stats) result.Stats.Placements += s.Placements;

        std::vector<Line> children;
        for (std::vector<Line>& part : grown)
            for (Line& line : part) children.push_back(std::move(line));
        for (std::vector<Line>& part : ended)
            for (const Line& line : part) consider(line);
        if (shortest && haveBest && best.Met) break;  // the shortest sequence that meets it
        for (const Line& line : children) {
            // The fire goal ends its sequence with the pair that fires; the others may end
            // wherever the game or the pairs do.
            if (Goal.Goal == SearchGoal::Fire || !shortest) {
                if (Goal.Goal == SearchGoal::Fire || depth + 1 == Pairs.size()) consider(line);
            }
        }
        if (haveBest) BestChain.store(best.Fired, std::memory_order_relaxed);
        if (Stop.load() != 0) {
            // The best of what was grown so far, though it may not place every pair.
            for (const Line& line : children) consider(line);
            for (const Line& line : beam) consider(line);
            break;
        }

        // The builders by their promise, then the banked by what they fired; one line for a
        // position.
        std::vector<size_t> order(children.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return children[a].Promise > children[b].Promise;
        });
        std::unordered_set<uint64_t> kept;
        std::vector<Line> next;
        for (size_t i : order) {
            if (next.size() == static_cast<size_t>(Width)) break;
            if (kept.insert(children[i].Position.Hash()).second) next.push_back(children[i]);
        }
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            if (children[a].Fired != children[b].Fired) return children[a].Fired > children[b].Fired;
            return children[a].Score > children[b].Score;
        });
        size_t banked = 0;
        for (size_t i : order) {
            if (banked == bank) break;
            if (kept.insert(children[i].Position.Hash()).second) {
                next.push_back(children[i]);
                ++banked;
            }
        }
        beam = std::move(next);
    }
    Depth.store(static_cast<int32_t>(Pairs.size()));

    result.Stopped = static_cast<SearchStop>(Stop.load());
    if (!haveBest) return result;
    if (shortest && !best.Met) return result;
    result.Met = true;
    result.Moves = best.Moves;
    if (Goal.Goal == SearchGoal::Fire) {
        // Ends with the pair that fired the longest chain.
        result.Moves = FireCut(Start, Pairs, result.Moves);
        Board board = Start;
        for (size_t i = 0; i < result.Moves.size(); ++i) {
            int32_t chain = 0;
            int64_t points = 0;
            PlaceAndResolve(board, result.Moves[i], Pairs[i], chain, points);
        }
        result.GameOver = SpawnTaken(board);
    } else {
        result.GameOver = !best.Survives;
    }
    return result;
}
