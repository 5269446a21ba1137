// A sequence of pairs played in on the headless game as a player plays it: the Start key,
// then for each pair as it comes under control the keys that steer it to its column and
// rotation (the search's own path to that place, kicks and flips included; where there is
// none, turns and steps), one key press every other frame, then Down held until it locks,
// and its chain as the game resolves it.
#include <memory>
#include <typeinfo>

#include "cli/AnimateGame.h"
#include "field/Field.h"
#include "field/PairSource.h"
#include "sequence/ActivePair.h"
#include "search/KeyPath.h"
#include "search/PairReach.h"
#include "sequence/Steps.h"

namespace {

// More pairs than this would come round again in the pair source's 128.
constexpr size_t MostPlayedPairs = 120;
// The frames a pair may be steered before animate gives up on it: far more than any path.
constexpr int32_t LongestSteering = 60 * 4;

// The dealer deals these pairs next: the queue as it stands and the pairs it will draw.
void DealThese(PairSource& source, const std::vector<PlayedPair>& pairs) {
    source.ColourCount = 5;
    source.ColourMap = {4, 5, 6, 7, 8};
    // Queue slot 0 holds the pair drawn QueueLength draws before NextIndex.
    for (size_t i = 0; i < pairs.size(); ++i) {
        const auto index = static_cast<size_t>((source.NextIndex + PairSource::PairCount - PairSource::QueueLength +
                                                static_cast<int32_t>(i)) %
                                               PairSource::PairCount);
        source.Draws[2 * index] = static_cast<uint8_t>(pairs[i].Pivot - 4);
        source.Draws[2 * index + 1] = static_cast<uint8_t>(pairs[i].Other - 4);
        if (i < source.Queue.size() && source.Queue[i]) {
            source.Queue[i]->Pivot = pairs[i].Pivot;
            source.Queue[i]->Other = pairs[i].Other;
        }
    }
}

template <typename StepType>
bool StepIs(const GameContext& context) {
    return dynamic_cast<const StepType*>(context.CurrentStep.get()) != nullptr;
}

// The search's keys to the first place of the pair now dealt with this column and rotation;
// empty when it has none.
std::vector<PairKey> PathTo(Field& field, const PlayedPair& pair) {
    PairReach reach(true);
    for (const Placement& place : reach.Find(field))
        if (place.X == pair.Column && place.Rotation == pair.Rotation) return KeysTo(field, place);
    return {};
}

int32_t VirtualKey(const Settings& keys, PairKey key) {
    switch (key) {
        case PairKey::Left: return keys.Left;
        case PairKey::Right: return keys.Right;
        case PairKey::Up: return keys.Up;
        case PairKey::Down: return keys.Down;
        case PairKey::RotateLeft: return keys.RotateL;
        case PairKey::RotateRight: return keys.RotateR;
    }
    return 0;
}

std::string PlaceText(int32_t column, int32_t rotation) {
    return "column " + std::to_string(column) + ", rotation " + std::to_string(rotation);
}

}  // namespace

std::optional<FrameRecorder> RecordPlacements(AnimateGame& game, const std::vector<PlayedPair>& pairs,
                                              const ChainPictures& how, std::string& error,
                                              const std::function<void(int32_t frames)>& progress) {
    if (pairs.size() > MostPlayedPairs) {
        error = "animate plays at most " + std::to_string(MostPlayedPairs) + " pairs";
        return std::nullopt;
    }
    const Settings& keys = game.Config();
    game.Paste();
    ChainRecorder recorder(game, how);
    recorder.Add();
    GameContext& context = game.Context();
    DealThese(*context.GameField->Source, pairs);

    size_t placed = 0;       // pairs that have locked
    bool steering = false;   // a pair is under control
    int32_t steered = 0;     // frames of the pair under control
    int32_t lastX = 0, lastRotation = 0;
    std::vector<PairKey> path;  // the keys for the pair under control, when there is a path
    std::vector<int32_t> held = {keys.Start};
    for (;;) {
        if (game.Frames() > LongestRun) {
            error.clear();
            return std::nullopt;
        }
        game.StepWith(held);
        held.clear();
        const bool moving = StepIs<Game::Sequence::Moving>(context);
        if (steering && !moving) {
            // The pair has locked where it was last steered.
            const PlayedPair& pair = pairs[placed];
            if (lastX != pair.Column || lastRotation != pair.Rotation) {
                error = "pair " + std::to_string(placed + 1) + " cannot be steered to " +
                        PlaceText(pair.Column, pair.Rotation) + " by turns and steps from where it is dealt; it went to " +
                        PlaceText(lastX, lastRotation);
                return std::nullopt;
            }
            steering = false;
            ++placed;
        }
        // The last pair's chain has settled once the next pair would appear; a game over
        // ends the play early, as it ends a game.
        if ((placed == pairs.size() && StepIs<Game::Sequence::Appearing>(context)) ||
            StepIs<Game::Sequence::Waiting>(context)) {
            break;
        }
        recorder.Add();
        if (progress && game.Frames() % 256 == 0) progress(game.Frames());
        if (!moving) continue;
        if (!steering) {
            steering = true;
            steered = 0;
            path = PathTo(*context.GameField, pairs[placed]);
        }
        const ActivePair& active = *context.GameField->Source->Active;
        lastX = active.X;
        lastRotation = active.Rotation;
        const PlayedPair& pair = pairs[placed];
        ++steered;
        // A key goes down every other frame, so that each press is a new press; the last key
        // of a path, Down, stays down.
        const bool pressFrame = steered % 2 == 1;
        if (!path.empty()) {
            const auto step = static_cast<size_t>(steered - 1) / 2;
            if (step + 1 >= path.size())
                held.push_back(VirtualKey(keys, path.back()));
            else if (pressFrame)
                held.push_back(VirtualKey(keys, path[step]));
            continue;
        }
        const int32_t turns = (pair.Rotation - active.Rotation + 4) % 4;
        if (turns != 0 && steered < LongestSteering) {
            if (pressFrame) held.push_back(turns == 3 ? keys.RotateR : keys.RotateL);
        } else if (active.X != pair.Column && steered < LongestSteering) {
            if (pressFrame) held.push_back(active.X < pair.Column ? keys.Right : keys.Left);
        } else {
            held.push_back(keys.Down);
        }
    }
    return recorder.Finish(game.Frames() - 1);
}
