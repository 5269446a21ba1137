// morv-cli: the command-line companion of the simulator, for scripts and batch work on
// positions kept as field codes. It uses the simulator's own rules, field code and drawing.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/CliCommands.h"
#include "cli/SearchCommand.h"

namespace {

void AddFieldOptions(CLI::App& command, FieldOptions& options) {
    command.add_option("--width", options.Width, "playable columns of the field, 1 to 64")
        ->check(CLI::Range(1, 64))
        ->capture_default_str();
    command.add_option("--height", options.Height, "visible rows of the field, 1 to 64")
        ->check(CLI::Range(1, 64))
        ->capture_default_str();
    command
        .add_option("--connections", options.Connections,
                    "pieces of one colour that touch to be erased, 1 or more")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    CLI::App app{
        "morv-cli: positions and chains of MORV from the command line.\n"
        "A CODE is a field code as the clipboard carries it, such as [AIAAJSYg] or\n"
        "AIAAJSYg; text around the brackets is ignored.",
        "morv-cli"};
    app.set_version_flag("--version", std::string(VersionText));
    app.require_subcommand(1);
    app.footer(
        "Examples:\n"
        "  morv-cli resolve '[AIAAJSYg]'\n"
        "  morv-cli show '[AIAAJSYg]' | morv-cli encode\n"
        "  morv-cli pairs --seed 0 --count 8\n"
        "  morv-cli render '[AIAAJSYg]' --scale 2 -o position.png\n"
        "  morv-cli animate '[AIAAJSYg]' --field-only -o chain.gif");

    FieldOptions field;
    bool summary = false;
    CLI::App* resolve = app.add_subcommand(
        "resolve",
        "Resolve positions the way repeated STEP clicks do and report every fall and erasure.\n"
        "Arguments: [CODE ...], field codes; with none, codes are read from\n"
        "standard input, one per line.");
    AddFieldOptions(*resolve, field);
    resolve->add_flag("--summary", summary, "print only the total line of each position");
    // The codes are taken from the words left over: an option of CLI11 would read a text in
    // brackets as a list of values.
    resolve->allow_extras();
    resolve->footer(
        "Example:\n  morv-cli resolve '[AIAAJSYg]'\n  morv-cli resolve --summary < positions.txt\n"
        "Prints per position 'fall' or 'erase chain=N erased=N points=N' per step, then\n"
        "'total chains=N score=N final=[CODE]'. A code that does not decode prints\n"
        "'error cannot decode: TEXT' and makes the exit status 1.");

    std::string code;
    CLI::App* show = app.add_subcommand("show", "Print a position as a text picture.");
    AddFieldOptions(*show, field);
    show->add_option("CODE", code, "the field code")->required();
    show->footer(
        "Example:\n  morv-cli show '[AIAAJSYg]'\n"
        "One line per row from the top hidden row down, a '--' line before the visible rows:\n"
        "'.' empty, '#' wall, 'o' garbage, 'x' stone, '1' to '5' the five colours.");

    CLI::App* encode =
        app.add_subcommand("encode", "Read a text picture from standard input and print its code.");
    AddFieldOptions(*encode, field);
    encode->footer(
        "Example:\n  morv-cli show '[AIAAJSYg]' | morv-cli encode\n"
        "The picture is that of 'show'; the '--' line is optional, and a picture without it\n"
        "may leave out rows at the top.");

    PairOptions pairs;
    std::string seedText;
    CLI::App* pairCommand = app.add_subcommand("pairs", "Print the pairs that a pair source deals.");
    pairCommand->add_option("--seed", seedText, "the seed, an unsigned 32-bit number")->required();
    pairCommand->add_option("--colors", pairs.Colours, "colours in play, 1 to 5")
        ->check(CLI::Range(1, 5))
        ->capture_default_str();
    pairCommand->add_option(
        "--order", pairs.Order,
        "colour of each colour slot, digits 0 to 4, each at most once, at least as many as --colors");
    pairCommand->add_option("--count", pairs.Count, "how many pairs")
        ->check(CLI::Range(0, 100000000))
        ->capture_default_str();
    pairCommand->footer(
        "Example:\n  morv-cli pairs --seed 0 --colors 4 --count 8\n"
        "Prints one line per pair: the kinds of the pivot and of the other piece, 4 to 8.");

    RenderOptions render;
    CLI::App* renderCommand =
        app.add_subcommand("render", "Draw a position as the window shows it in edit mode after a paste.");
    AddFieldOptions(*renderCommand, field);
    renderCommand->add_option("CODE", code, "the field code")->required();
    renderCommand
        ->add_option("-o,--output", render.Output, "the picture to write: PNG, or BMP when it ends in .bmp")
        ->required();
    renderCommand->add_option("--sheet", render.Sheet, "sprite sheet (default: the simulator's own)");
    renderCommand->add_option("--scale", render.Scale, "zoom, 1 to 16")
        ->check(CLI::Range(1, 16))
        ->capture_default_str();
    renderCommand->add_flag("--field-only", render.FieldOnly,
                            "only the field with its walls and floor, hidden rows included");
    renderCommand->footer("Example:\n  morv-cli render '[AIAAJSYg]' --scale 2 -o position.png");

    AnimateOptions animate;
    CLI::App* animateCommand = app.add_subcommand(
        "animate", "Draw the chain of a position, as AUTO shows it after a paste, as a looping GIF.");
    AddFieldOptions(*animateCommand, field);
    animateCommand->add_option("CODE", code, "the field code")->required();
    animateCommand->add_option("-o,--output", animate.Output, "the GIF to write")->required();
    animateCommand->add_option("--sheet", animate.Sheet, "sprite sheet (default: the simulator's own)");
    animateCommand->add_option("--scale", animate.Scale, "zoom, 1 to 16")
        ->check(CLI::Range(1, 16))
        ->capture_default_str();
    animateCommand->add_flag("--field-only", animate.FieldOnly,
                             "only the field with its walls and floor, hidden rows included");
    animateCommand
        ->add_option("--hold", animate.HoldSeconds, "seconds the settled position is shown, 0 to 60")
        ->check(CLI::Range(0.0, 60.0))
        ->capture_default_str();
    animateCommand->footer(
        "Example:\n  morv-cli animate '[ASAAKAAKAAIAAIAAg]' --scale 2 -o chain.gif\n"
        "Every frame at 60 frames a second from the pasted position until the chain has\n"
        "settled, then the settled position for --hold seconds, looping for ever. A position\n"
        "where nothing falls or erases gives a GIF of one frame.");

    SearchOptions search;
    PairOptions searchSeed;
    std::string searchPairs, searchSeedText, searchGoal = "chains", searchFormat = "text";
    search.Jobs = static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
    CLI::App* searchCommand = app.add_subcommand(
        "search", "Find the best placements of the coming pairs on a position, every sequence tried.");
    AddFieldOptions(*searchCommand, field);
    searchCommand->add_option("CODE", search.Code, "the field code")->required();
    CLI::Option* pairList = searchCommand->add_option(
        "--pairs", searchPairs, "the coming pairs, such as \"4 5, 6 6\" (kinds 4 to 8)");
    CLI::Option* seedOption =
        searchCommand->add_option("--seed", searchSeedText, "or the pairs this seed deals");
    pairList->excludes(seedOption);
    searchCommand->add_option("--colors", searchSeed.Colours, "with --seed: colours in play, 1 to 5")
        ->check(CLI::Range(1, 5))
        ->needs(seedOption)
        ->capture_default_str();
    searchCommand
        ->add_option("--order", searchSeed.Order, "with --seed: colour of each colour slot, digits 0 to 4")
        ->needs(seedOption);
    CLI::Option* countOption =
        searchCommand->add_option("--count", searchSeed.Count, "with --seed: how many pairs, 1 to 16")
            ->check(CLI::Range(1, PlacementSearch::MaxPairs))
            ->needs(seedOption);
    seedOption->needs(countOption);
    searchCommand->add_option("--goal", searchGoal, "chains (the default), score, clear or chains=N")
        ->capture_default_str();
    searchCommand->add_option("--jobs", search.Jobs, "threads, 1 to 1024 (default: all cores)")
        ->check(CLI::Range(1, 1024));
    searchCommand->add_option("--format", searchFormat, "text or jsonl")
        ->check(CLI::IsMember({"text", "jsonl"}))
        ->capture_default_str();
    searchCommand->footer(
        "Example:\n  morv-cli search '[AQAAIAAKAAKAAg]' --pairs '6 6, 4 5' --goal chains=2\n"
        "Prints per pair 'PIVOT OTHER column=X rotation=R' and the lines of resolve for it,\n"
        "then 'total chains=N score=N final=[CODE]'. A goal that no sequence meets prints\n"
        "'no sequence meets the goal GOAL' and makes the exit status 1.");

    try {
        app.parse(argc, argv);
        if (searchCommand->parsed()) {
            std::string error;
            if (seedOption->count() > 0) {
                if (!ParseSeed(searchSeedText, searchSeed.Seed)) {
                    throw CLI::ValidationError(
                        "--seed", "must be a whole number from 0 to 4294967295: " + searchSeedText);
                }
                if (!CheckOrder(searchSeed, error)) throw CLI::ValidationError("--order", error);
                search.Pairs = DealtPairs(searchSeed);
            } else if (pairList->count() > 0) {
                if (!ParsePairList(searchPairs, search.Pairs, error))
                    throw CLI::ValidationError("--pairs", error);
            } else {
                throw CLI::ValidationError("search", "needs the pairs: --pairs or --seed with --count");
            }
            const std::optional<SearchGoal> goal = SearchGoal::Parse(searchGoal);
            if (!goal) {
                throw CLI::ValidationError(
                    "--goal", "takes chains, score, clear or chains=N (N 1 to 100000): " + searchGoal);
            }
            search.Goal = *goal;
            search.Json = searchFormat == "jsonl";
        }
        if (pairCommand->parsed()) {
            if (!ParseSeed(seedText, pairs.Seed)) {
                throw CLI::ValidationError("--seed",
                                           "must be a whole number from 0 to 4294967295: " + seedText);
            }
            std::string orderError;
            if (!CheckOrder(pairs, orderError)) throw CLI::ValidationError("--order", orderError);
        }
        if (resolve->parsed()) {
            for (const std::string& word : resolve->remaining()) {
                if (word.size() > 1 && word[0] == '-' && word[1] == '-') throw CLI::ExtrasError({word});
            }
        }
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);  // prints the message to standard error
        return 2;
    }

    if (resolve->parsed()) return RunResolve(field, summary, resolve->remaining(), std::cin, std::cout);
    if (show->parsed()) return RunShow(field, code, std::cout, std::cerr);
    if (encode->parsed()) return RunEncode(field, std::cin, std::cout, std::cerr);
    if (pairCommand->parsed()) return RunPairs(pairs, std::cout);
    if (renderCommand->parsed()) return RunRender(field, code, render, std::cerr);
    if (animateCommand->parsed()) return RunAnimate(field, code, animate, std::cerr);

    if (searchCommand->parsed()) return RunSearch(field, search, std::cout, std::cerr);
    return 2;
}
