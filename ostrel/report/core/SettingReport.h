#pragma once
// What the four setup reports share: the banks they print, the value texts of a setting line,
// the section titles and the value columns.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ostrel/report/core/Report.h"

namespace ostrel::report {

// The third bank as one bit: 0x02 bank 1 ... 0x40 bank 6.
inline constexpr std::uint8_t kDefaultPrintBankMask = 0x02;
// 1 to 6 for a mask of 2^k; nullopt for any other mask.
std::optional<int> BankNumberOfMask(std::uint8_t mask);
std::uint8_t MaskOfBank(int bank);
// "Bank1" to "Bank6".
std::string BankName(int bank);

// The section title: "<< name(Primary,Alternate,BankN) >>" when the data carry six banks, else
// "<< name(Primary,Alternate) >>". `sixBankTail` is the text before the bank name, such as
// "(Primary,Alternate," or "(Primary,Alternate, " (a few relay titles have the blank).
std::string SectionTitle(std::string_view name, std::optional<int> thirdBank,
                         std::string_view sixBankTail = "(Primary,Alternate,");

// Value texts. The primary column opens with ": "; the alternate and third are bare.
std::string PrimaryText(std::string_view bare);
std::string IntegerValue(std::uint16_t word);
// The word times a single-precision constant, computed in double and formatted unrounded
// (25 x 0.01f with "%.1f" is "0.2").
std::string ScaledValue(std::uint16_t word, float factor, const char* format);
std::string OffOr(std::uint16_t word, std::string_view numberText);
inline constexpr std::string_view kFailText = "FAIL";

// The 57 curve names by index; any other index gives the empty text.
std::string CurveName(std::uint16_t index);

// The value columns in twentieths of the page: (12, 14, 16) protection and monitoring,
// (8, 11, 14) system; the relay report gives its own.
struct ValueColumns {
    int primary;
    int alternate;
    int third;
};
inline constexpr ValueColumns kProtectionColumns{12, 14, 16};
inline constexpr ValueColumns kSystemColumns{8, 11, 14};

// One setting line's three texts; `third` is printed only for six-bank data.
struct ValueTexts {
    std::string primary;
    std::string alternate;
    std::optional<std::string> third;
};

// Draws a section title on `line` (centred) and moves the line on by 2.
void DrawSectionTitle(ReportCanvas& canvas, const PageMetrics& m, std::string_view title, int& line);
// The label at 2w and the values at 2w + column x (right / 20); moves the line on by 1.
void DrawValueLine(ReportCanvas& canvas, const PageMetrics& m, const ValueColumns& columns, const ValueTexts& values,
                   int& line);
void DrawSettingLine(ReportCanvas& canvas, const PageMetrics& m, const ValueColumns& columns, std::string_view label,
                     const ValueTexts& values, int& line);

// The banks a setup report prints: primary, alternate and (six-bank data) the chosen third.
struct ReportBanks {
    std::span<const std::uint16_t> primary;
    std::span<const std::uint16_t> alternate;
    std::span<const std::uint16_t> third; // empty below firmware 4.00
    std::optional<int> thirdBank;         // 1 to 6
};
// `banks`: the view's copy, 384 words a bank. Six-bank data take the primary and alternate by
// their 0-based indices and the third by the mask; two-bank data take entries 0 and 1.
std::optional<ReportBanks> ChooseBanks(std::span<const std::uint16_t> banks, bool sixBanks, int primaryIndex,
                                       int alternateIndex, std::uint8_t mask);

} // namespace ostrel::report
