/*
 * Answers positions with the best sequence of placements found for their coming pairs. RunSearch
 * takes one position from the options, or reads lines and answers them in rounds; AnswerPosition
 * carries a position through decoding, the start resolution, the search, a replay of the found
 * moves and the output format. The threads share one SearchWatch, where a search is entered with
 * Begin and must be removed with End before it goes away. The signal handler just sets a flag,
 * which the watch and the reading loop look at. Answers are gathered per position and written in
 * input order, and their statuses are merged by Worse.
 */
#include "cli/SearchCommand.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "board/Board.h"
#include "cli/ChainReport.h"
#include "cli/EchoText.h"
#include "cli/LineSource.h"
#include "cli/OutputBuffer.h"
#include "search/BeamSearch.h"
#include "search/KeyPath.h"
#include "search/ReachCache.h"
#include "search/SearchThreads.h"
#include "search/ShapeTable.h"
#include "study/ShareText.h"

namespace {

// The signal that asked the searches to stop, 0 for none: all that a handler may write.
volatile std::sig_atomic_t CaughtSignal = 0;

// Taking a lock or notifying the watch's thread from a handler could deadlock, so the number is
// just stored and SearchWatch::Loop polls for it.
extern "C" void CatchStopSignal(int signal) {
    CaughtSignal = signal;
}

// When the system gave fewer threads than the jobs asked for.
std::string ThreadsWarning(int32_t asked, int32_t given) {
    return "morv-cli: warning: --jobs " + std::to_string(asked) + ": the system gave " + std::to_string(given) +
           " of the " + std::to_string(asked) + " threads asked for; going on with " + std::to_string(given) + '\n';
}

// Longer input lines cannot hold a code and its pairs.
constexpr size_t MaxLineBytes = 8192;

// Beside the searches while they run: passes a caught signal on to them, and redraws the
// progress line when err is a terminal.
class SearchWatch {
  public:
    SearchWatch(const SearchOptions& options, std::ostream& err) : Options(options), Err(err) {
        // A signal left over from an earlier run would otherwise stop the first search at once.
        CaughtSignal = 0;
        if (!options.CatchSignals && !options.Progress) return;
        try {
            // Started in the body, not in the initializer list: Thread is declared before Lock,
            // Wake and the other members that Loop uses, and these must exist first.
            Thread = std::thread([this] { Loop(); });
        } catch (const std::system_error&) {
            // No thread to spare: the search runs without progress, and a signal ends it.
        }
    }
    SearchWatch(const SearchWatch&) = delete;
    SearchWatch& operator=(const SearchWatch&) = delete;
    ~SearchWatch() {
        if (Thread.joinable()) {
            {
                // Quit is set under the lock, so the thread either sees it at its next test or is
                // waiting and gets the wake-up.
                const std::lock_guard<std::mutex> hold(Lock);
                Quit = true;
            }
            Wake.notify_all();
            Thread.join();
        }
        // Written after the join, when the thread can no longer draw a new line over the cleared
        // one.
        if (Shown) Err << "\r\x1b[K" << std::flush;
    }

    // The signals are caught only while a search runs: between positions (waiting for the
    // next line of a terminal, say) they end the program as they always do.
    void Begin(StoppableSearch& search) {
        // Searches on several threads enter and leave here, so the lock guards Running, the count
        // and the swapping of handlers, which belongs to the first search in and the last one out.
        const std::lock_guard<std::mutex> hold(Lock);
        if (Running.empty() && Options.CatchSignals) {
            OldInterrupt = std::signal(SIGINT, CatchStopSignal);
            OldTerminate = std::signal(SIGTERM, CatchStopSignal);
        }
        if (CaughtSignal != 0) search.RequestStop();
        // The pointer is not owned: search has to stay alive until End has taken it out.
        Running.push_back(&search);
    }
    void End(StoppableSearch& search) {
        const std::lock_guard<std::mutex> hold(Lock);
        Running.erase(std::remove(Running.begin(), Running.end(), &search), Running.end());
        ++LinesDone;
        if (Running.empty() && Options.CatchSignals) {
            // std::signal gives SIG_ERR when it failed to install the handler; that is no handler
            // to put back, so the default is set.
            std::signal(SIGINT, OldInterrupt == SIG_ERR ? SIG_DFL : OldInterrupt);
            std::signal(SIGTERM, OldTerminate == SIG_ERR ? SIG_DFL : OldTerminate);
        }
    }
    // The signal caught, 0 for none.
    static int Caught() { return CaughtSignal; }
    // True the first time only: the warning that the system gave fewer threads is given once.
    bool FirstThreadsWarning() { return !ThreadsWarned.exchange(true); }

