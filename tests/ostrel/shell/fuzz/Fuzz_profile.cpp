// What Ostrel reads back from its INI profile, from a damaged or hand-edited file: every value it
// reads is one it can hold, and what it would write back reads again as the same.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ostrel/files/registry/RegistryFiles.h"
#include "ostrel/shell/profile/OstrelProfile.h"
#include "support/TempFolder.h"

namespace {

// The profiles are written and synced for every input: in a memory file system where there is
// one, so the fuzzer does not wait for a disk.
std::string ScratchBase()
{
    // The folder is used only if it is there and this process can write to it. Otherwise the
    // caller gets an empty base.
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    return memory.isDir() && memory.isWritable() ? memory.filePath().toStdString() : std::string();
}

// The folder goes when the program ends.
QString ScratchFile(const char* name)
{
    // Made on the first call and shared by later inputs, so the base is chosen once and both
    // profile names keep the same path for the whole run.
    static const testsupport::TempFolder folder("ostrel-profile-fuzz", ScratchBase());
    return QString::fromStdString(folder.File(name));
}

void Check(bool condition)
{
    // An abort also fires in builds where assert is compiled out, and the fuzzer records it as a
    // crash together with the input.
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace ostrel;
    const QString path = ScratchFile("Ostrel.ini");
    {
        // Truncating drops the previous input, which used the same path. The inner scope closes
        // the file, so its bytes are flushed before the profile opens it.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    platform::Profile profile(path);

    QtProfileStore store(profile);
    const ProfileRegistrations registrations = ReadProfileRegistrations(store);
    Check(registrations.entries.size() <= static_cast<std::size_t>(kMaxProfileRegistrations));

    const QStringList recent = ReadRecentFiles(profile);
    Check(recent.size() <= kRecentFileCount);
    for (const QString& file : recent)
        Check(!file.isEmpty());

    const MainWindowKeys keys = ReadMainWindowKeys(profile);
    Check(keys.rtuAddress >= 0 && keys.rtuAddress <= 65535);
    const int listCx = ReadListWidth(profile, 790, 32);
    // The width must leave 32 on either side of 790, so the accepted range is 32 to 758.
    Check(listCx >= 32 && listCx <= 790 - 32);
    const PortSettings port = ReadPortSettings(profile);
    // The paths have no rule to check, so these calls only have to return. The last one takes its
    // index from the damaged file itself.
    for (int i = 0; i < 9; ++i)
        (void)ReadDevicePath(profile, i);
    (void)ReadDevicePath(profile, port.portIndex);

    const QRect work(0, 0, 1024, 768);
    // Touches the first screen on its right and starts 200 higher, covering x 1024 to 2303 and y
    // -200 to 823, so negative coordinates are valid here.
    const QRect second(1024, -200, 1280, 1024);
    const QSize minimum(790, 580);
    const QMargins frame(8, 32, 8, 8);
    const FramePlacement placed = ReadFramePlacement(
        profile, work,
        [&](QPoint p) -> std::optional<QRect> {
            if (work.contains(p))
                return work;
            if (second.contains(p))
                return second;
            return std::nullopt;
        },
        minimum, frame);
    Check(placed.rect.width() >= placed.minimum.width() && placed.rect.height() >= placed.minimum.height());
    Check(placed.minimum == minimum);
    // The stored rectangle excludes the frame. The smallest window, 790 by 580, becomes 806 by 620
    // with it, which still fits either screen.
    const QRect outer = placed.rect.marginsAdded(frame);
    const bool onFirst = work.contains(outer);
    const bool onSecond = second.contains(outer);
    // One screen must hold the whole outer rectangle; a window straddling both fails.
    Check(onFirst || onSecond);

    // what the program writes at exit reads back unchanged
    const QString again = ScratchFile("again.ini");
    // Nothing written for an earlier input may be left to read back.
    QFile::remove(again);
    {
        platform::Profile written(again);
        written.WriteInt("Main Window", "Interval", keys.interval);
        written.WriteInt("Main Window", "OnlineNumber", keys.rtuAddress);
        written.WriteInt("Main Window", "List_CX", listCx);
        for (int i = 0; i < recent.size(); ++i)
            written.WriteString("Recent File List", QStringLiteral("File%1").arg(i + 1), recent.at(i));
        written.WriteInt("Settings", "Left", placed.rect.left());
        written.WriteInt("Settings", "Top", placed.rect.top());
        written.WriteInt("Settings", "Width", placed.rect.width());
        written.WriteInt("Settings", "Height", placed.rect.height());
        written.WriteInt("Settings", "WinMinMax", placed.maximised ? 3 : 1);
    }
    platform::Profile reread(again);
    const MainWindowKeys back = ReadMainWindowKeys(reread);
    Check(back.interval == keys.interval && back.rtuAddress == keys.rtuAddress);
    Check(ReadListWidth(reread, 790, 32) == listCx);
    Check(ReadRecentFiles(reread) == recent);
    // The lookup ignores the point and returns the screen chosen above, so the second read is held
    // to the same bounds.
    const FramePlacement replaced = ReadFramePlacement(
        reread, work, [&](QPoint) -> std::optional<QRect> { return onFirst ? work : second; }, minimum, frame);
    Check(replaced.rect == placed.rect && replaced.maximised == placed.maximised);
    return 0;
}
