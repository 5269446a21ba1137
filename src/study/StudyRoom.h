// The study additions to the window: editing the coming pairs, the share text (F3), the
// hint (F4), exports (F5, F6), a step back inside a chain (F7), AUTO's speed (F8) and the
// game-over and last-chain readouts (F9). The game reaches them only through GameAdditions;
// none of them acts until it is used, except the two readouts, which show by default.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "search/PairReach.h"
#include "sequence/GameAdditions.h"

class HintWorker;
class Field;
struct HistoryNode;

class StudyRoom final : public GameAdditions {
  public:
    // The date and time that names an export, such as "20261218-193000".
    using Timestamp = std::function<std::string()>;
    static std::string LocalTimestamp();

    // hint: whether the hint's worker thread is made (tests without a hint need none).
    explicit StudyRoom(Timestamp timestamp, bool hint = true);
    ~StudyRoom() override;

    bool BeforeStep(GameContext& context) override;
    int32_t StepUpdates(const GameContext& context) override;
    void StepChanged(GameContext& context, const Game::Sequence::Step& from,
                     const Game::Sequence::Step& to) override;
    void Draw(GameContext& context) override;

    // Frames a message about an export stays: two seconds.
    static constexpr int32_t MessageFrames = 120;
    // AUTO's speeds: updates per frame, the last one "at once" (bounded, so that a fault
    // cannot hang a frame).
    static constexpr int32_t Speeds[4] = {1, 2, 4, 1000000};

    // --- what the additions show, for the tests ---
    bool ReadoutsShown = true;
    bool GameOver = false;  // the last game ended with the spawn cell taken
    bool LastShown = false;
    int32_t LastChain = 0;
    int32_t LastChainScore = 0;
    int32_t SpeedIndex = 0;
    bool HintOn = false;
    std::optional<Placement> Hint;  // the hint drawn, when there is one
    std::string MessageHead;        // "SAVED" or "NOT SAVED"
    std::string MessageLine;        // file name or reason
    int32_t MessageLeft = 0;        // frames the message still stays
    std::string LastExport;         // the full path of the last file written
    // Pairs a share text set by the last paste, counted in the share text while that paste
    // is the current undo step.
    int32_t PastedPairs = 0;

    // The hint's worker, null when made without one.
    HintWorker* Hints() { return Worker.get(); }

  private:
    bool WaitingCommand(GameContext& context);
    void RequestHint(GameContext& context);
    void Export(GameContext& context, bool chain);
    void TrackChain(const Field& field);
    void DrawReadouts(GameContext& context);

    Timestamp Now;
    std::unique_ptr<HintWorker> Worker;
    uint64_t HintTicket = 0;
    bool HintWanted = false;  // a pair is under control and its hint was asked for
    bool PictureDue = false;  // F5 waits for the frame's picture
    bool ChainDue = false;
    const HistoryNode* PasteNode = nullptr;  // the history node of the last share-text paste
    const HistoryNode* SeenNode = nullptr;   // the current node at the last frame
    int32_t PreviousChain = 0;
    int32_t PreviousScore = 0;
    int32_t ChainStartScore = 0;
};
