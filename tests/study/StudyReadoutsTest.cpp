// The readouts, the step back inside a chain, AUTO's speeds, the seed in the settings file,
// and the designed program untouched while no addition is used.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/SettingsFile.h"
#include "study/StudyHarness.h"
#include "tools/FieldCode.h"

namespace {

using Rows = std::vector<std::string>;

// A floating piece, then a chain of two: four STEPs to settle (a fall, an erasure, a fall,
// an erasure); the first fall is an undo step of its own, the chain another.
const Rows ChainOfTwo = {
    "2.....",  // floats over the empty row below
    "......", "2.....", "2.....", "12....", "111...",
};

// Every cell's kind, the chain and the score.
struct Position {
    Rows Cells;
    int32_t Chain;
    int32_t Score;
    bool operator==(const Position&) const = default;
};
Position PositionOf(GameHarness& game) {
    return {game.Rows(14), game.TheField().Chain, game.TheField().Score};
}

}  // namespace

TEST(StudyExactness, WithNoAdditionUsedEveryFrameIsTheGamesOwn) {
    // Play, turn, drop, stop, edit, undo, AUTO: the same input to both, frame by frame.
    GameHarness alone;
    StudyHarness study;
    alone.Build(42);
    study.Build(42);
    // The readouts are the one thing the additions show unasked.
    study.Study->ReadoutsShown = false;
    std::vector<std::function<void(GameHarness&)>> script = {
        [](GameHarness& g) { g.SetRows(ChainOfTwo); },
        [](GameHarness& g) { g.ClickPanel(PanelIndex::Auto); },
        [](GameHarness& g) { g.StepUntilStep("Waiting"); },
        [](GameHarness& g) { g.ClickPanel(PanelIndex::Undo); },
        [](GameHarness& g) { g.ClickPanel(PanelIndex::Play); },
        [](GameHarness& g) { g.Step(40); },
        [](GameHarness& g) { g.Tap(InputButton::RotateR); },
        [](GameHarness& g) { g.Hold(InputButton::Down); },
        [](GameHarness& g) { g.Step(200); },
        [](GameHarness& g) { g.ReleaseAll(); },
        [](GameHarness& g) { g.Tap(InputButton::Start); },
        [](GameHarness& g) { g.StepUntilStep("Waiting"); },
        [](GameHarness& g) {
            g.PointAtCell(3, 5);
            g.Tap(InputButton::MouseLeft);
        },
        [](GameHarness& g) { g.Step(3); },
    };
    for (size_t i = 0; i < script.size(); ++i) {
        script[i](alone);
        script[i](study);
        alone.Step();
        study.Step();
        ASSERT_EQ(study.BackBuffer.Pixels, alone.BackBuffer.Pixels) << "after step " << i;
        ASSERT_EQ(study.Queue(), alone.Queue());
    }
}

TEST(Readouts, GameOverStaysAcrossTheFieldUntilTheNextKeyOrEdit) {
    StudyHarness game;
    game.Build(0);
    const Rows full(12, "..x...");
    game.SetRows(full);
    game.Click(PanelIndex::Play);
    ASSERT_GT(game.StepUntilStep("Waiting"), 0);
    EXPECT_TRUE(game.Study->GameOver);
    game.Step(300);
    EXPECT_TRUE(game.Study->GameOver);
    const Surface shown = game.BackBuffer;
    game.TapStudy(StudyKey::Readouts);  // hidden: the field as the game draws it
    EXPECT_FALSE(game.Study->ReadoutsShown);
    EXPECT_NE(game.BackBuffer.Pixels, shown.Pixels);
    game.TapStudy(StudyKey::Readouts);
    EXPECT_FALSE(game.Study->GameOver);  // that was a key too

    // A stop is no game over; an edit clears it as a key does.
    game.Click(PanelIndex::Play);
    game.StepUntilStep("Waiting");
    ASSERT_TRUE(game.Study->GameOver);
    game.PointAtCell(0, 0);
    game.Tap(InputButton::MouseLeft);
    EXPECT_FALSE(game.Study->GameOver);
    game.Click(PanelIndex::Undo);
    game.SetRows(Rows(12, "......"));
    game.Click(PanelIndex::Play);
    game.Step(30);
    game.Tap(InputButton::Start);
    game.StepUntilStep("Waiting");
    EXPECT_FALSE(game.Study->GameOver);
}

TEST(Readouts, TheLastChainStaysUntilTheNextChainStarts) {
    StudyHarness game;
    game.Build(0);
    game.SetRows(ChainOfTwo);
    for (int i = 0; i < 4; ++i) game.Click(PanelIndex::Step);
    ASSERT_EQ(game.TheField().Chain, 2);
    EXPECT_FALSE(game.Study->LastShown);
    // The edit ends the chain: it is the last one now, with its count and score.
    game.PointAtCell(5, 11);
    game.Tap(InputButton::MouseLeft);
    game.Step();
    EXPECT_TRUE(game.Study->LastShown);
    EXPECT_EQ(game.Study->LastChain, 2);
    EXPECT_EQ(game.Study->LastChainScore, 360);
    const Surface shown = game.BackBuffer;
    game.TapStudy(StudyKey::Readouts);
    EXPECT_NE(game.BackBuffer.Pixels, shown.Pixels);
    game.TapStudy(StudyKey::Readouts);
    EXPECT_EQ(game.BackBuffer.Pixels, shown.Pixels);

    game.SetRows({"1.....", "1.....", "1.....", "1....."});
    game.Click(PanelIndex::Step);
    EXPECT_EQ(game.TheField().Chain, 1);
    EXPECT_FALSE(game.Study->LastShown);
}

