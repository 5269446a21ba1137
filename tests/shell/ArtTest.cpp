// The default art: the sheet's layout at several cell sizes, linked pieces that join, the
// animation frames, colours told apart without full colour vision, the font where the
// screen looks for it, and the files the generator writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "../../art/ArtOptions.h"
#include "../../art/IconArt.h"
#include "../../art/ImageFiles.h"
#include "../../art/SheetArt.h"
#include "shell/Screen.h"
#include "shell/Surface.h"

namespace {

// The sheet marks its clear pixels with a key colour instead of alpha, so any other value counts
// as drawn, black included.
bool Opaque(uint32_t pixel) {
    return pixel != TransparentColour;
}

struct CellSize {
    int32_t Width;
    int32_t Height;
};

// The pixels of sheet cell (column, row).
struct SheetCell {
    // The cell refers to the sheet without copying it, so the sheet has to outlive it. Coordinates
    // are local to the cell: with 16 x 16 cells, (3, 2) in column 5, row 9 is sheet pixel (83,
    // 146).
    const Surface& Sheet;
    CellSize Size;
    int32_t Column;
    int32_t Row;

    uint32_t At(int32_t x, int32_t y) const {
        return Sheet.At(Column * Size.Width + x, Row * Size.Height + y);
    }
    int Count() const {
        int n = 0;
        for (int32_t y = 0; y < Size.Height; ++y) {
            for (int32_t x = 0; x < Size.Width; ++x) n += Opaque(At(x, y)) ? 1 : 0;
        }
        return n;
    }
    // Bounds of the drawn pixels: left, top, right, bottom, inclusive.
    std::array<int32_t, 4> Bounds() const {
        // The box starts inside out, so the first drawn pixel sets all four sides. A cell with
        // nothing drawn keeps {Width, Height, -1, -1}, and callers must not take that for a real
        // box.
        std::array<int32_t, 4> b{Size.Width, Size.Height, -1, -1};
        for (int32_t y = 0; y < Size.Height; ++y) {
            for (int32_t x = 0; x < Size.Width; ++x) {
                if (!Opaque(At(x, y))) continue;
                b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
            }
        }
        return b;
    }
    // Only drawn pixels count, so a small sprite is not darker than a large one merely for its
    // empty surroundings. An empty cell gives 0 instead of a division by zero.
    double MeanLightness() const {
        double sum = 0;
        int n = 0;
        for (int32_t y = 0; y < Size.Height; ++y) {
            for (int32_t x = 0; x < Size.Width; ++x) {
                if (!Opaque(At(x, y))) continue;
                sum += Art::Lightness(Art::FromRgb(At(x, y)));
                ++n;
            }
        }
        return n > 0 ? sum / n : 0;
    }
};

// The place of a colour among the body shades of a piece colour, darkest first; -1 when it
// is none of them.
int ShadeStep(int32_t colour, uint32_t pixel) {
    // The match is exact, so a pixel in a colour outside the body ramp gives -1 even if it looks
    // close.
    const Art::SpritePalette shades = Art::ShadesOf(Art::ColourStyles()[static_cast<size_t>(colour)]).Body;
    const auto found = std::find(shades.begin(), shades.end(), pixel);
    return found == shades.end() ? -1 : static_cast<int>(found - shades.begin());
}

std::string Label(CellSize size) {
    return std::to_string(size.Width) + "x" + std::to_string(size.Height);
}

}  // namespace

TEST(SheetArtTest, EverySpriteOfTheLayoutIsDrawnAndTheRestIsClear) {
    // Besides square cells there is one of 15 x 12, whose odd width and unequal sides bring out
    // rounding errors and swapped dimensions.
    for (const CellSize size : {CellSize{16, 16}, CellSize{24, 24}, CellSize{15, 12}, CellSize{8, 8}}) {
        SCOPED_TRACE(Label(size));
        const Surface sheet = Art::DrawSheet(size.Width, size.Height);
        ASSERT_EQ(sheet.Width, 7 * size.Width);
        ASSERT_EQ(sheet.Height, 22 * size.Height);
        const auto cell = [&](int32_t column, int32_t row) { return SheetCell{sheet, size, column, row}; };
        const int all = size.Width * size.Height;

        // The five piece colours fill all 22 rows: 0 to 15 for the link combinations, 16 and 17
        // for landing, 18 to 20 for erasing, and 21 for the hidden rows.
        for (int32_t column = 0; column < 5; ++column) {
            for (int32_t row = 0; row < 22; ++row)
                EXPECT_GT(cell(column, row).Count(), 0) << column << ", " << row;
        }
        // Column 5 is in use in rows 0 to 9 and again from 18 on, where it has erase frames and a
        // dimmed sprite like the piece colours. Rows 10 to 17 between them must stay clear.
        for (int32_t row = 0; row < 22; ++row) {
            const bool used = row <= 9 || row >= 18;
            EXPECT_EQ(cell(5, row).Count() > 0, used) << "column 5, row " << row;
        }
        EXPECT_EQ(cell(5, Art::BackgroundRow).Count(), all) << "the background tile is solid";
        EXPECT_LT(cell(5, Art::HoverRow).Count(), all / 2) << "overlays leave the sprite under them visible";
        EXPECT_LT(cell(5, Art::SelectionRow).Count(), all / 2);
        // A glyph box is half a cell wide and high, so four fit in a cell and the 64 characters
        // from 0x20 to 0x5F take 16 cells: rows 0 to 15.
        for (int32_t row = 16; row < 22; ++row)
            EXPECT_EQ(cell(6, row).Count(), 0) << "below the font, row " << row;
    }
    // In cells this small a half or a quarter cell rounds to 0, so no picture is expected. The
    // drawing only has to finish and return a sheet of the right size.
    for (const CellSize tiny : {CellSize{1, 1}, CellSize{2, 3}, CellSize{3, 1}}) {
        const Surface sheet = Art::DrawSheet(tiny.Width, tiny.Height);
        EXPECT_EQ(sheet.Width, 7 * tiny.Width) << Label(tiny);
        EXPECT_EQ(sheet.Height, 22 * tiny.Height) << Label(tiny);
    }
}

