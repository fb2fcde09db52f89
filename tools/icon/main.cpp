// Draws the game's icon, a hex tile seen from above and a little to the side, as a PNG of the given
// size: the desktop entry and the package use it, and no binary picture lives in the repository.
// usage: tumbletiles-icon SIZE OUT.png
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "stb_image_write.h"

namespace {

struct Point {
    double x, y;
};

// Even-odd rule; the polygon's points in order.
bool Inside(const std::vector<Point>& polygon, Point p) {
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point& a = polygon[i];
        const Point& b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// The tile's top: a hexagon with flat sides left and right, squashed to look tilted away.
std::vector<Point> Hexagon(Point centre, double radius, double squash) {
    std::vector<Point> points;
    for (int i = 0; i < 6; ++i) {
        const double angle = (60.0 * i + 30.0) * 3.14159265358979323846 / 180.0;
        points.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle) * squash});
    }
    return points;
}

struct Colour {
    double r, g, b;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tumbletiles-icon SIZE OUT.png\n");
        return 2;
    }
    const int size = std::atoi(argv[1]);
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "tumbletiles-icon: SIZE must be 16..1024\n");
        return 2;
    }
    const double thickness = 0.16;
    const std::vector<Point> top = Hexagon({0.5, 0.40}, 0.44, 0.62);
    const std::vector<Point> topEdge = Hexagon({0.5, 0.40}, 0.39, 0.62);
    // The side: the lower half of the top's outline swept down by the tile's thickness.
    std::vector<Point> side;
    for (int i : {0, 1, 2, 3}) side.push_back(top[static_cast<std::size_t>(i)]);
    for (int i : {3, 2, 1, 0})
        side.push_back({top[static_cast<std::size_t>(i)].x, top[static_cast<std::size_t>(i)].y + thickness});
    const Colour topColour{1.0, 0.80, 0.24}, rimColour{1.0, 0.90, 0.52}, sideColour{0.85, 0.50, 0.14};

    std::vector<unsigned char> pixels(static_cast<std::size_t>(size) * size * 4, 0);
    constexpr int kSamples = 4;  // per axis: smooth edges at every size
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const Point p{(x + (sx + 0.5) / kSamples) / size, (y + (sy + 0.5) / kSamples) / size};
                    const Colour* c = nullptr;
                    if (Inside(topEdge, p)) {
                        c = &topColour;
                    } else if (Inside(top, p)) {
                        c = &rimColour;
                    } else if (Inside(side, p)) {
                        c = &sideColour;
                    }
                    if (c == nullptr) continue;
                    r += c->r;
                    g += c->g;
                    b += c->b;
                    a += 1.0;
                }
            }
            unsigned char* out = &pixels[(static_cast<std::size_t>(y) * size + x) * 4];
            if (a > 0.0) {
                out[0] = static_cast<unsigned char>(std::lround(255.0 * r / a));
                out[1] = static_cast<unsigned char>(std::lround(255.0 * g / a));
                out[2] = static_cast<unsigned char>(std::lround(255.0 * b / a));
            }
            out[3] = static_cast<unsigned char>(std::lround(255.0 * a / (kSamples * kSamples)));
        }
    }
    if (stbi_write_png(argv[2], size, size, 4, pixels.data(), size * 4) == 0) {
        std::fprintf(stderr, "tumbletiles-icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
