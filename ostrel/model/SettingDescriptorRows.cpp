// The built descriptor rows: every setting word's range and display before any patch.

#include "ostrel/model/SettingDescriptors.h"

namespace ostrel {

namespace {

// Units used by the rows (index into the unit text table).
constexpr std::uint16_t kNoUnit = 0;
// These numbers are positions in a table, so gaps such as 2, 3 and 7 must stay; closing them would
// give rows another unit's text.
constexpr std::uint16_t kUnitV = 1;
constexpr std::uint16_t kUnitMin = 4;
constexpr std::uint16_t kUnitPercent = 5;
constexpr std::uint16_t kUnitBps = 6;
constexpr std::uint16_t kUnitKA = 8;
constexpr std::uint16_t kUnitKV = 9;
constexpr std::uint16_t kUnitWire = 12;
constexpr std::uint16_t kUnitHz = 13;
constexpr std::uint16_t kUnitCycle = 14;
constexpr std::uint16_t kUnitDay = 15;
constexpr std::uint16_t kUnitDeg = 16;
constexpr std::uint16_t kUnitS = 17;
constexpr std::uint16_t kUnitXCT = 18;
constexpr std::uint16_t kUnitXVT = 19;
constexpr std::uint16_t kUnitKm = 21;
constexpr std::uint16_t kUnitOhms = 22;
// Kept apart from kUnitXVT: row 23 and kVoltage2nd agree in all other fields and differ by this
// unit alone.
constexpr std::uint16_t kUnitXVT2nd = 23;

// The part of a descriptor that several rows can share; the row number is left out because
// BuildRows adds it. The limits are raw setting values, which div scales for display: a max of
// 60000 with a div of 100 stands for 600.00.
struct Fields {
    // All members have the same type, so two swapped values still compile. The order here must
    // match the braces in F, and no limit can exceed 65535.
    std::uint16_t width, dec, kind, min, max, step, div, unit;
};

// Rows first..last (every stride-th) all get the same fields.
struct RowRun {
    // The last row is included. A stride of 0 would keep the loop in BuildRows on the first row
    // for ever, and a stride of 2 from 340 to 370 covers 16 rows.
    std::uint16_t first, last, stride;
    Fields f;
};

// Rows first..last repeat rows from..from+period-1, row for row.
struct RowRepeat {
    // The source rows must already be written when the repeat is applied, and period must not be 0
    // because it is used as a divisor.
    std::uint16_t first, last, from, period;
};

// The step comes last here so that it can default to 1, unlike its place in Fields. Row 1 passes
// 2, which leaves 2 and 4 in its range of 2 to 4; row 42 passes 10, which leaves 50 and 60.
constexpr Fields F(std::uint16_t width, std::uint16_t dec, std::uint16_t kind, std::uint16_t min, std::uint16_t max,
                   std::uint16_t div, std::uint16_t unit, std::uint16_t step = 1)
{
    // The braces fill the members by position, so step has to move back in front of div.
    return Fields{width, dec, kind, min, max, step, div, unit};
}

// With first equal to last, the loop in BuildRows writes one row and stops.
constexpr RowRun Row(std::uint16_t row, Fields f) { return RowRun{row, row, 1, f}; }
// Both ends count: Rows(13, 16, ...) fills four rows. Runs that skip rows are spelled out as a
// RowRun with their own stride.
constexpr RowRun Rows(std::uint16_t first, std::uint16_t last, Fields f) { return RowRun{first, last, 1, f}; }

// Element function, counter, pickup and time groups recur on several pages.
constexpr Fields kFunctionFrom1 = F(5, 0, 14, 1, 2, 1, kNoUnit);
// Differs from kFunctionFrom1 by its lower limit alone, so 0 is a valid setting in these rows.
constexpr Fields kFunctionFrom0 = F(5, 0, 14, 0, 2, 1, kNoUnit);
constexpr Fields kCountOff = F(4, 0, 1, 0, 8888, 1, kNoUnit);
constexpr Fields kOffOn = F(3, 0, 12, 0, 1, 1, kNoUnit);
constexpr Fields kAlarm = F(5, 0, 17, 0, 1, 1, kNoUnit);
constexpr Fields kEnable = F(7, 0, 45, 0, 1, 1, kNoUnit);
// A raw 60000 over 100 is 600.00 s, and the width of 6 counts the decimal point. At this scale a
// 16-bit word could not go beyond 655.35.
constexpr Fields kSeconds600 = F(6, 2, 0, 0, 60000, 100, kUnitS);
// The same scale as kSeconds600, but the raw floor of 100 rules out times below 1.00 s.
constexpr Fields kSeconds600From1 = F(6, 2, 0, 100, 60000, 100, kUnitS);
constexpr Fields kSeconds10 = F(5, 2, 0, 0, 1000, 100, kUnitS);
// The limits are multiples of the unit, not volts: 125 over 100 is 1.25.
constexpr Fields kVoltage2nd = F(4, 2, 0, 0, 125, 100, kUnitXVT2nd);
// The numbers of kVoltage2nd without its unit, for rows that must show a bare ratio.
constexpr Fields kRatio125 = F(4, 2, 0, 0, 125, 100, kNoUnit);
// Raw 10 to 2000 over 100 allows 0.10 to 20.00 times the unit.
constexpr Fields kPickup20 = F(5, 2, 0, 10, 2000, 100, kUnitXCT);
// Shares the upper limit of kPickup20 but starts at 1.00, because the raw floor is 100 instead of
// 10.
constexpr Fields kPickup20From1 = F(5, 2, 0, 100, 2000, 100, kUnitXCT);
constexpr Fields kShots = F(3, 0, 1, 0, 5, 1, kNoUnit);
// Zero is outside the range, which is why row 8, where 0 is allowed, spells out its own fields
// instead of using this group.
constexpr Fields kSecondsByte = F(3, 0, 0, 1, 255, 1, kUnitS);
// The limits span the whole 16-bit range, so no value of the word falls outside them.
constexpr Fields kWord = F(5, 0, 0, 0, 65535, 1, kNoUnit);
constexpr Fields kPercent50 = F(2, 0, 1, 0, 50, 1, kUnitPercent);
constexpr Fields kDigit0To2 = F(1, 1, 0, 0, 2, 1, kNoUnit);

constexpr RowRun kRuns[] = {
    // communication
    Row(0, F(5, 0, 49, 0, 4, 1, kUnitBps)),
    Row(1, F(6, 0, 59, 2, 4, 1, kUnitWire, 2)),
    Row(2, F(4, 0, 51, 0, 2, 1, kNoUnit)),
    Row(3, kDigit0To2),
    Row(4, kSecondsByte),
    Row(5, kDigit0To2),
    Row(6, kSecondsByte),
    Row(7, kEnable),
    Row(8, F(3, 0, 0, 0, 255, 1, kUnitS)),
    Row(9, kWord),
    Row(10, kSecondsByte),
    Row(11, kWord),
    Row(12, F(6, 2, 1, 0, 30000, 100, kUnitS)),
    Rows(13, 16, F(6, 2, 0, 1, 30000, 100, kUnitS)),
    Rows(17, 19, kEnable),
    Row(20, kPercent50),
    Row(21, F(4, 2, 0, 4, 320, 100, kUnitXCT)),
    Row(22, kPercent50),
    Row(23, F(4, 2, 0, 0, 125, 100, kUnitXVT)),
    Rows(24, 26, kOffOn),
    Row(27, F(3, 0, 43, 0, 1, 1, kNoUnit)),
    Row(28, F(2, 0, 0, 0, 14, 1, kUnitCycle)),
    Row(29, F(3, 0, 54, 0, 7, 1, kUnitDay)),
    Row(30, kPercent50),
    Row(31, F(5, 0, 0, 0, 60000, 1, kNoUnit)),
    Row(32, F(5, 0, 1, 0, 30000, 1, kUnitMin)),
    // system
    Rows(33, 35, F(4, 0, 0, 1, 1200, 1, kNoUnit)),
    Row(36, F(5, 0, 47, 0, 4, 1, kNoUnit)),
    Row(37, F(5, 1, 0, 500, 2500, 10, kUnitV)),
    Row(38, F(5, 1, 0, 100, 7600, 10, kNoUnit)),
    Row(39, F(5, 0, 47, 0, 4, 1, kNoUnit)),
    Row(40, F(5, 1, 0, 500, 2500, 10, kUnitV)),
    Row(41, F(5, 1, 0, 100, 7600, 10, kNoUnit)),
    Row(42, F(2, 0, 0, 50, 60, 1, kUnitHz, 10)),
    Row(43, F(3, 0, 46, 0, 1, 1, kNoUnit)),
    Row(44, F(3, 0, 1, 0, 100, 1, kUnitMin)),
    Row(45, F(2, 0, 27, 0, 2, 1, kUnitKV)),
    Row(46, F(6, 0, 31, 0, 1, 1, kNoUnit)),
    Row(47, F(6, 2, 0, 0, 60000, 100, kUnitS)),
    Row(48, F(3, 0, 48, 0, 1, 1, kNoUnit)),
    // operation
    Rows(49, 51, F(1, 1, 0, 1, 5, 1, kNoUnit)),
    Rows(52, 53, F(1, 1, 0, 0, 5, 1, kNoUnit)),
    Row(54, F(6, 2, 0, 50, 60000, 100, kUnitS)),
    Rows(55, 60, kSeconds600From1),
    Row(61, F(4, 2, 1, 4, 320, 100, kUnitXCT)),
    Row(62, F(4, 2, 1, 2, 320, 100, kUnitXCT)),
    Row(63, F(5, 3, 1, 5, 160, 1000, kUnitXCT)),
    // phase, ground, SEF, negative: 64-70 repeated at 71, 78 and 85
    Row(64, kFunctionFrom1),
    Row(65, kCountOff),
    Row(66, F(9, 0, 15, 0, 56, 1, kNoUnit)),
    Row(67, F(5, 2, 0, 5, 1500, 100, kNoUnit)),
    Rows(68, 69, kSeconds10),
    Row(70, F(6, 0, 16, 0, 1, 1, kNoUnit)),
    Row(92, kFunctionFrom1),
    Row(93, kCountOff),
    Row(94, kSeconds10),
    // high current: 95-99 repeated at 100, 105 and 110
    Row(95, kFunctionFrom0),
    Row(96, kCountOff),
    Row(97, kPickup20),
    Row(98, kSeconds10),
    Row(99, kShots),
    // cold load pickup, direction
    Row(115, kFunctionFrom0),
    Row(116, kCountOff),
    Rows(117, 118, kPickup20From1),
    Rows(119, 120, kSeconds600),
    Rows(121, 123, kOffOn),
    Row(124, F(3, 0, 10, 0, 2, 1, kNoUnit)),
    Row(125, F(3, 0, 0, 0, 359, 1, kUnitDeg)),
    Row(126, kVoltage2nd),
    // voltage: 133-136 repeated at 138
    Row(133, kFunctionFrom0),
    Row(134, kCountOff),
    Row(135, kVoltage2nd),
    Row(136, kSeconds600),
    Row(137, kVoltage2nd),
    // frequency and other
    Row(142, kFunctionFrom0),
    Row(143, kCountOff),
    Row(144, F(5, 2, 0, 4000, 6500, 100, kUnitHz)),
    Row(145, kSeconds600),
    Row(146, kVoltage2nd),
    Row(147, F(4, 2, 0, 1, 320, 100, kUnitXCT)),
    Row(148, F(6, 0, 36, 0, 1, 1, kNoUnit)),
    // MODBUS
    Row(149, F(5, 0, 34, 0, 1, 1, kNoUnit)),
    Row(150, F(3, 0, 0, 1, 254, 1, kNoUnit)),
    Row(151, F(5, 0, 49, 0, 4, 1, kUnitBps)),
    Row(152, F(7, 0, 33, 0, 1, 1, kNoUnit)),
    Row(153, F(5, 3, 0, 0, 500, 1000, kUnitS)),
    Row(154, F(4, 2, 0, 1, 320, 100, kNoUnit)),
    Row(155, kOffOn),
    Row(156, F(3, 0, 30, 0, 1, 1, kNoUnit)),
    Row(157, F(1, 1, 0, 1, 5, 1, kNoUnit)),
    Row(158, F(1, 1, 0, 0, 5, 1, kNoUnit)),
    Row(159, F(4, 2, 1, 4, 320, 100, kUnitXCT)),
    Rows(160, 161, kPickup20From1),
    Row(162, kOffOn),
    Row(163, F(3, 0, 10, 0, 2, 1, kNoUnit)),
    Row(164, F(3, 0, 0, 0, 359, 1, kUnitDeg)),
    Row(165, kVoltage2nd),
    Row(166, kSeconds600),
    Row(167, kFunctionFrom0),
    Row(168, kCountOff),
    Row(169, F(4, 2, 0, 3, 100, 100, kNoUnit)),
    Row(170, F(5, 2, 0, 5, 2000, 100, kNoUnit)),
    Rows(171, 174, F(2, 0, 23, 0, 2, 1, kNoUnit)),
    // network addresses when the feature patch applies
    Row(175, kAlarm),
    Row(176, kCountOff),
    Row(177, F(5, 2, 0, 5, 2000, 100, kNoUnit)),
    Row(178, F(5, 0, 0, 0, 60000, 1, kNoUnit)),
    Row(179, kAlarm),
    Row(180, kCountOff),
    Row(181, F(5, 2, 0, 5, 2000, 100, kNoUnit)),
    Row(182, F(5, 0, 0, 0, 60000, 1, kNoUnit)),
    Row(183, kAlarm),
    Row(184, kCountOff),
    Row(185, F(5, 2, 0, 5, 2000, 100, kNoUnit)),
    Rows(186, 187, F(4, 2, 0, 0, 200, 100, kNoUnit)),
    // fault locator
    Row(188, F(4, 1, 0, 1, 999, 10, kUnitKm)),
    Rows(189, 192, F(6, 1, 0, 1, 60000, 10, kUnitOhms)),
    Row(193, kOffOn),
    Row(194, F(5, 0, 0, 0, 60000, 1, kNoUnit)),
    // demand
    Row(195, kFunctionFrom0),
    Row(196, kCountOff),
    Row(197, F(3, 0, 52, 0, 1, 1, kNoUnit)),
    Rows(198, 199, F(2, 0, 18, 0, 5, 1, kUnitMin)),
    Row(200, F(4, 2, 1, 4, 320, 100, kUnitXCT)),
    Row(201, F(4, 2, 1, 2, 320, 100, kUnitXCT)),
    Row(202, F(4, 2, 1, 4, 320, 100, kUnitXCT)),
    Row(203, F(6, 1, 0, 1, 30000, 10, kNoUnit)),
    Row(204, kAlarm),
    Row(205, kCountOff),
    Row(206, F(5, 2, 0, 5000, 6500, 100, kNoUnit)),
    Row(207, F(6, 1, 0, 0, 60000, 10, kNoUnit)),
    Row(208, kAlarm),
    Row(209, kCountOff),
    Row(210, F(5, 0, 0, 1, 20000, 1, kNoUnit)),
    Row(211, F(1, 0, 0, 7, 8, 1, kNoUnit)),
    Row(212, F(1, 0, 0, 1, 2, 1, kNoUnit)),
    Row(213, F(4, 0, 38, 0, 2, 1, kNoUnit)),
    Row(214, F(5, 0, 44, 0, 2, 1, kNoUnit)),
    Row(215, F(1, 1, 0, 7, 8, 1, kNoUnit)),
    Row(216, F(1, 1, 0, 1, 2, 1, kNoUnit)),
    Row(217, F(4, 0, 38, 0, 2, 1, kNoUnit)),
    // loop control
    Row(218, F(4, 0, 21, 0, 3, 1, kNoUnit)),
    Row(219, F(5, 0, 39, 0, 1, 1, kNoUnit)),
    Row(220, F(7, 0, 40, 0, 7, 1, kNoUnit)),
    Row(221, F(7, 0, 41, 2, 7, 1, kNoUnit)),
    Row(222, kOffOn),
    Rows(223, 224, kEnable),
    Rows(225, 226, kSeconds600From1),
    Row(227, F(4, 1, 0, 200, 700, 10, kUnitPercent)),
    Row(228, F(4, 1, 0, 500, 850, 10, kUnitPercent)),
    Rows(229, 230, kSeconds600From1),
    // recloser wear
    Row(231, kAlarm),
    Row(232, F(4, 1, 0, 0, 500, 10, kUnitPercent)),
    Row(233, F(2, 0, 27, 0, 2, 1, kUnitKV)),
    Row(234, F(4, 1, 0, 50, 500, 10, kUnitKA)),
    Row(235, kSeconds600),
    Row(236, kSeconds600From1),
    // synchro check
    Row(237, kAlarm),
    Row(238, kCountOff),
    Row(239, kVoltage2nd),
    Row(240, kRatio125),
    Row(241, kVoltage2nd),
    Row(242, kRatio125),
    Row(243, kVoltage2nd),
    Row(244, F(3, 0, 0, 0, 100, 1, kUnitDeg)),
    Row(245, F(4, 2, 0, 0, 500, 100, kUnitHz)),
    Row(246, kAlarm),
    Row(247, kCountOff),
    Row(248, F(4, 0, 19, 0, 1, 1, kNoUnit)),
    Row(249, kRatio125),
    Row(250, F(5, 0, 0, 0, 10000, 1, kNoUnit)),
    Row(251, F(5, 0, 0, 1, 10000, 1, kNoUnit)),
    Row(252, F(5, 0, 39, 0, 2, 1, kNoUnit)),
    Row(253, F(7, 0, 42, 0, 3, 1, kNoUnit)),
    Row(254, kRatio125),
    Row(255, F(5, 2, 0, 4000, 6500, 100, kNoUnit)),
    Row(256, F(5, 0, 0, 0, 10000, 1, kNoUnit)),
    Row(257, F(5, 0, 0, 1, 10000, 1, kNoUnit)),
    Row(258, kFunctionFrom0),
    Row(259, kCountOff),
    Row(260, kVoltage2nd),
    Row(261, kSeconds600),
    Row(262, kVoltage2nd),
    Row(263, kFunctionFrom0),
    Row(264, kCountOff),
    Row(265, kVoltage2nd),
    Row(266, kSeconds600),
    Row(267, F(5, 0, 29, 0, 2, 1, kNoUnit)),
    Row(268, F(5, 0, 0, 0, 10000, 1, kNoUnit)),
    Rows(269, 271, F(6, 2, 0, 0, 10000, 100, kUnitPercent)),
    Rows(272, 274, F(3, 0, 48, 0, 1, 1, kNoUnit)),
    Row(275, F(3, 0, 0, 1, 999, 1, kNoUnit)),
    // second element groups: 276-282 repeated at 283, 290-294 at 295
    Row(276, kFunctionFrom1),
    Row(277, kCountOff),
    Row(278, F(9, 0, 15, 0, 56, 1, kNoUnit)),
    Row(279, F(5, 2, 0, 5, 1500, 100, kNoUnit)),
    Rows(280, 281, kSeconds10),
    Row(282, F(6, 0, 16, 0, 1, 1, kNoUnit)),
    Row(290, kFunctionFrom0),
    Row(291, kCountOff),
    Row(292, kPickup20),
    Row(293, kSeconds10),
    Row(294, kShots),
    // opto inputs and output relays
    Rows(300, 307, F(10, 0, 24, 0, 21, 1, kNoUnit)),
    Rows(308, 315, F(10, 0, 25, 0, 35, 1, kNoUnit)),
    Rows(316, 323, F(4, 2, 0, 1, 999, 100, kUnitS)),
    Rows(324, 331, F(5, 2, 0, 1, 9999, 100, kUnitS)),
    Rows(332, 339, F(9, 0, 26, 0, 2, 1, kNoUnit)),
    // user curves: whole seconds in the even row, the fraction in the odd row after it
    RowRun{340, 370, 2, F(3, 0, 0, 0, 150, 1, kUnitS)},
    RowRun{341, 371, 2, F(4, 0, 0, 0, 9999, 10000, kUnitS)},
    // the first fraction of each curve has a floor of 0.02 s
    RowRun{343, 367, 8, F(4, 0, 0, 200, 9999, 10000, kUnitS)},
};

// All source rows come from kRuns, so no entry depends on another. The first entry makes three
// copies of rows 64 to 70, starting at 71, 78 and 85. A change to a source row reaches all its
// copies: editing row 66 also changes rows 73, 80 and 87.
constexpr RowRepeat kRepeats[] = {
    {71, 91, 64, 7}, {100, 114, 95, 5}, {127, 132, 124, 3}, {138, 141, 133, 4}, {283, 289, 276, 7}, {295, 299, 290, 5},
};

// Expands the two compact lists into one descriptor per row. The runs go first because the repeats
// read rows that the runs have written. It is evaluated at compile time for kBuiltRows, so a row
// number beyond the table stops the build instead of writing out of bounds.
constexpr SettingDescriptorTable BuildRows()
{
    SettingDescriptorTable table{};
    // List order matters, since a later run overwrites an earlier one. Rows 343, 351, 359 and 367
    // first get a minimum of 0 from the run that starts at 341, then 200 from the last run.
    // Swapping those two would lose the higher floor.
    for (const RowRun& run : kRuns) {
        for (std::uint16_t row = run.first; row <= run.last; row += run.stride) {
            const Fields& f = run.f;
            // The values are placed by position, with the row number first and step before div.
            // The 0 ahead of the unit is the same for all rows built here.
            table[row] = SettingDescriptor{row, f.width, f.dec, f.kind, f.min, f.max, f.step, f.div, 0, f.unit};
        }
    }
    for (const RowRepeat& repeat : kRepeats) {
        for (std::uint16_t row = repeat.first; row <= repeat.last; ++row) {
            // The remainder starts the source group again after each period. For row 80 in the
            // first entry, (80 - 71) % 7 is 2, so row 66 is copied.
            SettingDescriptor copy = table[repeat.from + (row - repeat.first) % repeat.period];
            // The copy still carries its source's number. Without this line row 80 would call
            // itself 66 and EveryRowWritten would fail.
            copy.w0 = row;
            table[row] = copy;
        }
    }
    return table;
}

// Being constexpr, the table is complete before any code runs, so other static initialisers can
// read it whatever their order.
constexpr SettingDescriptorTable kBuiltRows = BuildRows();

// Looks for rows that neither list reached. The number test alone would miss row 0, whose own
// number is also what a zeroed entry holds, so step (w6) and divisor (w7) must be non-zero too.
// That also means a reader can divide by w7 without testing it.
constexpr bool EveryRowWritten()
{
    for (std::size_t row = 0; row < kBuiltRows.size(); ++row) {
        if (kBuiltRows[row].w0 != row || kBuiltRows[row].w7 == 0 || kBuiltRows[row].w6 == 0)
            return false;
    }
    return true;
}
// Enlarging the table without adding rows for the new space breaks the build here. A row written
// twice is not noticed, and the user curves depend on that being allowed.
static_assert(EveryRowWritten(), "a descriptor row was left unwritten");

} // namespace

// The reference stays valid for the whole run and points to constant data, so code that wants
// changed values has to work on its own copy.
const SettingDescriptorTable& BuiltSettingDescriptors() { return kBuiltRows; }

} // namespace ostrel