TEST(SheetArtTest, TheSheetKeepsToAPaletteThatAGifHoldsExactly) {
    // 255 colours and the transparent index of an animation frame; the black that the mask
    // gives the transparent pixels counts too.
    for (const CellSize size : {CellSize{16, 16}, CellSize{15, 12}, CellSize{32, 32}}) {
        const Surface sheet = Art::DrawSheet(size.Width, size.Height);
        std::set<uint32_t> colours{Black};
        for (const uint32_t pixel : sheet.Pixels)
            if (Opaque(pixel)) colours.insert(pixel);
        EXPECT_LE(colours.size(), 255u) << Label(size);
    }
}

TEST(SheetArtTest, LinkedNeighboursMeetWithoutASeamAndLooseSidesAreRound) {
    for (const CellSize size : {CellSize{16, 16}, CellSize{24, 24}, CellSize{15, 12}}) {
        SCOPED_TRACE(Label(size));
        const Surface sheet = Art::DrawSheet(size.Width, size.Height);
        const int32_t w = size.Width;
        const int32_t h = size.Height;
        for (int32_t colour = 0; colour < 5; ++colour) {
            // The link mask is also the sheet row: the sprite linked on the sides in a stands in
            // row a, and row 0 is the loose piece.
            for (int32_t a = 0; a < 16; ++a) {
                const SheetCell first{sheet, size, colour, a};
                // A side without a link is rounded off: its edge line is clear.
                const auto edgeClear = [&](bool vertical, int32_t at) {
                    // Walks the whole edge line, h pixels of column `at` or w pixels of row `at`,
                    // and gives up at the first drawn pixel.
                    for (int32_t i = 0; i < (vertical ? h : w); ++i) {
                        if (Opaque(vertical ? first.At(at, i) : first.At(i, at))) return false;
                    }
                    return true;
                };
                // Comparing for equality tests both directions: a side without a link must be
                // entirely clear, and a linked side must have at least one drawn pixel.
                EXPECT_EQ(edgeClear(false, 0), (a & Art::LinkAbove) == 0) << "links " << a;
                EXPECT_EQ(edgeClear(false, h - 1), (a & Art::LinkBelow) == 0) << "links " << a;
                EXPECT_EQ(edgeClear(true, 0), (a & Art::LinkLeft) == 0) << "links " << a;
                EXPECT_EQ(edgeClear(true, w - 1), (a & Art::LinkRight) == 0) << "links " << a;

                for (int32_t b = 0; b < 16; ++b) {
                    const SheetCell second{sheet, size, colour, b};
                    // Pixel pairs across the shared edge of a linked pair: left | right, above / below.
                    const auto seam = [&](bool across, int32_t i) {
                        // Side by side, the last column of the first sprite touches column 0 of
                        // the second; stacked, its last row touches row 0.
                        return across ? std::pair{first.At(w - 1, i), second.At(0, i)}
                                      : std::pair{first.At(i, h - 1), second.At(i, 0)};
                    };
                    for (const bool across : {true, false}) {
                        // A seam exists only where both sprites link towards each other. If just
                        // one does, the two are not a linked pair and nothing is compared.
                        if (across ? !((a & Art::LinkRight) && (b & Art::LinkLeft))
                                   : !((a & Art::LinkBelow) && (b & Art::LinkAbove))) {
                            continue;
                        }
                        int shared = 0;
                        for (int32_t i = 0; i < (across ? h : w); ++i) {
                            const auto [one, other] = seam(across, i);
                            // The outlines must agree pixel for pixel, or the neck would show a
                            // notch where one sprite is wider than the other. Where both are
                            // clear, the position lies outside the neck and is skipped.
                            ASSERT_EQ(Opaque(one), Opaque(other))
                                << "colour " << colour << " links " << a << " and " << b
                                << (across ? " side by side" : " stacked") << " at " << i;
                            if (!Opaque(one)) continue;
                            ++shared;
                            // The light falls in bands, so the two sides are the same shade
                            // or neighbouring shades of the piece's ramp.
                            EXPECT_GE(ShadeStep(colour, one), 0)
                                << "colour " << colour << " pixel " << std::hex << one;
                            EXPECT_LE(std::abs(ShadeStep(colour, one) - ShadeStep(colour, other)), 1)
                                << "colour " << colour << " links " << a << " and " << b << " at " << i;
                        }
                        // At least half of the edge has to be drawn on both sides: 8 of 16 pixels,
                        // or in a 15 x 12 cell 6 side by side and 7 stacked.
                        EXPECT_GE(shared, (across ? h : w) / 2) << "the neck is wide";
                        // No outline runs along the seam: the middle of the neck is lit body.
                        const uint32_t middle = seam(across, (across ? h : w) / 2).first;
                        // A dark outline would pull the middle pixel far below the sprite's
                        // average, so it must exceed 60 percent of that average; the average makes
                        // the limit fit dark and light colours alike.
                        EXPECT_GT(Art::Lightness(Art::FromRgb(middle)), 0.6 * first.MeanLightness())
                            << "colour " << colour << " links " << a << " and " << b;
                    }
                }
            }
        }
    }
}

