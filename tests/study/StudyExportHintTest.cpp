// Exports from the window (the files render and animate would write for the same position,
// and what the window says for two seconds), and the hint (the placement the search finds,
// drawn while the pair is under control).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "cli/AnimateGame.h"
#include "cli/PictureCommands.h"
#include "picture/GifEncoder.h"
#include "picture/PictureFile.h"
#include "search/PlacementSearch.h"
#include "study/HintWorker.h"
#include "study/StudyHarness.h"
#include "support/TempFolder.h"
#include "tools/FieldCode.h"

namespace {

FileBytes ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return FileBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The harness's sheet as its "file" held it, before the mask was built.
Surface SheetAsRead(const GameHarness& game) {
    Surface sheet = game.Sheet;
    for (size_t i = 0; i < sheet.Pixels.size(); ++i) {
        if (game.Mask.Pixels[i] == White) sheet.Pixels[i] = TransparentColour;
    }
    return sheet;
}

}  // namespace

TEST(Export, APictureIsWhatRenderWritesAndTheWindowSaysSoForTwoSeconds) {
    TempFolder folder;
    StudyHarness game;
    game.Config.ExeFolder = folder.Path.string() + "/";
    game.Build(0);
    game.Clip.PutText("[AIAAJSYg]");
    game.Click(PanelIndex::Paste);
    const Surface before = game.BackBuffer;

    game.TapStudy(StudyKey::ExportPicture);
    const std::filesystem::path written = folder.Path / "Pictures" / "20261218-193000.png";
    ASSERT_TRUE(std::filesystem::exists(written));
    EXPECT_EQ(game.Study->MessageHead, "SAVED");
    EXPECT_EQ(game.Study->MessageLine, "20261218-193000.png");

    // render: the same game, headless, right after the paste.
    AnimateGame render(game.Config, SheetAsRead(game), "[AIAAJSYg]");
    render.Paste();
    FileBytes expected;
    ASSERT_TRUE(EncodePng(render.Picture(), expected));
    EXPECT_EQ(ReadBytes(written), expected);

    // 120 frames with the message, counting the frame of the key and the one after it.
    EXPECT_NE(game.BackBuffer.Pixels, before.Pixels);
    EXPECT_EQ(game.Study->MessageLeft, StudyRoom::MessageFrames - 2);
    game.Step(StudyRoom::MessageFrames - 3);
    EXPECT_NE(game.BackBuffer.Pixels, before.Pixels);
    game.Step();
    EXPECT_EQ(game.Study->MessageLeft, 0);
    game.Step();
    EXPECT_EQ(game.BackBuffer.Pixels, before.Pixels);

    // A second export within the same second gets a name of its own.
    game.TapStudy(StudyKey::ExportPicture);
    EXPECT_EQ(game.Study->MessageLine, "20261218-193000-2.png");
    EXPECT_TRUE(std::filesystem::exists(folder.Path / "Pictures" / "20261218-193000-2.png"));
}

TEST(Export, TheChainIsWhatAnimateWrites) {
    TempFolder folder;
    StudyHarness game;
    game.Config.ExeFolder = folder.Path.string() + "/";
    game.Build(0);
    game.SetRows({"2.....", "1.....", "1.....", "1.....", "12...."});
    std::string code;
    EncodeFieldCode(GridOfField(game.TheField()), code);
    game.TapStudy(StudyKey::ExportChain);

    // morv-cli animate of the same code with the same sheet, in this process.
    const std::filesystem::path sheet = folder.Path / "sheet.bmp";
    FileBytes sheetBytes;
    ASSERT_TRUE(EncodeBmp(SheetAsRead(game), sheetBytes));
    std::ofstream(sheet, std::ios::binary).write(reinterpret_cast<const char*>(sheetBytes.data()),
                                                 static_cast<std::streamsize>(sheetBytes.size()));
    const std::filesystem::path expected = folder.Path / "animate.gif";
    AnimateOptions animate;
    animate.Sheet = sheet.string();
    animate.Output = expected.string();
    std::istringstream noInput;
    std::ostringstream errors;
    ASSERT_EQ(RunAnimate(FieldOptions{}, "[" + code + "]", animate, noInput, errors), 0) << errors.str();
    const std::filesystem::path written = folder.Path / "Pictures" / "20261218-193000.gif";
    EXPECT_EQ(game.Study->MessageHead, "SAVED");
    EXPECT_EQ(ReadBytes(written), ReadBytes(expected));
}

