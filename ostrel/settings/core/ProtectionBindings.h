#pragma once

#include <array>
#include <span>
#include <string_view>

namespace ostrel {

// The protection pages as data: which control id binds which descriptor row, in the order the
// pages register them, with the group, line and column each control sits in.

enum class ProtectionControlKind {
    Combo,    // one combo box, binding type 1
    EditSpin, // an edit and its spin, the spin registered as type 2
    Relay,    // four digit boxes, types 6 to 9 left to right
};

struct ProtectionCell {
    ProtectionControlKind kind;
    std::array<int, 4> ids; // combo: [0]; edit and spin: [0] edit, [1] spin; relay: four boxes
    int row;
    int pairRow;            // -1 for none
    int group;
    int line;
    int column;
    int viewId;             // the display of the read-only twin page
    bool kindTested;        // enabled only for a kind-S control
    std::string_view label; // a cell with its own label instead of a line label
};

struct ProtectionGroup {
    std::string_view title;
    std::string_view viewTitle;
    std::span<const std::string_view> columns; // header texts; a '\n' breaks the line
    std::span<const std::string_view> lines;
    std::span<const std::string_view> viewLines;
    int gridRow;
    int gridColumn;
    int rowSpan;
    int columnSpan;
};

struct ProtectionPageData {
    int page; // 1 to 6
    std::string_view caption;
    std::string_view viewCaption;
    int templateId;
    int viewTemplateId;
    int primaryId;
    int alternateId;
    int viewPrimaryId;
    int viewAlternateId;
    bool relayNote;
    std::span<const ProtectionGroup> groups;
    std::span<const ProtectionCell> cells;
};

constexpr int kProtectionPageCount = 6;
constexpr int kOthersRadioId = 1844;
constexpr int kBankComboId = 1842;
constexpr std::string_view kRelayNote = "** Relays(0 ~8) Setting : 0000 = OFF .";

// page 1 to 6
const ProtectionPageData& ProtectionPage(int page);


} // namespace ostrel
