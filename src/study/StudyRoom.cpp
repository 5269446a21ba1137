/*
 * Hooks the study additions into the game's frame. BeforeStep reads the keys, flips switches and,
 * in the Waiting step, carries out commands on the queue, clipboard and history, returning true
 * when it has dealt with one. StepChanged requests and drops hints as a pair comes under control
 * and leaves it. Draw follows the chain counters, collects the worker's answer, runs the exports
 * that are due and paints over the picture. Flags such as PictureDue and HintWanted carry work
 * from one hook to a later one.
 */
#include "study/StudyRoom.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "board/Board.h"
#include "config/Settings.h"
#include "field/Field.h"
#include "platform/Platform.h"
#include "sequence/ActivePair.h"
#include "sequence/GameContext.h"
#include "sequence/Steps.h"
#include "shell/InputState.h"
#include "shell/Screen.h"
#include "study/ChainStepBack.h"
#include "study/HintWorker.h"
#include "study/QueueEdit.h"
#include "study/SharePaste.h"
#include "study/StudyKeys.h"
#include "study/StudyOverlay.h"
#include "study/StudyPictures.h"
#include "tools/ControlPanel.h"
#include "tools/EditCursor.h"
#include "tools/FieldCode.h"
#include "tools/History.h"

namespace {

template <class StepKind>
bool Is(const Game::Sequence::Step& step) {
    return dynamic_cast<const StepKind*>(&step) != nullptr;
}

// The sheet as its file held it: the screen's copy has its transparent pixels turned black,
// and the mask is white exactly there.
Surface SheetAsRead(const Screen& screen) {
    Surface sheet = screen.SpriteSheet;
    for (size_t i = 0; i < sheet.Pixels.size() && i < screen.SheetMask.Pixels.size(); ++i) {
        if (screen.SheetMask.Pixels[i] == White) sheet.Pixels[i] = TransparentColour;
    }
    return sheet;
}

std::string Shortened(std::string text, size_t length) {
    if (text.size() > length) text.resize(length);
    return text;
}

}  // namespace

std::string StudyRoom::LocalTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    // The stamp takes 15 characters and its ending zero.
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

StudyRoom::StudyRoom(Timestamp timestamp, bool hint) : Now(std::move(timestamp)) {
    // Without a worker RequestHint returns early, so the hint can be switched on but none is
    // drawn.
    if (hint) Worker = std::make_unique<HintWorker>();
}

// Defined here because the header only declares HintWorker, and unique_ptr needs the whole type to
// delete it.
StudyRoom::~StudyRoom() = default;

bool StudyRoom::BeforeStep(GameContext& context) {
    const InputState& input = context.Services.Input;
    const auto pressed = [&input](StudyKey::Value key) { return input.StudyPressed[static_cast<size_t>(key)]; };

    // "GAME OVER" stays until the next key, click or edit.
    const bool anyKey = std::any_of(input.Pressed.begin() + 1, input.Pressed.end(), [](bool p) { return p; }) ||
                        std::any_of(input.StudyPressed.begin(), input.StudyPressed.end(), [](bool p) { return p; });
    // Draw stores SeenNode at its end, so a different current node means the history has moved
    // since the last frame.
    if (GameOver && (anyKey || context.Record->Current != SeenNode)) GameOver = false;

    if (pressed(StudyKey::Readouts)) ReadoutsShown = !ReadoutsShown;
    if (pressed(StudyKey::AutoSpeed)) SpeedIndex = (SpeedIndex + 1) % 4;
    if (pressed(StudyKey::Hint)) {
        HintOn = !HintOn;
        // Either way the old hint goes. Switched on while a pair is moving, the request is made at
        // once; otherwise StepChanged makes it when the next Moving step begins.
        Hint.reset();
        HintWanted = false;
        if (HintOn && Is<Game::Sequence::Moving>(*context.CurrentStep)) RequestHint(context);
    }
    // Exports are only noted here and carried out in Draw, so the picture holds the frame as it is
    // drawn.
    if (pressed(StudyKey::ExportPicture)) PictureDue = true;
    if (pressed(StudyKey::ExportChain)) ChainDue = true;

    if (!Is<Game::Sequence::Waiting>(*context.CurrentStep)) return false;
    return WaitingCommand(context);
}

