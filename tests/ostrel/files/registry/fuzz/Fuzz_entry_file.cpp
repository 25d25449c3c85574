#include "ostrel/files/registry/RegistryFiles.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ostrel::EntryFileContents contents = ostrel::ParseEntryFile({data, size});
    if (contents.consumed > size)
        std::abort();
    // what was taken must read back the same once written, unless UTF-8 made a text too long
    const ostrel::ByteVector written = ostrel::SerializeEntryFile(contents.entries);
    const ostrel::EntryFileContents again = ostrel::ParseEntryFile(written);
    if (again.fault == ostrel::RegistryFileFault::BadLength)
        return 0;
    if (again.Damaged() || again.entries != contents.entries)
        std::abort();
    return 0;
}
