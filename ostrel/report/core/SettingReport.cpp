/*
 * Turns raw setting words into report text, draws it in columns and picks the banks a report
 * prints. ChooseBanks cuts the flat word array into views of one bank each, the value helpers
 * format single words, and the Draw functions put finished texts on the canvas. The vertical
 * position travels in the caller's `line`, which each Draw function reads and then moves on, so
 * calls have to follow the printed order.
 */
#include "ostrel/report/core/SettingReport.h"

#include <array>

#include "core/NumberText.h"

namespace ostrel::report {

namespace {

constexpr std::size_t kBankWords = 384;

// A curve's place in the list is its stored index (0 is ANSI-MI, 18 DEF-1S, 56 KG(165)), so
// inserting or reordering entries renames the curves of existing settings.
constexpr std::array<std::string_view, 57> kCurveNames{
    "ANSI-MI", "ANSI-NI", "ANSI-VI", "ANSI-EI",  "ANSI-STI", "ANSI-STVI", "IEC-SI",  "IEC-VI",  "IEC-EI",  "IEC-LTI",
    "IEC-STI", "ESB-SI",  "ESB-VI",  "ESB-LTVI", "USER-1",   "USER-2",    "USER-3",  "USER-4",  "DEF-1S",  "DEF-10S",
    "A(101)",  "B(117)",  "C(133)",  "D(116)",   "E(132)",   "F(163)",    "H(122)",  "J(164)",  "KP(162)", "L(107)",
    "M(118)",  "N(104)",  "P(115)",  "R(105)",   "T(161)",   "V(137)",    "W(138)",  "Y(120)",  "Z(134)",  "1(102)",
    "2(135)",  "3(140)",  "4(106)",  "5(114)",   "6(136)",   "7(152)",    "8(113)",  "8*(111)", "9(131)",  "11(141)",
    "13(142)", "14(119)", "15(112)", "16(139)",  "17(103)",  "18(151)",   "KG(165)",
};

// printf's fixed notation "%W.Pf" of `value`, with a point in every desktop language.
std::string FixedText(double value, std::string_view format)
{
    std::size_t at = format.find('%') + 1;
    const auto number = [&format, &at] {
        int n = 0;
        for (; at < format.size() && format[at] >= '0' && format[at] <= '9'; ++at)
            n = n * 10 + (format[at] - '0');
        return n;
    };
    const int width = number();
    // Without a point the format takes printf's default of six decimals. "%5.1f" gives width 5 and
    // one decimal, so 2.5 comes out as "2.5" behind two blanks.
    int decimals = 6;
    if (at < format.size() && format[at] == '.') {
        ++at;
        decimals = number();
    }
    std::string text = platform::FormatFixed(value, decimals);
    if (text.size() < static_cast<std::size_t>(width))
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

} // namespace

std::optional<int> BankNumberOfMask(std::uint8_t mask)
{
    // Comparing with MaskOfBank keeps the two functions inverse: 0x08 gives 3, while 0, 0x01, 0x80
    // and a mask with two bits set match no bank.
    for (int bank = 1; bank <= 6; ++bank)
        if (mask == MaskOfBank(bank))
            return bank;
    return std::nullopt;
}

std::uint8_t MaskOfBank(int bank) { return bank >= 1 && bank <= 6 ? static_cast<std::uint8_t>(1u << bank) : 0; }

std::string BankName(int bank) { return "Bank" + std::to_string(bank); }

std::string SectionTitle(std::string_view name, std::optional<int> thirdBank, std::string_view sixBankTail)
{
    std::string title = "<< " + std::string(name);
    if (thirdBank)
        title += std::string(sixBankTail) + BankName(*thirdBank) + ") >>";
    else
        title += "(Primary,Alternate) >>";
    return title;
}

std::string PrimaryText(std::string_view bare) { return ": " + std::string(bare); }

std::string IntegerValue(std::uint16_t word) { return std::to_string(word); }

std::string ScaledValue(std::uint16_t word, float factor, const char* format)
{
    // The constant keeps its single-precision error when widened: 5 x 0.01f is about 0.0499999989,
    // so one decimal gives 0.0 where a double 0.01 would give 0.1.
    return FixedText(static_cast<double>(word) * static_cast<double>(factor), format);
}

std::string OffOr(std::uint16_t word, std::string_view numberText)
{
    return word == 0 ? std::string("OFF") : std::string(numberText);
}

std::string CurveName(std::uint16_t index)
{
    return index < kCurveNames.size() ? std::string(kCurveNames[index]) : std::string();
}

void DrawSectionTitle(ReportCanvas& canvas, const PageMetrics& m, std::string_view title, int& line)
{
    canvas.TextOut(CentredX(m, title), m.LineY(line), title);
    line += 2;
}

void DrawValueLine(ReportCanvas& canvas, const PageMetrics& m, const ValueColumns& columns, const ValueTexts& values,
                   int& line)
{
    const int c = m.C();
    const int y = m.LineY(line);
    canvas.TextOut(2 * m.w + columns.primary * c, y, values.primary);
    canvas.TextOut(2 * m.w + columns.alternate * c, y, values.alternate);
    if (values.third)
        canvas.TextOut(2 * m.w + columns.third * c, y, *values.third);
    ++line;
}

void DrawSettingLine(ReportCanvas& canvas, const PageMetrics& m, const ValueColumns& columns, std::string_view label,
                     const ValueTexts& values, int& line)
{
    // The label goes first because DrawValueLine moves `line` on; drawn afterwards it would land
    // one line too low.
    canvas.TextOut(2 * m.w, m.LineY(line), label);
    DrawValueLine(canvas, m, columns, values, line);
}

// The result holds views into `banks`, so that storage has to outlive it. Two-bank data ignore
// both indices and the mask.
std::optional<ReportBanks> ChooseBanks(std::span<const std::uint16_t> banks, bool sixBanks, int primaryIndex,
                                       int alternateIndex, std::uint8_t mask)
{
    const auto bankAt = [&](int index) -> std::span<const std::uint16_t> {
        // The bank has to be present in full: index 1 needs at least 768 words. The sign is tested
        // before the cast, which would turn -1 into a huge index.
        if (index < 0 || (static_cast<std::size_t>(index) + 1) * kBankWords > banks.size())
            return {};
        return banks.subspan(static_cast<std::size_t>(index) * kBankWords, kBankWords);
    };
    ReportBanks chosen;
    if (!sixBanks) {
        chosen.primary = bankAt(0);
        chosen.alternate = bankAt(1);
    } else {
        const auto third = BankNumberOfMask(mask);
        if (!third)
            return std::nullopt;
        chosen.primary = bankAt(primaryIndex);
        chosen.alternate = bankAt(alternateIndex);
        // Bank numbers start at 1 and indices at 0: mask 0x08 is bank 3, words 768 to 1151.
        chosen.third = bankAt(*third - 1);
        chosen.thirdBank = third;
        if (chosen.third.empty())
            return std::nullopt;
    }
    if (chosen.primary.empty() || chosen.alternate.empty())
        return std::nullopt;
    return chosen;
}

} // namespace ostrel::report
