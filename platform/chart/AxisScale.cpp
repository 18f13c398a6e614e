/*
 * Turns a data range into a round value axis and its labels. chooseAxisScale() picks the two ends
 * and the step; the members of AxisScale derive tick count, decimals and texts from them.
 */
#include "platform/chart/AxisScale.h"

#include "platform/db/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace chart {

namespace {

constexpr int mostIntervals = 6;
constexpr double markRoom = 1.0 / 10.0;
constexpr double roundSteps[] = {1.0, 2.0, 2.5, 5.0};

// Multiples of step at or beyond value, with a tolerance for the binary rounding of step itself.
double multipleAbove(double value, double step)
{
    // Without the 1e-9, a quotient a hair above 3 would become 4 and add an empty interval.
    return std::ceil(value / step - 1e-9) * step;
}

double multipleBelow(double value, double step)
{
    return std::floor(value / step + 1e-9) * step;
}

} // namespace

int AxisScale::tickCount() const
{
    // Rounded, since the quotient may fall just short of a whole number; 0 to 120 by 20 gives 7.
    return int(std::lround((maximum - minimum) / step)) + 1;
}

int AxisScale::decimals() const
{
    for (int places = 0; places < 12; ++places) {
        const double scaled = step * std::pow(10.0, places);
        if (std::abs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled))
            return places;
    }
    return 12;
}

QStringList AxisScale::labels() const
{
    const int places = decimals();
    const QString pattern = places == 0 ? QStringLiteral("#,##0") : QStringLiteral("#,##0.") + QString(places, QLatin1Char('0'));
    QStringList texts;
    for (int tick = 0; tick < tickCount(); ++tick) {
        // Multiplied afresh for each tick, so that rounding errors do not add up.
        const double value = minimum + tick * step;
        texts << db::formatNumber(value == 0.0 ? 0.0 : value, pattern); // never "-0"
    }
    return texts;
}

AxisScale chooseAxisScale(double lowest, double highest)
{
    if (!std::isfinite(lowest) || !std::isfinite(highest))
        return {0.0, 5.0, 1.0};
    lowest = std::min(lowest, 0.0);
    highest = std::max(highest, 0.0);
    const double spread = highest - lowest;
    // All-zero data have no spread left, and log10 below needs a positive one.
    if (spread <= 0.0)
        return {0.0, 5.0, 1.0};
    const double top = highest > 0.0 ? highest + spread * markRoom : 0.0;
    const double bottom = lowest < 0.0 ? lowest - spread * markRoom : 0.0;
    // Start a decade below the step that would give exactly the most intervals, and walk up.
    double decade = std::pow(10.0, std::floor(std::log10((top - bottom) / mostIntervals)) - 1);
    // Steps only grow, so the first that fits is the smallest. For data from 0 to 100, top is 110
    // and decade starts at 1; step 10 needs 11 intervals, 20 needs 6, so the axis runs to 120.
    for (;; decade *= 10.0) {
        for (double round : roundSteps) {
            const double step = round * decade;
            const double maximum = multipleAbove(top, step);
            const double minimum = multipleBelow(bottom, step);
            if (std::lround((maximum - minimum) / step) <= mostIntervals)
                return {minimum == 0.0 ? 0.0 : minimum, maximum, step}; // never -0

        }
    }
}

} // namespace chart
