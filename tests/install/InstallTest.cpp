// The tree `cmake --install` makes under a fresh prefix, checked as the desktop and a user see it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Installs the build once into a temporary prefix and then examines the result from outside: files
// in place, desktop entries, icons, file associations, and the installed programs run as real
// processes. Outside programs go through RunProgram, which blocks until they end and hands back
// the exit code and both output streams for the checks. Tests that start installed programs or the
// MIME probe pass an environment whose desktop folders lie in the prefix and a throwaway home. The
// icon drawer test at the end needs no installed tree and works in a folder of its own.
struct Ran {
    // Stays -1 unless the program ended by itself, so a check for 0 also fails after a timeout, a
    // crash or a failed start.
    int exitCode = -1;
    QString out;
    QString err;
};

// An empty `folder` leaves the child in the caller's working directory; a relative file name among
// the arguments is resolved from whichever applies.
Ran RunProgram(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
               const QString& folder = {})
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    Ran run;
    // Five minutes, in milliseconds. The wait also returns false when the program could not be
    // started, so "did not finish" may mean that it was not found.
    if (!process.waitForFinished(300000)) {
        process.kill();
        // Waits for the killed child to be gone, because a QProcess must not be destroyed while
        // its process still runs.
        process.waitForFinished();
        run.err = QStringLiteral("did not finish: ") + program;
        return run;
    }
    // After a crash the exit code has no meaning, so -1 takes its place and cannot be mistaken for
    // success.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The keys of one group of a desktop entry.
QMap<QString, QString> EntryGroup(const QString& path, const QString& group)
{
    // A file that cannot be opened gives an empty map, which then fails the callers' checks for
    // Name, Exec and the like.
    QFile file(path);
    QMap<QString, QString> keys;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inGroup = false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // Any bracketed line ends the group before it, so the Exec of "[Desktop Action Print]"
        // does not replace the one of "[Desktop Entry]".
        if (line.startsWith(QLatin1Char('[')))
            inGroup = line == QLatin1Char('[') + group + QLatin1Char(']');
        else if (inGroup && line.contains(QLatin1Char('=')))
            keys.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    // Values keep everything after the first '=': a line "Exec=tool --a=b" would give the key
    // "Exec" and the value "tool --a=b".
    return keys;
}

// Each name serves as the file name in bin/, as the part after "molt4k-" in the entry and icon
// names, and as the first word after "Usage: ".
const QStringList kPrograms{"ostrel", "meridot", "plonder", "wistrel", "vimbrel"};

// The tests share one installed tree and only read it; whatever they write goes into temporary
// folders of their own, so their order does not matter.
class Install : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // QCoreApplication keeps referring to argc and argv for as long as it lives, so they are
        // static rather than locals of this function.
        static int argc = 1;
        static char name[] = "install_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            s_app = std::make_unique<QCoreApplication>(argc, argv);
        s_prefix = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(s_prefix->isValid());
        // --prefix overrides the prefix chosen at configure time, so nothing is put into the
        // system's folders.
        const Ran run = RunProgram(QStringLiteral(CMAKE_COMMAND),
                                   {"--install", QStringLiteral(BUILD_DIR), "--prefix", s_prefix->path()});
        ASSERT_EQ(run.exitCode, 0) << qPrintable(run.out + run.err);
    }
    static void TearDownTestSuite()
    {
        // Deletes the installed tree; without the reset it would stay until the static objects are
        // destroyed after main.
        s_prefix.reset();
        s_app.reset();
    }

    static QString Prefixed(const QString& path) { return s_prefix->filePath(path); }

    // The environment of a user whose desktop knows only this prefix.
    static QProcessEnvironment DesktopOfThePrefix(const QString& home)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Replaces the search list instead of adding to it, so entries and MIME types installed
        // system-wide cannot make a check pass.
        environment.insert("XDG_DATA_DIRS", Prefixed("share"));
        environment.insert("XDG_DATA_HOME", home + "/data");
        environment.insert("XDG_CONFIG_HOME", home + "/config");
        environment.insert("HOME", home);
        // Lets the GUI programs start on a machine without a display.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        // Values set in the developer's shell would otherwise be inherited by the programs under
        // test.
        environment.remove("MOLT4K_PROFILE_DIR");
        environment.remove("MOLT4K_DATA_DIR");
        return environment;
    }

    static inline std::unique_ptr<QCoreApplication> s_app;
    static inline std::unique_ptr<QTemporaryDir> s_prefix;
};