bool StudyRoom::WaitingCommand(GameContext& context) {
    const InputState& input = context.Services.Input;
    const Screen& screen = context.Services.Display;
    ControlPanel& panel = *context.Panel;
    Field& field = *context.GameField;
    History& history = *context.Record;

    const bool left = input.Pressed[InputButton::MouseLeft];
    // Negative positions are ruled out before the division, which rounds towards zero: at scale 2,
    // -1 would become pixel 0 and hit the first cell. The scale test prevents a division by zero.
    if ((left || input.Pressed[InputButton::MouseRight]) && input.MouseX >= 0 && input.MouseY >= 0 &&
        input.Scale > 0) {
        const std::optional<QueuePiece> piece =
            QueuePieceAt(field, panel.NextShown, screen.CellWidth, screen.CellHeight, input.MouseX / input.Scale,
                         input.MouseY / input.Scale);
        if (piece) {
            // A click on a queue piece is used up even when the edit reports no change; only a
            // change refreshes the buttons.
            if (EditQueuePiece(field, history, *piece, left ? 1 : -1)) RefreshButtons(context, true);
            return true;
        }
    }
    if (input.StudyPressed[StudyKey::CopyShareText]) {
        int32_t count = panel.NextShown ? PairSource::QueueLength : 2;
        // Pasted pairs beyond the visible ones are copied too, but only while the paste is the
        // current node. After a move to another node the count falls back.
        if (history.Current == PasteNode) count = std::max(count, PastedPairs);
        context.Services.Clipboard.PutText(ShareTextOfField(field, count));
        return true;
    }
    if (input.StudyPressed[StudyKey::StepBack]) return StepBackInChain(context);

    // PASTE of a share text, when PASTE is this frame's command of the Waiting step.
    const auto clicked = [&panel](int item) { return panel.Items[static_cast<size_t>(item)].Clicked; };
    // The panel sets each item's Clicked separately, so a mouse click and a shortcut can fire two
    // items in one frame. PASTE gives way to every other item tested here.
    if (clicked(PanelIndex::Paste) && !clicked(PanelIndex::InsertToggle) && !context.Cursor->TakeEvent() &&
        !clicked(PanelIndex::NextOnOff) && !clicked(PanelIndex::Reset) && !clicked(PanelIndex::Step) &&
        !clicked(PanelIndex::Undo) && !clicked(PanelIndex::Redo) && !clicked(PanelIndex::Copy)) {
        const int32_t pairs = PasteShareText(history, field, context.Services.Clipboard);
        if (pairs > 0) {
            RefreshButtons(context, true);
            PastedPairs = pairs;
            // Current is read after the paste, so that PasteNode is the node the paste left
            // current. With no pairs pasted, the method returns false and claims nothing.
            PasteNode = history.Current;
            return true;
        }
    }
    return false;
}

int32_t StudyRoom::StepUpdates(const GameContext& context) {
    // More than one update a frame needs a chosen speed, StopWhenSettled and a step other than
    // Waiting. SpeedIndex 2 then gives 4 updates.
    if (SpeedIndex == 0 || !context.StopWhenSettled || Is<Game::Sequence::Waiting>(*context.CurrentStep)) return 1;
    return Speeds[SpeedIndex];
}

void StudyRoom::StepChanged(GameContext& context, const Game::Sequence::Step& from,
                            const Game::Sequence::Step& to) {
    // Appearing ends in Waiting only when the spawn cell is taken.
    if (Is<Game::Sequence::Appearing>(from) && Is<Game::Sequence::Waiting>(to)) GameOver = true;
    // The old hint is dropped before a new one is requested. The other way round, a change from
    // Moving to Moving would clear the HintWanted just set.
    if (Is<Game::Sequence::Moving>(from)) {
        Hint.reset();
        HintWanted = false;
    }
    if (Is<Game::Sequence::Moving>(to) && HintOn) RequestHint(context);
}

