#pragma once
#include <optional>
#include <vector>

#include "plonder/core/Curves.h"
#include "plonder/core/Diagram.h"

namespace plonder {

inline constexpr int kMaxDrawnPoints = 100;
inline constexpr int kMaxSamples = 200;

// The free curve the user draws point by point (multiple, time in ms), in entry order.
class DrawnCurve {
public:
    const std::vector<CurveSample>& Points() const { return m_points; }
    int Count() const { return static_cast<int>(m_points.size()); }
    bool Full() const { return Count() >= kMaxDrawnPoints; }

    // False when the curve already holds 100 points.
    bool Append(double multiple, double ms);
    // Inserts by multiple (the list is taken to rise): between the two points around it, first
    // below all, last above all. False when full or no place fits.
    bool Insert(double multiple, double ms);
    void Remove(int index);
    void Move(int index, double multiple, double ms);
    void Clear() { m_points.clear(); }
    // Replaces the points (a loaded file); at most 100 are kept.
    void Assign(std::vector<CurveSample> points);

    // The first point within the hit tolerances of the mouse (multiple, seconds).
    std::optional<int> HitTest(double multiple, double seconds) const;

private:
    std::vector<CurveSample> m_points;
};

// The hit tolerances for a mouse position: in multiple, and in milliseconds.
double MultipleTolerance(double multiple);
double TimeToleranceMs(double seconds);

// The drawn curve resampled every 0.1 of multiple from 1.0 to 20.0 along straight lines of the
// diagram, in whole logical units of `layout`. Segments that run backwards or stand vertical on
// the diagram give no samples; the first rising segment starts the sampling.
std::vector<CurveSample> ResampleDrawnCurve(const std::vector<CurveSample>& points, const DiagramLayout& layout);

} // namespace plonder
