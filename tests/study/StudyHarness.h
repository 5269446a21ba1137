// The headless game with the study additions installed, as the shells install them: the
// harness of the game tests plus a StudyRoom with a fixed clock for export names.
#pragma once

#include <memory>
#include <string>

#include "study/StudyKeys.h"
#include "study/StudyRoom.h"
#include "support/GameHarness.h"

class StudyHarness : public GameHarness {
  public:
    explicit StudyHarness(bool hint = false)
        : Study(std::make_unique<StudyRoom>([] { return std::string("20261218-193000"); }, hint)) {
        Additions = Study.get();
    }
    ~StudyHarness() { DestroyGameSequence(Game); }

    // An addition's key, down for exactly one frame, then a frame with it up.
    void TapStudy(StudyKey::Value key) {
        Keys.Down.insert(StudyKey::FirstCode + key);
        Step();
        Keys.Down.erase(StudyKey::FirstCode + key);
        Step();
    }
    // A click with either button at a buffer pixel, one frame long, and a frame with the
    // button up after it, so that the next click is a press of its own.
    void ClickPixel(int32_t x, int32_t y, bool left = true) {
        PointAtPixel(x, y);
        Tap(left ? InputButton::MouseLeft : InputButton::MouseRight);
        PointAway();
        Step();
    }
    // A panel click followed by a frame with the button up.
    void Click(int item) {
        ClickPanel(item);
        Step();
    }
    // The middle of a piece of a queued pair at rest: slot 0 beside the field, slots 2..7 in
    // the far queue.
    void ClickQueue(int32_t slot, bool pivot, bool left = true) {
        const int32_t cw = Config.CellWidth;
        const int32_t ch = Config.CellHeight;
        const int32_t w = Config.FieldWidth;
        int32_t x = 0;
        int32_t y = 0;
        if (slot == 0) {
            x = (w + 2) * cw + cw / 2;
            y = 5 * ch;
        } else if (slot == 1) {
            x = (w + 3) * cw + cw / 4;  // the half the wall leaves in sight
            y = 7 * ch;
        } else {
            const int32_t k = 6 + 3 * (slot - 2);
            x = (w + 2 + k / 2) * cw + (k % 2) * (cw / 2);
            y = 7 * ch + ch / 2;
        }
        ClickPixel(x, pivot ? y : y - ch, left);
    }

    std::unique_ptr<StudyRoom> Study;
};
