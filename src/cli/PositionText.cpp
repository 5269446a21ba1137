/*
 * Turns field positions into text pictures and back, and takes the code or the pairs out of a
 * share text given as an argument. CharOfKind and KindOfPictureChar are the two directions of one
 * character table and must be changed together. ShowPosition writes a grid with the first, and
 * PictureReader::Next reads pictures with the second, line by line through KeptLine. Next collects
 * and checks a whole picture before it touches the caller's grid, so a faulty picture leaves the
 * grid as it was.
 */
#include "cli/PositionText.h"

#include <algorithm>

#include "cli/EchoText.h"
#include "field/Cell.h"

namespace {

// Colours become digits counted from the first colour, so with FirstColour 4 the kind 6 gives '1'
// + 2 = '3'. Empty, and any kind without a character of its own, shows as '.'.
char CharOfKind(int32_t kind) {
    switch (kind) {
        case CellKind::Wall: return '#';
        case CellKind::Garbage: return 'o';
        case CellKind::Stone: return 'x';
        default: break;
    }
    if (IsColourKind(kind)) return static_cast<char>('1' + (kind - CellKind::FirstColour));
    return '.';
}

}  // namespace

int32_t KindOfPictureChar(char c) {
    switch (c) {
        case '.': return CellKind::Empty;
        case '#': return CellKind::Wall;
        case 'o': return CellKind::Garbage;
        case 'x': return CellKind::Stone;
        default: break;
    }
    if (c >= '1' && c <= '5') return CellKind::FirstColour + (c - '1');
    return -1;
}

std::string ShowPosition(const CodeGrid& grid) {
    std::string text;
    text.reserve(static_cast<size_t>(grid.Width + 1) * static_cast<size_t>(grid.Rows + 1));
    for (int32_t row = 0; row < grid.Rows; ++row) {
        if (row == 2) text += "--\n";
        for (int32_t column = 0; column < grid.Width; ++column) {
            text += CharOfKind(grid.Cells[static_cast<size_t>(row) * static_cast<size_t>(grid.Width) +
                                          static_cast<size_t>(column)]);
        }
        text += '\n';
    }
    return text;
}

std::optional<std::string_view> LinkCodeOfArgument(std::string_view text) {
    const std::optional<ShareText::Shared> shared = ShareText::Parse(text);
    if (!shared || shared->TextForm != ShareText::Form::Link) return std::nullopt;
    // The search starts after the '#', so that the same characters in the page part of the link
    // are not taken for the code. The result points into the caller's text and lives no longer
    // than it.
    const size_t at = text.find(shared->Code, text.find('#') + 1);
    return text.substr(at, shared->Code.size());
}

bool PairsOfArgument(std::string_view text, std::string& pairs, std::ostream& err) {
    pairs.clear();
    const std::optional<ShareText::Shared> shared = ShareText::Parse(text);
    if (!shared) return true;
    if (shared->PairsMalformed) {
        err << "morv-cli: the pairs after \"next=\" are not pairs of the digits 1 to 5 (at most "
            << ShareText::MaxPairs << "), such as next=12 21 33\n";
        return false;
    }
    pairs = ShareText::FormatPairs(shared->Pairs);
    return true;
}

namespace {

constexpr std::string_view PairsKey = "next=";
// A "next=" line of the most pairs, and some blanks.
constexpr size_t PairsLineKeep = PairsKey.size() + 3 * ShareText::MaxPairs + 64;

}  // namespace

PictureReader::PictureReader(std::istream& in, int32_t width, int32_t rows)
    : Lines(in), Width(width), Rows(rows), Line(std::max(static_cast<size_t>(width) + 1, PairsLineKeep)) {}

void PictureReader::KeptLine::Take(std::string_view piece) {
    // The start is kept up to Keep while Length and Last follow the whole line, so a line of any
    // length costs bounded memory and can still be judged by its length.
    if (Text.size() < Keep) Text.append(piece.substr(0, Keep - Text.size()));
    if (!piece.empty()) Last = piece.back();
    Length += piece.size();
}

void PictureReader::KeptLine::DropCarriageReturn() {
    // The carriage return may lie beyond the kept text. With Keep 4, "abc\r" has it in Text and
    // loses it there, while "abcd\r" goes from Length 5 to 4 and its 4 kept characters stay.
    if (Length == 0 || Last != '\r') return;
    --Length;
    if (Text.size() > Length) Text.pop_back();
}

