// The RDB and SYS readers given what a user could name as a data file but is none: each is
// refused at once with the file layer's message, unread, and the data image stays as it was.
#include "FileTestSupport.h"
#include "support/UnreadableFiles.h"

#include <gtest/gtest.h>

#include <functional>

namespace ostrel {
namespace {

TEST(DataFileReaders, RefuseAFifoADeviceAndAHugeFileUnread)
{
    struct Reader {
        const char* name;
        const char* extension;
        std::function<FileStatus(CFileDataImage&, const std::string&, FileReadTargets)> read;
    };
    const Reader readers[] = {
        {"RDB", ".RDB",
         [](CFileDataImage& image, const std::string& path, FileReadTargets targets) {
             return image.ReadRdbFile(path, targets).status;
         }},
        {"SYS", ".SYS",
         [](CFileDataImage& image, const std::string& path, FileReadTargets targets) {
             return image.ReadSysFile(path, targets);
         }},
    };
    const CapabilityModel untouched;
    for (const Reader& reader : readers) {
        test::TempFolder folder;
        for (const testsupport::UnreadableFile& file : testsupport::MakeUnreadableFiles(folder, reader.extension)) {
            CapabilityModel capability;
            BankNumbers banks;
            CFileDataImage image;
            const FileStatus status = reader.read(image, file.path, {capability, banks});
            EXPECT_FALSE(status.ok) << reader.name << ", " << file.what;
            // the size alone refuses the sparse file, so it is never read into memory
            EXPECT_EQ(status.reason, file.message) << reader.name << ", " << file.what;
            EXPECT_EQ(image.m_strPath, "") << reader.name << ", " << file.what;
            for (const IdentitySource source : {kSourceRdb, kSourceSys})
                EXPECT_EQ(capability.Source(source).m_identity.nVersion, untouched.Source(source).m_identity.nVersion)
                    << reader.name << ", " << file.what;
        }
    }
}

} // namespace
} // namespace ostrel
