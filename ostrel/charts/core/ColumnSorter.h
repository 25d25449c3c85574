#pragma once
#include <string>

namespace ostrel::charts {

// Comparison kinds of a list column's text.
enum class SortKind { Integer = 1, Real = 2, Text = 3, TextNoCase = 4, DateTime = 5 };

// Negative, zero or positive as `a` goes before, with or after `b`; `parameter` is +kind for
// ascending and -kind for descending. Any other kind compares equal.
int CompareColumnKeys(const std::string& a, const std::string& b, int parameter);

} // namespace ostrel::charts
