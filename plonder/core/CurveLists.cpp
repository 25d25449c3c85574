/*
 * Turns the texts typed into the curve fields into checked numbers and keeps the accepted curves
 * in three lists, one for each kind. Add reads the fields its kind uses, runs its checks in a
 * fixed order and appends an entry that holds both the texts, as cells, and the numbers, as a
 * parameter set; Delete takes an entry out by its index. Numbers pass through the six-decimal text
 * form on the way in, so the value in memory is the one that text gives back. A change to a list
 * raises m_revision, while a refusal leaves both as they were.
 */
#include "plonder/core/CurveLists.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "core/NumberText.h"

#include "plonder/core/CurveTable.h"

namespace plonder {
namespace {

// The text of the 0.045 that Add also stores as a number; the two have to change together, or a
// cell and its value would disagree.
const std::string kDelayFloor = "0.045";
// A field's number: a sign, digits and at most one point.
constexpr platform::NumberForm kFieldForm{true, true, false};

// The fields a curve of `kind` reads, in the order of its list's number columns.
std::vector<int> NumberFields(CurveKind kind)
{
    // This order, the order in which Add fills the cells and the one in ColumnTitles have to
    // agree. Defined gives 7 fields after its name column, UserIec 9 and UserAnsi 10.
    std::vector<int> fields;
    if (kind != CurveKind::Defined) {
        fields = {kAlpha, kBeta};
        if (kind == CurveKind::UserAnsi)
            fields.push_back(kGamma);
    }
    for (int field : {kTimeDial, kTimeAdder, kMinimumResponse, kMulti1, kDelay1, kMulti2, kDelay2})
        fields.push_back(field);
    return fields;
}

// The value an entry keeps for a field.
double ValueOf(const CurveParameterSet& s, int field)
{
    switch (field) {
    case kTimeDial: return s.timeDial;
    case kTimeAdder: return s.timeAdder;
    case kMinimumResponse: return s.mrt;
    case kAlpha: return s.alpha;
    case kBeta: return s.beta;
    case kGamma: return s.gamma;
    case kMulti1: return s.m1;
    case kDelay1: return s.d1;
    case kMulti2: return s.m2;
    case kDelay2: return s.d2;
    }
    return 0;
}

} // namespace

// Indexed by field number, like the labels below. The last four, the multipliers and delays, start
// at 0.0, which the range checks in Add let pass.
FieldTexts StartFieldTexts() { return {"1.0", "0.0", "0.0", "0.14", "0.02", "0.025", "0.0", "0.0", "0.0", "0.0"}; }

const char* FieldLabel(int field)
{
    // clang-format off
    static const char* const labels[kFieldCount] = {
        "Time Dial", "Time adder",      "Minimum response",        "Alpha",
        "Beta",      "Gamma",           "50-1 Multi. of CT Ratio", "50-1 Time Delay",
        "50-2 Multi. of CT Ratio",      "50-2 Time Delay"};
    // clang-format on
    return field >= 0 && field < kFieldCount ? labels[field] : "";
}

// Rounds to what a file can hold: 0.1234567 becomes the text 0.123457 and comes back as that
// number. A value whose text does not read as a number is returned unchanged.
double StoredNumber(double value)
{
    // "%.6f" of a finite value is one whole decimal number
    return platform::ReadNumber(platform::FormatFixed(static_cast<float>(value), 6), kFieldForm).value_or(value);
}

std::optional<double> FieldNumber(const std::string& text)
{
    const std::optional<double> number = platform::ReadNumber(text, kFieldForm);
    if (!number)
        return std::nullopt;
    // the file holds "%.6f" of the single-precision value: it must read back as that value
    const float typed = static_cast<float>(*number);
    // Compared in single precision, so 0.05 passes, but 0.1234567 is refused: its six decimals
    // read back as 0.123457, which is another float.
    const double stored = StoredNumber(*number);
    if (!std::isfinite(typed) || typed != static_cast<float>(stored))
        return std::nullopt;
    // The stored value is returned, not the typed one, so that later comparisons work on what a
    // file would give.
    return stored;
}

bool IsFieldNumber(const std::string& text) { return FieldNumber(text).has_value(); }

std::string FieldMessage(int field)
{
    return std::string("Please enter a number for ") + FieldLabel(field) +
           ", written with digits and at most one decimal point (such as 0.05).";
}

std::string StoredFieldText(const std::string& text)
{
    // the lists' texts are whole numbers; a file's value text may run on after its number
    const std::optional<double> whole = platform::ReadNumber(text, kFieldForm);
    // Unlike FieldNumber this refuses nothing: extra decimals are rounded away, and a text that is
    // not wholly a number is read from its first 40 characters.
    const double value = whole ? *whole : platform::ReadLeadingNumber(std::string_view(text).substr(0, 40));
    return platform::FormatFixed(static_cast<float>(value), 6);
}

// Add refuses once a list has this many entries; its messages spell out 46 and 10, so they change
// along with these numbers.
int Capacity(CurveKind kind) { return kind == CurveKind::Defined ? 46 : 10; }

const std::vector<std::string>& ColumnTitles(CurveKind kind)
{
    static const std::vector<std::string> defined{"Curve",      "Time Dial", "Adder",      "MRT",
                                                  "50-1 Multi", "50-1 TD",   "50-2 Multi", "50-2 TD"};
    static const std::vector<std::string> iec{"Alpha",      "Beta",    "Time Dial",  "Adder",  "MRT",
                                              "50-1 Multi", "50-1 TD", "50-2 Multi", "50-2 TD"};
    static const std::vector<std::string> ansi{"Alpha", "Beta",       "Gamma",   "Time Dial",  "Adder",
                                               "MRT",   "50-1 Multi", "50-1 TD", "50-2 Multi", "50-2 TD"};
    return kind == CurveKind::Defined ? defined : kind == CurveKind::UserIec ? iec : ansi;
}

// One width for each title of ColumnTitles, in the same order.
const std::vector<int>& ColumnWidths(CurveKind kind)
{
    static const std::vector<int> defined{60, 80, 60, 50, 80, 70, 80, 70};
    static const std::vector<int> iec{60, 50, 80, 60, 50, 80, 70, 80, 70};
    static const std::vector<int> ansi{60, 50, 70, 80, 60, 50, 80, 70, 80, 70};
    return kind == CurveKind::Defined ? defined : kind == CurveKind::UserIec ? iec : ansi;
}

const std::vector<CurveEntry>& CurveLists::List(CurveKind kind) const
{
    return kind == CurveKind::Defined ? m_defined : kind == CurveKind::UserIec ? m_iec : m_ansi;
}

std::vector<CurveEntry>& CurveLists::Mutable(CurveKind kind)
{
    return kind == CurveKind::Defined ? m_defined : kind == CurveKind::UserIec ? m_iec : m_ansi;
}

// An index outside the list gives a default parameter set, so callers need not check the range
// first.
CurveParameterSet CurveLists::Slot(CurveKind kind, int slot) const
{
    const auto& list = List(kind);
    if (slot < 0 || slot >= static_cast<int>(list.size()))
        return {};
    return list[static_cast<std::size_t>(slot)].set;
}

bool CurveLists::Empty() const { return m_defined.empty() && m_iec.empty() && m_ansi.empty(); }

void CurveLists::Clear()
{
    m_defined.clear();
    m_iec.clear();
    m_ansi.clear();
    // Raised even when the lists were empty already.
    ++m_revision;
}

// Returns at the first check that refuses. The two delay floors only add a message and replace the
// value, so an outcome can carry several messages, and a curve can be added with a message beside
// it.
AddOutcome CurveLists::Add(CurveKind kind, const FieldTexts& f, int nameIndex)
{
    AddOutcome out;
    auto& list = Mutable(kind);
    auto stop = [&](std::string text, PromptKind icon) {
        out.messages.push_back({std::move(text), icon});
        return out;
    };

    // every field the kind reads takes its whole text as a number that a saved file keeps, read
    // once: the value kept is the one a file would give back
    const std::vector<int> numberFields = NumberFields(kind);
    std::array<double, kFieldCount> value{};
    // Goes by field number, not by column, so the lowest-numbered bad field is the one reported. A
    // field the kind does not read is skipped, whatever its text, and stays 0 in `value`.
    for (int field = 0; field < kFieldCount; ++field) {
        const bool read = std::find(numberFields.begin(), numberFields.end(), field) != numberFields.end();
        if (!read)
            continue;
        const std::optional<double> number = FieldNumber(f[static_cast<std::size_t>(field)]);
        if (!number) {
            out.refusedField = field;
            return stop(FieldMessage(field), PromptKind::Warning);
        }
        value[static_cast<std::size_t>(field)] = *number;
    }
    // 1. capacity
    if (static_cast<int>(list.size()) >= Capacity(kind)) {
        switch (kind) {
        case CurveKind::Defined:
            return stop("Maximum number of the graph that you draw is 46.", PromptKind::Information);
        case CurveKind::UserIec:
            return stop("Maximum number of the User graph that you define is 10.", PromptKind::Information);
        case CurveKind::UserAnsi:
            return stop("Maximum number of the ANSI graph that you define is 10.", PromptKind::Information);
        }
    }
    // 2. the user ANSI threshold: the comparison's 0.35, so the start value 1.0 draws
    if (kind == CurveKind::UserAnsi && !(value[kTimeDial] > 0.35))
        return stop("When the Multi is a value below 3.5,\nyou can't draw an user ANSI Curve.", PromptKind::Plain);

    // 3. duplicate: every cell equal, numbers compared as numbers
    const bool validName = nameIndex >= 0 && nameIndex < kBuiltInCurveCount;
    const std::string name = validName ? std::string(CurveNames()[static_cast<std::size_t>(nameIndex)]) : std::string();
    for (const CurveEntry& entry : list) {
        if (kind == CurveKind::Defined && entry.cells[0] != name)
            continue;
        // an entry keeps its cells' numbers as its values
        bool same = true;
        // Exact equality works because typed numbers have been through StoredNumber: "1" and "1.0"
        // count as the same. The loop ends at the first field that differs.
        for (std::size_t i = 0; i < numberFields.size() && same; ++i)
            same = ValueOf(entry.set, numberFields[i]) == value[static_cast<std::size_t>(numberFields[i])];
        if (same)
            return stop(kind == CurveKind::Defined ? "Registerd data.\r\nSelect again."
                                                   : "Registered data.\r\nSelect again.",
                        PromptKind::Information);
    }

    // In the checks on these four, zero is let through as it is. Otherwise the limits are strict:
    // a 50-1 multiplier of 1.1 is refused and 1.2 passes, and the 50-2 multiplier has to exceed
    // the 50-1 one.
    const double m1 = value[kMulti1];
    const double d1 = value[kDelay1];
    const double m2 = value[kMulti2];
    const double d2 = value[kDelay2];
    std::string delay1 = f[kDelay1], delay2 = f[kDelay2];
    // Kept apart from d1 and d2 because check 7 compares the delays as typed. With 0.03 and 0.04
    // typed, the 50-1 delay is raised to 0.045, yet 0.04 is refused for not being below 0.03. With
    // a 50-1 delay of 0, a positive 50-2 delay is refused.
    double keptDelay1 = d1, keptDelay2 = d2;
    // 4.
    if (!(m1 > 1.1) && m1 != 0)
        return stop("50-1 Time Dial must be larger than 1.1.", PromptKind::Plain);
    // 5.
    if (!(d1 > 0.044) && d1 != 0) {
        out.messages.push_back({"50-1 Time Delay must be larger than 0.045ms.", PromptKind::Plain});
        delay1 = kDelayFloor;
        // Goes through StoredNumber like a typed number, so the value equals what reading the
        // replaced cell would give.
        keptDelay1 = StoredNumber(0.045);
    }
    // 6.
    if (!(m2 > m1) && m2 != 0)
        return stop("50-2 CT Ratio must be larger than 50-1 CT Ratio.", PromptKind::Plain);
    // 7. against the 50-1 delay as typed
    if (!(d2 < d1) && d2 != 0)
        return stop("50-2 Time Delay must be smaller than 50-1 Time Delay.", PromptKind::Plain);
    // 8.
    if (!(d2 > 0.044) && d2 != 0) {
        out.messages.push_back({"50-2 Time Delay must be larger than 0.045ms.", PromptKind::Plain});
        delay2 = kDelayFloor;
        // The delays are not compared again after this: 0.03 and 0.02 typed both end up as 0.045.
        keptDelay2 = StoredNumber(0.045);
    }
    if (kind == CurveKind::Defined && !validName)
        return out; // no curve chosen: nothing to list

    // 9.
    CurveEntry entry;
    if (kind == CurveKind::Defined)
        entry.cells.push_back(name);
    else {
        entry.cells.push_back(f[kAlpha]);
        entry.cells.push_back(f[kBeta]);
        if (kind == CurveKind::UserAnsi)
            entry.cells.push_back(f[kGamma]);
    }
    // The delays go in as replaced, the other cells as typed, so "1" stays "1" and is not
    // rewritten with six decimals.
    for (const std::string& text :
         {f[kTimeDial], f[kTimeAdder], f[kMinimumResponse], f[kMulti1], delay1, f[kMulti2], delay2})
        entry.cells.push_back(text);
    CurveParameterSet& s = entry.set;
    if (kind == CurveKind::Defined) {
        s.name = name;
        s.nameIndex = nameIndex;
    }
    s.timeDial = value[kTimeDial];
    s.timeAdder = value[kTimeAdder];
    s.mrt = value[kMinimumResponse];
    s.m1 = m1;
    s.d1 = keptDelay1;
    s.m2 = m2;
    s.d2 = keptDelay2;
    if (kind != CurveKind::Defined) {
        s.alpha = value[kAlpha];
        s.beta = value[kBeta];
        if (kind == CurveKind::UserAnsi)
            s.gamma = value[kGamma];
    }
    // The delay texts from before any replacement, which the cells no longer show.
    entry.typedDelay1 = f[kDelay1];
    entry.typedDelay2 = f[kDelay2];
    list.push_back(std::move(entry));
    ++m_revision;
    out.added = true;
    return out;
}

AddOutcome CurveLists::Delete(CurveKind kind, int selected)
{
    AddOutcome out;
    auto& list = Mutable(kind);
    if (list.empty()) {
        out.messages.push_back({"No data exist on the list.", PromptKind::Information});
        return out;
    }
    if (selected < 0 || selected >= static_cast<int>(list.size())) {
        out.messages.push_back({"Select data what you delete.", PromptKind::Information});
        return out;
    }
    // Later entries move down by one, so an index a caller still holds then names the next entry,
    // or none if the last one went.
    list.erase(list.begin() + selected);
    ++m_revision;
    // For a deletion this flag says that the list changed.
    out.added = true;
    return out;
}

} // namespace plonder
