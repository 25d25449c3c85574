#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "plonder/core/CurveLists.h"
#include "plonder/core/Curves.h"

namespace plonder {

// The header line every curve file starts with.
inline constexpr const char* kTcdHeader = "Orvex VO Zivid Data File";
// The longest curve file the reader takes (100 points, 200 samples and the lists need far less).
inline constexpr std::size_t kMaxTcdBytes = 1 << 20;

// What a curve file holds. A listed curve is kept as the field texts ADD reads (and, for a
// defined curve, the name as written).
struct TcdCurveRow {
    std::string name;
    FieldTexts fields;
};

struct TcdContent {
    std::vector<CurveSample> points;
    std::vector<CurveSample> samples;
    std::vector<TcdCurveRow> defined, userIec, userAnsi;

    const std::vector<TcdCurveRow>& Rows(CurveKind kind) const
    {
        return kind == CurveKind::Defined ? defined : kind == CurveKind::UserIec ? userIec : userAnsi;
    }
    std::vector<TcdCurveRow>& Rows(CurveKind kind)
    {
        return kind == CurveKind::Defined ? defined : kind == CurveKind::UserIec ? userIec : userAnsi;
    }
};

// The rows a file stores for the curve lists: the cells as listed, except that each delay is the
// one typed before ADD raised it, so reading the file lists the same curves again.
TcdContent ContentFor(const std::vector<CurveSample>& points, const std::vector<CurveSample>& samples,
                      const CurveLists& lists);

// The fields a row of each kind fills (the others keep their texts when a file is read).
std::vector<int> FieldsOf(CurveKind kind);

// The field texts ADD reads for a stored row: `current` with the row's own fields put in.
FieldTexts FieldsForRow(CurveKind kind, const TcdCurveRow& row, FieldTexts current);

// The file's bytes: CP949 text, every line ending in CR CR LF.
std::vector<std::uint8_t> WriteTcd(const TcdContent& content);

enum class TcdReadError { None, NotTcd, Damaged };

struct TcdReadResult {
    TcdReadError error = TcdReadError::None;
    std::string reason; // for Damaged: what is wrong, and where
    TcdContent content;
    explicit operator bool() const { return error == TcdReadError::None; }
};

// Reads a whole file; a file that is not whole (a count beyond its rows or beyond 100 points, a
// missing section or keyword, an unknown curve name, a point off the scale) is refused whole.
// Points and values are taken as a saved file would hold them ("%.4f", single-precision "%.6f"),
// so whatever reads saves to a file that reads the same; a point that would be saved as zero is
// off the scale.
TcdReadResult ReadTcd(std::span<const std::uint8_t> bytes);

} // namespace plonder
