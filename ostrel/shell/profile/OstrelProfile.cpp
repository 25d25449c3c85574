/*
 * Reads the program's INI profile into typed values and gives the registry its own view of the
 * same profile through QtProfileStore. The Read functions keep no state and do not depend on each
 * other's order. Most pass a default along with the key, so a missing entry still yields a usable
 * value. ReadFramePlacement goes further and fits the stored window rectangle onto a screen that
 * exists now.
 */
#include "ostrel/shell/profile/OstrelProfile.h"

#include <algorithm>
#include <limits>

namespace ostrel {
namespace {

const QString kMainWindow = QStringLiteral("Main Window");
const QString kSettings = QStringLiteral("Settings");
const QString kCommunication = QStringLiteral("Communication");
const QString kRecentSection = QStringLiteral("Recent File List");

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Limits the value instead of letting the cast change it: a stored Left of 2147483647 plus 100
// stays at 2147483647.
int ToInt(qint64 value)
{
    return static_cast<int>(
        std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

std::string QtProfileStore::GetString(const std::string& section, const std::string& key,
                                      const std::string& defaultValue) const
{
    return m_profile.GetString(Q(section), Q(key), Q(defaultValue)).toStdString();
}

int QtProfileStore::GetInt(const std::string& section, const std::string& key, int defaultValue) const
{
    return m_profile.GetInt(Q(section), Q(key), defaultValue);
}

void QtProfileStore::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    m_profile.WriteString(Q(section), Q(key), Q(value));
}

void QtProfileStore::WriteInt(const std::string& section, const std::string& key, int value)
{
    m_profile.WriteInt(Q(section), Q(key), value);
}

std::vector<std::string> QtProfileStore::Keys(const std::string& section) const
{
    std::vector<std::string> keys;
    for (const QString& key : m_profile.Keys(Q(section)))
        keys.push_back(key.toStdString());
    return keys;
}

// Skipping empty entries closes the gaps, so a position in the list is not the key number: with
// only File1 and File3 set, File3 comes second.
QStringList ReadRecentFiles(const platform::Profile& profile)
{
    QStringList files;
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const QString file = profile.GetString(kRecentSection, QStringLiteral("File%1").arg(i));
        if (!file.isEmpty())
            files.append(file);
    }
    return files;
}

// Each field's initial value in MainWindowKeys is passed as the default, so a default is changed
// in the struct and not here.
MainWindowKeys ReadMainWindowKeys(const platform::Profile& profile)
{
    MainWindowKeys keys;
    keys.listCy = profile.GetInt(kMainWindow, QStringLiteral("List_CY"), keys.listCy);
    keys.workspaceVisible = profile.GetInt(kMainWindow, QStringLiteral("IsWorkspaceVisible"), keys.workspaceVisible);
    keys.sampleNumber = profile.GetInt(kMainWindow, QStringLiteral("Sample_Number"), keys.sampleNumber);
    keys.cycleNumber = profile.GetInt(kMainWindow, QStringLiteral("Cycle_Number"), keys.cycleNumber);
    // The keys count from 1 and the array from 0: Max_Value1 fills maxValue[0] and Max_Value4
    // fills maxValue[3].
    for (std::size_t i = 0; i < keys.maxValue.size(); ++i)
        keys.maxValue[i] = profile.GetInt(kMainWindow, QStringLiteral("Max_Value%1").arg(i + 1), keys.maxValue[i]);
    keys.interval = profile.GetInt(kMainWindow, QStringLiteral("Interval"), keys.interval);
    // an RTU address is a 16-bit unsigned number
    keys.rtuAddress = profile.GetInt(kMainWindow, QStringLiteral("OnlineNumber"), keys.rtuAddress, 0, 65535);
    return keys;
}

// The upper limit leaves the form view its share: in a window 1000 wide with smallest 32 the range
// ends at 968, so a stored 990 gives 300.
int ReadListWidth(const platform::Profile& profile, int windowWidth, int smallest)
{
    return profile.GetInt(kMainWindow, QStringLiteral("List_CX"), kDefaultListWidth, smallest, windowWidth - smallest);
}

PortSettings ReadPortSettings(const platform::Profile& profile)
{
    PortSettings settings;
    settings.portIndex = profile.GetInt(kCommunication, QStringLiteral("Port"), settings.portIndex);
    settings.baudRate = profile.GetInt(kCommunication, QStringLiteral("BaudRate"), settings.baudRate);
    return settings;
}

// portIndex counts from 0 and the keys from 1, so index 0 reads Device1. The fallback path is
// derived from the index itself.
std::string ReadDevicePath(const platform::Profile& profile, int portIndex)
{
    return profile
        .GetString(kCommunication, QStringLiteral("Device%1").arg(portIndex + 1), Q(DefaultDevicePath(portIndex)))
        .toStdString();
}

FramePlacement ReadFramePlacement(const platform::Profile& profile, QRect workArea, const ScreenAt& screenAt,
                                  QSize minimum, const QMargins& frame)
{
    // Computed in 64 bits: a damaged profile may hold any int, and the sums must not overflow.
    const qint64 left = profile.GetInt(kSettings, QStringLiteral("Left"), workArea.width() / 2 - 395);
    const qint64 top = profile.GetInt(kSettings, QStringLiteral("Top"), workArea.height() / 2 - 290);
    qint64 width = profile.GetInt(kSettings, QStringLiteral("Width"), minimum.width());
    qint64 height = profile.GetInt(kSettings, QStringLiteral("Height"), minimum.height());
    const int winMinMax = profile.GetInt(kSettings, QStringLiteral("WinMinMax"), 1);

    // A placement saved on a screen that is gone would open the window out of reach, and a size
    // larger than the screen would only ask for a huge window buffer.
    const std::optional<QRect> home =
        screenAt ? screenAt(QPoint(ToInt(left + std::clamp<qint64>(width, 0, 100)), ToInt(top + 10))) : std::nullopt;
    // The screen was looked up by a point 10 below the top edge and at most 100 in from the left,
    // so a window partly off a screen still counts as being on it. Without a lookup function or a
    // matching screen, the work area is used.
    const QRect fit = home ? *home : workArea;
    // the room inside the frame; a screen too small for the smallest window bounds it
    const qint64 roomWidth = std::max<qint64>(0, qint64(fit.width()) - frame.left() - frame.right());
    const qint64 roomHeight = std::max<qint64>(0, qint64(fit.height()) - frame.top() - frame.bottom());
    // Capping the minimum at the room keeps the low bound of the clamps below from passing the
    // high one, which std::clamp forbids. A minimum width of 790 in a room of 624 becomes 624.
    const qint64 minWidth = std::min<qint64>(minimum.width(), roomWidth);
    const qint64 minHeight = std::min<qint64>(minimum.height(), roomHeight);
    width = std::clamp<qint64>(width, minWidth, roomWidth);
    height = std::clamp<qint64>(height, minHeight, roomHeight);
    const qint64 firstX = qint64(fit.left()) + frame.left();
    const qint64 firstY = qint64(fit.top()) + frame.top();
    // The frame is kept inside too. With an area 1920 wide starting at 0, a frame of 8 on either
    // side and a width of 790, the room is 1904 and x may run from 8 to 1122; a stored Left of
    // 5000 gives 1122, and the right frame edge ends at 1920.
    const qint64 x = std::clamp<qint64>(left, firstX, firstX + roomWidth - width);
    const qint64 y = std::clamp<qint64>(top, firstY, firstY + roomHeight - height);
    // Only a stored WinMinMax of 3 asks for a maximised window; the default of 1 and other values
    // do not. The rectangle is filled in either way.
    return {QRect(ToInt(x), ToInt(y), ToInt(width), ToInt(height)), QSize(ToInt(minWidth), ToInt(minHeight)),
            winMinMax == 3};
}

} // namespace ostrel