void StudyRoom::RequestHint(GameContext& context) {
    Field& field = *context.GameField;
    const PairSource& source = *field.Source;
    // With no worker or no active pair nothing is asked, and HintWanted stays as it was.
    if (!Worker || !source.Active || !source.Active->Pieces) return;
    std::vector<PairKinds> pairs = {{source.Active->Pieces->Pivot, source.Active->Pieces->Other}};
    // Slot 0 is empty until the queue has moved up: the next two are the first two held.
    for (const std::unique_ptr<Pair>& slot : source.Queue) {
        if (slot && pairs.size() < 3) pairs.push_back({slot->Pivot, slot->Other});
    }
    const std::optional<Board> board = Board::FromGrid(GridOfField(field), field.Connections);
    if (!board) return;
    // Each request gets a fresh ticket, and Draw asks for the answer by the latest one.
    Worker->Request(*board, std::move(pairs), ++HintTicket);
    HintWanted = true;
}

// Compares the field's counters with those of the previous Draw, so it should run once a frame,
// whether or not the readouts are shown.
void StudyRoom::TrackChain(const Field& field) {
    // A chain starts when the count leaves 0, and ends when it goes back to 0 (the next
    // pair placed, an edit, a reset): then it is the last chain.
    if (field.Chain > 0 && PreviousChain == 0) {
        // The score of the previous frame is the one from before the chain: if it was 1000 and the
        // chain brings it to 1360, the chain scored 360.
        ChainStartScore = PreviousScore;
        LastShown = false;
    } else if (field.Chain == 0 && PreviousChain > 0) {
        LastChain = PreviousChain;
        // PreviousScore and not the field's present score, since a reset or edit that ends the
        // chain may have changed that already.
        LastChainScore = PreviousScore - ChainStartScore;
        LastShown = true;
    }
    PreviousChain = field.Chain;
    PreviousScore = field.Score;
}

void StudyRoom::Export(GameContext& context, bool chain) {
    const Settings& config = context.Services.Config;
    Screen& screen = context.Services.Display;
    MessageLeft = MessageFrames;
    // Failure is assumed from the start, so each early return below only has to give its reason.
    MessageHead = "NOT SAVED";
    if (config.ExeFolder.empty()) {
        MessageLine = "NO PROGRAM FOLDER";
        return;
    }
    // ExeFolder must end in a path separator. Its last character is used again below to join
    // folder and name: "/games/" leads to "/games/Pictures/" and then the name.
    const std::string folder = config.ExeFolder + "Pictures";
    std::error_code error;
    std::filesystem::create_directory(folder, error);
    // The result of creating the folder is ignored, since it may exist already. This test decides,
    // and also catches a plain file of that name.
    if (!std::filesystem::is_directory(folder, error)) {
        MessageLine = "NO FOLDER PICTURES";
        return;
    }
    // A name from the date and time; a second export within the same second gets a number.
    const std::string stamp = Now();
    const std::string extension = chain ? ".gif" : ".png";
    std::string name;
    for (int32_t n = 1; n < 100; ++n) {
        const std::string candidate = stamp + (n == 1 ? "" : "-" + std::to_string(n)) + extension;
        // Tries the bare stamp, then "-2" up to "-99". A name whose check fails with an error is
        // passed over, so no file is overwritten on a guess.
        if (!std::filesystem::exists(folder + config.ExeFolder.back() + candidate, error) && !error) {
            name = candidate;
            break;
        }
    }
    if (name.empty()) {
        MessageLine = "NAME IN USE";
        return;
    }
    const std::string path = folder + config.ExeFolder.back() + name;
    std::string reason;
    bool written = false;
    if (chain) {
        std::string code;
        EncodeFieldCode(GridOfField(*context.GameField), code);
        // The animation gets the present position as a code and a restored copy of the sheet, so
        // the window's own game is not played on.
        written = WriteChainAnimation(config, SheetAsRead(screen), "[" + code + "]", path, reason);
    } else {
        written = WriteWindowPicture(screen.BackBuffer, path, reason);
    }
    if (!written) {
        // 24 characters fill the message band: twelve cells of two half-cell characters.
        MessageLine = Shortened(reason, 24);
        return;
    }
    MessageHead = "SAVED";
    MessageLine = name;
    LastExport = path;
}