TEST_F(Install, TheFiveProgramsAreInBin)
{
    for (const QString& program : kPrograms) {
        const QFileInfo info(Prefixed("bin/" + program));
        EXPECT_TRUE(info.isFile() && info.isExecutable()) << qPrintable(program);
    }
}

TEST_F(Install, VimbrelsBoardProgramsAreUnderShare)
{
    const QDir shipped(QStringLiteral(SOURCE_DIR "/vimbrel/shell/boardprograms"));
    const QDir installed(Prefixed("share/molt4k/vimbrel/boardprograms"));
    const QStringList names = shipped.entryList(QDir::Files, QDir::Name);
    // Two missing or empty folders would compare equal below, and the loop would then check
    // nothing.
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(installed.entryList(QDir::Files, QDir::Name), names);
    for (const QString& name : names) {
        QFile a(shipped.filePath(name)), b(installed.filePath(name));
        // Reading files that failed to open would give two empty arrays, which compare equal, so
        // the test stops here instead.
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly)) << qPrintable(name);
        EXPECT_EQ(a.readAll(), b.readAll()) << qPrintable(name);
    }
    // nothing lies beside the installed program, so Vimbrel takes the share/ copy
    EXPECT_FALSE(QFileInfo::exists(Prefixed("bin/boardprograms")));
}

TEST_F(Install, EveryProgramHasAValidEntryWithItsIcon)
{
    // A missing validator fails the test with a hint on what to install, rather than skipping the
    // check silently.
    ASSERT_STRNE(DESKTOP_FILE_VALIDATE, "") << "desktop-file-validate is missing: install desktop-file-utils";
    for (const QString& program : kPrograms) {
        SCOPED_TRACE(qPrintable(program));
        const QString entry = Prefixed("share/applications/molt4k-" + program + ".desktop");
        ASSERT_TRUE(QFileInfo::exists(entry));
        const Ran validate = RunProgram(QStringLiteral(DESKTOP_FILE_VALIDATE), {entry});
        EXPECT_EQ(validate.exitCode, 0);
        // Any message counts as a failure, even when the validator ends with exit code 0.
        EXPECT_EQ(validate.out + validate.err, QString());

        const auto keys = EntryGroup(entry, "Desktop Entry");
        for (const char* key : {"Name", "GenericName", "Comment", "Icon", "Categories", "Exec"})
            EXPECT_FALSE(keys.value(key).isEmpty()) << key;
        // Only the first word has to be the program, so "ostrel %f" passes for ostrel.
        EXPECT_EQ(keys.value("Exec").section(' ', 0, 0), program);
        EXPECT_EQ(keys.value("Icon"), "molt4k-" + program);
        const QString icon = Prefixed("share/icons/hicolor/scalable/apps/" + keys.value("Icon") + ".svg");
        // The size is 0 for a missing file too, so this covers both an absent and an empty icon.
        EXPECT_TRUE(QFileInfo(icon).size() > 0) << qPrintable(icon);
        // and as bitmaps of the theme's sizes, drawn (not empty) at their size
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            // The single arg() fills both places of %1: size 16 gives "16x16/apps/".
            const QString png =
                Prefixed(QStringLiteral("share/icons/hicolor/%1x%1/apps/").arg(size) + keys.value("Icon") + ".png");
            const QImage image(png);
            // A missing or unreadable PNG loads as a null image of size 0x0 and stops here, before
            // the loop asks it for pixels.
            ASSERT_EQ(image.size(), QSize(size, size)) << qPrintable(png);
            int drawn = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    drawn += qAlpha(image.pixel(x, y)) > 0;
            // More than a quarter of the pixels must not be fully transparent: at size 16 that is
            // over 64 of 256.
            EXPECT_GT(drawn, size * size / 4) << qPrintable(png);
        }
    }
}