  private:
    // The lock is held except while wait_for sleeps. That keeps the searches in Running from
    // leaving through End, and so from being destroyed, while their progress is read.
    void Loop() {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        Clock::time_point passStart = start;
        int32_t pass = -1;
        Clock::time_point lastShown = start;
        std::unique_lock<std::mutex> hold(Lock);
        while (!Quit) {
            // The 20 ms timeout is what notices a signal, since the handler does not notify Wake;
            // the destructor does, so that ending need not wait out a tick.
            Wake.wait_for(hold, std::chrono::milliseconds(20));
            if (CaughtSignal != 0) {
                for (StoppableSearch* search : Running) search->RequestStop();
            }
            const Clock::time_point now = Clock::now();
            if (!Options.Progress || Running.empty() || now - lastShown < std::chrono::milliseconds(250)) continue;
            lastShown = now;
            // Searches are listed in the order they began, so the line follows the one that has
            // been running longest.
            const SearchProgress progress = Running.front()->Progress();
            if (progress.Pass != pass) {
                pass = progress.Pass;
                passStart = now;
            }
            std::string line = "\rsearch: ";
            if (LinesDone > 0 || Running.size() > 1) line += std::to_string(LinesDone) + " positions answered, ";
            line += std::to_string(progress.Placements) + " placements";
            line += ", " + std::to_string(progress.Pass) + " pairs: " + std::to_string(progress.TasksDone) + "/" +
                    std::to_string(progress.Tasks);
            if (progress.BestChain >= 0) line += ", best chain " + std::to_string(progress.BestChain);
            if (progress.TasksDone > 0 && progress.Tasks > progress.TasksDone) {
                const double spent = std::chrono::duration<double>(now - passStart).count();
                // The tasks left are assumed to take as long as those done: 30 of 120 tasks in 10
                // s give 10 * 90 / 30 = 30 s. The test above keeps out a division by zero.
                const double left = spent * static_cast<double>(progress.Tasks - progress.TasksDone) /
                                    static_cast<double>(progress.TasksDone);
                line += ", about " + std::to_string(static_cast<int64_t>(left + 0.5)) + " s left in this pass";
            }
            line += "\x1b[K";
            Err << line << std::flush;
            Shown = true;
        }
    }

