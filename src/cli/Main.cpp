// morv-cli: the command-line companion of the simulator, for scripts and batch work on
// positions kept as field codes. It uses the simulator's own rules, field code and drawing.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iostream>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "cli/CliCommands.h"
#include "cli/CliMain.h"
#include "cli/EchoText.h"
#include "cli/OutputBuffer.h"
#include "cli/PictureCommands.h"
#include "cli/ResolveStream.h"
#include "cli/SearchCommand.h"
#include "search/BeamSearch.h"
#include "study/ShareText.h"

namespace {

// Asks about standard error, not standard output, so the answer stays true when the answers go to
// a pipe or a file while messages still reach a terminal. The result becomes search.Progress.
bool ErrorIsTerminal() {
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

// A whole-number option from low to high; any other value is a usage error that names the
// range, whatever the text was.
CLI::Option* AddNumberOption(CLI::App& command, const std::string& name, int32_t& value, int64_t low,
                             int64_t high, const std::string& description, bool* given = nullptr) {
    // Keeps the last name of a list for the error text: "-j,--jobs" gives "--jobs". With no comma,
    // rfind returns npos, and npos + 1 wraps to 0, so a plain "--width" is kept whole.
    const std::string flag = name.substr(name.rfind(',') + 1);
    // The option is taken as text, so the check below words the error for any input instead of
    // CLI11's own number conversion. The callback runs during the parse and writes through
    // references, so value, and given when set, must still exist then.
    return command
        .add_option_function<std::string>(
            name,
            [&value, flag, low, high, given](const std::string& text) {
                int64_t number = 0;
                // A bad text throws before value or given is touched. The parse ends there and the
                // command does not run.
                if (!ParseWholeNumber(text, low, high, number))
                    throw CLI::ValidationError(RangeMessage(flag, low, high));
                // The number is read in 64 bits and narrowed here, so low and high must themselves
                // lie within int32_t. The largest bound passed in is the int32_t maximum, for
                // --connections.
                value = static_cast<int32_t>(number);
                if (given) *given = true;
            },
            description)
        ->type_name("INT");
}

// A decimal number from low to high (digits with an optional fraction and sign, as "0.5");
// a value out of range is a usage error that names the range, and a value that is no number
// one that says what the option takes.
CLI::Option* AddDecimalOption(CLI::App& command, const std::string& name, double& value, double low,
                              double high, const std::string& unit, const std::string& example,
                              const std::string& description) {
    // Writes a limit as short as it can be. std::to_string gives six decimals, so 0.25 starts as
    // "0.250000" and ends as "0.25", while 60 becomes "60." once its zeros are gone and then loses
    // the point too. The point also stops the trimming, so the zero of 60 survives.
    const auto text = [](double number) {
        std::string shown = std::to_string(number);
        shown.erase(shown.find_last_not_of('0') + 1);
        if (shown.back() == '.') shown.pop_back();
        return shown;
    };
    // The callback copies the name, limits, unit and example, since it runs long after this
    // function has returned. Only value is held by reference and has to outlive the parse. The
    // unit also picks the placeholder in the help: "seconds" shows SECONDS, and another unit, such
    // as "times", shows NUMBER.
    return command
        .add_option_function<std::string>(
            name,
            [&value, name, low, high, unit, example, text](const std::string& given) {
                const DecimalText result = ParseDecimal(given, low, high, value);
                if (result != DecimalText::Valid)
                    throw CLI::ValidationError(
                        DecimalMessage(result, name, unit, example, text(low), text(high), given));
            },
            description)
        ->type_name(unit == "seconds" ? "SECONDS" : "NUMBER");
}

// Adds the same three options to a command, all writing into the one FieldOptions given.
// WidthGiven and HeightGiven record that a size was typed, which the number alone cannot tell from
// a default; --connections has a plain default of 4 and needs no such mark.
void AddFieldOptions(CLI::App& command, FieldOptions& options) {
    AddNumberOption(command, "--width", options.Width, 1, 64,
                    "playable columns of the field, 1 to 64 (default: the code's own)", &options.WidthGiven);
    AddNumberOption(command, "--height", options.Height, 1, 64,
                    "visible rows of the field, 1 to 64 (default: the code's own)", &options.HeightGiven);
    AddNumberOption(command, "--connections", options.Connections, 1, std::numeric_limits<int32_t>::max(),
                    "pieces of one colour that touch to be erased, 1 or more (default 4)");
}

// resolve takes its codes from the words left over, so the usage line names them itself.
class ResolveFormatter : public CLI::Formatter {
  public:
    std::string make_usage(const CLI::App* app, std::string name) const override {
        std::string usage = CLI::Formatter::make_usage(app, std::move(name));
        // The placeholder goes at the end of the first line, before its line break, so that
        // whatever follows in the usage text stays on its own lines. Without a line break it is
        // appended to the whole.
        const size_t end = usage.find('\n');
        return usage.insert(end == std::string::npos ? usage.size() : end, " [CODE...]");
    }
};

// Joined to the footers of resolve, show and render, which wrap their own text in std::string
// first because two C strings cannot be added.
const char* const FieldSizeNote =
    "A code carries the size of its field: an 'A' code is 6 x 12, a 'B' code names its own.\n"
    "Without --width and --height the field takes the code's size; with a size that differs,\n"
    "a warning names both and the cells are read as a paste into that field reads them.";

// Works in three stages: it declares the options, parses and cross-checks them, then hands over to
// the one command that was named. The options hold references to the locals declared here, so
// those locals must stay alive, and keep their addresses, until the parse is over. Returns the
// exit status: 2 for a usage error, otherwise what the command or the flush of a help text
// returns.
int RunCommandLine(int argc, char** argv) {
    CLI::App app{
        "morv-cli: positions and chains of MORV from the command line.\n"
        "A CODE is a field code as the clipboard carries it, such as [AIAAJSYg] or\n"
        "AIAAJSYg; text around the brackets is ignored. After '--' every word is a CODE.",
        "morv-cli"};
    app.set_version_flag("--version", std::string(VersionText));
    // Exactly one command per run. That is what lets several commands share the variables field
    // and code, and a run without a command ends as a usage error.
    app.require_subcommand(1);
    app.footer(
        "Examples:\n"
        "  morv-cli resolve '[AIAAJSYg]'\n"
        "  morv-cli show '[AIAAJSYg]' | morv-cli encode\n"
        "  morv-cli pairs --seed 0 --count 8\n"
        "  morv-cli render '[AIAAJSYg]' --scale 2 -o position.png\n"
        "  morv-cli animate '[AIAAJSYg]' --field-only -o chain.gif");

    // Shared by all commands that call AddFieldOptions; as one run has one command, their options
    // cannot overwrite each other.
    FieldOptions field;
    ResolveOptions resolveOptions;
    // Must be set before --jobs is declared below, because the help text there is built from this
    // value at once, and because the value stands when the option is absent.
    resolveOptions.Jobs = DefaultJobs();
    std::string format = "text";
    CLI::App* resolve = app.add_subcommand(
        "resolve",
        "Resolve positions the way repeated STEP clicks do and report every fall and erasure.\n"
        "Arguments: [CODE ...], field codes; with none, codes are read from\n"
        "standard input, one per line.");
    AddFieldOptions(*resolve, field);
    resolve->add_flag("--summary", resolveOptions.Summary,
                      "print only the total of each position (no steps)");
    // IsMember turns away other words during the parse, so the choice of AnswerFormat after it can
    // treat whatever is neither tsv nor jsonl as text.
    resolve->add_option("--format", format, "text, tsv or jsonl (default text)")
        ->check(CLI::IsMember({"text", "tsv", "jsonl"}));
    resolve->add_flag("--no-header", resolveOptions.NoHeader, "tsv without its header line");
    AddNumberOption(*resolve, "--jobs", resolveOptions.Jobs, 1, 1024,
                    "positions resolved at once (default: the number of cores, " +
                        std::to_string(resolveOptions.Jobs) + "); the answers keep the input's order");
    // The codes are taken from the words left over: an option of CLI11 would read a text in
    // brackets as a list of values.
    resolve->allow_extras();
    resolve->formatter(std::make_shared<ResolveFormatter>());
    resolve->footer(
        std::string(
            "Example:\n  morv-cli resolve '[AIAAJSYg]'\n  morv-cli resolve --summary < positions.txt\n"
            "  morv-cli resolve --format tsv --jobs 8 < positions.txt > answers.tsv\n"
            "text prints per position 'fall' or 'erase chain=N erased=N points=N' per step, then\n"
            "'total chains=N score=N final=[CODE]'; blank lines are skipped. erased= counts the\n"
            "colour pieces only, not the garbage erased beside them. Each points= is exact;\n"
            "score= stops at 2147483647, the largest 32-bit value, as the window's score does.\n"
            "A code that does not decode prints 'error cannot decode: TEXT' and makes the exit\n"
            "status 1. tsv and jsonl answer every input line with exactly one line, blank and\n"
            "undecodable ones with an error field: tsv has the header\n"
            "'code<TAB>chains<TAB>score<TAB>final<TAB>error', jsonl one object per line with\n"
            "code, chains, score, final and steps (no steps with --summary).\n") +
        FieldSizeNote);

    // The positional CODE of show, render and animate alike; search keeps its own in search.Code.
    // The Option pointers returned for them are kept so that the codes given can be counted after
    // the parse.
    std::string code;
    CLI::App* show = app.add_subcommand("show", "Print a position as a text picture.");
    AddFieldOptions(*show, field);
    CLI::Option* showCode = show->add_option("CODE", code, "the field code");
    show->footer(
        std::string("Example:\n  morv-cli show '[AIAAJSYg]'\n"
                    "One line per row from the top hidden row down, a '--' line before the visible "
                    "rows:\n'.' empty, '#' wall, 'o' garbage, 'x' stone, '1' to '5' the five colours.\n") +
        FieldSizeNote);

    CLI::App* encode =
        app.add_subcommand("encode", "Read text pictures from standard input and print their codes.");
    AddFieldOptions(*encode, field);
    encode->footer(
        "Example:\n  morv-cli show '[AIAAJSYg]' | morv-cli encode\n"
        "The pictures are those of 'show', separated by blank lines; each gives one code. The\n"
        "'--' line is optional, and a picture without it may leave out rows at the top. Input\n"
        "without any picture is an error.");

    PairOptions pairs;
    // Kept as text: a seed may reach 4294967295, which the int32_t of AddNumberOption cannot hold.
    // ParseSeed reads it once the parse is done.
    std::string seedText;
    CLI::App* pairCommand = app.add_subcommand("pairs", "Print the pairs that a pair source deals.");
    pairCommand->add_option("--seed", seedText, "the seed, an unsigned 32-bit number")->required();
    AddNumberOption(*pairCommand, "--colors", pairs.Colours, 1, 5, "colours in play, 1 to 5 (default 4)");
    pairCommand->add_option(
        "--order", pairs.Order,
        "colour of each colour slot, digits 0 to 4, each at most once, at least as many as --colors");
    AddNumberOption(*pairCommand, "--count", pairs.Count, 0, 100000000, "how many pairs (default 16)");
    pairCommand->footer(
        "Example:\n  morv-cli pairs --seed 0 --colors 4 --count 8\n"
        "Prints one line per pair: the kinds of the pivot and of the other piece, 4 to 8.");

    RenderOptions render;
    CLI::App* renderCommand =
        app.add_subcommand("render", "Draw a position as the window shows it in edit mode after a paste.");
    AddFieldOptions(*renderCommand, field);
    CLI::Option* renderCode = renderCommand->add_option("CODE", code, "the field code");
    renderCommand
        ->add_option("-o,--output", render.Output,
                     "the picture to write: PNG, BMP when it ends in .bmp, a still GIF when it ends in .gif;\n"
                     "- for standard output (PNG)")
        ->required();
    renderCommand->add_flag("--caption", render.Caption, "with --field-only: the chain count and score under the field");
    // The shift by 20 turns bytes into units of 1048576 bytes for the help text: a limit of
    // 67108864 bytes would be shown as 64 MB.
    renderCommand->add_flag("--force", render.Force,
                            "write a picture above " + std::to_string(LargestPictureSide) + " pixels a side or " +
                                std::to_string(LargestPictureBytes >> 20) + " MB too");
    renderCommand->add_option("--sheet", render.Sheet, "sprite sheet (default: the simulator's own)");
    AddNumberOption(*renderCommand, "--scale", render.Scale, 1, 16, "zoom, 1 to 16 (default 1)");
    renderCommand->add_flag("--field-only", render.FieldOnly,
                            "only the field with its walls and floor, hidden rows included");
    renderCommand->footer(
        std::string("Example:\n  morv-cli render '[AIAAJSYg]' --scale 2 -o position.png\n") + FieldSizeNote);

    AnimateOptions animate;
    CLI::App* animateCommand = app.add_subcommand(
        "animate", "Draw the chain of a position, as AUTO shows it after a paste, as a looping GIF.");
    AddFieldOptions(*animateCommand, field);
    CLI::Option* animateCode = animateCommand->add_option("CODE", code, "the field code");
    animateCommand->add_option("-o,--output", animate.Output, "the GIF to write; - for standard output")->required();
    animateCommand->add_flag("--caption", animate.Caption,
                             "with --field-only: the chain count and score under the field");
    animateCommand->add_flag("--force", animate.Force,
                             "write a GIF above " + std::to_string(LargestPictureSide) + " pixels a side or " +
                                 std::to_string(LargestPictureBytes >> 20) + " MB too");
    AddDecimalOption(*animateCommand, "--lead", animate.LeadSeconds, 0, 60, "seconds", "0.5",
                     "seconds the start is shown before anything moves, 0 to 60 (default 0.5)");
    AddDecimalOption(*animateCommand, "--speed", animate.Speed, 0.25, 8, "times", "2",
                     "the game's pace, 0.25 to 8 times (default 1)");
    // This text and that of --moves are stored as typed; nothing in this function parses them, and
    // RunAnimate receives both.
    animateCommand->add_option("--pairs", animate.Pairs,
                               "pairs to play in, as search takes them, such as \"4 5, 6 6\" (with --moves)");
    animateCommand->add_option("--moves", animate.Moves,
                               "where each pair goes: its column and rotation, such as \"2 0, 3 1\";\n"
                               "- reads them from search --format jsonl on standard input");
    animateCommand->add_option("--sheet", animate.Sheet, "sprite sheet (default: the simulator's own)");
    AddNumberOption(*animateCommand, "--scale", animate.Scale, 1, 16, "zoom, 1 to 16 (default 1)");
    animateCommand->add_flag("--field-only", animate.FieldOnly,
                             "only the field with its walls and floor, hidden rows included");
    AddDecimalOption(*animateCommand, "--hold", animate.HoldSeconds, 0, 60, "seconds", "1.5",
                     "seconds the settled position is shown, 0 to 60 (default 1)");
    animateCommand->footer(
        "Example:\n  morv-cli animate '[ASAAKAAKAAIAAIAAg]' --scale 2 -o chain.gif\n"
        "  morv-cli search CODE --pairs '6 6, 4 5' --format jsonl | morv-cli animate --moves - CODE -o play.gif\n"
        "Every frame at 60 frames a second from the pasted position until the chain has\n"
        "settled, then the settled position for --hold seconds, looping for ever. A position\n"
        "where nothing falls or erases gives a GIF of one frame. With --pairs and --moves the\n"
        "pairs are played in after the Start key, each steered to its place and dropped, until\n"
        "the last one's chain has settled. Without CODE the code is read from standard input,\n"
        "or a line of search --format jsonl whose input field is the code.");

    SearchOptions search;
    // Kept apart from the options of the pairs command. It is used only when --seed is given:
    // --colors, --order, --count and --from all need that option, so naming one of them without it
    // is a usage error.
    PairOptions searchSeed;
    std::string searchPairs, searchSeedText, searchGoal = "chains", searchFormat = "text";
    // hardware_concurrency may return 0 when the number of cores is unknown; the maximum with 1
    // then gives one thread, which also keeps the default within the range of --jobs.
    search.Jobs = static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
    CLI::App* searchCommand = app.add_subcommand(
        "search", "Find the best placements of the coming pairs on a position, every sequence tried.");
    AddFieldOptions(*searchCommand, field);
    CLI::Option* searchCode =
        searchCommand->add_option("CODE", search.Code, "the field code; none or - for one on each input line");
    CLI::Option* pairList = searchCommand->add_option(
        "--pairs", searchPairs, "the coming pairs, such as \"4 5, 6 6\" (kinds 4 to 8)");
    CLI::Option* seedOption =
        searchCommand->add_option("--seed", searchSeedText, "or the pairs this seed deals");
    // The pairs come from one place only: giving both --pairs and --seed is refused by the parse,
    // so the order in which the two are tested below does not matter.
    pairList->excludes(seedOption);
    AddNumberOption(*searchCommand, "--colors", searchSeed.Colours, 1, 5,
                    "with --seed: colours in play, 1 to 5 (default 4)")
        ->needs(seedOption);
    searchCommand
        ->add_option("--order", searchSeed.Order, "with --seed: colour of each colour slot, digits 0 to 4")
        ->needs(seedOption);
    // Its range is known once --beam is: read after the parse.
    std::string searchCountText;
    CLI::Option* countOption =
        searchCommand
            ->add_option("--count", searchCountText,
                         "with --seed: how many pairs, 1 to " + std::to_string(PlacementSearch::MaxPairs) + " (" +
                             std::to_string(BeamSearch::MaxPairs) + " with --beam)")
            ->type_name("INT")
            ->needs(seedOption);
    // Together with the needs(seedOption) above, this ties the two both ways: neither --seed nor
    // --count is accepted alone. The code after the parse relies on it and reads the count
    // whenever a seed was given, without testing for its presence.
    seedOption->needs(countOption);
    int32_t searchFrom = 1;
    AddNumberOption(*searchCommand, "--from", searchFrom, 1, 1000000,
                    "with --seed: start at this pair of the seed's, counting from 1 (default 1)")
        ->needs(seedOption);
    // The upper limit is 365 days of 86400 seconds, 31536000 in all. The lower limit of 0 is a
    // value of its own and means no limit.
    AddDecimalOption(*searchCommand, "--time-limit", search.Limits.Seconds, 0, 31536000, "seconds", "2.5",
                     "stop after this many seconds and answer with the best found (0: none)");
    // The checks after the parse take a Beam above 0 as the sign of a beam search, so the lowest
    // value accepted here is 1.
    AddNumberOption(*searchCommand, "--beam", search.Beam, 1, 100000,
                    "build chains over long sequences: a beam search keeping this many positions a pair");
    AddNumberOption(*searchCommand, "--top", search.Top, 0, 1000,
                    "also rank this many first placements, each with its best sequence's value (default 0)");
    // An int32_t because AddNumberOption writes one; the upper limit of 2000000000 stays below
    // 2147483647. It is widened into search.Limits.Placements after the parse, and as it cannot be
    // negative the change to an unsigned type keeps its value.
    int32_t searchMaxPositions = 0;
    AddNumberOption(*searchCommand, "--max-positions", searchMaxPositions, 0, 2000000000,
                    "stop after about this many placements tried and answer with the best found (0: none)");
    // capture_default_str copies the text that searchGoal holds at this moment into the help, so
    // the variable has to have its default before this call.
    searchCommand->add_option("--goal", searchGoal, "chains (the default), score, clear, chains=N or fire")
        ->capture_default_str();
    AddNumberOption(*searchCommand, "--jobs", search.Jobs, 1, 1024,
                    "threads, 1 to 1024 (default: all cores)");
    searchCommand->add_option("--format", searchFormat, "text, tsv or jsonl")
        ->check(CLI::IsMember({"text", "tsv", "jsonl"}))
        ->capture_default_str();
    searchCommand->footer(
        "Example:\n  morv-cli search '[AQAAIAAKAAKAAg]' --pairs '6 6, 4 5' --goal chains=2\n"
        "Prints per pair 'PIVOT OTHER column=X rotation=R' and the lines of resolve for it,\n"
        "then 'total chains=N score=N final=[CODE]'. A goal that no sequence meets prints\n"
        "'no sequence meets the goal GOAL' and makes the exit status 1.");

    // After "--" every word is a code, even one that starts with a dash.
    int parsedCount = argc;
    std::vector<std::string> codeWords;
    // Splits the command line at the first "--". For "morv-cli resolve A -- -B C", argc is 6 and
    // the dashes are word 3: CLI11 gets the first 3 words, up to A, and codeWords gets "-B" and
    // "C". A second "--" would be a code word like the others. Without dashes parsedCount stays
    // argc and codeWords stays empty.
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--") {
            parsedCount = i;
            codeWords.assign(argv + i + 1, argv + argc);
            break;
        }
    }
    errno = 0;  // a failed write of a help text is reported with the errno it left
    try {
        // Runs the option callbacks, which fill the variables above, and throws for help, version
        // and errors. The checks that follow stay inside the same try so that the usage errors
        // they throw are reported in the same way and with the same status.
        app.parse(parsedCount, argv);
        if (pairCommand->parsed()) {
            if (!ParseSeed(seedText, pairs.Seed))
                throw CLI::ValidationError(RangeMessage("--seed", 0, 4294967295));
            std::string orderError;
            // Done after the parse because the order is checked together with the number of
            // colours, and --colors may stand before or after --order on the command line.
            if (!CheckOrder(pairs, orderError)) throw CLI::ValidationError("--order", orderError);
        }
        if (resolve->parsed()) {
            // As resolve allows extras, CLI11 leaves the words it did not recognise here, mistyped
            // options among them.
            std::vector<std::string> words = resolve->remaining();
            for (const std::string& word : words) {
                // Restores the error that allow_extras gave up: "--sumary" is refused instead of
                // being resolved as a code. A single "-" passes as a code word. Words after "--"
                // are not tested, so a code that starts with a dash can still be given there.
                if (word.size() > 1 && word[0] == '-') throw CLI::ExtrasError({word});
            }
            // The codes before "--" come first, then those after it, so the answers follow the
            // order of the command line.
            words.insert(words.end(), codeWords.begin(), codeWords.end());
            codeWords = std::move(words);
        } else if (show->parsed() || renderCommand->parsed() || animateCommand->parsed() ||
                   searchCommand->parsed()) {
            // Options of commands that were not named count 0, so the sum is the number of codes
            // given to the one that was. "show A -- B" counts one word after the dashes and one
            // positional, 2 in all, and is refused.
            const size_t codes = codeWords.size() + showCode->count() + renderCode->count() +
                                 animateCode->count() + searchCode->count();
            // animate and search read from standard input when they are given no code.
            if (codes > 1 || (codes == 0 && !animateCommand->parsed() && !searchCommand->parsed()))
                throw CLI::ValidationError(codes == 0 ? "CODE is required" : "one CODE only");
            // At most one code has passed the check above, so when it came after "--" the
            // positional was not given and nothing typed is overwritten. search keeps its code in
            // a variable of its own, hence the choice of target.
            if (!codeWords.empty()) (searchCommand->parsed() ? search.Code : code) = codeWords.front();
        } else if (!codeWords.empty()) {
            // Reached by encode and pairs, which take no codes: words after "--" are refused here
            // because CLI11 never saw them.
            throw CLI::ExtrasError(codeWords);
        }
        if (searchCommand->parsed()) {
            std::string error;
            // The pairs have three possible sources: a seed, a written list, or the share text
            // that serves as the code. When the code is absent or "-", none of the branches
            // applies and nothing is refused here, because the codes are still to be read from the
            // input.
            if (seedOption->count() > 0) {
                if (!ParseSeed(searchSeedText, searchSeed.Seed)) {
                    throw CLI::ValidationError(
                        "--seed", "must be a whole number from 0 to 4294967295: " + searchSeedText);
                }
                if (!CheckOrder(searchSeed, error)) throw CLI::ValidationError("--order", error);
                // The limit depends on --beam, which may follow --count on the command line. It is
                // therefore chosen only now, and the same number goes into the check and into the
                // error message.
                const int32_t most = search.Beam > 0 ? BeamSearch::MaxPairs : PlacementSearch::MaxPairs;
                int64_t count = 0;
                if (!ParseWholeNumber(searchCountText, 1, most, count))
                    throw CLI::ValidationError(RangeMessage("--count", 1, most));
                searchSeed.Count = static_cast<int32_t>(count);
                search.Pairs = DealtPairs(searchSeed, searchFrom);
            } else if (pairList->count() > 0) {
                if (!ParsePairList(searchPairs, search.Pairs, error,
                                   search.Beam > 0 ? BeamSearch::MaxPairs : PlacementSearch::MaxPairs))
                    throw CLI::ValidationError("--pairs", error);
            } else if (!search.Code.empty() && search.Code != "-") {
                const std::optional<ShareText::Shared> shared = ShareText::Parse(search.Code);
                // Refused when the text does not parse or carries no pairs. A text whose pairs are
                // present but malformed is let through at this point, so the message about missing
                // pairs is not given for it.
                if (!shared || (shared->Pairs.empty() && !shared->PairsMalformed))
                    throw CLI::ValidationError(
                        "search", "needs the pairs: --pairs, --seed with --count, or a share text with next=");
            }
            // The goal is a small language rather than a fixed set of words, as in "chains=2", so
            // it is parsed here instead of being checked by IsMember; an empty result is a usage
            // error that quotes the text.
            const std::optional<SearchGoal> goal = SearchGoal::Parse(searchGoal);
            if (!goal) {
                throw CLI::ValidationError(
                    "--goal", "takes chains, score, clear, chains=N (N 1 to 100000) or fire: " + searchGoal);
            }
            search.Goal = *goal;
            search.Format = searchFormat == "tsv"     ? AnswerFormat::Tsv
                            : searchFormat == "jsonl" ? AnswerFormat::Jsonl
                                                      : AnswerFormat::Text;
            search.Limits.Placements = static_cast<uint64_t>(searchMaxPositions);
            search.CatchSignals = true;
            search.Progress = ErrorIsTerminal();
        }
    } catch (const CLI::CallForHelp& e) {
        // CLI11 signals help and version by exceptions derived from ParseError, so these handlers
        // must come before the one for ParseError, or asking for help would end with status 2.
        // exit(e) prints the text to standard output, and the result of FlushStream becomes the
        // exit status, so a write that fails at the flush can still show in it.
        app.exit(e);
        return FlushStream(std::cout, std::cerr);
    } catch (const CLI::CallForAllHelp& e) {
        app.exit(e);
        return FlushStream(std::cout, std::cerr);
    } catch (const CLI::CallForVersion& e) {
        app.exit(e);
        return FlushStream(std::cout, std::cerr);
    } catch (const CLI::ParseError& e) {
        // CLI11's own message, with the words of the command line in it escaped line by line.
        std::string message = e.what();
        std::string escaped;
        // Cuts the message at its line breaks and escapes each piece alone, so the breaks
        // themselves are not handed to EscapedText. For "a\nb", of size 3, begin runs 0, 2, 4 and
        // two lines come out. The test is <= so that an empty message still gives one line; find
        // then returns npos, which min turns into the size.
        for (size_t begin = 0; begin <= message.size();) {
            const size_t end = std::min(message.find('\n', begin), message.size());
            escaped += EscapedText(std::string_view(message).substr(begin, end - begin));
            escaped += '\n';
            begin = end + 1;
        }
        // Usage errors go to standard error alone, so a script that reads the answers does not
        // find the message among them.
        std::cerr << escaped << "Run with --help for more information.\n";
        return 2;
    }

