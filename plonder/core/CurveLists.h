#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "plonder/core/Curves.h"
#include "plonder/core/PromptText.h"

namespace plonder {

// The ten parameter fields in toolbar order.
enum Field : int {
    kTimeDial,
    kTimeAdder,
    kMinimumResponse,
    kAlpha,
    kBeta,
    kGamma,
    kMulti1,
    kDelay1,
    kMulti2,
    kDelay2,
    kFieldCount
};
using FieldTexts = std::array<std::string, kFieldCount>;

// The texts of the fields at start (and after a file was loaded).
FieldTexts StartFieldTexts();
// A field's label on its toolbar ("Time Dial", "50-1 Time Delay", ...).
const char* FieldLabel(int field);
// What ADD takes from a field: its whole text as a plain decimal number (an optional sign,
// digits, at most one point) whose value a saved file keeps, so the curve opens again the same.
// The number is the one a file gives back (StoredNumber); ADD judges and keeps that value.
// Nothing for any other text.
std::optional<double> FieldNumber(const std::string& text);
bool IsFieldNumber(const std::string& text);
// What ADD says of a field whose text it does not take.
std::string FieldMessage(int field);

// The value a number has once stored in a curve file ("%.6f" of its single-precision value) and
// read back.
double StoredNumber(double value);
// A field's text as a curve file stores it: its value in single precision, "%.6f". A listed
// text is one whole number; a value text read from a file is taken as the C library's atof takes
// it (the number at the front of its first 40 characters).
std::string StoredFieldText(const std::string& text);

// One listed curve as the dialog's list shows it and as the diagram draws it.
struct CurveEntry {
    std::vector<std::string> cells; // the list row: name or constants, then the seven values
    CurveParameterSet set;
    // The delays as typed, before ADD raised them to 0.045: a saved file keeps these, so reading
    // it runs ADD on the same input and lists the same curve again.
    std::string typedDelay1;
    std::string typedDelay2;
};

int Capacity(CurveKind kind);
const std::vector<std::string>& ColumnTitles(CurveKind kind);
const std::vector<int>& ColumnWidths(CurveKind kind);

struct AddOutcome {
    bool added = false;
    std::vector<PromptText> messages; // in the order they are shown
    int refusedField = -1;            // the field whose text is not a number ADD takes
};

// The three curve lists of the main frame.
class CurveLists {
public:
    const std::vector<CurveEntry>& List(CurveKind kind) const;
    int Count(CurveKind kind) const { return static_cast<int>(List(kind).size()); }
    // The set in a slot, or the empty set for a slot outside the used part.
    CurveParameterSet Slot(CurveKind kind, int slot) const;

    // ADD with its rule chain; `nameIndex` is the selected curve name (defined curves).
    AddOutcome Add(CurveKind kind, const FieldTexts& fields, int nameIndex);
    // DELETE of row `selected` (-1: none selected).
    AddOutcome Delete(CurveKind kind, int selected);
    void Clear();
    bool Empty() const;
    // Rises with every change, so drawings can keep what they computed.
    unsigned Revision() const { return m_revision; }

private:
    std::vector<CurveEntry>& Mutable(CurveKind kind);
    std::vector<CurveEntry> m_defined, m_iec, m_ansi;
    unsigned m_revision = 0;
};

} // namespace plonder
