// Checks cells of a screenshot of the MORV window against the sprite sheet.
//
// usage: morv-e2e-cells SHOT.ppm SHEET.ppm WINDOW-X WINDOW-Y SCALE CELL CHECK...
//        morv-e2e-cells SHOT.ppm SHEET.ppm WINDOW-X WINDOW-Y SCALE CELL --columns|--rows C0 C1 R0 R1
//
// Each CHECK is "c,r=sc,sr": the window's screen cell (c, r) must show sheet cell (sc, sr),
// with the background tile (sheet cell (5, 0)) where the sprite is transparent. Every pixel
// of every cell is compared. Prints each cell that differs; the exit code is 1 if any does.
//
// With --columns, prints the screen columns C0..C1 in which some cell of rows R0..R1 shows
// something other than the bare background tile, separated by blanks; with --rows, the rows
// R0..R1 in which some cell of columns C0..C1 does.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Colour = std::array<uint8_t, 3>;
constexpr Colour Magenta{255, 0, 255};
constexpr Colour Black{0, 0, 0};

struct Picture {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Data;  // RGB, row by row

    bool Has(int x, int y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
    Colour At(int x, int y) const {
        if (!Has(x, y)) return {1, 2, 3};  // no screen colour matches a pixel off the picture
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)) * 3;
        return {Data[i], Data[i + 1], Data[i + 2]};
    }
};

// An 8-bit binary PPM (P6), as ImageMagick writes it.
Picture ReadPpm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    Picture picture;
    in >> magic;
    for (int* field : {&picture.Width, &picture.Height, &maximum}) {
        while (in >> std::ws && in.peek() == '#') {
            std::string comment;
            std::getline(in, comment);
        }
        in >> *field;
    }
    in.get();
    if (!in || magic != "P6" || maximum != 255) {
        std::cerr << path << ": not an 8-bit P6 picture\n";
        std::exit(2);
    }
    picture.Data.resize(static_cast<size_t>(picture.Width) * static_cast<size_t>(picture.Height) * 3);
    in.read(reinterpret_cast<char*>(picture.Data.data()), static_cast<std::streamsize>(picture.Data.size()));
    return picture;
}

struct Check {
    Picture Shot;
    Picture Sheet;
    int WindowX, WindowY, Scale, Cell;

    Colour Background(int px, int py) const {
        const Colour c = Sheet.At(5 * Cell + px, py);
        return c == Magenta ? Black : c;
    }
    Colour Seen(int c, int r, int px, int py) const {
        return Shot.At(WindowX + (c * Cell + px) * Scale, WindowY + (r * Cell + py) * Scale);
    }
    // Pixels of screen cell (c, r) that differ from sheet cell (sc, sr) over the background.
    int Differing(int c, int r, int sc, int sr, std::string& first) const {
        int wrong = 0;
        for (int py = 0; py < Cell; ++py)
            for (int px = 0; px < Cell; ++px) {
                Colour expected = Sheet.At(sc * Cell + px, sr * Cell + py);
                if (expected == Magenta) expected = Background(px, py);
                const Colour seen = Seen(c, r, px, py);
                if (seen == expected) continue;
                if (wrong++ == 0) {
                    std::ostringstream out;
                    out << "first at (" << px << ", " << py << "): (" << +seen[0] << ", " << +seen[1] << ", "
                        << +seen[2] << ") instead of (" << +expected[0] << ", " << +expected[1] << ", "
                        << +expected[2] << ")";
                    first = out.str();
                }
            }
        return wrong;
    }
    // More than a quarter of the cell's pixels are not the bare background.
    bool Covered(int c, int r) const {
        int differing = 0;
        for (int py = 0; py < Cell; ++py)
            for (int px = 0; px < Cell; ++px) differing += Seen(c, r, px, py) != Background(px, py);
        return differing * 4 > Cell * Cell;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 8) {
        std::cerr << "usage: " << argv[0] << " SHOT.ppm SHEET.ppm WINDOW-X WINDOW-Y SCALE CELL CHECK...\n";
        return 2;
    }
    const Check check{ReadPpm(argv[1]),   ReadPpm(argv[2]),   std::atoi(argv[3]),
                      std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6])};
    const std::string mode = argv[7];
    if (mode == "--columns" || mode == "--rows") {
        if (argc != 12) return 2;
        const int c0 = std::atoi(argv[8]), c1 = std::atoi(argv[9]), r0 = std::atoi(argv[10]),
                  r1 = std::atoi(argv[11]);
        const bool byRows = mode == "--rows";
        std::string line;
        for (int a = byRows ? r0 : c0; a <= (byRows ? r1 : c1); ++a) {
            bool any = false;
            for (int b = byRows ? c0 : r0; b <= (byRows ? c1 : r1) && !any; ++b)
                any = byRows ? check.Covered(b, a) : check.Covered(a, b);
            if (!any) continue;
            if (!line.empty()) line += ' ';
            line += std::to_string(a);
        }
        std::cout << line << "\n";
        return 0;
    }
    int failed = 0;
    for (int i = 7; i < argc; ++i) {
        int c = 0, r = 0, sc = 0, sr = 0;
        if (std::sscanf(argv[i], "%d,%d=%d,%d", &c, &r, &sc, &sr) != 4) {
            std::cerr << "not a cell check: " << argv[i] << "\n";
            return 2;
        }
        std::string first;
        const int wrong = check.Differing(c, r, sc, sr, first);
        if (wrong != 0) {
            ++failed;
            std::cout << "cell " << c << "," << r << ": " << wrong << " pixels differ from sheet cell " << sc
                      << "," << sr << "; " << first << "\n";
        }
    }
    return failed != 0 ? 1 : 0;
}
