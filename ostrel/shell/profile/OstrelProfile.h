#pragma once
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "ostrel/files/registry/ProfileStore.h"
#include "ostrel/link/online/OnlineHost.h"
#include "qt/Profile.h"

namespace ostrel {

inline constexpr int kRecentFileCount = 10;

// The registry's view of the program's INI profile.
class QtProfileStore final : public ProfileStore {
public:
    explicit QtProfileStore(platform::Profile& profile) : m_profile(profile) {}
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultValue) const override;
    int GetInt(const std::string& section, const std::string& key, int defaultValue) const override;
    void WriteString(const std::string& section, const std::string& key, const std::string& value) override;
    void WriteInt(const std::string& section, const std::string& key, int value) override;
    std::vector<std::string> Keys(const std::string& section) const override;

private:
    platform::Profile& m_profile;
};

// "Recent File List" "File1" to "File10", the empty ones left out.
QStringList ReadRecentFiles(const platform::Profile& profile);

// "Main Window": read at start and written back at exit.
struct MainWindowKeys {
    int listCy = 200;
    int workspaceVisible = 0; // as stored: 0 shows the bar
    int sampleNumber = 12;
    int cycleNumber = 10;
    std::array<int, 4> maxValue{1000, 1000, 1000, 1000};
    int interval = 3000;
    int rtuAddress = 0; // "OnlineNumber", 0-65535
};
MainWindowKeys ReadMainWindowKeys(const platform::Profile& profile);

// "Main Window" "List_CX", the width of the RDB File Manager beside the form view in a window
// `windowWidth` wide: a width that leaves either of them less than `smallest` reads as 300.
inline constexpr int kDefaultListWidth = 300;
int ReadListWidth(const platform::Profile& profile, int windowWidth, int smallest);

// "Communication": the port settings and the device of each COM port.
PortSettings ReadPortSettings(const platform::Profile& profile);
std::string ReadDevicePath(const platform::Profile& profile, int portIndex);

// "Settings" Left, Top, Width, Height and WinMinMax, brought onto a screen: `screenAt` gives the
// available area of the screen holding a point (none: off every screen), `workArea` the primary
// screen's. The rectangle is the window's without the frame the window system puts around it;
// with `frame` around it the window lies whole inside that area. The window never comes out
// smaller than `minimum`, or than the area less the frame where that is smaller.
struct FramePlacement {
    QRect rect;
    QSize minimum; // the smallest the window may be made on that screen
    bool maximised = false;
};
using ScreenAt = std::function<std::optional<QRect>(QPoint)>;
FramePlacement ReadFramePlacement(const platform::Profile& profile, QRect workArea, const ScreenAt& screenAt,
                                  QSize minimum, const QMargins& frame);

} // namespace ostrel
