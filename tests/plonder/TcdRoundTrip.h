#pragma once
// What opening a curve file leaves (its points and the three lists as ADD lists them), and the
// check that a file which opens saves to a file that opens to the same: used by the file tests
// and by the fuzz target.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "plonder/core/CurveTable.h"
#include "plonder/core/TcdFile.h"

namespace plondertest {

// Lists the rows of a read file the way File Open does: the row's fields over the others, then ADD.
inline plonder::CurveLists Replay(const plonder::TcdContent& content, std::vector<std::string>* messages = nullptr)
{
    using namespace plonder;
    CurveLists lists;
    for (CurveKind kind : {CurveKind::Defined, CurveKind::UserIec, CurveKind::UserAnsi})
        for (const TcdCurveRow& row : content.Rows(kind)) {
            const int name = kind == CurveKind::Defined ? FindCurveName(row.name).value_or(-1) : 0;
            const AddOutcome out = lists.Add(kind, FieldsForRow(kind, row, StartFieldTexts()), name);
            if (messages)
                for (const PromptText& p : out.messages)
                    messages->push_back(p.text);
        }
    return lists;
}

// "" when both openings hold the same points and list the same curves, else what differs.
inline std::string Difference(const plonder::TcdContent& a, const plonder::CurveLists& listsA,
                              const plonder::TcdContent& b, const plonder::CurveLists& listsB)
{
    using namespace plonder;
    if (a.points.size() != b.points.size())
        return "point count " + std::to_string(a.points.size()) + " / " + std::to_string(b.points.size());
    for (std::size_t i = 0; i < a.points.size(); ++i)
        if (a.points[i].multiple != b.points[i].multiple || a.points[i].ms != b.points[i].ms) {
            char text[160];
            std::snprintf(text, sizeof text, "point %zu: %.17g,%.17g / %.17g,%.17g", i + 1, a.points[i].multiple,
                          a.points[i].ms, b.points[i].multiple, b.points[i].ms);
            return text;
        }
    for (CurveKind kind : {CurveKind::Defined, CurveKind::UserIec, CurveKind::UserAnsi}) {
        const auto& x = listsA.List(kind);
        const auto& y = listsB.List(kind);
        const std::string what = "list " + std::to_string(static_cast<int>(kind));
        if (x.size() != y.size())
            return what + " holds " + std::to_string(x.size()) + " / " + std::to_string(y.size());
        for (std::size_t i = 0; i < x.size(); ++i) {
            // a number is the same to the file's single precision: typed "0.5" and read "0.500000"
            // are one cell, typed "1e-7" and read "0.000000" are not
            bool cellsSame = x[i].cells.size() == y[i].cells.size();
            for (std::size_t c = 0; cellsSame && c < x[i].cells.size(); ++c) {
                const float u = static_cast<float>(std::strtod(x[i].cells[c].c_str(), nullptr));
                const float v = static_cast<float>(std::strtod(y[i].cells[c].c_str(), nullptr));
                cellsSame = kind == CurveKind::Defined && c == 0 ? x[i].cells[c] == y[i].cells[c]
                                                                 : u == v || (u != u && v != v);
            }
            if (!cellsSame)
                return what + " row " + std::to_string(i + 1) + " cells differ";
            const CurveParameterSet& s = x[i].set;
            const CurveParameterSet& t = y[i].set;
            // a NaN read from a file never equals itself; it must be NaN on both sides
            const auto same = [](double u, double v) { return u == v || (u != u && v != v); };
            if (s.name != t.name || s.nameIndex != t.nameIndex || !same(s.timeDial, t.timeDial) ||
                !same(s.timeAdder, t.timeAdder) || !same(s.mrt, t.mrt) || !same(s.m1, t.m1) || !same(s.d1, t.d1) ||
                !same(s.m2, t.m2) || !same(s.d2, t.d2) || !same(s.alpha, t.alpha) || !same(s.beta, t.beta) ||
                !same(s.gamma, t.gamma))
                return what + " row " + std::to_string(i + 1) + " values differ";
        }
    }
    return {};
}

// Lists a curve typed into the fields as ADD does; when ADD takes it, saves it and reads the file
// again. "" when the file opens to the same list (or ADD refused the curve), else what went wrong.
inline std::string TypedRoundTripFault(plonder::CurveKind kind, const plonder::FieldTexts& fields, int nameIndex)
{
    using namespace plonder;
    CurveLists typed;
    if (!typed.Add(kind, fields, nameIndex).added)
        return {};
    const TcdContent saved = ContentFor({}, {}, typed);
    const TcdReadResult again = ReadTcd(WriteTcd(saved));
    if (!again)
        return "the saved file is refused: " + again.reason;
    return Difference(saved, typed, again.content, Replay(again.content));
}

// Reads `bytes`; when they open, saves what opened and reads that again. "" when the second
// opening is the first one again (or the bytes do not open at all), else what went wrong.
inline std::string RoundTripFault(std::span<const std::uint8_t> bytes)
{
    using namespace plonder;
    const TcdReadResult first = ReadTcd(bytes);
    if (!first)
        return {};
    const CurveLists firstLists = Replay(first.content);
    const TcdReadResult again = ReadTcd(WriteTcd(ContentFor(first.content.points, {}, firstLists)));
    if (!again)
        return "the saved file is refused: " + again.reason;
    return Difference(first.content, firstLists, again.content, Replay(again.content));
}

} // namespace plondertest