TEST(SheetArtTest, LandingSquashesTheLooseSpriteAndErasingFadesIt) {
    for (const CellSize size : {CellSize{16, 16}, CellSize{32, 32}}) {
        SCOPED_TRACE(Label(size));
        const Surface sheet = Art::DrawSheet(size.Width, size.Height);
        for (int32_t column = 0; column < 5; ++column) {
            // Row 0 is the piece without links, the one that the landing frames in rows 16 and 17
            // deform.
            const auto rest = SheetCell{sheet, size, column, 0}.Bounds();
            const auto squash1 = SheetCell{sheet, size, column, 16}.Bounds();
            const auto squash2 = SheetCell{sheet, size, column, 17}.Bounds();
            // Last row less first row, one short of the number of rows; that does not matter,
            // since heights are only compared with each other.
            const auto height = [](const std::array<int32_t, 4>& b) { return b[3] - b[1]; };
            const auto width = [](const std::array<int32_t, 4>& b) { return b[2] - b[0]; };
            EXPECT_GT(height(rest), height(squash1)) << "colour " << column;
            EXPECT_GT(height(squash1), height(squash2)) << "colour " << column;
            EXPECT_GT(width(squash2), width(rest)) << "colour " << column;
            // The bottom row must not move while the top comes down. Otherwise the piece would
            // seem to hover or sink during the bounce.
            EXPECT_EQ(squash1[3], rest[3]) << "it stands on the floor, colour " << column;
            EXPECT_EQ(squash2[3], rest[3]) << "colour " << column;
        }
        // Column 5 has erase frames too, but its row 0 is not the sprite at rest, so the
        // comparison below takes GarbageRow for it.
        for (int32_t column = 0; column < 6; ++column) {
            const int32_t restRow = column < 5 ? 0 : Art::GarbageRow;
            const int pop = SheetCell{sheet, size, column, 18}.Count();
            const int burst = SheetCell{sheet, size, column, 19}.Count();
            const int sparks = SheetCell{sheet, size, column, 20}.Count();
            // The three frames must lose drawn pixels one after another while the last still shows
            // something, so the piece fades without vanishing early.
            EXPECT_GT(pop, burst) << "column " << column;
            EXPECT_GT(burst, sparks) << "column " << column;
            EXPECT_GT(sparks, 0) << "column " << column;
            const SheetCell hidden{sheet, size, column, 21};
            const SheetCell atRest{sheet, size, column, restRow};
            EXPECT_LT(hidden.MeanLightness(), 0.75 * atRest.MeanLightness())
                << "hidden rows are dimmed, column " << column;
        }
    }
}