void StudyRoom::DrawReadouts(GameContext& context) {
    Screen& screen = context.Services.Display;
    const Field& field = *context.GameField;
    const int32_t w = field.Width;
    if (GameOver) {
        // The middle row of the field, which starts at screen row 2: a height of 13 gives row 8.
        const int32_t row = 2 + (field.Height - 1) / 2;
        StudyOverlay::ClearCells(screen, 1, row, w);
        // Centres the 9 characters in the field's 2 * w half cells. A width of 6 gives (12 - 9) /
        // 2 = 1, so text column 3; a field too narrow starts at its left edge.
        StudyOverlay::Text(screen, 2 + std::max(0, (2 * w - 9) / 2), row, "GAME OVER");
    }
    if (LastShown) {
        // Under the chain count and the score, right of the next box's wall.
        const int32_t score = std::min(LastChainScore, 9999999);
        StudyOverlay::Text(screen, 2 * w + 9, 4,
                           "LAST " + std::to_string(LastChain) + " CHN " + std::to_string(std::max(score, 0)));
    }
}

void StudyRoom::Draw(GameContext& context) {
    Screen& screen = context.Services.Display;
    const Field& field = *context.GameField;
    const int32_t w = field.Width;
    // Runs before the readouts, so a chain that has just ended is shown in this same frame.
    TrackChain(field);

    if (HintWanted && Worker) {
        // The outer optional is empty until the worker has answered this ticket. The inner one is
        // empty when the answer holds no placement; that also ends the asking.
        if (const std::optional<std::optional<Placement>> answer = Worker->Answer(HintTicket)) {
            Hint = *answer;
            HintWanted = false;
        }
    }
    if (HintOn && Hint && Is<Game::Sequence::Moving>(*context.CurrentStep)) {
        // The offsets turn a field cell into a screen cell: field (0, 0) is at screen column 1,
        // row 2.
        for (const auto& [x, y] : {std::pair{Hint->PivotX, Hint->PivotY}, std::pair{Hint->OtherX, Hint->OtherY}})
            StudyOverlay::OutlineCell(screen, (x + 1) * screen.CellWidth, (y + 2) * screen.CellHeight);
    }
    if (ReadoutsShown) DrawReadouts(context);

    // The picture is taken before the band below is drawn over it, on a frame that is drawn.
    if (PictureDue && screen.DrawEnabled) {
        // The flag outlasts frames that are not drawn, and is cleared before the export so that a
        // failed one is not tried again each frame.
        PictureDue = false;
        Export(context, false);
    }
    if (ChainDue) {
        // No drawn frame is needed here, because the animation is made from the field and not from
        // the back buffer.
        ChainDue = false;
        Export(context, true);
    }

    // The band above the panel: AUTO's speed while it is not the game's own, and what the
    // last export wrote.
    if (SpeedIndex == 0 && MessageLeft == 0) {
        // Must be stored on this early way out too, or BeforeStep would compare against an old
        // node.
        SeenNode = context.Record->Current;
        return;
    }
    StudyOverlay::ClearCells(screen, w + 2, 0, 12);
    StudyOverlay::ClearCells(screen, w + 2, 1, 12);
    if (SpeedIndex != 0) {
        static constexpr const char* SpeedNames[4] = {"", "AUTO 2X", "AUTO 4X", "AUTO MAX"};
        const std::string text = SpeedNames[SpeedIndex];
        // Aligned to the band's right end, as the message head shares this row from the left. With
        // w = 6, "AUTO 2X" starts at 16 + 24 - 7 = 33 and ends just before 40.
        StudyOverlay::Text(screen, 2 * (w + 2) + 24 - static_cast<int32_t>(text.size()), 0, text);
    }
    if (MessageLeft > 0) {
        StudyOverlay::Text(screen, 2 * (w + 2), 0, MessageHead);
        StudyOverlay::Text(screen, 2 * (w + 2), 1, Shortened(MessageLine, 24));
        // Counted once per Draw, including the one whose export set the message.
        --MessageLeft;
    }
    SeenNode = context.Record->Current;
}
