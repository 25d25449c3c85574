#pragma once
// Setting pages as data: which control binds which setting row, in registration order, how the
// page lays its controls out, and the capability gates that show or enable a control or a page.
// The protection, Monitoring, System and communication pages are all tables of these types.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "ostrel/model/Capability.h"
#include "ostrel/model/SettingDescriptors.h"

namespace ostrel {

enum class SettingControl {
    Combo,     // binding type 1
    EditSpin,  // type 2: ids[0] the edit, ids[1] its spin
    Digits,    // types 6 to 9: four digit boxes, thousands first (the relay boxes)
    Static,    // type 4, read-only text
    IpAddress, // type 3: four words from the row
};

// What decides whether a control (or a whole page) is shown and enabled.
enum class Gate {
    Always,
    KindS,       // enabled only for a control with opto inputs and output relays (kind not 'X')
    LineL,       // enabled only for a control with loop control (line 'L')
    Feature8000, // shown from 4.40 with the install-direction feature bit
    Feature2000, // shown from 4.40 with the automatic setting-group change bit
    GasLow,      // shown from 4.40 with the gas-low lock bit (4.00 and later)
    UsePort,     // DNP3 "Use Port": shown from 4.40 when word 251 of the bank is 1
    Dialling,    // DNP3 "Dialling": shown from 4.60
};

struct GateState {
    bool visible = true;
    bool enabled = true;
    friend bool operator==(const GateState&, const GateState&) = default;
};

// `bank`: the page's current bank (only UsePort reads it, word 251).
GateState EvaluateGate(Gate gate, const CapabilityModel& capability, IdentitySource source,
                       std::span<const std::uint16_t> bank = {});

// How a page places its cells.
enum class PageLayout {
    Labelled, // a label and its control per line, in two columns from ten cells on
    Grid,     // group boxes of lines and columns, placed on a grid of groups
};

struct SettingCell {
    SettingControl kind;
    std::array<int, 4> ids; // combo, static, address: [0]; edit and spin: [0], [1]; digits: four
    int row;
    std::string_view label; // labelled layout: the line's label; grid: a cell's own label
    Gate gate = Gate::Always;
    int pairRow = -1; // the whole-part row of a split value, -1 for none
    int group = 0;    // grid layout: the group box, its line and column
    int line = 0;
    int column = 0;
    int viewId = 0; // the display on the page's read-only twin, 0 for none
    // A read-only text that shows its word by this row whatever the source's descriptor table
    // holds for it; null for the table's row.
    const SettingDescriptor* fixedRow = nullptr;
};

// A group box of cells; an empty title places its cells without a box. A group whose cells are
// all hidden by their gates is hidden with them.
struct SettingGroup {
    std::string_view title;
    std::string_view viewTitle;
    std::span<const std::string_view> columns; // header texts; a '\n' breaks the line
    std::span<const std::string_view> lines;
    std::span<const std::string_view> viewLines;
    int gridRow;
    int gridColumn;
    int rowSpan;
    int columnSpan;
    int id = 0; // the box's control id, 0 for none
};

struct SettingPageData {
    std::string_view caption;
    int templateId;
    int primaryId; // the bank selector's radios; 0 for a page without one
    int alternateId;
    int othersId;
    bool allBanks;                // the binder writes all six banks from 4.41
    bool disableBanksAt441;       // the bank selectors are disabled from 4.41
    Gate pageGate;                // every bound control and the bank selectors follow it
    std::string_view binderTitle; // never shown; "%d" is the current bank
    std::string_view note;
    std::span<const SettingCell> cells;
    PageLayout layout = PageLayout::Labelled;
    std::span<const SettingGroup> groups = {};
    bool dialling = false; // the page carries the DNP3 "Dialling" button
    int page = 0;          // the page's number within its dialog where the dialog counts them
    // The read-only twin built from the same cells (each shown at its viewId), where there is one.
    std::string_view viewCaption = {};
    int viewTemplateId = 0;
    int viewPrimaryId = 0;
    int viewAlternateId = 0;
    std::string_view viewBinderTitle = {};
};

// How many control ids a cell of this kind uses from `ids`.
constexpr int IdsUsed(SettingControl kind)
{
    return kind == SettingControl::Digits ? 4 : kind == SettingControl::EditSpin ? 2 : 1;
}

constexpr int kBankComboId = 1842;
constexpr std::string_view kRelayNote = "** Relays(0 ~8) Setting : 0000 = OFF .";

} // namespace ostrel
