/*
 * Builds the messages that carry a number or a reason.
 */
#include "ostrel/link/online/OnlineTexts.h"

namespace ostrel::online_text {

std::string CycleEventQuestion(int m)
{
    const char* suffix = m == 1 ? "st" : m == 2 ? "nd" : m == 3 ? "rd" : "th";
    return "Receive " + std::to_string(m) + " " + suffix + " Cycle event?";
}

std::string LineLostText(std::string_view errorText, std::string_view reason)
{
    return std::string(errorText) + "\n" + std::string(kLineLost) + std::string(reason) + "\n" +
           std::string(kNowOffline);
}

std::string WrongBankNumbersText(int primary, int alternate)
{
    std::string text(kWrongBankNumbers);
    // Each pass replaces the first "%d" still left, so primary comes before alternate. With fewer
    // than two placeholders, find gives npos and replace throws.
    for (const int value : {primary, alternate}) {
        const auto at = text.find("%d");
        text.replace(at, 2, std::to_string(value));
    }
    return text;
}

} // namespace ostrel::online_text
