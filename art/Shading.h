// The small drawing kit of the art: colours, signed distances, one light, and the painting
// of a sprite from a function of the point. Every sprite is designed in a cell of 16 x 16
// design units, whatever its size in pixels, so the same art serves every cell size.
//
// Only + - * /, sqrt and floor are used on doubles, which IEEE arithmetic gives alike on every
// compiler, so the checked-in icon files can be compared byte for byte with fresh ones.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <vector>

#include "ImageFiles.h"
#include "shell/Surface.h"

namespace Art {

// Design units per cell side.
inline constexpr double CellUnits = 16.0;

// A colour in 0..255 per channel; may leave that range while it is being shaded.
struct Colour {
    double R = 0;
    double G = 0;
    double B = 0;
};

inline constexpr Colour FromRgb(uint32_t rgb) {
    return {static_cast<double>((rgb >> 16) & 0xFFu), static_cast<double>((rgb >> 8) & 0xFFu),
            static_cast<double>(rgb & 0xFFu)};
}
inline Colour operator*(Colour c, double k) {
    return {c.R * k, c.G * k, c.B * k};
}
inline Colour operator+(Colour a, Colour b) {
    return {a.R + b.R, a.G + b.G, a.B + b.B};
}
inline Colour Mix(Colour a, Colour b, double t) {
    return a * (1.0 - t) + b * t;
}
inline double Lightness(Colour c) {
    return 0.299 * c.R + 0.587 * c.G + 0.114 * c.B;
}

inline constexpr Colour WhiteLight = {255, 255, 255};

// Rounds and clamps to 0x00RRGGBB. A drawn pixel must never be the sheet's transparent
// colour, or it would vanish; the one colour that could be is moved by one step of red.
inline uint32_t Pack(Colour c) {
    const auto channel = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 255.0) + 0.5); };
    const uint32_t rgb = Rgb(channel(c.R), channel(c.G), channel(c.B));
    return rgb == TransparentColour ? Rgb(254, 0, 255) : rgb;
}

struct Vec2 {
    double X = 0;
    double Y = 0;
};
inline Vec2 operator-(Vec2 a, Vec2 b) {
    return {a.X - b.X, a.Y - b.Y};
}
inline Vec2 operator+(Vec2 a, Vec2 b) {
    return {a.X + b.X, a.Y + b.Y};
}
inline double Length(Vec2 v) {
    return std::sqrt(v.X * v.X + v.Y * v.Y);
}

// Signed distances in design units: negative inside, positive outside.
inline double CircleDistance(Vec2 p, Vec2 centre, double radius) {
    return Length(p - centre) - radius;
}

// A box of the given half sizes whose corners are rounded by corner units.
inline double BoxDistance(Vec2 p, Vec2 centre, Vec2 half, double corner = 0.0) {
    const double qx = std::abs(p.X - centre.X) - half.X + corner;
    const double qy = std::abs(p.Y - centre.Y) - half.Y + corner;
    const double outside = Length({std::max(qx, 0.0), std::max(qy, 0.0)});
    return outside + std::min(std::max(qx, qy), 0.0) - corner;
}

// Union of two shapes with a fillet of about k units where they meet.
inline double SmoothMin(double a, double b, double k) {
    const double h = std::max(k - std::abs(a - b), 0.0) / k;
    return std::min(a, b) - h * h * k * 0.25;
}

// Distance to the segment from a to b.
inline double SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ap = p - a;
    const Vec2 ab = b - a;
    const double t = std::clamp((ap.X * ab.X + ap.Y * ab.Y) / (ab.X * ab.X + ab.Y * ab.Y), 0.0, 1.0);
    return Length({ap.X - ab.X * t, ap.Y - ab.Y * t});
}

struct Vec3 {
    double X = 0;
    double Y = 0;
    double Z = 0;
};
inline Vec3 Normalised(Vec3 v) {
    const double length = std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z);
    return {v.X / length, v.Y / length, v.Z / length};
}
inline double Dot(Vec3 a, Vec3 b) {
    return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}

// The one light: from the upper left and in front; x right, y down the screen, z toward
// the viewer.
inline Vec3 LightDirection() {
    return Normalised({-0.5, -0.75, 0.85});
}