TEST(Export, WhereNothingCanBeWrittenTheWindowSaysWhyAndKeepsWhatIsThere) {
    TempFolder folder;
    {
        std::ofstream(folder.Path / "Pictures") << "mine";
    }
    StudyHarness game;
    game.Config.ExeFolder = folder.Path.string() + "/";
    game.Build(0);
    game.TapStudy(StudyKey::ExportPicture);
    EXPECT_EQ(game.Study->MessageHead, "NOT SAVED");
    EXPECT_EQ(game.Study->MessageLine, "NO FOLDER PICTURES");
    EXPECT_EQ(ReadBytes(folder.Path / "Pictures").size(), 4u);

    StudyHarness nowhere;
    nowhere.Build(0);
    nowhere.TapStudy(StudyKey::ExportPicture);
    EXPECT_EQ(nowhere.Study->MessageLine, "NO PROGRAM FOLDER");

#ifndef _WIN32
    // A folder that cannot be written into.
    TempFolder locked;
    std::filesystem::create_directory(locked.Path / "Pictures");
    std::filesystem::permissions(locked.Path / "Pictures", std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::owner_exec);
    StudyHarness denied;
    denied.Config.ExeFolder = locked.Path.string() + "/";
    denied.Build(0);
    denied.TapStudy(StudyKey::ExportPicture);
    if (access((locked.Path / "Pictures").c_str(), W_OK) != 0) {  // not when run as root
        EXPECT_EQ(denied.Study->MessageHead, "NOT SAVED");
        EXPECT_FALSE(denied.Study->MessageLine.empty());
    }
    std::filesystem::permissions(locked.Path / "Pictures", std::filesystem::perms::owner_all);
#endif
}

TEST(Hint, ThePlacementTheSearchFindsOutlinedWhileThePairIsUnderControl) {
    StudyHarness game(true);
    game.Build(9);
    game.SetRows({"3.....", "3.....", "44.2..", "3312.."});
    game.TapStudy(StudyKey::Hint);
    EXPECT_TRUE(game.Study->HintOn);
    game.ClickPanel(PanelIndex::Play);
    ASSERT_GT(game.StepUntilStep("Moving"), 0);

    // What morv-cli search finds for the pair dealt and the two shown after it.
    const PairSource& source = game.Source();
    std::vector<PairKinds> pairs = {{source.Active->Pieces->Pivot, source.Active->Pieces->Other}};
    for (const auto& slot : source.Queue) {
        if (slot && pairs.size() < 3) pairs.push_back({slot->Pivot, slot->Other});
    }
    const std::optional<Board> board = Board::FromGrid(GridOfField(game.TheField()), 4);
    ASSERT_TRUE(board);
    const SearchResult best = PlacementSearch(*board, pairs, SearchGoal{}).Run(1);
    ASSERT_FALSE(best.Moves.empty());

    game.Study->Hints()->WaitForAnswers();
    game.Step();
    ASSERT_TRUE(game.Study->Hint);
    EXPECT_EQ(game.Study->Hint->PivotX, best.Moves[0].PivotX);
    EXPECT_EQ(game.Study->Hint->PivotY, best.Moves[0].PivotY);
    EXPECT_EQ(game.Study->Hint->OtherX, best.Moves[0].OtherX);
    EXPECT_EQ(game.Study->Hint->OtherY, best.Moves[0].OtherY);
    // Drawn on the two cells: the outline's pixels are lighter than the same frame without.
    const Surface with = game.BackBuffer;
    const int32_t px = (best.Moves[0].PivotX + 1) * 16;
    const int32_t py = (best.Moves[0].PivotY + 2) * 16;
    const uint32_t corner = with.At(px, py);
    game.TapStudy(StudyKey::Hint);
    EXPECT_FALSE(game.Study->Hint);
    EXPECT_NE(game.BackBuffer.At(px, py), corner);

    // On again, it follows the pair; a stop takes it away.
    game.TapStudy(StudyKey::Hint);
    game.Study->Hints()->WaitForAnswers();
    game.Step();
    EXPECT_TRUE(game.Study->Hint);
    game.Tap(InputButton::Start);
    game.StepUntilStep("Waiting");
    EXPECT_FALSE(game.Study->Hint);
}
