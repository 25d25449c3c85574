/*
 * Keeps a hand-drawn curve as a short list of points and turns it into evenly spaced samples. An
 * edit that cannot be done, because the list is full, the index is out of range or no place fits,
 * leaves the list as it was; HitTest finds the index that Remove and Move take. ResampleDrawnCurve
 * walks the points pair by pair and lets a Sampler work out each stretch in the diagram's own
 * coordinates, handing on the multiple where the last stretch ended.
 */
#include "plonder/core/DrawnCurve.h"

#include <cmath>
#include <limits>

#include "core/NumberText.h"

namespace plonder {

bool DrawnCurve::Append(double multiple, double ms)
{
    if (Full())
        return false;
    m_points.push_back({multiple, ms});
    return true;
}

bool DrawnCurve::Insert(double m, double ms)
{
    if (Full())
        return false;
    const int n = Count();
    if (n == 0) {
        m_points.push_back({m, ms});
        return true;
    }
    // Both extremes are complete only at the last point, so front and back are decided there,
    // after every gap has been tried. With 1, 3, 5 a new 3 goes after the old 3. With 3, 1 a new 2
    // finds no gap and lies neither below 1 nor above 3, so the result is false.
    double largest = -std::numeric_limits<double>::infinity();
    double smallest = std::numeric_limits<double>::infinity();
    for (int j = 0; j < n; ++j) {
        const double mj = m_points[static_cast<std::size_t>(j)].multiple;
        largest = std::max(largest, mj);
        smallest = std::min(smallest, mj);
        if (j < n - 1 && mj <= m && m < m_points[static_cast<std::size_t>(j + 1)].multiple) {
            m_points.insert(m_points.begin() + j + 1, {m, ms});
            return true;
        }
        if (j == n - 1) {
            if (smallest >= m) {
                m_points.insert(m_points.begin(), {m, ms});
                return true;
            }
            if (m >= largest) {
                m_points.push_back({m, ms});
                return true;
            }
        }
    }
    return false;
}

void DrawnCurve::Remove(int index)
{
    if (index >= 0 && index < Count())
        m_points.erase(m_points.begin() + index);
}

// Nothing is sorted again: a point moved past its neighbour leaves the list out of rising order,
// after which Insert may find no place and the resampling passes over the backward segment.
void DrawnCurve::Move(int index, double multiple, double ms)
{
    if (index >= 0 && index < Count())
        m_points[static_cast<std::size_t>(index)] = {multiple, ms};
}

void DrawnCurve::Assign(std::vector<CurveSample> points)
{
    if (points.size() > kMaxDrawnPoints)
        points.resize(kMaxDrawnPoints);
    m_points = std::move(points);
}

double MultipleTolerance(double m)
{
    if (m < 1)
        return 0.04;
    if (m < 3)
        return 0.2;
    if (m < 10)
        return 0.4;
    if (m < 30)
        return 1.0;
    return 2.0;
}

double TimeToleranceMs(double t)
{
    if (t < 0.1)
        return 20;
    if (t < 1)
        return 100;
    if (t < 10)
        return 500;
    if (t < 30)
        return 1000;
    if (t < 100)
        return 3000;
    if (t < 300)
        return 5000;
    return 10000;
}

// The tolerances follow from the mouse position, not from the point. At 5 and 2 s they are 0.4 and
// 500 ms, so a point at 5.3 and 2400 ms is hit. When several points qualify, the lowest index
// wins, not the nearest.
std::optional<int> DrawnCurve::HitTest(double m, double seconds) const
{
    const double tm = MultipleTolerance(m), tt = TimeToleranceMs(seconds);
    for (int j = 0; j < Count(); ++j) {
        const CurveSample& p = m_points[static_cast<std::size_t>(j)];
        if (std::fabs(p.multiple - m) <= tm && std::fabs(p.ms - seconds * 1000) <= tt)
            return j;
    }
    return std::nullopt;
}

namespace {

// The tenth a multiple shows as with one decimal ("%.1f"), in every desktop language.
double RoundToTenth(double x)
{
    return platform::ReadNumber(platform::FormatFixed(x, 1), {true, true, false}).value_or(x);
}

class Sampler {
public:
    Sampler(const DiagramLayout& layout, std::vector<CurveSample>& out) : m_layout(layout), m_out(out) {}