// Diffuse and a tight highlight on a surface of the given normal. ambient is the share of
// the colour in full shadow; shine the strength of the white highlight.
inline Colour Lit(Colour surface, Vec3 normal, double ambient, double shine) {
    const Vec3 light = LightDirection();
    const double diffuse = std::max(Dot(normal, light), 0.0);
    const Vec3 half = Normalised({light.X, light.Y, light.Z + 1.0});
    double highlight = std::max(Dot(normal, half), 0.0);
    for (int i = 0; i < 5; ++i) highlight *= highlight;  // to the 32nd power
    return surface * (ambient + (1.15 - ambient) * diffuse) + WhiteLight * (shine * highlight);
}

// The height of a rounded body at depth t units inside its outline: a quarter circle of
// the given radius, flat beyond it, so a round piece is a half sphere.
inline double BulgeHeight(double depth, double radius) {
    const double u = 1.0 - std::min(std::max(depth, 0.0) / radius, 1.0);
    return radius * std::sqrt(1.0 - u * u);
}

// Surface normal of a bulge over a shape given by its signed distance function.
template <class Distance>
Vec3 BulgeNormal(const Distance& distance, Vec2 p, double radius) {
    constexpr double Step = 0.25;
    const auto height = [&](double x, double y) { return BulgeHeight(-distance(Vec2{x, y}), radius); };
    const double dx = (height(p.X + Step, p.Y) - height(p.X - Step, p.Y)) / (2 * Step);
    const double dy = (height(p.X, p.Y + Step) - height(p.X, p.Y - Step)) / (2 * Step);
    return Normalised({-dx, -dy, 1.0});
}

// The fixed colours a sprite is painted in. The sheet is pixel art: each material has a
// short ramp of shades, and every pixel takes the nearest of them, so the light falls in
// bands and the whole sheet keeps to a small palette that every picture file holds exactly.
using SpritePalette = std::vector<uint32_t>;

// The shades of a base colour: darker and lighter by the given factors, then toward white
// by the given shares.
inline void AddShades(SpritePalette& palette, Colour base, std::initializer_list<double> factors,
                      std::initializer_list<double> whites = {}) {
    for (const double k : factors) palette.push_back(Pack(base * k));
    for (const double t : whites) palette.push_back(Pack(Mix(base, WhiteLight, t)));
}

// Squared distance of two colours, weighted for the eye: red and blue count by how red the
// pair is.
inline double SeenDistance(Colour a, Colour b) {
    const double meanRed = (a.R + b.R) / 2;
    const double dr = a.R - b.R;
    const double dg = a.G - b.G;
    const double db = a.B - b.B;
    return (2 + meanRed / 256) * dr * dr + 4 * dg * dg + (3 - meanRed / 256) * db * db;
}

// The palette's colour nearest to c; c packed as it is when the palette is empty.
inline uint32_t Snap(Colour c, const SpritePalette& palette) {
    const uint32_t packed = Pack(c);
    const Colour exact = FromRgb(packed);
    uint32_t best = packed;
    double bestDistance = std::numeric_limits<double>::max();
    for (const uint32_t entry : palette) {
        const double d = SeenDistance(exact, FromRgb(entry));
        if (d < bestDistance) {
            bestDistance = d;
            best = entry;
        }
    }
    return best;
}

// How a sprite is seen in pixels: design units per pixel along each axis.
struct Lens {
    double UnitsPerPixelX = 1;
    double UnitsPerPixelY = 1;
    // The thinnest line that still shows: one pixel, but never thinner than the given
    // units, so large sprites keep their proportions.
    double Line(double units) const { return std::max({UnitsPerPixelX, UnitsPerPixelY, units}); }
};

// Subsamples per pixel side: fine for the usual cell sizes, coarser for the giant ones
// whose pixels are small against the art anyway.
inline int SubsamplesFor(int32_t width, int32_t height) {
    return std::max(width, height) <= 32 ? 4 : 2;
}