bool PictureReader::Next(CodeGrid& grid, std::string& error) {
    error.clear();
    const auto nextLine = [this] {
        if (!Lines.Next(Line)) return false;
        Line.DropCarriageReturn();
        return true;
    };
    do {
        if (!nextLine()) return false;
    } while (Line.Length == 0);

    const auto at = [this](size_t column) {
        return "line " + std::to_string(Lines.LineNumber()) + ", column " + std::to_string(column) + ": ";
    };
    PictureRows.clear();
    PicturePairs.clear();
    bool separatorSeen = false;
    bool more = true;
    do {
        if (Line.Text.starts_with(PairsKey)) {
            // The pairs close the picture.
            const std::optional<std::vector<ShareText::PairKinds>> pairs =
                Line.Length < PairsLineKeep ? ShareText::ParsePairs(std::string_view(Line.Text).substr(PairsKey.size()))
                                            : std::nullopt;
            // A "next=" line of PairsLineKeep characters or more may not be held in full, so it is
            // refused rather than parsed from its start.
            if (!pairs) {
                error = "line " + std::to_string(Lines.LineNumber()) +
                        ": the pairs after \"next=\" are pairs of the digits 1 to 5, such as next=12 21 33";
                return false;
            }
            PicturePairs = *pairs;
            if ((more = nextLine()) && Line.Length != 0) {
                error = "line " + std::to_string(Lines.LineNumber()) + ": a picture ends after its \"next=\" line";
                return false;
            }
            break;
        }
        if (Line.Text == "--" && Line.Length == 2) {
            // The separator stands after the two hidden rows.
            if (separatorSeen || PictureRows.size() != 2) {
                error =
                    "line " + std::to_string(Lines.LineNumber()) + ": \"--\" must follow the two hidden rows";
                return false;
            }
            separatorSeen = true;
            continue;
        }
        // The column named is the first one missing or too many: with Width 6, a line of 4 gives
        // column 5 and a line of 9 gives column 7.
        if (Line.Length != static_cast<uint64_t>(Width)) {
            error = at(std::min<uint64_t>(Line.Length, static_cast<uint64_t>(Width)) + 1) + "a row holds " +
                    std::to_string(Width) + " cells, this one " + std::to_string(Line.Length);
            return false;
        }
        for (size_t column = 0; column < Line.Text.size(); ++column) {
            if (KindOfPictureChar(Line.Text[column]) < 0) {
                error =
                    at(column + 1) + "unknown character '" + EscapedText(Line.Text.substr(column, 1)) + "'";
                return false;
            }
        }
        // Tested before the push, which keeps PictureRows at Rows or fewer; the subtraction that
        // finds the first row below would otherwise wrap around.
        if (static_cast<int32_t>(PictureRows.size()) == Rows) {
            error = at(1) + "too many rows (the field has " + std::to_string(Rows) + " with the hidden rows)";
            return false;
        }
        PictureRows.push_back(Line.Text);
    } while ((more = nextLine()) && Line.Length != 0);
    // error stays empty for a failed read, so the caller has to ask ReadError() to tell it from
    // the end of the input.
    if (Lines.ReadError() != 0) return false;

    if (separatorSeen && static_cast<int32_t>(PictureRows.size()) != Rows) {
        // The picture ended on the line before this one (a blank line or the end).
        error = "line " + std::to_string(Lines.LineNumber() + (more ? 0 : 1)) +
                ", column 1: too few rows (the field has " + std::to_string(Rows) + " with the hidden rows)";
        return false;
    }
    // Without the separator a shorter picture stands on the floor: its rows are the bottom ones.
    std::fill(grid.Cells.begin(), grid.Cells.end(), CellKind::Empty);
    // With Rows 14 and 3 rows read, first is 11 and the picture fills rows 11 to 13. A "next="
    // line alone leaves an empty field and still counts as a picture.
    const size_t first = static_cast<size_t>(Rows) - PictureRows.size();
    for (size_t r = 0; r < PictureRows.size(); ++r) {
        for (int32_t column = 0; column < Width; ++column) {
            grid.Cells[(first + r) * static_cast<size_t>(Width) + static_cast<size_t>(column)] =
                KindOfPictureChar(PictureRows[r][static_cast<size_t>(column)]);
        }
    }
    return true;
}