namespace {

// Colour vision without one kind of cone, as linear-RGB projections (the protanopia and
// deuteranopia planes of Viénot, Brettel and Mollon, and a single-plane tritanopia).
using Projection = std::array<std::array<double, 3>, 3>;
// The entries of each matrix row add up to 1, so white and greys pass unchanged. In the second and
// third matrices the first two rows are equal, which makes red and green come out the same; in the
// last, green and blue do.
const std::array<std::pair<const char*, Projection>, 4> ColourVisions = {{
    {"full", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia", {{{0.112383, 0.887617, 0}, {0.112383, 0.887617, 0}, {0.004006, -0.004006, 1}}}},
    {"deuteranopia", {{{0.29275, 0.70725, 0}, {0.29275, 0.70725, 0}, {-0.022337, 0.022337, 1}}}},
    {"tritanopia", {{{1, 0.14461, -0.14461}, {0, 0.85924, 0.14076}, {0, 0.85924, 0.14076}}}},
}};

// CIE L*a*b* of an sRGB colour seen through the projection.
std::array<double, 3> SeenAsLab(Art::Colour c, const Projection& vision) {
    // The projections work on amounts of light, so the gamma curve of sRGB has to be undone first.
    // Below 0.04045 the curve is a straight line.
    const auto linear = [](double v) {
        v /= 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const std::array<double, 3> rgb{linear(c.R), linear(c.G), linear(c.B)};
    std::array<double, 3> seen{};
    for (size_t i = 0; i < 3; ++i)
        seen[i] = vision[i][0] * rgb[0] + vision[i][1] * rgb[1] + vision[i][2] * rgb[2];
    // The divisors here and for z are the values of the white point, so white gives about 1 for x,
    // y and z.
    const double x = (0.4124 * seen[0] + 0.3576 * seen[1] + 0.1805 * seen[2]) / 0.95047;
    const double y = 0.2126 * seen[0] + 0.7152 * seen[1] + 0.0722 * seen[2];
    const double z = (0.0193 * seen[0] + 0.1192 * seen[1] + 0.9505 * seen[2]) / 1.08883;
    const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    // With all three at 1, f is 1 and the result is lightness 100 with no colour. For black, f is
    // 16 / 116, which makes the lightness 0.
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

}  // namespace

TEST(SheetArtTest, TheFiveColoursStayApartForEveryKindOfColourVision) {
    for (const auto& [name, vision] : ColourVisions) {
        // Each of the ten pairs is compared once, by the body colour of its style rather than by
        // sheet pixels, so marks and shading cannot hide two bodies that look alike.
        for (size_t i = 0; i < 5; ++i) {
            for (size_t j = i + 1; j < 5; ++j) {
                const auto a = SeenAsLab(Art::ColourStyles()[i].Body, vision);
                const auto b = SeenAsLab(Art::ColourStyles()[j].Body, vision);
                // The straight-line distance in L*a*b*, where equal steps look roughly equal, so
                // one limit can serve for all pairs and all kinds of vision.
                const double difference = std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
                EXPECT_GE(difference, 12.0) << name << ": colours " << i << " and " << j;
            }
        }
    }
    // With no colour at all, the marks and the lightness still set every piece apart.
    const Surface sheet = Art::DrawSheet(16, 16);
    // Reads row 0 of the sheet, the loose pieces, since y stays below 16. A clear pixel counts as
    // black.
    const auto grey = [&](int32_t column, int32_t x, int32_t y) {
        const uint32_t pixel = sheet.At(column * 16 + x, y);
        return Art::Lightness(Art::FromRgb(Opaque(pixel) ? pixel : 0));
    };
    for (int32_t i = 0; i < 5; ++i) {
        for (int32_t j = i + 1; j < 5; ++j) {
            double difference = 0;
            // Only the middle 8 x 8 pixels are compared, away from the outline. The differences
            // are summed as absolute values, so two marks of equal average lightness but different
            // shape still count as different. The sum over 64 pixels must reach 768.
            for (int32_t y = 4; y < 12; ++y) {
                for (int32_t x = 4; x < 12; ++x) difference += std::abs(grey(i, x, y) - grey(j, x, y));
            }
            EXPECT_GE(difference / 64, 12.0) << "in grey: colours " << i << " and " << j;
        }
    }
}

TEST(FontArtTest, TheDesignKeepsItsGridAndEveryGlyphIsItsOwn) {
    for (size_t row = 0; row < Art::FontPicture.size(); ++row) {
        const std::string_view line = Art::FontPicture[row];
        // Eight glyphs of 7 columns with 7 separators between them make 63. The length is asserted
        // first because the loop below depends on the positions: 7, 15 and so on up to 55 are
        // separators.
        ASSERT_EQ(line.size(), 63u) << "font row " << row;
        for (size_t i = 0; i < line.size(); ++i) {
            const bool separator = i % 8 == 7;
            EXPECT_TRUE(separator ? line[i] == ' ' : (line[i] == 'X' || line[i] == '.'))
                << "row " << row << " at " << i;
        }
    }
    // Turns a glyph into a string of 49 characters, so comparing two strings compares every pixel.
    const auto bitmap = [](int glyph) {
        std::string bits;
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 7; ++x) bits += Art::GlyphPixel(glyph, x, y) ? 'X' : '.';
        }
        return bits;
    };
    for (int g = 0; g < Art::GlyphCount; ++g) {
        // This includes glyph 0: it sits at the code of the space but has a picture of its own,
        // which the next test draws through the tab character.
        EXPECT_NE(bitmap(g).find('X'), std::string::npos) << "glyph " << g << " is empty";
        for (int other = g + 1; other < Art::GlyphCount; ++other) {
            EXPECT_NE(bitmap(g), bitmap(other)) << "glyphs " << g << " and " << other;
        }
    }
}

TEST(FontArtTest, TheScreenFindsEachCharacterWhereTheSheetHasIt) {
    // Cell size, and the whole factor by which the 8 x 8 design is shown (15: a 7 x 7 box
    // that keeps all but the spacing).
    for (const auto& [size, factor] : {std::pair{16, 1}, std::pair{32, 2}, std::pair{15, 1}}) {
        // The box is half a cell: 8 pixels for a cell of 16, 16 for a cell of 32, where each
        // design pixel becomes 2 x 2, and 7 for a cell of 15, where the division rounds down.
        SCOPED_TRACE(size);
        Surface sheet = Art::DrawSheet(size, size);
        Surface mask;
        // The mask is derived from the clear pixels of the sheet, so it must be built before the
        // screen uses the two together.
        BuildTransparencyMask(sheet, mask);
        Surface back(size, size);
        Surface background(size, size);
        Screen screen(size, size, size, size, 1, back, sheet, mask, background);
        for (int character = 0x20; character <= 0x5F; ++character) {
            const int glyph = character - 0x20;
            // The screen draws into this very object, so assigning a new surface wipes the
            // previous glyph. The comparison relies on untouched pixels being 0.
            back = Surface(size, size);
            // Puts the text position back to the first cell, the only place where the loop below
            // looks for the glyph.
            screen.TextColumn = 0;
            screen.TextLine = 0;
            // Glyph 0 is reached through a tab; every other glyph is reached through its own
            // character code.
            screen.DrawChar(static_cast<uint8_t>(glyph == 0 ? '\t' : character));
            for (int32_t y = 0; y < size; ++y) {
                for (int32_t x = 0; x < size; ++x) {
                    // The box covers the left half of the cell and starts a quarter down: rows 4
                    // to 11 in a cell of 16, rows 3 to 9 in a cell of 15. Everything outside it
                    // must stay 0.
                    const int32_t gy = y - size / 4;
                    const bool inBox = x < size / 2 && gy >= 0 && gy < size / 2;
                    // Dividing by the factor leads back to the design: in a cell of 32, x = 5
                    // shows design column 2. The test of inBox comes first so that GlyphPixel is
                    // not asked for a negative row.
                    const bool expected = inBox && Art::GlyphPixel(glyph, x / factor, gy / factor);
                    ASSERT_EQ(back.At(x, y) != 0, expected) << "glyph " << glyph << " at " << x << ", " << y;
                }
            }
        }
    }
}

TEST(FontArtTest, CounterLabelsStandOnTheLineOfTheDigits) {
    for (const CellSize size : {CellSize{16, 16}, CellSize{24, 24}, CellSize{32, 32}, CellSize{15, 12}}) {
        SCOPED_TRACE(Label(size));
        const Surface sheet = Art::DrawSheet(size.Width, size.Height);
        // The digit 0 as drawn on a text line: its box starts a quarter cell down.
        int32_t digitBottom = -1;
        for (int32_t y = 0; y < size.Height / 2; ++y) {
            for (int32_t x = 0; x < size.Width / 2; ++x) {
                const int glyph = '0' - 0x20;
                if (Opaque(sheet.At(Art::GlyphLeft(glyph, size.Width) + x,
                                    Art::GlyphTop(glyph, size.Height) + y))) {
                    // Rows are visited from the top, so the last assignment leaves the lowest
                    // drawn row. In a cell of 16, a digit that ends in row 6 of its box gives 4 +
                    // 6 = 10.
                    digitBottom = size.Height / 4 + y;
                }
            }
        }
        // An empty label has -1 as its bottom too, so without this check a missing digit and a
        // missing label would pass as aligned.
        ASSERT_GE(digitBottom, 0);
        EXPECT_EQ((SheetCell{sheet, size, 5, Art::ChainLabelRow}.Bounds()[3]), digitBottom);
        EXPECT_EQ((SheetCell{sheet, size, 5, Art::ScoreLabelRow}.Bounds()[3]), digitBottom);
    }
}

namespace {

uint32_t Little(const Art::Bytes& bytes, size_t at, int count) {
    uint32_t value = 0;
    // Starts at the last byte, the most significant, and shifts the others in below it. The bytes
    // 4E 00 00 00 give 78, the size of the bitmap file in the first test below. A count above 4
    // would push bytes out of the result.
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[at + static_cast<size_t>(i)];
    return value;
}

uint32_t Big32(const Art::Bytes& bytes, size_t at) {
    // Each byte is widened to unsigned before the shift; as a plain int, a byte of 0x80 or more
    // would run into the sign bit when moved up by 24. PNG stores its numbers in this order.
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
           bytes[at + 3];
}

// Binary mode keeps line-end bytes as they are. A file that cannot be opened yields no bytes, so a
// comparison with it fails in the ordinary way.
Art::Bytes ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return Art::Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(ImageFilesTest, A24BitBitmapRunsBottomUpWithRowsPaddedToFourBytes) {
    // 3 x 2: the top row red, green, blue; the bottom row white, black, grey.
    Surface picture(3, 2);
    picture.At(0, 0) = Rgb(255, 0, 0);
    picture.At(1, 0) = Rgb(0, 255, 0);
    picture.At(2, 0) = Rgb(0, 0, 255);
    picture.At(0, 1) = White | 0xFF000000u;  // a stray top byte is not written
    picture.At(1, 1) = Black;
    picture.At(2, 1) = Rgb(128, 128, 128);
    const Art::Bytes file = Art::EncodeBmp24(picture);
    // Three pixels of 3 bytes are 9, padded to 12 for each of the two rows; with 54 bytes of
    // headers that makes 78.
    ASSERT_EQ(file.size(), 54u + 2 * 12);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(Little(file, 2, 4), file.size());
    // The pixels start after the 14-byte file header and the 40-byte info header.
    EXPECT_EQ(Little(file, 10, 4), 54u);
    EXPECT_EQ(Little(file, 18, 4), 3u);
    EXPECT_EQ(Little(file, 22, 4), 2u) << "positive height: bottom-up";
    EXPECT_EQ(Little(file, 28, 2), 24u);
    EXPECT_EQ(Little(file, 30, 4), 0u) << "uncompressed";
    const Art::Bytes rows(file.begin() + 54, file.end());
    // Red becomes 0, 0, 255 because blue is stored first. Each row ends in three zero bytes of
    // padding, and the picture's last row comes first.
    const Art::Bytes expected = {255, 255, 255, 0, 0,   0, 128, 128, 128, 0, 0, 0,  // bottom row, BGR, padded
                                 0,   0,   255, 0, 255, 0, 255, 0,   0,   0, 0, 0};  // top row
    EXPECT_EQ(rows, expected);
}

TEST(ImageFilesTest, A32BitBitmapNamesItsAlphaChannel) {
    Art::ArgbImage image(2, 1);
    image.At(0, 0) = 0x80FF0000u;  // half-clear red
    image.At(1, 0) = 0x00000000u;
    const Art::Bytes file = Art::EncodeBmp32(image);
    // Two pixels of 4 bytes follow the headers, so the file is 130 bytes long and the pixels start
    // at 14 + 108 = 122.
    ASSERT_EQ(file.size(), 14u + 108 + 8);
    EXPECT_EQ(Little(file, 10, 4), 122u);
    EXPECT_EQ(Little(file, 14, 4), 108u) << "the header that carries channel masks";
    EXPECT_EQ(Little(file, 28, 2), 32u);
    EXPECT_EQ(Little(file, 30, 4), 3u) << "bit fields";
    // The four masks for red, green, blue and alpha. The last is what tells a reader that the top
    // byte is alpha and not filler.
    EXPECT_EQ(Little(file, 54, 4), 0x00FF0000u);
    EXPECT_EQ(Little(file, 58, 4), 0x0000FF00u);
    EXPECT_EQ(Little(file, 62, 4), 0x000000FFu);
    EXPECT_EQ(Little(file, 66, 4), 0xFF000000u);
    // The red part is still FF at half alpha, so the colour is stored as given and not multiplied
    // by its alpha.
    EXPECT_EQ(Little(file, 122, 4), 0x80FF0000u);
    EXPECT_EQ(Little(file, 126, 4), 0u);
}

TEST(ImageFilesTest, AnIconFileHoldsEachSizeWithItsMask) {
    const std::vector<Art::ArgbImage> images = {Art::DrawIcon(48), Art::DrawIcon(32), Art::DrawIcon(16)};
    const Art::Bytes file = Art::EncodeIco(images);
    ASSERT_GE(file.size(), 6u + 3 * 16);
    EXPECT_EQ(Little(file, 0, 2), 0u);
    EXPECT_EQ(Little(file, 2, 2), 1u) << "an icon";
    ASSERT_EQ(Little(file, 4, 2), 3u);
    // The image data begins right after the 6-byte header and the three 16-byte directory entries,
    // at 54. Each image must then start exactly where the one before it ends.
    size_t expectedOffset = 6 + 3 * 16;
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(images[i].Width);
        const size_t entry = 6 + 16 * i;
        const int32_t side = images[i].Width;
        // Width and height have a single byte each in the directory, which is enough for sides of
        // 48, 32 and 16.
        EXPECT_EQ(file[entry], side);
        EXPECT_EQ(file[entry + 1], side);
        EXPECT_EQ(Little(file, entry + 6, 2), 32u);
        const uint32_t bytes = Little(file, entry + 8, 4);
        const uint32_t offset = Little(file, entry + 12, 4);
        EXPECT_EQ(offset, expectedOffset);
        // The mask has one bit for each pixel and its rows are padded to 4 bytes: a side of 48
        // needs 8 bytes, while 32 and 16 need 4.
        const uint32_t maskRow = ((static_cast<uint32_t>(side) + 31) / 32) * 4;
        // Header, colour pixels and mask. For a side of 48 that is 40 + 9216 + 384 = 9640 bytes.
        EXPECT_EQ(bytes, 40 + 4u * side * side + maskRow * side);
        ASSERT_LE(offset + bytes, file.size());
        // The header counts the mask rows as well, so a 48-pixel image states a height of 96.
        EXPECT_EQ(Little(file, offset + 8, 4), 2u * side) << "colour and mask rows";
        // The icon's corners are clear, its middle is drawn: the bottom-left corner is the
        // first bit of the mask, and the middle pixel is solid.
        const size_t mask = offset + 40 + 4u * side * side;
        EXPECT_EQ(images[i].At(0, side - 1) >> 24, 0u);
        // The mask rows run bottom-up and the highest bit is the leftmost pixel, so this bit
        // belongs to the corner (0, side - 1) checked just above.
        EXPECT_TRUE(file[mask] & 0x80) << "clear pixels are masked";
        EXPECT_EQ(images[i].At(side / 2, side / 2) >> 24, 255u);
        expectedOffset += bytes;
    }
    EXPECT_EQ(expectedOffset, file.size());
}

TEST(ImageFilesTest, PngChecksumsAndStoredBlocksAreExact) {
    const std::string iend = "IEND";
    // The type name alone is all that the checksum of an empty IEND chunk covers, so this value
    // ends every PNG file.
    EXPECT_EQ(Art::Crc32(reinterpret_cast<const uint8_t*>(iend.data()), iend.size()), 0xAE426082u);
    const std::string digits = "123456789";
    EXPECT_EQ(Art::Crc32(reinterpret_cast<const uint8_t*>(digits.data()), digits.size()), 0xCBF43926u);
    const std::string word = "Wikipedia";
    EXPECT_EQ(Art::Adler32(reinterpret_cast<const uint8_t*>(word.data()), word.size()), 0x11E60398u);

    // 200 x 100 RGBA: 80100 bytes of rows, more than one stored block holds.
    Art::ArgbImage image(200, 100);
    // The multiplier is odd, so no two of the 20000 pixels get the same 32-bit value, and a
    // swapped row or channel cannot go unnoticed as it could in a plain picture.
    for (size_t i = 0; i < image.Pixels.size(); ++i) image.Pixels[i] = static_cast<uint32_t>(i * 2654435761u);
    const Art::Bytes file = Art::EncodePng(image);
    ASSERT_GT(file.size(), 8u);
    EXPECT_EQ(Art::Bytes(file.begin(), file.begin() + 8),
              (Art::Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    std::vector<std::string> types;
    Art::Bytes zlib;
    // A chunk is 4 bytes of length, 4 of type, the data and 4 of checksum, so 12 bytes is the
    // least that one can take.
    for (size_t at = 8; at + 12 <= file.size();) {
        const uint32_t length = Big32(file, at);
        ASSERT_LE(at + 12 + length, file.size());
        types.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           file.begin() + static_cast<std::ptrdiff_t>(at + 8));
        // The checksum covers the type and the data but not the length in front of them, hence 4 +
        // length bytes from at + 4.
        EXPECT_EQ(Big32(file, at + 8 + length), Art::Crc32(file.data() + at + 4, 4 + length)) << types.back();
        if (types.back() == "IHDR") {
            EXPECT_EQ(Big32(file, at + 8), 200u);
            EXPECT_EQ(Big32(file, at + 12), 100u);
            EXPECT_EQ(file[at + 16], 8);
            EXPECT_EQ(file[at + 17], 6) << "RGBA";
        }
        if (types.back() == "IDAT")
            zlib.insert(zlib.end(), file.begin() + static_cast<std::ptrdiff_t>(at + 8),
                        file.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
        at += 12 + length;
    }
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    ASSERT_GE(zlib.size(), 6u);
    // The two header bytes, read as one big-endian number, have to be a multiple of 31.
    EXPECT_EQ((zlib[0] * 256 + zlib[1]) % 31, 0) << "a valid zlib header";
    Art::Bytes raw;
    std::vector<uint32_t> blockLengths;
    // Skips the two header bytes. Each stored block is then a flag byte, a 2-byte length, the
    // complement of that length, and the bytes themselves.
    size_t at = 2;
    for (bool last = false; !last;) {
        ASSERT_LE(at + 5, zlib.size());
        // The flag is 1 on the last block and 0 on those before it. Reading it as a whole byte
        // works because stored blocks begin on byte boundaries.
        last = zlib[at] == 1;
        EXPECT_TRUE(zlib[at] == 0 || zlib[at] == 1) << "stored blocks only";
        const uint32_t length = Little(zlib, at + 1, 2);
        // The complement guards the length: 14565 is paired with 50970, and 65535 with 0.
        EXPECT_EQ(Little(zlib, at + 3, 2), ~length & 0xFFFFu);
        ASSERT_LE(at + 5 + length, zlib.size());
        raw.insert(raw.end(), zlib.begin() + static_cast<std::ptrdiff_t>(at + 5),
                   zlib.begin() + static_cast<std::ptrdiff_t>(at + 5 + length));
        blockLengths.push_back(length);
        at += 5 + length;
    }
    // A 16-bit length ends at 65535, so the 80100 bytes need a second block for the remaining
    // 14565.
    EXPECT_EQ(blockLengths, (std::vector<uint32_t>{65535, 80100 - 65535}));
    // Exactly four bytes remain, the checksum of the unpacked rows; it is big-endian, unlike the
    // block lengths.
    ASSERT_EQ(at + 4, zlib.size());
    EXPECT_EQ(Big32(zlib, at), Art::Adler32(raw.data(), raw.size()));
    // Each of the 100 rows is a filter byte and 200 x 4 bytes of pixels: 100 x 801.
    ASSERT_EQ(raw.size(), 80100u);
    // Row 1 starts with its filter byte, then pixel (0, 1) as R, G, B, A.
    const uint32_t pixel = image.At(0, 1);
    // Row 0 takes bytes 0 to 800, so byte 801 is the filter byte of row 1; 0 means that the row is
    // stored unfiltered.
    EXPECT_EQ(raw[801], 0);
    EXPECT_EQ(Art::Bytes(raw.begin() + 802, raw.begin() + 806),
              (Art::Bytes{static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
                          static_cast<uint8_t>(pixel), static_cast<uint8_t>(pixel >> 24)}));
}

TEST(ImageFilesTest, TheCheckedInIconsAreWhatTheGeneratorDrawsNow) {
    // The source folder comes from the build, so the test finds the icons whatever directory it is
    // run from.
    const std::string resources = std::string(MORV_SOURCE_DIR) + "/resources/";
    const char* advice = "redraw them: morv-art --ico resources/morv.ico --png resources/morv.png";
    // The comparison is byte for byte, including the order 48, 32, 16. Any change to the drawing
    // or to the encoders fails here until the files are generated again.
    EXPECT_EQ(ReadAll(resources + "morv.ico"),
              Art::EncodeIco({Art::DrawIcon(48), Art::DrawIcon(32), Art::DrawIcon(16)}))
        << advice;
    EXPECT_EQ(ReadAll(resources + "morv.png"), Art::EncodePng(Art::DrawIcon(48))) << advice;
}

TEST(ArtOptionsTest, CellSizesMustBeWholeNumbersFrom1To128) {
    struct Case {
        // The arguments without the program name, which the loop puts in front. Width and Height
        // are compared only for accepted cases, so the zeros of the rejected ones mean nothing.
        std::vector<const char*> Arguments;
        bool Accepted;
        int32_t Width;
        int32_t Height;
    };
    // The accepted cases cover the default of 16 x 16 and both ends of the range, with 0 and 129
    // just outside it. The others are a number with text after it, a negative one, an option
    // without its value and an unknown option.
    const std::vector<Case> cases = {
        {{}, true, 16, 16},
        {{"--cell-width", "24", "--cell-height", "12"}, true, 24, 12},
        {{"--cell-width", "1", "--cell-height", "128"}, true, 1, 128},
        {{"--cell-width", "0"}, false, 0, 0},
        {{"--cell-height", "129"}, false, 0, 0},
        {{"--cell-width", "16px"}, false, 0, 0},
        {{"--cell-width", "-8"}, false, 0, 0},
        {{"--cell-width"}, false, 0, 0},
        {{"--colour", "red"}, false, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = {"morv-art"};
        argv.insert(argv.end(), c.Arguments.begin(), c.Arguments.end());
        // Fresh options for each case, so a size accepted earlier cannot stand in for one that was
        // not parsed. An empty error string means success.
        Art::ArtOptions options;
        const std::string error = Art::ParseArtOptions(static_cast<int>(argv.size()), argv.data(), options);
        // Only for the failure message. The size is checked before each access because a case may
        // have one argument or none.
        const std::string shown =
            argv.size() > 1 ? std::string(argv[1]) + " " + (argv.size() > 2 ? argv[2] : "") : "";
        EXPECT_EQ(error.empty(), c.Accepted) << shown << ": " << error;
        if (c.Accepted) {
            EXPECT_EQ(options.CellWidth, c.Width) << shown;
            EXPECT_EQ(options.CellHeight, c.Height) << shown;
        }
    }
    Art::ArtOptions options;
    // The program name and four options, each followed by its value; every path must end up in its
    // own field.
    const std::array<const char*, 9> argv = {"morv-art", "--out", "Image",     "--ico", "a.ico",
                                             "--png",    "a.png", "--preview", "p.bmp"};
    ASSERT_EQ(Art::ParseArtOptions(static_cast<int>(argv.size()), argv.data(), options), "");
    EXPECT_EQ(options.OutFolder, "Image");
    EXPECT_EQ(options.IcoPath, "a.ico");
    EXPECT_EQ(options.PngPath, "a.png");
    EXPECT_EQ(options.PreviewPath, "p.bmp");
}