TEST(StepBack, LandsWhereStepOneTimeFewerLands) {
    for (int steps = 1; steps <= 4; ++steps) {
        StudyHarness back;
        back.Build(0);
        back.SetRows(ChainOfTwo);
        GameHarness fewer;
        fewer.Build(0);
        fewer.SetRows(ChainOfTwo);
        for (int i = 0; i < steps; ++i) back.Click(PanelIndex::Step);
        for (int i = 0; i + 1 < steps; ++i) {
            fewer.ClickPanel(PanelIndex::Step);
            fewer.Step();
        }
        back.TapStudy(StudyKey::StepBack);
        EXPECT_EQ(PositionOf(back), PositionOf(fewer)) << steps;
        EXPECT_EQ(back.Enabled(PanelIndex::Step), fewer.Enabled(PanelIndex::Step));
        // And again, through the chain's undo step and the fall's before it.
        for (int i = steps - 1; i > 0; --i) back.TapStudy(StudyKey::StepBack);
        EXPECT_EQ(back.Rows(6), ChainOfTwo) << steps;
        EXPECT_EQ(back.Record().Current, back.Record().Root.get());
    }

    // A chain that AUTO ran is one undo step, and goes back the same way.
    StudyHarness auto_;
    auto_.Build(0);
    auto_.SetRows(ChainOfTwo);
    auto_.Click(PanelIndex::Auto);
    auto_.StepUntilStep("Waiting");
    const Position settled = PositionOf(auto_);
    auto_.TapStudy(StudyKey::StepBack);
    EXPECT_NE(PositionOf(auto_), settled);
    auto_.Click(PanelIndex::Step);
    EXPECT_EQ(PositionOf(auto_), settled);

    // An edit is not STEP's: nothing changes.
    StudyHarness edit;
    edit.Build(0);
    edit.PointAtCell(2, 11);
    edit.Tap(InputButton::MouseLeft);
    edit.ReleaseAll();
    edit.Step();
    const Position edited = PositionOf(edit);
    const HistoryNode* node = edit.Record().Current;
    edit.TapStudy(StudyKey::StepBack);
    EXPECT_EQ(PositionOf(edit), edited);
    EXPECT_EQ(edit.Record().Current, node);
}

TEST(AutoSpeed, TwiceFourTimesAndAtOnceCountFramesAsTheGamesAuto) {
    int32_t frames[4] = {};
    for (int speed = 0; speed < 4; ++speed) {
        StudyHarness game;
        game.Build(0);
        game.SetRows(ChainOfTwo);
        for (int i = 0; i < speed; ++i) game.TapStudy(StudyKey::AutoSpeed);
        game.ClickPanel(PanelIndex::Auto);
        frames[speed] = game.StepUntilStep("Waiting");
        EXPECT_EQ(game.TheField().Score, 360) << speed;
        EXPECT_EQ(game.Rows(14), Rows(14, "......"));
    }
    // The game's own AUTO: two falls and bounces, two erasures, and the last two updates.
    EXPECT_EQ(frames[0], 29 + 53 + 31 + 53 + 2);
    EXPECT_EQ(frames[1], (frames[0] + 1) / 2);
    EXPECT_LE(frames[2], (frames[0] + 3) / 4 + 1);
    EXPECT_EQ(frames[3], 1);

    // PLAY keeps its pace at any speed, and the speed comes back to 1x after a cycle.
    StudyHarness game;
    game.Build(0);
    GameHarness alone;
    alone.Build(0);
    for (int i = 0; i < 2; ++i) game.TapStudy(StudyKey::AutoSpeed);
    game.ClickPanel(PanelIndex::Play);
    alone.ClickPanel(PanelIndex::Play);
    EXPECT_EQ(game.StepUntilStep("Moving"), alone.StepUntilStep("Moving"));
    game.TapStudy(StudyKey::AutoSpeed);
    game.TapStudy(StudyKey::AutoSpeed);
    EXPECT_EQ(game.Study->SpeedIndex, 0);
}

TEST(Seed, ReadOnlyWhenTheUserWroteIt) {
    struct Case {
        const char* Text;
        std::optional<uint32_t> Seed;
    } cases[] = {
        {"[Game]\nSeed=12345\n", 12345u},
        {"[game]\r\nseed = 0 \r\n", 0u},
        {"[Game]\nSeed=4294967295\n", 4294967295u},
        {"[Game]\nSeed=4294967296\n", std::nullopt},
        {"[Game]\nSeed=-1\n", std::nullopt},
        {"[Game]\nSeed=12x\n", std::nullopt},
        {"[Game]\nSeed=\n", std::nullopt},
        {"[System]\nSeed=5\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SettingsFile file;
        file.SetText(c.Text);
        Settings settings;
        settings.KeyNames.Build();
        ReadSettings(settings, file);
        EXPECT_EQ(settings.Seed, c.Seed) << c.Text;
        // Never written back: the file keeps the keys it had.
        WriteSettings(settings, file);
        const bool had = std::string(c.Text).find("eed") != std::string::npos;
        EXPECT_EQ(file.Text().find("Seed") != std::string::npos || file.Text().find("seed") != std::string::npos,
                  had)
            << file.Text();
    }
}
