/*
 * Draws a company's initials on a rounded shape and returns the picture as the bytes of a bitmap
 * file. demoLogo places the strokes from strokesOf in pixel coordinates, then tests sixteen points
 * in each pixel with insideRoundedBox and distanceToSegment. The counts of points that hit become
 * the mix of white and colour, and the headers are put before the pixels at the end.
 */
#include "server/demo/DemoLogo.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <vector>

namespace server {

namespace {

struct Point {
    double x, y;
};

// Each letter as strokes (polylines) in a box one unit wide and one high, y downwards.
std::vector<std::vector<Point>> strokesOf(QChar letter)
{
    switch (letter.toUpper().unicode()) {
    case 'N':
        return {{{0, 1}, {0, 0}, {1, 1}, {1, 0}}};
    case 'M':
        return {{{0, 1}, {0, 0}, {0.5, 0.62}, {1, 0}, {1, 1}}};
    case 'T':
        return {{{0, 0}, {1, 0}}, {{0.5, 0}, {0.5, 1}}};
    case 'S':
        return {{{1, 0.12}, {0.82, 0}, {0.18, 0}, {0, 0.16}, {0, 0.36}, {0.18, 0.5}, {0.82, 0.5}, {1, 0.64}, {1, 0.84},
                 {0.82, 1}, {0.18, 1}, {0, 0.88}}};
    default:
        // An empty result marks a letter without strokes; demoLogo then neither draws it nor
        // reserves room for it.
        return {};
    }
}

double distanceToSegment(Point p, Point a, Point b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = dx * dx + dy * dy;
    // length is the squared length. t is the place of the nearest point along the segment, held
    // between its ends: for (5, 4) and a segment from (0, 0) to (2, 0), 2.5 becomes 1 and the
    // distance is 5. A segment of no length counts as the point a.
    const double t = length == 0 ? 0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0);
    const double nx = a.x + t * dx - p.x, ny = a.y + t * dy - p.y;
    return std::sqrt(nx * nx + ny * ny);
}

// Inside a rectangle with rounded corners of radius r.
bool insideRoundedBox(Point p, double left, double top, double right, double bottom, double r)
{
    if (p.x < left || p.x > right || p.y < top || p.y > bottom)
        return false;
    // Measures from the nearest point of the box shrunk by r, so only the corners are cut. With
    // edges at 1 and r = 8, the point (2, 2) is compared with (9, 9): 49 + 49 exceeds 64, so it is
    // outside. The box must be at least 2r wide and high for clamp to be valid.
    const double cx = std::clamp(p.x, left + r, right - r), cy = std::clamp(p.y, top + r, bottom - r);
    return (p.x - cx) * (p.x - cx) + (p.y - cy) * (p.y - cy) <= r * r;
}

} // namespace

QByteArray demoLogo(const QString &initials, unsigned colour)
{
    const int width = 96, height = 32, samples = 4;
    // The letters, 12 pixels wide and 18 high with 6 between them, centred on the shape.
    std::vector<std::vector<Point>> strokes;
    const double letterWidth = 12, letterHeight = 18, gap = 6, stroke = 3.2;
    int letters = 0;
    for (QChar letter : initials)
        letters += strokesOf(letter).empty() ? 0 : 1;
    // Two letters take 2 × 12 + 6 = 30 pixels, so left starts at (96 - 30) / 2 = 33.
    double left = (width - (letters * letterWidth + std::max(0, letters - 1) * gap)) / 2;
    const double top = (height - letterHeight) / 2;
    for (QChar letter : initials) {
        const auto shape = strokesOf(letter);
        if (shape.empty())
            continue;
        for (const auto &line : shape) {
            std::vector<Point> placed;
            for (const Point &point : line)
                placed.push_back({left + point.x * letterWidth, top + point.y * letterHeight});
            strokes.push_back(placed);
        }
        left += letterWidth + gap;
    }
    const double red = (colour >> 16) & 0xFF, green = (colour >> 8) & 0xFF, blue = colour & 0xFF;

    // Bitmap rows are padded to a multiple of 4 bytes: 96 pixels need 288, which already fits,
    // while 95 would need 285 and get 288.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    QByteArray pixels(rowBytes * height, '\0');
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Coverage of the shape and of the letters, from samples × samples points in the pixel.
            int shape = 0, ink = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const Point p{x + (sx + 0.5) / samples, y + (sy + 0.5) / samples};
                    if (!insideRoundedBox(p, 1, 1, width - 1, height - 1, 8))
                        continue;
                    ++shape;
                    for (const auto &line : strokes) {
                        bool hit = false;
                        for (size_t index = 1; index < line.size() && !hit; ++index)
                            hit = distanceToSegment(p, line[index - 1], line[index]) <= stroke / 2;
                        if (hit) {
                            ++ink;
                            // A point counts once even where strokes cross, as in T, so ink cannot
                            // exceed shape.
                            break;
                        }
                    }
                }
            }
            const double all = samples * samples;
            const double white = ink / all, coloured = (shape - ink) / all, background = 1 - shape / all;
            // The three shares add up to 1, so the result stays within 0 to 255. With 16 points in
            // the shape, 4 of them ink, a channel of 31 gives 255 × 0.25 + 31 × 0.75 = 87.
            auto mix = [&](double channel) { return char(std::lround(255 * (white + background) + channel * coloured)); };
            // Bitmap rows run from the bottom up, pixels as blue, green, red.
            char *pixel = pixels.data() + (height - 1 - y) * rowBytes + x * 3;
            pixel[0] = mix(blue);
            pixel[1] = mix(green);
            pixel[2] = mix(red);
        }
    }
    // The two headers take 14 + 40 bytes. Fields not set below stay zero, which means no
    // compression and no palette.
    QByteArray file(54, '\0');
    // The parameter types fix how many bytes are written, 4 or 2, so a field does not spill into
    // its neighbour.
    auto put32 = [&](int offset, quint32 value) { qToLittleEndian(value, file.data() + offset); };
    auto put16 = [&](int offset, quint16 value) { qToLittleEndian(value, file.data() + offset); };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, quint32(54 + pixels.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    // A positive height declares the rows as bottom-up, matching the order in which the pixels
    // were stored.
    put32(22, height);
    put16(26, 1);
    put16(28, 24);
    put32(34, quint32(pixels.size()));
    put32(38, 2835);
    put32(42, 2835);
    return file + pixels;
}

} // namespace server