    if (resolve->parsed()) {
        // The parse has already limited format to three words, so the last branch is exactly
        // "text".
        resolveOptions.Format = format == "tsv"     ? AnswerFormat::Tsv
                                : format == "jsonl" ? AnswerFormat::Jsonl
                                                    : AnswerFormat::Text;
        return RunResolve(field, resolveOptions, codeWords, std::cin, std::cout, std::cerr);
    }
    if (show->parsed()) return RunShow(field, code, std::cout, std::cerr);
    if (encode->parsed()) return RunEncode(field, std::cin, std::cout, std::cerr);
    if (pairCommand->parsed()) return RunPairs(pairs, std::cout, std::cerr);
    if (renderCommand->parsed()) {
        // The field takes the code's size here, so that the paste inside render reads it so.
        const std::optional<FieldOptions> sized = FieldOfCodeArgument(field, code, std::cerr);
        // Without a field nothing is drawn: the run ends with status 1, that of a failed run, not
        // with the 2 of a usage error.
        if (!sized) return 1;
        return RunRender(*sized, code, render, std::cerr);
    }
    if (animateCommand->parsed()) return RunAnimate(field, code, animate, std::cin, std::cerr);

    if (searchCommand->parsed()) return RunSearch(field, search, std::cin, std::cout, std::cerr);
    // The parse insists on a command and each one returns above, so this only gives the function a
    // value on its last path.
    return 2;
}

}  // namespace

// Memory or threads that the system refuses end the run with a message and status 1, never
// with an abort.
int CliMain(int argc, char** argv) {
    try {
        // Has to come before the first use of a standard stream, since its effect after input or
        // output is left to the implementation. It stands inside the try because its allocation
        // can fail like any other.
        std::ios::sync_with_stdio(false);  // it allocates the standard streams' buffers
        // Usage errors are caught inside; what arrives here are failures of the run itself, such
        // as std::bad_alloc, or the std::system_error of a thread that could not be started.
        return RunCommandLine(argc, argv);
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so its handler has to stand first to give
        // its own message. Both handlers fall through to the return of 1 below.
        std::cerr << "morv-cli: out of memory\n";
    } catch (const std::exception& e) {
        std::cerr << "morv-cli: " << e.what() << '\n';
    }
    return 1;
}

#ifndef _WIN32
// Compiled only where _WIN32 is not defined. It adds nothing to CliMain, whose result is the exit
// status of the process.
int main(int argc, char** argv) {
    return CliMain(argc, argv);
}
#endif
