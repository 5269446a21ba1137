// The share text through the clipboard: F3 copies the position with its coming pairs, and
// PASTE of a text with "next=" sets the pairs too, in the same undo step.
#pragma once

#include <cstdint>
#include <string>

class Field;
class History;
namespace Platform {
class Clipboard;
}

// "[CODE] next=12 21 ...": the field's code and its first pairCount coming pairs.
std::string ShareTextOfField(const Field& field, int32_t pairCount);

// When the clipboard holds a bracketed code followed by readable pairs that the new pair
// source can deal: pastes the code as PASTE does, with the pairs' colours among those the
// source deals, and sets the coming pairs, as one undo step; returns the number of pairs.
// 0, with nothing changed, for any other text: the game's own paste is then the one to run.
int32_t PasteShareText(History& history, Field& field, Platform::Clipboard& clipboard);
