#pragma once
#include <array>
#include <optional>
#include <string>

namespace plonder {

// Where the parts of the diagram sit, in logical units of the view (or of the page).
struct DiagramLayout {
    int graphLeft = 0;
    int graphTop = 0;
    int graphWidth = 1;
    int graphHeight = 1;
    int xLabelY = 0;
    int yLabelRight = 0;
    int xTitleY = 0;
    int yTitleX = 0;
};

inline constexpr int kMargin = 3;
inline constexpr int kCharHeight = 10;
inline constexpr int kCharWidth = 8;

inline constexpr double kMinMultiple = 0.5;
inline constexpr double kMaxMultiple = 90.0;
inline constexpr double kMinSeconds = 0.01;
inline constexpr double kMaxSeconds = 1000.0;

// The layout of the screen for a total logical size of cx by cy; the graph keeps at least one
// unit each way, so a tiny window cannot divide by zero.
DiagramLayout LayoutForScreen(int cx, int cy);
// The fixed layout on paper.
DiagramLayout LayoutForPrinter();

// The diagram size for a view client width: width - 20 by 0.85 of that, truncated.
struct GraphSize {
    int width;
    int height;
};
GraphSize DiagramSizeFor(int clientWidth);

struct ScreenPoint {
    int x;
    int y;
    bool operator==(const ScreenPoint&) const = default;
};

// The log-log mapping; nothing for a multiple or time that is not a positive finite number, so
// no point that cannot be drawn reaches an integer conversion. Positions far outside the diagram
// are held to a range an int and a painter can take.
std::optional<ScreenPoint> CurveToScreen(const DiagramLayout& layout, double multiple, double timeMs);
// The unrounded x of a multiple and y of a time in seconds (grid lines and tick labels);
// `paperShift` is added to ln t - ln 0.01 (the printed y tick labels use 0.06).
double ExactX(const DiagramLayout& layout, double multiple);
double ExactY(const DiagramLayout& layout, double seconds, double paperShift = 0.0);

struct CurvePoint {
    double multiple;
    double seconds;
};
// The inverse mapping, unclamped.
CurvePoint ScreenToCurve(const DiagramLayout& layout, int x, int y);
// The inverse mapping held to the diagram: left of it 0.5, right 90, above 1000 s, below 0.01 s.
CurvePoint ScreenToCurveClamped(const DiagramLayout& layout, int x, int y);

// Tick label text: 5 -> "5", 0.5 -> ".5", 0.05 -> ".05".
std::string FormatTickLabel(double value);

// Grid and label values.
const std::array<double, 20>& MajorMultiples();
const std::array<double, 8>& MinorMultiples();
const std::array<double, 41>& MajorSeconds();
const std::array<double, 18>& MinorSeconds();
const std::array<double, 31>& LabelSeconds();

// The status texts.
std::string MouseReadout(const CurvePoint& point);
std::string ZoomRateText(float zoomScale);

} // namespace plonder
