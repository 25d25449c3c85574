// Ostrel with a large equipment registry: start-up to the main window, with an RDB file on the command
// line and without; the tree work of an RDB open issued while the tree still loads (goal: shown within
// 50 ms of its read), of an RDB save and of a changed registration. Run by hand (offscreen), not by
// ctest; prints figures, asserts nothing.
//   ostrel_registry_startup_bench [files ...]      (default 10000 50000, after a warm-up of 100)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchApp.h"
#include "core/PromptService.h"
#include "ostrel/files/RdbFile.h"
#include "ostrel/files/registry/RegistryFiles.h"
#include "ostrel/shell/widgets/CEquipmentTreeCtrl.h"
#include "ostrel/shell/widgets/CMainFrame.h"
#include "ostrel/shell/widgets/CProjectApp.h"
#include "ostrel/shell/widgets/CRdbFileManagerDlg.h"
#include "testing/ScriptedPromptService.h"
#include "tests/ostrel/files/FileTestSupport.h"

namespace {

constexpr int kFilesPerRegistration = 50;

double Ms(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

// Only the header is read while the tree loads, so small files stand for whole RDB files.
QByteArray HeaderOnlyRdb(const std::string& area)
{
    QByteArray bytes(600, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7 + 3) % 251);
    for (int i = 0; i < 20; ++i)
        bytes[60 + i] = i < static_cast<int>(area.size()) ? area[static_cast<std::size_t>(i)] : '\0';
    return bytes;
}

std::string Area(int registration) { return "AREA-" + std::to_string(registration); }

// A whole RDB file of one registration's area, as the program writes it.
bool WriteWholeRdb(const QString& path, const std::string& area)
{
    ostrel::test::OnlineBuffers data;
    data.spec = ostrel::test::SpecText('S', 'L', '0', '1');
    data.controlType = "MOLT4K-T1000";
    data.area = area;
    return ostrel::WriteRdbFile(path.toStdString(), data.View(460, ostrel::test::SpecReplyBytes(460, 515)),
                                ostrel::LocalSaveTimeNow())
        .ok;
}

// Runs the event loop until the tree has read every header (at once when it loads eagerly).
double WaitForTree(CEquipmentTreeCtrl* tree, const QElapsedTimer& since)
{
    while (tree->IsLoading())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return Ms(since);
}

void Run(int files)
{
    QTemporaryDir dir;
    const QString data = dir.path() + "/data";
    const QString work = dir.path() + "/files";
    QDir().mkpath(data);
    QDir().mkpath(work);
    qputenv("MOLT4K_DATA_DIR", data.toLocal8Bit());
    qputenv("MOLT4K_PROFILE_DIR", (dir.path() + "/profile").toLocal8Bit());

    const int registrations = std::max(1, files / kFilesPerRegistration);
    std::vector<ostrel::RegistrationFields> entries;
    for (int r = 0; r < registrations; ++r)
        entries.push_back({"SN" + std::to_string(r), "2019,03,04", "2020,05,06", Area(r), "type 4"});
    std::vector<std::string> paths;
    for (int i = 0; i < files; ++i) {
        const QString path = work + QStringLiteral("/F%1.RDB").arg(i, 6, 10, QLatin1Char('0'));
        // one file in twenty has an area nobody registered: hidden while OnlyReg is on
        const std::string area = i % 20 == 19 ? "OTHER-" + std::to_string(i) : Area(i % registrations);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(HeaderOnlyRdb(area)) != 600) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return;
        }
        paths.push_back(path.toStdString());
    }
    const std::filesystem::path folder(data.toStdString());
    ostrel::WriteFileAtomically(folder / ostrel::kEntryFileName, ostrel::SerializeEntryFile(entries));
    ostrel::WriteFileAtomically(folder / ostrel::kPathFileName, ostrel::SerializePathFile(paths).bytes);

    const QString opened = work + "/OPENED.RDB";
    const QString saved = QString::fromStdString(paths[static_cast<std::size_t>(files / 2)]);
    if (!WriteWholeRdb(opened, Area(std::min(7, registrations - 1))) ||
        !WriteWholeRdb(saved, Area(3 % registrations))) {
        std::fprintf(stderr, "cannot write a whole RDB file\n");
        return;
    }

    platform::ScriptedPromptService prompts;
    platform::ScopedPrompts scope(prompts);

    // `ostrel OPENED.RDB`: the file is read and placed inside start-up, while the tree loads
    {
        QElapsedTimer timer;
        timer.start();
        CProjectApp app;
        if (!app.InitInstance({"ostrel", "--no-splash", opened})) {
            std::fprintf(stderr, "Ostrel did not start with a file\n");
            return;
        }
        const double started = Ms(timer);
        CEquipmentTreeCtrl* tree = app.MainFrame()->RdbManager()->TreeCtrl();
        const bool placedBeforeTheRest =
            tree->IsLoading() && tree->Model().FindFileNode(opened.toStdString()) != ostrel::kNoNode;
        const double complete = WaitForTree(tree, timer);
        std::printf(
            "%6d files, command-line open: main window with the file %7.1f ms (file placed before the rest: %s), "
            "every header read %7.1f ms\n",
            files, started, placedBeforeTheRest ? "yes" : "NO", complete);
        app.MainFrame()->close();
    }

    QElapsedTimer timer;
    timer.start();
    CProjectApp app;
    CMainFrame* frame = StartShown(app);
    if (!frame)
        return;
    QApplication::processEvents();
    const double startup = Ms(timer);
    CEquipmentTreeCtrl* tree = frame->RdbManager()->TreeCtrl();

    // File > Open while the tree still loads: read into the image, then placed and drawn at once
    const bool loadingAtOpen = tree->IsLoading();
    timer.restart();
    const int read = app.OpenRdbFile(opened);
    const double openRead = Ms(timer);
    // placed and painted; the header batches that arrive meanwhile are not counted
    timer.restart();
    app.PlaceOpenedFile(opened);
    tree->viewport()->repaint();
    const double openTree = Ms(timer);
    const bool openedShown = tree->Model().FindFileNode(opened.toStdString()) != ostrel::kNoNode;

    timer.restart();
    const double complete = WaitForTree(tree, timer);

    // a save over a file the tree holds: its record is replaced and the node selected
    timer.restart();
    frame->RdbManager()->PlaceSavedFile(saved);
    QApplication::processEvents();
    const double saveTree = Ms(timer);

    // a registration changed in the form: its node, and its 50 files rewritten with the new area
    ostrel::RegisteredItem* item = tree->Model().FindRegisteredByArea(Area(registrations / 2));
    ostrel::RegistrationFields changed = item->Fields();
    changed.SetupPosition = "MOVED";
    timer.restart();
    frame->RdbManager()->UpdateRegisteredItem(item, changed);
    QApplication::processEvents();
    const double changeTree = Ms(timer);
    changed.Serial = "SN-CHANGED";
    timer.restart();
    frame->RdbManager()->UpdateRegisteredItem(item, changed);
    QApplication::processEvents();
    const double fieldTree = Ms(timer);

    timer.restart();
    frame->close();
    const double exitMs = Ms(timer);

    std::printf(
        "%6d files, %4d registrations: start-up to main window %7.1f ms, every header read %7.1f ms after "
        "the open; open during the load%s: read %.1f ms (%s), shown %.2f ms later (%s; goal 50 ms); save: "
        "tree %.2f ms; registration: new area %.2f ms (its %d files rewritten), other fields %.2f ms; exit %.1f ms; "
        "prompts %zu\n",
        files, registrations, startup, complete, loadingAtOpen ? "" : " (THE LOAD HAD ENDED)", openRead,
        read == 1 ? "ok" : "FAILED", openTree, openedShown ? "placed" : "NOT PLACED", saveTree, changeTree,
        kFilesPerRegistration, fieldTree, exitMs, prompts.Shown().size());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    OstrelBenchApp qapp(argc, argv);

    const std::vector<int> counts = SizesFrom(argc, argv, {10000, 50000});
    // the first start in a process also pays Qt's one-time set-up (fonts, style): a small registry takes it
    std::printf("warm-up: ");
    Run(100);
    for (const int files : counts)
        Run(files);
    return 0;
}