    const SearchOptions& Options;
    std::ostream& Err;
    using Handler = void (*)(int);
    Handler OldInterrupt = SIG_DFL;
    Handler OldTerminate = SIG_DFL;
    std::thread Thread;
    std::mutex Lock;
    std::condition_variable Wake;
    bool Quit = false;
    bool Shown = false;
    std::atomic<bool> ThreadsWarned{false};
    std::vector<StoppableSearch*> Running;
    size_t LinesDone = 0;
};

// Resolves the board and writes its steps, as text lines (each after the label) or as the
// items of a JSON array.
void ResolveInto(Board& board, bool json, const char* label, std::string& out) {
    bool first = true;
    board.Resolve([&](const BoardStep& step) {
        if (json) {
            if (!first) out += ',';
            AppendStepJson(ChainStepOf(step), out);
        } else {
            out += label;
            AppendStepLine(ChainStepOf(step), out);
        }
        first = false;
    });
}

std::string CodeOf(const Board& board) {
    std::string code;
    EncodeFieldCode(board.ToGrid(), code);
    return "[" + code + "]";
}

// The names for the two limits are also those of options: the text answer puts "--" before them,
// and calls Requested "a signal" instead.
const char* StopName(SearchStop stop) {
    switch (stop) {
        case SearchStop::None: return "";
        case SearchStop::TimeLimit: return "time-limit";
        case SearchStop::PlacementLimit: return "max-positions";
        case SearchStop::Requested: return "signal";
    }
    return "";
}

// The limits have statuses of their own, and a signal gives 128 plus its number as shells do, so
// 130 for SIGINT (2) and 143 for SIGTERM (15).
int StopStatus(SearchStop stop) {
    switch (stop) {
        case SearchStop::None: return 0;
        case SearchStop::TimeLimit: return 3;
        case SearchStop::PlacementLimit: return 4;
        case SearchStop::Requested: return SearchWatch::Caught() == SIGTERM ? 128 + SIGTERM : 128 + SIGINT;
    }
    return 0;
}

void AppendCell(std::string& out, int32_t x, int32_t y, bool json) {
    out += json ? "[" : "";
    out += std::to_string(x);
    out += ',';
    out += std::to_string(y);
    out += json ? "]" : "";
}

// Where a placement rests its pieces and the keys that steer it there: in jsonl
// "pivot_cell":[x,y],"other_cell":[x,y],"keys":[...], in text pivot=x,y other=x,y keys=....
void AppendWhere(std::string& out, const Placement& where, const std::vector<PairKey>& keys, bool json) {
    out += json ? "\"pivot_cell\":" : "pivot=";
    AppendCell(out, where.PivotX, where.PivotY, json);
    out += json ? ",\"other_cell\":" : " other=";
    AppendCell(out, where.OtherX, where.OtherY, json);
    if (!json) {
        out += " keys=" + KeysText(keys, ',');
        return;
    }
    out += ",\"keys\":[";
    for (size_t k = 0; k < keys.size(); ++k) {
        out += (k == 0 ? "\"" : ",\"");
        out += KeyName(keys[k]);
        out += '"';
    }
    out += ']';
}

// The rows in AnswerPosition must keep to these ten columns. A failed position writes its echo,
// nine tabs and the error; an answered one leaves the last column empty.
constexpr std::string_view SearchHeader = "input\tmet\tchains\tscore\tmoves\tgame_over\tproven\tplacements\tfinal\terror\n";

// The answer for one position, appended to out (the text format's messages to errors);
// returns its exit status.
int AnswerPosition(const FieldOptions& field, const SearchOptions& options, std::string_view input,
                   const std::vector<PairKinds>& pairs, int32_t jobs, SearchWatch& watch, std::string& out,
                   std::string& errors) {
    const AnswerFormat format = options.Format;
    const bool json = format == AnswerFormat::Jsonl;
    // A line too long to hold a code and its pairs is echoed by its start.
    const bool tooLong = input.size() > MaxLineBytes;
    std::string echo;
    AppendEscaped(echo, EchoStart(input, tooLong ? 80 : MaxLineBytes));
    // Each step runs only if the one before gave a value, so start is empty whether the line is
    // too long, holds no code, does not decode or makes no board, and one message covers them.
    const std::optional<std::string_view> code = tooLong ? std::nullopt : CodeOfArgument(input);
    const std::optional<CodeGrid> grid = code ? DecodeCode(field, *code, nullptr) : std::nullopt;
    std::optional<Board> start = grid ? Board::FromGrid(*grid, field.Connections) : std::nullopt;
    // The pairs of the options, else those of the share text.
    std::vector<PairKinds> textPairs;
    const std::optional<ShareText::Shared> shared = ShareText::Parse(input);
    const char* failure = start ? nullptr : "cannot decode";
    // Pairs from the options win, and then even malformed pairs in the text do not matter.
    if (start && pairs.empty()) {
        if (shared && shared->PairsMalformed) {
            failure = "the pairs after next= are not pairs of the digits 1 to 5";
        } else if (!shared || shared->Pairs.empty()) {
            failure = "no pairs: give --pairs, --seed or a share text with next=";
        } else {
            // A share text may carry more pairs than the chosen search takes; the surplus is left
            // off without a message.
            for (const ShareText::PairKinds& pair : shared->Pairs) {
                if (textPairs.size() == static_cast<size_t>(options.Beam > 0 ? BeamSearch::MaxPairs
                                                                             : PlacementSearch::MaxPairs))
                    break;
                textPairs.push_back({pair.Pivot, pair.Other});
            }
        }
    }
    const std::vector<PairKinds>& coming = pairs.empty() ? textPairs : pairs;
    if (failure != nullptr) {
        // TSV and jsonl report the failure in the output, in the shape of their other rows; text
        // sends it to errors, which the caller writes to err.
        switch (format) {
            case AnswerFormat::Text:
                errors += "morv-cli: " + std::string(failure) + ": " + echo.substr(0, 80) + '\n';
                break;
            case AnswerFormat::Tsv: out += echo + "\t\t\t\t\t\t\t\t\t" + failure + '\n'; break;
            case AnswerFormat::Jsonl:
                out += "{\"input\":";
                AppendJsonString(out, echo);
                out += ",\"error\":";
                AppendJsonString(out, failure);
                out += "}\n";
                break;
        }
        return 1;
    }

    std::string startSteps;
    // Play resolves a position before it deals the first pair; that resolution is no
    // pair's and counts for none.
    ResolveInto(*start, json, "start ", startSteps);
    start->SetChain(0);
    start->SetScore(0);

    SearchResult result;
    if (options.Beam > 0) {
        BeamSearch search(*start, coming, options.Goal, options.Beam);
        watch.Begin(search);
        result = search.Run(jobs, options.Limits);
        watch.End(search);
    } else {
        PlacementSearch search(*start, coming, options.Goal);
        search.SetTop(options.Top);
        watch.Begin(search);
        result = search.Run(jobs, options.Limits);
        watch.End(search);
    }
    if (result.Threads < jobs && watch.FirstThreadsWarning()) errors += ThreadsWarning(jobs, result.Threads);
    // A best sequence is proven when the search ran to its end and was exhaustive; a time limit, a
    // placement limit, a signal or a search that leaves something out each rule it out.
    const bool proven = result.Stopped == SearchStop::None && result.Exhaustive;
    const int stopStatus = StopStatus(result.Stopped);

    // The sequence played again, with where each pair goes and how.
    ShapeTable shapes;
    ReachCache reach(start->Width(), start->Height(), shapes);
    // The replay works on a copy, because the keys of the top placements below are found on start
    // itself.
    Board board = *start;
    int32_t longest = 0;
    std::string pairsText;
    std::string moves;  // tsv: column,rotation of each pair
    for (size_t i = 0; i < result.Moves.size(); ++i) {
        const Placement& where = result.Moves[i];
        const PairKinds& pair = coming[i];
        // The keys are looked up before PutPair, on the board that the pair meets; once the pair
        // is down and resolved, the way there could differ.
        const std::vector<PairKey> keys = reach.KeysTo(board, where);
        const std::string pivot = std::to_string(pair.Pivot);
        const std::string other = std::to_string(pair.Other);
        const std::string column = std::to_string(where.X);
        const std::string rotation = std::to_string(where.Rotation);
        if (json) {
            pairsText += (i == 0 ? "" : ",");
            pairsText += "{\"pivot\":" + pivot + ",\"other\":" + other + ",\"column\":" + column +
                         ",\"rotation\":" + rotation + ',';
            AppendWhere(pairsText, where, keys, true);
            pairsText += ",\"steps\":[";
        } else {
            pairsText += pivot + ' ' + other + " column=" + column + " rotation=" + rotation + ' ';
            AppendWhere(pairsText, where, keys, false);
            pairsText += '\n';
        }
        moves += (i == 0 ? "" : " ") + column + ',' + rotation;
        PutPair(board, where, pair);
        ResolveInto(board, json, "", pairsText);
        // The chains of the answer are the longest chain of a single pair, not a sum over the
        // pairs.
        longest = std::max(longest, board.Chain());
        // What to paste into the window to go on from here: the position and the pairs to come.
        std::vector<ShareText::PairKinds> later;
        // With three pairs and i = 0, later gets the second and the third; once the last pair is
        // down it is empty.
        for (size_t j = i + 1; j < coming.size(); ++j) later.push_back({coming[j].Pivot, coming[j].Other});
        std::string code;
        board.ToCode(code);
        const std::string share = ShareText::Format(code, later);
        if (json) {
            pairsText += "],\"share\":";
            AppendJsonString(pairsText, share);
            pairsText += '}';
        } else {
            pairsText += "share " + share + '\n';
        }
    }
    // The best first placements, each with the value of the best sequence it starts.
    std::string topText;
    const bool chainsGoal = options.Goal.Goal == SearchGoal::Chains;
    for (size_t t = 0; t < result.Top.size(); ++t) {
        const FirstChoice& choice = result.Top[t];
        const Placement& where = choice.Where;
        const std::vector<PairKey> keys = reach.KeysTo(*start, where);
        const std::string column = std::to_string(where.X);
        const std::string rotation = std::to_string(where.Rotation);
        if (json) {
            topText += (t == 0 ? "{\"column\":" : ",{\"column\":") + column + ",\"rotation\":" + rotation + ',';
            AppendWhere(topText, where, keys, true);
            topText += std::string(",\"met\":") + (choice.Met ? "true" : "false") +
                       ",\"game_over\":" + (choice.Met && !choice.Survives ? "true" : "false") +
                       (chainsGoal ? ",\"chains\":" + std::to_string(choice.Chain) : "") +
                       ",\"score\":" + std::to_string(choice.Score) +
                       ",\"pieces\":" + std::to_string(choice.Pieces) + ",\"pairs\":" + std::to_string(choice.Length) +
                       '}';
        } else {
            topText += "top " + std::to_string(t + 1) + " column=" + column + " rotation=" + rotation + ' ';
            AppendWhere(topText, where, keys, false);
            // A first placement that does not meet the goal gets "not met" in place of its values;
            // jsonl instead writes them with met false.
            if (choice.Met) {
                topText += (chainsGoal ? " chains=" + std::to_string(choice.Chain) : "") +
                           " score=" + std::to_string(choice.Score) +
                           " pieces=" + std::to_string(choice.Pieces) + " pairs=" + std::to_string(choice.Length);
                if (!choice.Survives) topText += " game over";
            } else {
                topText += " not met";
            }
            topText += '\n';
        }
    }
    const std::string chains = std::to_string(longest);
    const std::string score = std::to_string(board.Score());
    // A game over ends the sequence, so the number of moves is also the number of the pair that
    // lost. It is shown only when result.GameOver is set.
    const std::string gameOver = std::to_string(result.Moves.size());
    const std::string placements = std::to_string(result.Stats.Placements);

    switch (format) {
        case AnswerFormat::Text:
            out += startSteps;
            out += topText;
            // Without a sequence the pair lines and the total are left out, but the top lines and
            // the reason for stopping stay.
            if (!result.Met) {
                out += "no sequence meets the goal " + options.Goal.Name() + '\n';
            } else {
                out += pairsText;
                if (result.GameOver) out += "game over after pair " + gameOver + '\n';
            }
            if (result.Stopped != SearchStop::None) {
                out += std::string("not proven best: stopped by ") +
                       (result.Stopped == SearchStop::Requested ? "a signal" : "--" + std::string(StopName(result.Stopped))) +
                       (result.Met ? "; the best sequence found so far\n" : "\n");
            } else if (!result.Exhaustive) {
                out += "not proven best: a beam of " + std::to_string(options.Beam) + '\n';
            }
            if (result.Met) out += "total chains=" + chains + " score=" + score + " final=" + CodeOf(board) + '\n';
            break;
        case AnswerFormat::Tsv:
            // Fields without a value stay empty rather than missing, which keeps the later columns
            // in their places.
            out += echo + '\t' + (result.Met ? "1" : "0") + '\t' + (result.Met ? chains : "") + '\t' +
                   (result.Met ? score : "") + '\t' + moves + '\t' + (result.GameOver ? gameOver : "") + '\t' +
                   (proven ? "1" : "0") + '\t' + placements + '\t' + (result.Met ? CodeOf(board) : "") + "\t\n";
            break;
        case AnswerFormat::Jsonl:
            out += "{\"input\":";
            AppendJsonString(out, echo);
            out += ",\"goal\":\"" + options.Goal.Name() + "\",\"start\":[" + startSteps +
                   "],\"met\":" + (result.Met ? "true" : "false") + ",\"proven\":" + (proven ? "true" : "false");
            if (result.Stopped != SearchStop::None)
                out += std::string(",\"stopped\":\"") + StopName(result.Stopped) + '"';
            if (options.Beam > 0) out += ",\"beam\":" + std::to_string(options.Beam);
            if (options.Top > 0) out += ",\"top\":[" + topText + "]";
            if (result.Met) {
                out += ",\"pairs\":[" + pairsText + "]";
                if (result.GameOver) out += ",\"game_over\":" + gameOver;
                out += ",\"chains\":" + chains + ",\"score\":" + score + ",\"final\":\"" + CodeOf(board) + '"';
            }
            out += ",\"counts\":{\"placements\":" + placements +
                   ",\"table_lookups\":" + std::to_string(result.Stats.TableLookups) +
                   ",\"table_hits\":" + std::to_string(result.Stats.TableHits) +
                   ",\"reach_walks\":" + std::to_string(result.Stats.ReachWalks) +
                   ",\"cut_offs\":" + std::to_string(result.Stats.CutOffs) + "}}\n";
            break;
    }
    // A stop outweighs the result: a sequence found before the time limit still returns 3, not 0.
    if (stopStatus != 0) return stopStatus;
    return result.Met ? 0 : 1;
}

// The worse of two statuses: a stop says more than a failure, and both more than success.
int Worse(int a, int b) {
    // Status 1 ranks as a failure and anything else but 0 as a stop. Worse(1, 3) gives 3, and for
    // equal ranks the first is kept, so Worse(3, 4) stays 3.
    const auto rank = [](int status) { return status == 0 ? 0 : status == 1 ? 1 : 2; };
    return rank(b) > rank(a) ? b : a;
}

}  // namespace

