/*
 * Gives each link result a fixed name for logs and test output, with a fallback for numbers
 * outside the enumeration.
 */
#include "ostrel/link/core/LinkResult.h"

namespace ostrel {

std::string_view LinkResultName(LinkResult result)
{
    switch (result) {
    case LinkResult::ReadFailure: return "ReadFailure";
    case LinkResult::Complete: return "Complete";
    case LinkResult::Pending: return "Pending";
    case LinkResult::NothingToReceive: return "NothingToReceive";
    case LinkResult::StatusF1: return "StatusF1";
    case LinkResult::StatusF2: return "StatusF2";
    case LinkResult::WriteFailure: return "WriteFailure";
    case LinkResult::Timeout: return "Timeout";
    case LinkResult::CrcError: return "CrcError";
    case LinkResult::Cancelled: return "Cancelled";
    case LinkResult::LineBusy: return "LineBusy";
    case LinkResult::LineLost: return "LineLost";
    }
    // Reached by a value cast from some other number, such as 4. The switch has no default label,
    // so a compiler can warn when a new enumerator gets no name.
    return "Invalid";
}

} // namespace ostrel
