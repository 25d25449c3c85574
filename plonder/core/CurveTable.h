#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plonder {

inline constexpr int kBuiltInCurveCount = 53;
inline constexpr int kCurveTableColumns = 290; // multiples 1.1 ... 30.0 by 0.1

// The 53 built-in curve names in table order; the name combo box lists them in the same order.
const std::array<std::string_view, kBuiltInCurveCount>& CurveNames();

// The first name that starts with `text`, compared without regard to case (the name combo box's
// prefix search); nothing for an empty text or no match.
std::optional<int> FindCurveName(std::string_view text);

// The built-in clearing times in milliseconds at time dial 1 and adder 0: entry k of a row is the
// time at multiple 1.1 + 0.1 k.
class BuiltInCurveTable {
public:
    using Row = std::array<std::int32_t, kCurveTableColumns>;

    static const BuiltInCurveTable& Instance();
    const Row& operator[](int row) const { return m_rows[static_cast<std::size_t>(row)]; }

    // Multiples at which the tabulated rows 16-52 are given; the rest is interpolated.
    static constexpr std::array<int, 8> kAnchorColumns{0, 4, 9, 19, 39, 89, 189, 289};

private:
    BuiltInCurveTable();
    std::array<Row, kBuiltInCurveCount> m_rows{};
};

// The formula constants of rows 0-13: t = A / (M^p - 1) + B seconds.
struct CurveFormula {
    double a;
    double b;
    double p;
};
const std::array<CurveFormula, 14>& FormulaRows();

} // namespace plonder