// Reads one item per comma and checks that it holds two kinds: "45,6 6" gives {4, 5} and {6, 6}.
// Empty text or a trailing comma gives an item without kinds and so an error. After a false
// return, pairs may still hold the items read before the fault.
bool ParsePairList(std::string_view text, std::vector<PairKinds>& pairs, std::string& error, int32_t maxPairs) {
    pairs.clear();
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        const std::string_view item =
            text.substr(start, comma == std::string_view::npos ? comma : comma - start);
        std::vector<int32_t> kinds;
        for (char c : item) {
            if (c == ' ' || c == '\t') continue;
            if (c < '4' || c > '8') {
                error = "takes kinds 4 to 8 in pairs separated by commas, not '" + std::string(1, c) + "'";
                return false;
            }
            kinds.push_back(c - '0');
        }
        // Kinds are single digits; they need no blank between them, but a pair has two.
        if (kinds.size() != 2) {
            error = "takes two kinds per pair, such as \"4 5, 6 6\": '" + std::string(item) + "'";
            return false;
        }
        pairs.push_back({kinds[0], kinds[1]});
        if (pairs.size() > static_cast<size_t>(maxPairs)) {
            error = "takes at most " + std::to_string(maxPairs) + " pairs";
            return false;
        }
        if (comma == std::string_view::npos) return true;
        start = comma + 1;
    }
}

