/*
 * Checks how monitor text is named, saved, cleaned up and buffered, using real files in a
 * temporary folder and a fixed save time in place of the clock. The first tests call LogKeeper and
 * the name functions directly. The later ones go through MonitorText::Append, which looks at the
 * length of the text it already holds before it adds the new piece, and then saves, clears or
 * keeps the old text. Append also changes the settings passed to it, turning auto-save off after a
 * failed save, so the order of appends and setting changes within a test matters.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <utime.h>

#include "support/TempFolder.h"
#include "testing/WriteFaults.h"
#include "wistrel/core/LogKeeper.h"

namespace {

using namespace std::chrono_literals;
using platform::WallTime;
using wistrel::LogKeeper;

// 2000-09-21 14:05:09 UTC
const WallTime kSaveTime = WallTime(std::chrono::seconds(969545109));

// GoogleTest builds a new fixture for each test, so each one starts with a keeper that has not yet
// run a cleanup.
class LogKeeperTest : public ::testing::Test {
protected:
    // File names carry local time, so the zone is pinned to UTC to make the expected names hold on
    // any machine; tzset makes the C library take up the changed TZ.
    void SetUp() override
    {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    // Moves the file's access and modification times to `before` earlier than kSaveTime, so ages
    // are exact to the second whenever the test runs. A failed ASSERT here leaves only this
    // helper; the calling test goes on.
    void Age(const std::string& name, std::chrono::seconds before)
    {
        const auto when = std::chrono::system_clock::to_time_t(kSaveTime - before);
        utimbuf times{when, when};
        ASSERT_EQ(::utime(folder.File(name).c_str(), &times), 0);
    }
    bool Has(const std::string& name) const { return std::filesystem::exists(folder.File(name)); }

    testsupport::TempFolder folder{"wistrel-logs"};
    LogKeeper keeper;
};

TEST_F(LogKeeperTest, NameCarriesTheLocalSaveTimeInKorean)
{
    EXPECT_EQ(wistrel::LogFileName(kSaveTime), "Wistrel-2000년09월21일 14시05분09초.txt");
    EXPECT_EQ(wistrel::LogFileName(kSaveTime, 2), "Wistrel-2000년09월21일 14시05분09초-2.txt");
    EXPECT_TRUE(wistrel::IsLogFileName("Wistrel-2000년09월21일 14시05분09초.txt"));
    EXPECT_TRUE(wistrel::IsLogFileName("Wistrel-2000년09월21일 14시05분09초-12.txt"));
    // Near misses, among them text after the extension, a lower-case first letter and a month of
    // one digit where two are required.
    for (const char* other : {"Wistrel-notes.txt", "Wistrel.ini", "Wistrel-2000년09월21일 14시05분09초.txt.bak",
                              "wistrel-2000년09월21일 14시05분09초.txt", "Wistrel-2000년9월21일 14시05분09초.txt"})
        EXPECT_FALSE(wistrel::IsLogFileName(other)) << other;
}

TEST_F(LogKeeperTest, SaveWritesTheTextAndOneZeroByte)
{
    std::string path;
    // The returned error converts to false on success, hence ASSERT_FALSE around a save that must
    // work.
    ASSERT_FALSE(keeper.Save(folder.String(), "line 1\r\nline 2\r\n", kSaveTime, &path));
    EXPECT_EQ(path, folder.File("Wistrel-2000년09월21일 14시05분09초.txt"));
    // The length is given because a string built from a bare literal would stop at the zero byte:
    // two lines of 8 characters and the zero make 17.
    EXPECT_EQ(folder.Read("Wistrel-2000년09월21일 14시05분09초.txt"), std::string("line 1\r\nline 2\r\n\0", 17));
}

TEST_F(LogKeeperTest, TwoSavesInOneSecondKeepBothLogs)
{
    ASSERT_FALSE(keeper.Save(folder.String(), "first", kSaveTime));
    // Names resolve to whole seconds, so 300 ms and 600 ms later give the same base name, and the
    // keeper must move on to the suffixes -2 and -3 instead of overwriting.
    ASSERT_FALSE(keeper.Save(folder.String(), "second", kSaveTime + 300ms));
    ASSERT_FALSE(keeper.Save(folder.String(), "third", kSaveTime + 600ms));
    EXPECT_EQ(folder.Read("Wistrel-2000년09월21일 14시05분09초.txt"), std::string("first\0", 6));
    EXPECT_EQ(folder.Read("Wistrel-2000년09월21일 14시05분09초-2.txt"), std::string("second\0", 7));
    EXPECT_EQ(folder.Read("Wistrel-2000년09월21일 14시05분09초-3.txt"), std::string("third\0", 6));
}

TEST_F(LogKeeperTest, SaveIntoAMissingFolderFailsWithThePathText)
{
    // Save does not create the folder it is given; a missing one comes back as an error.
    const auto error = keeper.Save(folder.File("missing"), "text", kSaveTime);
    ASSERT_TRUE(error);
    EXPECT_EQ(wistrel::FileErrorText(error), "FILE ERROR: All or part of the path is invalid.");
}

TEST_F(LogKeeperTest, CleanupDeletesOnlyOldLogsOfOurOwnNames)
{
    const std::string old = "Wistrel-2000년09월18일 14시05분08초.txt";
    const std::string oldSuffixed = "Wistrel-2000년09월18일 14시05분08초-2.txt";
    // The limit is strict: 72 hours are 259200 s, so this file stays while `old`, at 259201 s,
    // goes.
    const std::string exactly72h = "Wistrel-2000년09월18일 14시05분09초.txt";
    const std::string recent = "Wistrel-2000년09월21일 10시00분00초.txt";
    for (const std::string& name : {old, oldSuffixed, exactly72h, recent, std::string("Wistrel-notes.txt"),
                                    std::string("Wistrel backup.txt"), std::string("report.txt")})
        folder.Write(name, "x");
    // A directory whose name fits the log pattern and whose age is past the limit must still
    // survive, as cleanup removes files only.
    std::filesystem::create_directory(folder.File("Wistrel-2000년09월01일 00시00분00초.txt"));
    // Ages are set after all the writes, because writing a file renews its modification time.
    Age(old, 259201s);
    Age(oldSuffixed, 400000s);
    Age(exactly72h, 259200s);
    Age(recent, 3600s);
    Age("Wistrel-notes.txt", 900000s);
    Age("Wistrel backup.txt", 900000s);
    Age("report.txt", 900000s);
    Age("Wistrel-2000년09월01일 00시00분00초.txt", 900000s);

    EXPECT_EQ(keeper.CleanupIfDue(folder.String(), kSaveTime), 2);
    EXPECT_FALSE(Has(old));
    EXPECT_FALSE(Has(oldSuffixed));
    for (const std::string& kept :
         {exactly72h, recent, std::string("Wistrel-notes.txt"), std::string("Wistrel backup.txt"),
          std::string("report.txt"), std::string("Wistrel-2000년09월01일 00시00분00초.txt")})
        EXPECT_TRUE(Has(kept)) << kept;
}

TEST_F(LogKeeperTest, CleanupRunsAtMostOnceAnHour)
{
    const std::string name = "Wistrel-2000년09월10일 00시00분00초.txt";
    // This call finds an empty folder and deletes nothing, yet it counts as a run and starts the
    // hour.
    EXPECT_EQ(keeper.CleanupIfDue(folder.String(), kSaveTime), 0);
    folder.Write(name, "x");
    Age(name, 900000s);
    // The file is far past 72 hours, so only the hourly limit can keep it here. At exactly 3600 s
    // the next run is not yet due; at 3601 s it is.
    EXPECT_EQ(keeper.CleanupIfDue(folder.String(), kSaveTime + 3600s), 0);
    EXPECT_TRUE(Has(name));
    EXPECT_EQ(keeper.CleanupIfDue(folder.String(), kSaveTime + 3601s), 1);
}

TEST_F(LogKeeperTest, BufferIsClearedUnsavedWithAutoSaveOff)
{
    wistrel::MonitorText text;
    wistrel::LogSettings settings; // auto-save off, 100 x 1000 characters
    const std::string block(1000, 'a');
    for (int i = 0; i < 100; ++i)
        EXPECT_FALSE(text.Append(block, settings, kSaveTime).cleared);
    // exactly 100000: not yet longer than the buffer
    EXPECT_FALSE(text.Append("b", settings, kSaveTime).cleared);
    // The length is tested before the new piece is added, so the text may overshoot: at 100000 "b"
    // still goes in, and only the next append finds 100001 and clears.
    EXPECT_EQ(text.Text().size(), 100001u);
    const auto outcome = text.Append("c", settings, kSaveTime);
    EXPECT_TRUE(outcome.cleared);
    EXPECT_TRUE(outcome.savedPath.empty());
    // The piece that triggers the clearing is not lost; it becomes the start of the new text.
    EXPECT_EQ(text.Text(), "c");
    EXPECT_EQ(folder.EntryCount(), 0u);
}

TEST_F(LogKeeperTest, FullBufferIsSavedThenClearedWithAutoSaveOn)
{
    const std::string old = "Wistrel-2000년09월01일 00시00분00초.txt";
    folder.Write(old, "x");
    Age(old, 900000s);
    wistrel::MonitorText text;
    wistrel::LogSettings settings;
    settings.autoSave = true;
    settings.maxBufferKB = 1;
    settings.folder = folder.String();
    // With maxBufferKB at 1 the limit is 1000 characters. This piece exceeds it by one, but goes
    // into an empty text, so nothing is saved until the next append.
    text.Append(std::string(1001, 'a'), settings, kSaveTime);
    const auto outcome = text.Append("next", settings, kSaveTime);
    EXPECT_TRUE(outcome.cleared);
    EXPECT_FALSE(outcome.saveError);
    // The append that saves also runs the cleanup, which removes the old log written above.
    EXPECT_EQ(outcome.filesDeleted, 1);
    EXPECT_EQ(folder.Read("Wistrel-2000년09월21일 14시05분09초.txt"), std::string(1001, 'a') + std::string(1, '\0'));
    EXPECT_EQ(text.Text(), "next");
}

// A save that fails (a full disk, a folder gone) turns auto-save off at once and keeps the text:
// the text grows on, unsaved and not cleared, with no second attempt, until auto-save is turned
// on again; the first save then writes it whole.
TEST_F(LogKeeperTest, FailedSaveStopsAutoSaveAndKeepsTheText)
{
    struct Case {
        const char* name;
        bool fullDisk; // else the folder is missing
        const char* text;
    };
    for (const Case c : {Case{"full disk", true, "FILE ERROR: The disk is full."},
                         Case{"missing folder", false, "FILE ERROR: All or part of the path is invalid."}}) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, so the log saved at the end has the plain name without a
        // suffix both times.
        testsupport::TempFolder logs("wistrel-logs");
        const std::string missing = logs.File("gone");
        // Held by pointer so that the fault can be ended in the middle of the test. In the
        // missing-folder case the limit is the largest size_t, so no write is made to fail and the
        // error comes from the path alone.
        auto full = std::make_unique<platform::ScopedWriteFailure>(c.fullDisk ? 0 : ~std::size_t{0}, "Wistrel-");
        wistrel::MonitorText text;
        wistrel::LogSettings settings{true, 1, c.fullDisk ? logs.String() : missing};
        std::string all(1001, 'a');
        text.Append(all, settings, kSaveTime);
        const auto failed = text.Append("b", settings, kSaveTime);
        all += "b";
        ASSERT_TRUE(failed.saveError);
        EXPECT_EQ(wistrel::FileErrorText(failed.saveError), c.text);
        EXPECT_FALSE(failed.cleared);
        EXPECT_FALSE(settings.autoSave);
        // Five more pieces bring the text from 1002 to 6002 characters, six times the buffer,
        // without clearing it or trying to save again.
        for (int i = 0; i < 5; ++i) {
            const auto later = text.Append(std::string(1000, 'c'), settings, kSaveTime);
            all += std::string(1000, 'c');
            EXPECT_FALSE(later.cleared || later.saveError);
        }
        EXPECT_EQ(text.Text(), all);
        // Auto-save went off after the first failure, so the five later appends must not have
        // added to this count.
        EXPECT_EQ(full->Failures(), c.fullDisk ? 1 : 0);

        // turned on again while the fault lasts: one more failure, the text still kept
        settings.autoSave = true;
        EXPECT_TRUE(text.Append("d", settings, kSaveTime).saveError);
        all += "d";
        EXPECT_FALSE(settings.autoSave);
        EXPECT_EQ(text.Text(), all);

        // room again: turned on, the next append saves all of it and starts afresh
        full.reset();
        settings = {true, 1, logs.String()};
        const auto saved = text.Append("e", settings, kSaveTime);
        EXPECT_TRUE(saved.cleared);
        EXPECT_FALSE(saved.saveError);
        EXPECT_TRUE(settings.autoSave);
        // The file holds all 6003 characters gathered since the start and the closing zero byte,
        // but not "e", which opens the new text.
        EXPECT_EQ(logs.Read("Wistrel-2000년09월21일 14시05분09초.txt"), all + std::string(1, '\0'));
        EXPECT_EQ(text.Text(), "e");
    }
}

// The text a failed save left stays until the view is cleared or replaced, or until it passes
// the longest text kept; then the buffer rule of auto-save off applies again.
TEST_F(LogKeeperTest, KeptTextGoesWithAClearOrPastTheLongestKept)
{
    // Leaves `text` holding 1002 unsaved characters and `settings` with auto-save off. The write
    // fault ends with the lambda, so whatever happens later is not caused by it.
    const auto failedSave = [&](wistrel::MonitorText& text, wistrel::LogSettings& settings) {
        platform::ScopedWriteFailure full(0, "Wistrel-");
        settings = {true, 1, folder.String()};
        text.Append(std::string(1001, 'a'), settings, kSaveTime);
        ASSERT_TRUE(text.Append("b", settings, kSaveTime).saveError);
    };
    for (const char* end : {"clear", "set"}) {
        SCOPED_TRACE(end);
        wistrel::MonitorText text;
        wistrel::LogSettings settings;
        failedSave(text, settings);
        if (std::string(end) == "clear")
            text.Clear();
        else
            text.Set("loaded");
        // Brings the text over the limit of 1000 again: 1001 characters after Clear, 1007 after
        // Set("loaded"). If the kept state outlived either call, the next append would grow the
        // text instead of clearing it.
        text.Append(std::string(1001, 'x'), settings, kSaveTime);
        const auto outcome = text.Append("y", settings, kSaveTime);
        EXPECT_TRUE(outcome.cleared);
        EXPECT_FALSE(outcome.droppedUnsaved);
        EXPECT_EQ(text.Text(), "y");
    }

    wistrel::MonitorText text;
    wistrel::LogSettings settings;
    failedSave(text, settings);
    const std::string block(1 << 20, 'z');
    // The append that crosses the limit is still accepted, since the check comes before the
    // adding. The ASSERT also ends the loop if the text is cleared too early; otherwise it might
    // never grow long enough.
    while (text.Text().size() <= wistrel::kLongestUnsavedText)
        ASSERT_FALSE(text.Append(block, settings, kSaveTime).cleared);
    const auto dropped = text.Append("next", settings, kSaveTime);
    EXPECT_TRUE(dropped.cleared);
    EXPECT_TRUE(dropped.droppedUnsaved);
    EXPECT_EQ(text.Text(), "next");
    // Failed saves must leave no partial file behind either.
    EXPECT_EQ(folder.EntryCount(), 0u);
}

// The lines a view draws are the text split at "\n", however the appends cut it.
TEST_F(LogKeeperTest, LinesFollowTheTextAcrossAppendsClearsAndSets)
{
    // The plain model to compare with: an empty text has one empty line, a final "\n" opens
    // another empty one, and "\r" stays part of its line.
    const auto split = [](const std::string& text) {
        std::vector<std::string> lines{""};
        for (const char c : text) {
            if (c == '\n')
                lines.emplace_back();
            else
                lines.back().push_back(c);
        }
        return lines;
    };
    const auto lines = [](const wistrel::MonitorText& text) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < text.LineCount(); ++i)
            out.emplace_back(text.Line(i));
        return out;
    };
    wistrel::LogSettings settings;
    settings.maxBufferKB = 1;
    // The pieces cut lines in the middle and even between "\r" and "\n", and all are too short to
    // reach the buffer limit.
    const std::vector<std::vector<std::string>> cases = {
        {}, {"no line end"}, {"one\r\n", "two\r\n"}, {"cut in a line", " end\r", "\n", "\r\n\r\n", "last"}, {"\n\n\n"},
    };
    for (const auto& appends : cases) {
        wistrel::MonitorText text;
        std::string whole;
        for (const std::string& piece : appends) {
            text.Append(piece, settings, kSaveTime);
            whole += piece;
        }
        EXPECT_EQ(lines(text), split(whole)) << whole;
        // The last line starts just after the last "\n": for "one\r\ntwo\r\n" that is 10, the
        // length of the text, so the line is empty.
        EXPECT_EQ(text.LineStart(text.LineCount() - 1),
                  whole.rfind('\n') == std::string::npos ? 0 : whole.rfind('\n') + 1);
    }

    wistrel::MonitorText text;
    const unsigned start = text.Generation();
    text.Append("a\r\nb", settings, kSaveTime);
    EXPECT_EQ(text.Generation(), start); // growing keeps what a view shows
    // Makes the text 1007 characters long, so the next append clears it, and the lines must then
    // be counted afresh.
    text.Append(std::string(1001, 'x') + "\r\n", settings, kSaveTime);
    const auto cleared = text.Append("after\r\nend", settings, kSaveTime);
    ASSERT_TRUE(cleared.cleared);
    EXPECT_NE(text.Generation(), start);
    EXPECT_EQ(lines(text), (std::vector<std::string>{"after\r", "end"}));
    const unsigned beforeSet = text.Generation();
    text.Set("x\ny\n");
    EXPECT_NE(text.Generation(), beforeSet);
    EXPECT_EQ(lines(text), (std::vector<std::string>{"x", "y", ""}));
    text.Clear();
    EXPECT_EQ(lines(text), std::vector<std::string>{""});
}

} // namespace
