#include "plonder/core/CurveLists.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/NumberText.h"

#include "plonder/core/CurveTable.h"

namespace plonder {
namespace {

const std::string kDelayFloor = "0.045";

// The fields a curve of `kind` reads, in the order of its list's number columns.
std::vector<int> NumberFields(CurveKind kind)
{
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

} // namespace

FieldTexts StartFieldTexts()
{
    return {"1.0", "0.0", "0.0", "0.14", "0.02", "0.025", "0.0", "0.0", "0.0", "0.0"};
}

const char* FieldLabel(int field)
{
    static const char* const labels[kFieldCount] = {
        "Time Dial", "Time adder",      "Minimum response",        "Alpha",
        "Beta",      "Gamma",           "50-1 Multi. of CT Ratio", "50-1 Time Delay",
        "50-2 Multi. of CT Ratio",      "50-2 Time Delay"};
    return field >= 0 && field < kFieldCount ? labels[field] : "";
}

bool IsFieldNumber(const std::string& text)
{
    const std::optional<double> number = platform::ReadNumber(text, {true, true, false});
    if (!number)
        return false;
    // the file holds "%.6f" of the single-precision value: it must read back as that value
    const float typed = static_cast<float>(*number);
    return std::isfinite(typed) && typed == static_cast<float>(StoredFieldValue(text));
}

std::string FieldMessage(int field)
{
    return std::string("Please enter a number for ") + FieldLabel(field) +
           ", written with digits and at most one decimal point (such as 0.05).";
}

double FieldValue(const std::string& text) { return platform::ReadLeadingNumber(std::string_view(text).substr(0, 40)); }

std::string StoredFieldText(const std::string& text)
{
    return platform::FormatFixed(static_cast<float>(FieldValue(text)), 6);
}

double StoredFieldValue(const std::string& text) { return FieldValue(StoredFieldText(text)); }

int Capacity(CurveKind kind) { return kind == CurveKind::Defined ? 46 : 10; }

const std::vector<std::string>& ColumnTitles(CurveKind kind)
{
    static const std::vector<std::string> defined{"Curve", "Time Dial", "Adder", "MRT", "50-1 Multi", "50-1 TD",
                                                  "50-2 Multi", "50-2 TD"};
    static const std::vector<std::string> iec{"Alpha", "Beta", "Time Dial", "Adder", "MRT", "50-1 Multi", "50-1 TD",
                                              "50-2 Multi", "50-2 TD"};
    static const std::vector<std::string> ansi{"Alpha", "Beta", "Gamma", "Time Dial", "Adder", "MRT",
                                               "50-1 Multi", "50-1 TD", "50-2 Multi", "50-2 TD"};
    return kind == CurveKind::Defined ? defined : kind == CurveKind::UserIec ? iec : ansi;
}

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
    ++m_revision;
}

AddOutcome CurveLists::Add(CurveKind kind, const FieldTexts& f, int nameIndex)
{
    AddOutcome out;
    auto& list = Mutable(kind);
    auto stop = [&](std::string text, PromptKind icon) {
        out.messages.push_back({std::move(text), icon});
        return out;
    };

    // every field the kind reads takes its whole text as a number that a saved file keeps
    const std::vector<int> numberFields = NumberFields(kind);
    for (int field = 0; field < kFieldCount; ++field) {
        const bool read = std::find(numberFields.begin(), numberFields.end(), field) != numberFields.end();
        if (read && !IsFieldNumber(f[static_cast<std::size_t>(field)])) {
            out.refusedField = field;
            return stop(FieldMessage(field), PromptKind::Warning);
        }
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
    if (kind == CurveKind::UserAnsi && !(StoredFieldValue(f[kTimeDial]) > 0.35))
        return stop("When the Multi is a value below 3.5,\nyou can't draw an user ANSI Curve.", PromptKind::Plain);

    // 3. duplicate: every cell equal, numbers compared as numbers
    const bool validName = nameIndex >= 0 && nameIndex < kBuiltInCurveCount;
    const std::string name = validName ? std::string(CurveNames()[static_cast<std::size_t>(nameIndex)]) : std::string();
    const std::size_t first = kind == CurveKind::Defined ? 1 : 0;
    for (const CurveEntry& entry : list) {
        if (kind == CurveKind::Defined && entry.cells[0] != name)
            continue;
        bool same = true;
        for (std::size_t i = 0; i < numberFields.size() && same; ++i)
            same = StoredFieldValue(entry.cells[first + i]) ==
                   StoredFieldValue(f[static_cast<std::size_t>(numberFields[i])]);
        if (same)
            return stop(kind == CurveKind::Defined ? "Registerd data.\r\nSelect again." : "Registered data.\r\nSelect again.",
                        PromptKind::Information);
    }

    const double m1 = StoredFieldValue(f[kMulti1]);
    const double d1 = StoredFieldValue(f[kDelay1]);
    const double m2 = StoredFieldValue(f[kMulti2]);
    const double d2 = StoredFieldValue(f[kDelay2]);
    std::string delay1 = f[kDelay1], delay2 = f[kDelay2];
    // 4.
    if (!(m1 > 1.1) && m1 != 0)
        return stop("50-1 Time Dial must be larger than 1.1.", PromptKind::Plain);
    // 5.
    if (!(d1 > 0.044) && d1 != 0) {
        out.messages.push_back({"50-1 Time Delay must be larger than 0.045ms.", PromptKind::Plain});
        delay1 = kDelayFloor;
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
    for (const std::string& text : {f[kTimeDial], f[kTimeAdder], f[kMinimumResponse], f[kMulti1], delay1, f[kMulti2], delay2})
        entry.cells.push_back(text);
    CurveParameterSet& s = entry.set;
    if (kind == CurveKind::Defined) {
        s.name = name;
        s.nameIndex = nameIndex;
    }
    s.timeDial = StoredFieldValue(f[kTimeDial]);
    s.timeAdder = StoredFieldValue(f[kTimeAdder]);
    s.mrt = StoredFieldValue(f[kMinimumResponse]);
    s.m1 = m1;
    s.d1 = StoredFieldValue(delay1);
    s.m2 = m2;
    s.d2 = StoredFieldValue(delay2);
    if (kind != CurveKind::Defined) {
        s.alpha = StoredFieldValue(f[kAlpha]);
        s.beta = StoredFieldValue(f[kBeta]);
        if (kind == CurveKind::UserAnsi)
            s.gamma = StoredFieldValue(f[kGamma]);
    }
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
    list.erase(list.begin() + selected);
    ++m_revision;
    out.added = true;
    return out;
}

} // namespace plonder
