#include "search/KeyPath.h"

#include <memory>

#include "field/Field.h"
#include "sequence/ActivePair.h"

namespace {

// The Moving step's counters, for the keys the path gives.
constexpr int32_t FullLockBudget = 60;
constexpr int32_t KickCost = 6;
// The automatic fall comes when the wait reaches a multiple of 8; a key frame and its free
// frame add two, so from here on the next key could let it come.
constexpr int32_t LastSafeWait = 4;

// Plays keys on a pair as the Moving step applies them, one key frame and one free frame
// each, counting the wait for the automatic fall and the lock delay.
class PathPlayer {
  public:
    explicit PathPlayer(Field& field) : TheField(field), Pair(std::make_unique<::Pair>(), (field.Width + 1) / 2 - 1) {}

    void Press(PairKey key) {
        Keys.push_back(key);
        const int32_t startYOffset = Pair.Pieces->YOffset;
        bool flipped = false;
        const bool kicked = Pair.SteerRotation(TheField, key == PairKey::RotateLeft, key == PairKey::RotateRight,
                                               flipped);
        const bool vertical = key == PairKey::Up || key == PairKey::Down;
        Pair.SteerVertical(TheField, startYOffset, key == PairKey::Up, key == PairKey::Down);
        Pair.SteerHorizontal(TheField, 0, key == PairKey::Left, key == PairKey::Right);
        if (key == PairKey::Up) {
            LockBudget = FullLockBudget;
        } else if (kicked) {
            LockBudget -= KickCost;
        }
        Wait = vertical || kicked || flipped ? 1 : Wait + 1;
        // The free frame: the sideways slide ends, the wait goes on.
        Pair.Pieces->XOffset = 0;
        Wait += 1;
    }

    // Holds the pair where it is for a while: Up, and where Up lifted it, Down back.
    void Pause() {
        const int32_t y = Pair.Y;
        const int32_t yOffset = Pair.Pieces->YOffset;
        if (yOffset == 1) {
            Press(PairKey::Down);
            Press(PairKey::Up);
            return;
        }
        Press(PairKey::Up);
        if (Pair.Y == y) return;
        Press(PairKey::Down);
        if (yOffset == 0) Press(PairKey::Down);
    }

    // Before a key: pause if the key or its free frame could meet the automatic fall, or a
    // kick could spend the rest of the lock delay.
    void Prepare(PairKey key) {
        const bool turn = key == PairKey::RotateLeft || key == PairKey::RotateRight;
        if (Wait > LastSafeWait || (turn && LockBudget <= KickCost)) Pause();
    }

    std::vector<PairKey> Keys;

  private:
    Field& TheField;
    ActivePair Pair;
    int32_t Wait = 1;  // the Moving step's GravityCounter
    int32_t LockBudget = FullLockBudget;
};

}  // namespace

std::vector<PairKey> KeysTo(Field& field, const Placement& placement) {
    PairReach reach(true);
    const std::vector<Placement>& found = reach.Find(field);
    const Placement* known = nullptr;
    for (const Placement& p : found) {
        if (p.PivotX == placement.PivotX && p.PivotY == placement.PivotY && p.OtherX == placement.OtherX &&
            p.OtherY == placement.OtherY) {
            known = &p;
            break;
        }
    }
    if (known == nullptr) return {};
    std::vector<PairKey> inputs = reach.InputsTo(*known);
    // Down held at the end drops the pair as far as the last Downs take it, and locks it.
    while (!inputs.empty() && inputs.back() == PairKey::Down) inputs.pop_back();
    PathPlayer player(field);
    for (PairKey input : inputs) {
        player.Prepare(input);
        player.Press(input);
    }
    player.Keys.push_back(PairKey::Down);
    return player.Keys;
}

const char* KeyName(PairKey key) {
    switch (key) {
        case PairKey::Left: return "Left";
        case PairKey::Right: return "Right";
        case PairKey::Up: return "Up";
        case PairKey::Down: return "Down";
        case PairKey::RotateLeft: return "RotateL";
        case PairKey::RotateRight: return "RotateR";
    }
    return "Down";
}

std::string KeysText(const std::vector<PairKey>& keys, char separator) {
    std::string text;
    for (PairKey key : keys) {
        if (!text.empty()) text += separator;
        text += KeyName(key);
    }
    return text;
}
