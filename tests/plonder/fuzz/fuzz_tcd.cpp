// The .TCD reader over any bytes; whatever opens must save to a file that opens to the same
// points and lists. The same bytes, cut into lines of at most seven characters (what a field
// lets one type), are typed into the fields: whatever ADD takes must come back from its file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "TcdRoundTrip.h"

namespace {

void Check(const std::string& fault, const char* what)
{
    if (!fault.empty()) {
        std::fprintf(stderr, "%s round trip: %s\n", what, fault.c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Check(plondertest::RoundTripFault(std::span<const std::uint8_t>(data, size)), "file");

    plonder::FieldTexts fields = plonder::StartFieldTexts();
    std::size_t field = 0;
    std::string text;
    for (std::size_t i = 0; i <= size && field < fields.size(); ++i) {
        if (i == size || data[i] == '\n') {
            fields[field++] = text.substr(0, 7);
            text.clear();
        } else {
            text += static_cast<char>(data[i]);
        }
    }
    for (plonder::CurveKind kind :
         {plonder::CurveKind::Defined, plonder::CurveKind::UserIec, plonder::CurveKind::UserAnsi})
        Check(plondertest::TypedRoundTripFault(kind, fields, 0), "typed");
    return 0;
}