// Which programs open a file and for which types; the desktop associates them through these.
TEST_F(Install, EntriesThatOpenFilesNameTheirTypes)
{
    struct Case {
        QString program;
        QString exec;
        QString mimeTypes;
    };
    // Vimbrel takes a file argument but claims no type. A missing MimeType key reads as an empty
    // string, so it satisfies "" as well.
    const Case cases[] = {
        {"ostrel", "ostrel %f", "application/x-molt4k-rdb;application/x-molt4k-sys;"},
        {"plonder", "plonder %f", "application/x-molt4k-tcd;"},
        {"vimbrel", "vimbrel %f", ""},
        {"meridot", "meridot", ""},
        {"wistrel", "wistrel", ""},
    };
    for (const Case& c : cases) {
        const auto keys = EntryGroup(Prefixed("share/applications/molt4k-" + c.program + ".desktop"), "Desktop Entry");
        EXPECT_EQ(keys.value("Exec"), c.exec) << qPrintable(c.program);
        EXPECT_EQ(keys.value("MimeType"), c.mimeTypes) << qPrintable(c.program);
    }
    const QString plonder = Prefixed("share/applications/molt4k-plonder.desktop");
    // The name listed in Actions leads to the group "Desktop Action Print", whose Exec is checked
    // next.
    EXPECT_EQ(EntryGroup(plonder, "Desktop Entry").value("Actions"), "Print;");
    EXPECT_EQ(EntryGroup(plonder, "Desktop Action Print").value("Exec"), "plonder --print %f");
    // the association cache the desktop reads
    QFile cache(Prefixed("share/applications/mimeinfo.cache"));
    // The fixture runs nothing but the install step, so the cache has to come from there.
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
    const QString associations = QString::fromUtf8(cache.readAll());
    EXPECT_TRUE(associations.contains("application/x-molt4k-rdb=molt4k-ostrel.desktop;"));
    EXPECT_TRUE(associations.contains("application/x-molt4k-sys=molt4k-ostrel.desktop;"));
    EXPECT_TRUE(associations.contains("application/x-molt4k-tcd=molt4k-plonder.desktop;"));
}

TEST_F(Install, FilesAreKnownByTheirNamesAndTheirFirstBytes)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(home.filePath(name));
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda
        // returns the path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return file.fileName();
    };
    QByteArray header(200, '\0');
    // The text is exactly 18 bytes long, so the header keeps its 200 bytes: the text, zeros, and
    // 0xFF as the last byte.
    header.replace(0, 18, "DAZERI APPLICATION");
    header[199] = char(0xFF);
    struct Case {
        QString file;
        QString type;
    };
    // site.sys starts with the same 200 bytes as data-without-name yet must come out as the sys
    // type: where there is a known extension, it wins over the content.
    const Case cases[] = {
        {write("SITE.RDB", "x"), "application/x-molt4k-rdb"},
        {write("site.rdb", "x"), "application/x-molt4k-rdb"},
        {write("SITE.SYS", "x"), "application/x-molt4k-sys"},
        {write("site.sys", header), "application/x-molt4k-sys"},
        {write("CURVES.TCD", "x"), "application/x-molt4k-tcd"},
        {write("curves.tcd", "x"), "application/x-molt4k-tcd"},
        // without an extension the content decides
        {write("data-without-name", header + QByteArray(100, '\1')), "application/x-molt4k-rdb"},
        {write("curve-without-name", "Orvex VO Zivid Data File\nTotal Data Number :0\n"), "application/x-molt4k-tcd"},
    };
    QStringList files;
    for (const Case& c : cases)
        files << c.file;
    const Ran probe = RunProgram(QStringLiteral(MIME_PROBE), files, DesktopOfThePrefix(home.path()));
    ASSERT_EQ(probe.exitCode, 0) << qPrintable(probe.err);
    const QStringList types = probe.out.split('\n', Qt::SkipEmptyParts);
    // The probe prints one line per file in argument order; equal counts are needed before results
    // are matched to cases by index.
    ASSERT_EQ(types.size(), files.size());
    for (qsizetype i = 0; i < types.size(); ++i)
        EXPECT_EQ(types[i], cases[i].type) << qPrintable(QFileInfo(cases[i].file).fileName());
}