// Paints one w x h sprite whose top-left pixel is (left, top) of the sheet from a sampler
// of design points (nullopt: clear). A pixel is drawn when at least half of its subsamples
// are covered, in the palette colour that most of them are nearest to; otherwise it takes
// the transparent colour. So edges are hard, as sprites drawn through a mask must be, yet
// shaped from the true outline, and a pixel where two materials meet takes one of them,
// never a shade between them. Shades of accents (thin strokes such as the marks) win a
// pixel they cover a quarter of, so that the strokes stay whole.
template <class Sampler>
void PaintSprite(Surface& sheet, int32_t left, int32_t top, int32_t w, int32_t h,
                 const SpritePalette& palette, const Sampler& sample, const SpritePalette& accents = {}) {
    if (w <= 0 || h <= 0) return;
    const int n = SubsamplesFor(w, h);
    const double unitsX = CellUnits / w;
    const double unitsY = CellUnits / h;
    // The distinct shades of a pixel's subsamples, in the order first sampled, with counts.
    struct Tally {
        uint32_t Shade;
        int Count;
        bool Accent;
    };
    std::vector<Tally> tallies;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            tallies.clear();
            int covered = 0;
            int accented = 0;
            for (int j = 0; j < n; ++j) {
                for (int i = 0; i < n; ++i) {
                    const Vec2 p{(x + (i + 0.5) / n) * unitsX, (y + (j + 0.5) / n) * unitsY};
                    const std::optional<Colour> c = sample(p);
                    if (!c) continue;
                    const uint32_t shade = Snap(*c, palette);
                    ++covered;
                    auto found = std::find_if(tallies.begin(), tallies.end(),
                                              [shade](const Tally& t) { return t.Shade == shade; });
                    if (found == tallies.end()) {
                        const bool accent = std::find(accents.begin(), accents.end(), shade) != accents.end();
                        tallies.push_back({shade, 0, accent});
                        found = tallies.end() - 1;
                    }
                    ++found->Count;
                    accented += found->Accent ? 1 : 0;
                }
            }
            uint32_t chosen = TransparentColour;
            if (2 * covered >= n * n) {
                const bool accent = 4 * accented >= n * n;
                // The most frequent shade (of the accents, when they win); of equally frequent
                // ones, the first sampled.
                int best = 0;
                for (const Tally& t : tallies) {
                    if (t.Accent == accent && t.Count > best) {
                        best = t.Count;
                        chosen = t.Shade;
                    }
                }
            }
            sheet.At(left + x, top + y) = chosen;
        }
    }
}

// Paints a sampler over a square of side cells pixels of an image with coverage, at
// (left, top), the design cell spanning the square; covered subsamples give the alpha.
// Samples are laid over what the image holds, the new art in front.
template <class Sampler>
void PaintOver(ArgbImage& image, double left, double top, double side, const Sampler& sample) {
    constexpr int n = 8;
    const double unitsPerPixel = CellUnits / side;
    for (int32_t y = 0; y < image.Height; ++y) {
        for (int32_t x = 0; x < image.Width; ++x) {
            Colour sum;
            int covered = 0;
            for (int j = 0; j < n; ++j) {
                for (int i = 0; i < n; ++i) {
                    const Vec2 p{(x + (i + 0.5) / n - left) * unitsPerPixel,
                                 (y + (j + 0.5) / n - top) * unitsPerPixel};
                    if (const std::optional<Colour> c = sample(p)) {
                        sum = sum + *c;
                        ++covered;
                    }
                }
            }
            if (covered == 0) continue;
            const double alpha = static_cast<double>(covered) / (n * n);
            const uint32_t old = image.At(x, y);
            const double oldAlpha = static_cast<double>(old >> 24) / 255.0;
            const double outAlpha = alpha + oldAlpha * (1.0 - alpha);
            const Colour front = sum * (1.0 / covered);
            const Colour back = FromRgb(old & 0xFFFFFFu);
            const Colour mixed = (front * alpha + back * (oldAlpha * (1.0 - alpha))) * (1.0 / outAlpha);
            const uint32_t a = static_cast<uint32_t>(outAlpha * 255.0 + 0.5);
            image.At(x, y) = (a << 24) | Pack(mixed);
        }
    }
}

}  // namespace Art
