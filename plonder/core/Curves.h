#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "plonder/core/Diagram.h"

namespace plonder {

// The list ADD and DELETE work on; the numbers are the ones the file reader sets.
enum class CurveKind : int { Defined = 0, UserIec = 1, UserAnsi = 3 };

// One listed curve. Times typed by the user are seconds.
struct CurveParameterSet {
    std::string name;   // defined curves only
    int nameIndex = -1; // row of the built-in table; -1 marks an empty slot
    double timeDial = 1.0;
    double timeAdder = 0;
    double mrt = 0;
    double m1 = 0; // 50-1 multiple, 0 = off
    double d1 = 0; // 50-1 delay
    double m2 = 0; // 50-2 multiple, 0 = off
    double d2 = 0; // 50-2 delay
    double alpha = 0;
    double beta = 0;
    double gamma = 0;
};

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
Rgb CurveColour(CurveKind kind, int slot);

// A point of a computed curve: multiple of pickup and time in milliseconds.
struct CurveSample {
    double multiple;
    double ms;
};

// The polyline of a listed curve, instantaneous steps applied, before mapping to the diagram.
// `paper` applies the printed limits to built-in curves. Points whose time is not a positive
// finite number (a time dial of 0 or less, constants 0/0) are left out.
std::vector<CurveSample> ComputeCurve(CurveKind kind, const CurveParameterSet& set, bool paper);

// The instantaneous elements applied in order of rising multiple (working copies of the values).
void ApplyInstantaneous(std::vector<CurveSample>& points, const CurveParameterSet& set);

// Legend texts: defined "(%s+%.2f)*%.2f:%.2f" with one sign before the adder ("(IEC-SI-0.50)..."),
// user IEC "IEC%d", user ANSI "Ansi%d" (i from 1).
std::string LegendText(CurveKind kind, const CurveParameterSet& set, int row);

struct LegendBox {
    int left, top, right, bottom;
};
// The box of a legend of `count` curves, as tall as the rows that fit above the graph's bottom.
// `widening`: how far every box moves left, the defined box growing by as much (LegendWidening);
// a negative one moves them right, the defined box narrowing. No box reaches past the graph's
// left edge: one that would is cut there.
LegendBox LegendBoxFor(CurveKind kind, const DiagramLayout& layout, int count, bool paper, int widening = 0);
// How many rows of a legend of `count` curves are shown: they stop above the graph's bottom.
int LegendRowsShown(const DiagramLayout& layout, int count, bool paper);
// Where the texts of a box's rows start, and how wide they may be to end inside the box.
int LegendTextLeft(CurveKind kind, const LegendBox& box);
int LegendTextRoom(CurveKind kind, const LegendBox& box);
// The widening that lets the widest defined legend text (`definedTextWidth` logical units) end
// inside its box, no more than keeps the leftmost box shown inside the graph; 0 when it fits.
// Negative where the boxes side by side are wider than the graph: the defined box narrows (to no
// less than a user box's width) so that the others move right, inside the graph.
int LegendWidening(const DiagramLayout& layout, bool paper, int definedTextWidth, int userIecCount, int userAnsiCount);

} // namespace plonder