TEST_F(Install, InstalledProgramsStartFromThePrefix)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    for (const QString& program : kPrograms) {
        const Ran help = RunProgram(Prefixed("bin/" + program), {"--help"}, DesktopOfThePrefix(home.path()));
        EXPECT_EQ(help.exitCode, 0) << qPrintable(program + help.err);
        EXPECT_TRUE(help.out.startsWith("Usage: " + program)) << qPrintable(help.out);
    }
}

// The desktop's Print on a curve file: the page goes out without a dialog and the program ends.
TEST_F(Install, InstalledPlonderPrintsACurveFileWithoutADialog)
{
    ASSERT_STRNE(PDFINFO, "") << "pdfinfo is missing: install poppler-utils";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(SOURCE_DIR "/tests/plonder/fuzz/corpus/three_curves.tcd"), home.filePath("C.TCD")));
    QProcessEnvironment environment = DesktopOfThePrefix(home.path());
    const QString pdf = home.filePath("printed.pdf");
    environment.insert("MOLT4K_PRINT_PDF", pdf);
    // "C.TCD" is relative and is found only because the program starts in the home folder.
    const Ran print = RunProgram(Prefixed("bin/plonder"), {"--print", "C.TCD"}, environment, home.path());
    EXPECT_EQ(print.exitCode, 0) << qPrintable(print.err);
    const Ran info = RunProgram(QStringLiteral(PDFINFO), {pdf});
    // The line break after the 1 keeps 10 or more pages from matching. If no PDF was written,
    // pdfinfo reports no page count and the check fails.
    EXPECT_TRUE(info.out.contains(QRegularExpression("Pages:\\s+1\\n"))) << qPrintable(info.out + info.err);
}

// The icon drawer saves each bitmap through the project's file layer, whole or not at all: a
// temporary file that a killed run left beside a bitmap goes, and a bitmap that cannot be saved
// gets a message naming it and leaves nothing behind.
TEST(IconDrawer, SavesEachBitmapWholeThroughTheFileLayer)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString svg = QStringLiteral(SOURCE_DIR "/shared/icons/apps/molt4k-plonder.svg");
    // Forks a child that ends at once, to get a process number that no longer belongs to a running
    // process.
    const pid_t ended = fork();
    // _exit ends the child without running the exit handlers or flushing the buffers it copied
    // from the test.
    if (ended == 0)
        _exit(0);
    ASSERT_GT(ended, 0);
    // Until it is waited for, the ended child still holds its process number.
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
    ASSERT_TRUE(QDir().mkpath(out.filePath("16x16")));
    const QString stale = out.filePath(QStringLiteral("16x16/.molt4k-plonder.png.tmp%1-1").arg(ended));
    QFile left(stale);
    ASSERT_TRUE(left.open(QIODevice::WriteOnly) && left.write("half a picture") > 0);
    left.close();

    const Ran drawn = RunProgram(QStringLiteral(ICON_PNG), {svg, out.path(), "16", "48"});
    ASSERT_EQ(drawn.exitCode, 0) << qPrintable(drawn.err);
    for (const int size : {16, 48})
        EXPECT_EQ(QImage(out.filePath(QStringLiteral("%1x%1/molt4k-plonder.png").arg(size))).size(), QSize(size, size));
    EXPECT_FALSE(QFileInfo::exists(stale));
    // The temporary name begins with a dot, so leftovers show up only when hidden files are listed
    // too.
    EXPECT_EQ(QDir(out.filePath("16x16")).entryList(QDir::Files | QDir::Hidden).join(", ").toStdString(),
              "molt4k-plonder.png");

    // a folder where the 22-pixel bitmap goes: nothing can be put in its place, not even by root
    ASSERT_TRUE(QDir().mkpath(out.filePath("22x22/molt4k-plonder.png")));
    const Ran refused = RunProgram(QStringLiteral(ICON_PNG), {svg, out.path(), "22"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("22x22/molt4k-plonder.png")) << qPrintable(refused.err);
    EXPECT_TRUE(QFileInfo(out.filePath("22x22/molt4k-plonder.png")).isDir());
    // Only files are listed, so the blocking folder itself does not count and an empty result
    // means no temporary file stayed behind.
    EXPECT_EQ(QDir(out.filePath("22x22")).entryList(QDir::Files | QDir::Hidden).join(", ").toStdString(), "");
}

} // namespace