// The pairs before first are dealt too and dropped, so that the later ones come out as they would
// in a run from the start: with first 3 and Count 5, skip is 2, seven pairs are dealt and the
// third to the seventh are returned. A first below 1 counts as 1.
std::vector<PairKinds> DealtPairs(const PairOptions& options, int32_t first) {
    std::vector<PairKinds> pairs;
    PairOptions through = options;
    const int32_t skip = std::max(first, 1) - 1;
    through.Count = options.Count + skip;
    int32_t dealt = 0;
    DealPairs(through, [&](int32_t pivot, int32_t other) {
        if (dealt++ >= skip) pairs.push_back({pivot, other});
        return true;
    });
    return pairs;
}

// The empty stream means that without a position in options.Code there are no lines to answer, and
// the search does not wait for input.
int RunSearch(const FieldOptions& field, const SearchOptions& options, std::ostream& out, std::ostream& err) {
    std::istringstream none;
    return RunSearch(field, options, none, out, err);
}

int RunSearch(const FieldOptions& field, const SearchOptions& options, std::istream& in, std::ostream& out,
              std::ostream& err) {
    OutputBuffer buffered(out);
    SearchWatch watch(options, err);
    // At least 1, because a round is answered when its size equals jobs, which a count of 0 would
    // not match after a push.
    const int32_t jobs = std::max(options.Jobs, 1);
    int status = 0;
    // A position in the options is searched with all the jobs; no position, or "-", means lines
    // from in.
    if (!options.Code.empty() && options.Code != "-") {
        if (options.Format == AnswerFormat::Tsv) buffered.Text() += SearchHeader;
        std::string errors;
        status = AnswerPosition(field, options, options.Code, options.Pairs, jobs, watch, buffered.Text(), errors);
        err << errors;
    } else {
        if (options.Format == AnswerFormat::Tsv) buffered.Text() += SearchHeader;
        LineSource lines(in);
        LineBlock block;
        // Lines are answered in rounds of as many as there are jobs, each searched on one
        // thread (a line alone has all of them); a signal ends the reading between rounds.
        std::vector<std::string> round;
        const auto answerRound = [&] {
            // Each line has slots of its own, which lets the threads write their results without a
            // lock.
            std::vector<std::string> answers(round.size());
            std::vector<std::string> errors(round.size());
            std::vector<int> statuses(round.size(), 0);
            const int32_t each = round.size() == 1 ? jobs : 1;
            const auto answer = [&](size_t i) {
                statuses[i] =
                    AnswerPosition(field, options, round[i], options.Pairs, each, watch, answers[i], errors[i]);
            };
            std::vector<std::thread> threads;
            const auto asked = static_cast<int32_t>(round.size());
            const int32_t started = StartHelpers(threads, asked, answer);
            if (started < asked && watch.FirstThreadsWarning()) err << ThreadsWarning(asked, started);
            if (asked > 0) answer(0);
            // The lines of the threads the system refused are answered here.
            for (int32_t i = started; i < asked; ++i) answer(static_cast<size_t>(i));
            // The threads work on round and the slots by reference, so they are joined before
            // either is read out or cleared.
            for (std::thread& thread : threads) thread.join();
            for (size_t i = 0; i < round.size(); ++i) {
                buffered.Text() += answers[i];
                err << errors[i];
                status = Worse(status, statuses[i]);
            }
            round.clear();
            return buffered.WriteIfFull();
        };
        bool more = true;
        bool writing = true;
        while (more && writing && SearchWatch::Caught() == 0) {
            more = lines.NextBlock(block, MaxLineBytes);
            std::string_view text = block.Text;
            // The long line, if there is one, is taken once the block's text is used up.
            while (!text.empty() || block.HasLong) {
                std::string line;
                if (!text.empty()) {
                    // The last line may lack its newline; the two min calls then take the rest and
                    // leave text empty.
                    const size_t end = std::min(text.find('\n'), text.size());
                    line.assign(text.substr(0, end));
                    text.remove_prefix(std::min(end + 1, text.size()));
                    if (!line.empty() && line.back() == '\r') line.pop_back();
                    // Blank lines get no answer, in the TSV and jsonl formats as well.
                    if (line.find_first_not_of(" \t") == std::string::npos) continue;
                } else {
                    // Too long to hold: only its start was kept. Longer than any line that
                    // holds a code and its pairs, it is answered as one that does not decode.
                    block.HasLong = false;
                    line.assign(block.Long.Echo());
                    // The padding to one character past MaxLineBytes is what makes AnswerPosition
                    // treat the line as too long, whatever the length of the kept start.
                    line.resize(MaxLineBytes + 1, ' ');
                }
                round.push_back(std::move(line));
                if (round.size() == static_cast<size_t>(jobs)) {
                    writing = answerRound();
                    // Lines of the block that are still waiting are dropped here, and the outer
                    // loop ends on the same conditions.
                    if (!writing || SearchWatch::Caught() != 0) break;
                }
            }
            // An input that waits for its answers (a player typing) gets them at once.
            if (writing && SearchWatch::Caught() == 0 && (block.Flush || !more)) {
                // A round that is not full is answered here; while more input is at hand it is
                // carried into the next block instead.
                writing = answerRound() && buffered.Flush();
            }
        }
        if (lines.ReadError() != 0) {
            err << "morv-cli: cannot read the input\n";
            status = Worse(status, 1);
        }
        // This ranks above the failures of single lines, but a stop status already collected, such
        // as 130 or 3, stays.
        if (SearchWatch::Caught() != 0) status = Worse(status, 128 + SearchWatch::Caught());
    }
    // Output that could not be written overrides the result of the searches, so the last flush
    // comes before the status is returned.
    if (!buffered.Flush()) return ReportOutputFailure(buffered.Error(), err);
    return status;
}