    // Samples one segment; the multiple where sampling ended, or nothing when the segment
    // cannot be sampled (a point off the diagram's scale, or both ends in one column).
    std::optional<double> Segment(double x1, double x2, double t1, double t2, bool first)
    {
        const auto p1 = CurveToScreen(m_layout, x1, t1);
        const auto p2 = CurveToScreen(m_layout, x2, t2);
        if (!p1 || !p2 || p2->x == p1->x)
            return std::nullopt;
        const double slope = std::fabs(static_cast<double>(p2->y - p1->y)) / (p2->x - p1->x);
        // A later segment starts a tenth further on, because the one before it ended on x1 itself.
        double start = first ? (x1 <= 1.0 ? 1.0 : RoundToTenth(x1)) : x1 + 0.1;
        const double end = x2 >= 20 ? 20.0 : RoundToTenth(x2);
        for (double x = start; x <= end; x += 0.1) {
            if (static_cast<int>(m_out.size()) >= kMaxSamples)
                break;
            if (t2 == t1) {
                m_out.push_back({x, t2});
                continue;
            }
            // Only the column of this lookup is used; the time of 1 merely completes the pair. The
            // row comes from the slope, cut to whole units, and is subtracted for a rising time
            // because rows count downwards.
            const auto s = CurveToScreen(m_layout, x, 1);
            if (!s)
                continue;
            const long step = static_cast<long>(std::trunc((s->x - p1->x) * slope));
            const long sy = t2 > t1 ? p1->y - step : p1->y + step;
            m_out.push_back({x, ScreenToCurve(m_layout, s->x, static_cast<int>(sy)).seconds * 1000});
        }
        return end;
    }

    std::optional<double> TimeOn(double x1, double x2, double t1, double t2, double x) const
    {
        if (t2 == t1)
            return t2;
        const auto p1 = CurveToScreen(m_layout, x1, t1);
        const auto p2 = CurveToScreen(m_layout, x2, t2);
        const auto p3 = CurveToScreen(m_layout, x, 1);
        if (!p1 || !p2 || !p3 || p2->x == p1->x)
            return std::nullopt;
        const double u = std::fabs(static_cast<double>(p2->y - p1->y)) / (p2->x - p1->x) * (p3->x - p1->x);
        const long step = static_cast<long>(std::trunc(u));
        const long y = t2 > t1 ? p1->y - step : p1->y + step;
        return ScreenToCurve(m_layout, p3->x, static_cast<int>(y)).seconds * 1000;
    }

private:
    const DiagramLayout& m_layout;
    std::vector<CurveSample>& m_out;
};

} // namespace

std::vector<CurveSample> ResampleDrawnCurve(const std::vector<CurveSample>& points, const DiagramLayout& layout)
{
    std::vector<CurveSample> samples;
    Sampler sampler(layout, samples);
    std::optional<double> lastSampled;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const double x1 = points[i].multiple, t1 = points[i].ms;
        const double x2 = points[i + 1].multiple, t2 = points[i + 1].ms;
        if (!lastSampled) {
            if (x2 > x1)
                lastSampled = sampler.Segment(x1, x2, t1, t2, true);
            else if (i > 0)
                continue;
        } else {
            if (x2 <= x1)
                continue;
            // Sampling goes on from where it ended, not from x1. With multiples 1, 5, 3, 8 the
            // step back to 3 is skipped; the segment from 3 to 8 then gives its time at 5, and
            // samples follow from 5.1.
            if (x2 > *lastSampled) {
                if (const auto t = sampler.TimeOn(x1, x2, t1, t2, *lastSampled))
                    if (const auto end = sampler.Segment(*lastSampled, x2, *t, t2, false))
                        lastSampled = end;
            }
        }
        if (x2 > 20)
            break;
    }
    return samples;
}

} // namespace plonder
