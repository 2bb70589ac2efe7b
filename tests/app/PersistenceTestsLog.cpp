/*
 * Exercises the lifecycle diagnostic logger and the text helpers it uses. The fixture builds a
 * logger over a folder under the test root with a clock that always returns the same instant, so
 * every written line starts with the known stamp. Messages are handed over as closures, which lets
 * the tests check when a message is built at all. The file tests cover first creation, appending,
 * rotation into a single ".1" generation at a fixed size, and failure reports on standard error.
 * The pure helpers cover escaping, UTC timestamps and the text that describes a group.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "PersistenceTestsSupport.h"
#include "app/persistence/LifecycleDiagnosticLogger.h"
#include "app/persistence/SystemLog.h"

using namespace corvane;
namespace fs = std::filesystem;

namespace {

// 2026-12-12T21:13:25.123Z
const auto fixedTime = std::chrono::system_clock::time_point(std::chrono::milliseconds(1797110005123));
const std::string stamp = "2026-12-12T21:13:25.123Z";

class LifecycleLog : public corvane::testing::TemporaryFolderTest {
protected:
    fs::path folder() const { return root / "state" / "Velmora"; }
    // The folder does not exist yet; the first log call is expected to create it.
    LifecycleDiagnosticLogger logger{folder(), [] { return fixedTime; }};
};

}  // namespace

TEST_F(LifecycleLog, FirstLineCreatesFolderAndFileWithOnlyThatLine) {
    int built = 0;
    logger.log([&] {
        ++built;
        return std::string("launch pid=42 bundle=/usr/bin/velmora");
    });
    // The closure runs exactly once for a line that is written.
    EXPECT_EQ(built, 1);
    ASSERT_EQ(logger.logURL(), folder() / "lifecycle.log");
    EXPECT_EQ(readText(*logger.logURL()), stamp + " [DEBUG-CVLIFECYCLE] launch pid=42 bundle=/usr/bin/velmora\n");

    logger.log([] { return std::string("tab-click group=A target=1-2"); });
    EXPECT_EQ(readText(*logger.logURL()), stamp + " [DEBUG-CVLIFECYCLE] launch pid=42 bundle=/usr/bin/velmora\n" + stamp +
                                              " [DEBUG-CVLIFECYCLE] tab-click group=A target=1-2\n");
}

TEST_F(LifecycleLog, WithoutAFolderTheMessageIsNeverBuilt) {
    // With no folder there is nowhere to write, so the closure must never be called.
    LifecycleDiagnosticLogger nowhere(std::nullopt, [] { return fixedTime; });
    bool built = false;
    nowhere.log([&] {
        built = true;
        return std::string("x");
    });
    EXPECT_FALSE(built);
}

TEST_F(LifecycleLog, RotatesBeforeAWriteOnceTheLimitIsReached) {
    const auto file = folder() / "lifecycle.log";
    const auto previous = folder() / "lifecycle.log.1";
    const std::string line = stamp + " [DEBUG-CVLIFECYCLE] next\n";
    const auto limit = LifecycleDiagnosticLogger::rotationSize;
    // 5'242'880 is 5 × 1024 × 1024 bytes.
    ASSERT_EQ(limit, 5'242'880u);

    // One byte short: appended to, and the next line rotates it.
    writeText(file, std::string(limit - 1, 'a'));
    writeText(previous, "older generation\n");
    logger.log([] { return std::string("next"); });
    EXPECT_EQ(fs::file_size(file), limit - 1 + line.size());
    EXPECT_EQ(readText(previous), "older generation\n");
    logger.log([] { return std::string("next"); });
    EXPECT_EQ(fs::file_size(previous), limit - 1 + line.size());
    EXPECT_EQ(readText(file), line);

    // At the limit: rotated before the line, replacing the earlier generation.
    writeText(file, std::string(limit, 'b'));
    logger.log([] { return std::string("next"); });
    EXPECT_EQ(fs::file_size(previous), limit);
    EXPECT_EQ(readText(previous).front(), 'b');
    EXPECT_EQ(readText(file), line);
}

TEST_F(LifecycleLog, AFolderThatCannotBeCreatedIsReportedOnStandardErrorEveryTime) {
    // A regular file where the folder belongs makes creating the folder fail, and that file must
    // stay unchanged.
    writeText(root / "state" / "Velmora", "a file where the folder belongs");
    ::testing::internal::CaptureStderr();
    logger.log([] { return std::string("create group=A"); });
    logger.log([] { return std::string("create group=B"); });
    auto output = ::testing::internal::GetCapturedStderr();
    const std::string message = "[DEBUG-CVLIFECYCLE] Could not write lifecycle log: ";
    // rfind with position 0 matches only at the very start, so the output must begin with the
    // report.
    ASSERT_EQ(output.rfind(message, 0), 0u) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 2);
    // Searching from offset 1 finds the second report, one for each failed call.
    EXPECT_NE(output.find(message, 1), std::string::npos);
    EXPECT_EQ(readText(root / "state" / "Velmora"), "a file where the folder belongs");
}

TEST_F(LifecycleLog, ValuesFromOtherApplicationsCannotSplitOrForgeLines) {
    // The value holds a newline, a forged stamp and tag, a carriage return, a control byte and a
    // literal backslash-n. All of it must land in one line, with `\` doubled and control
    // characters written as escapes.
    const std::string forged = "Report\n" + stamp + " [DEBUG-CVLIFECYCLE] close-all-action\r\x01\\n";
    logger.log([&] { return "tab-click group=A title=" + forged; });
    auto text = readText(*logger.logURL());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
    EXPECT_EQ(text, stamp + " [DEBUG-CVLIFECYCLE] tab-click group=A title=Report\\n" + stamp +
                        " [DEBUG-CVLIFECYCLE] close-all-action\\r\\x01\\\\n\n");
}

TEST(LogText, EscapesEverythingThatCouldBreakALine) {
    struct Case {
        std::string text;
        std::string expected;
    };
    for (const auto& c : std::vector<Case>{
             {"plain text, 100% = ok", "plain text, 100% = ok"},
             {"a\tb\x7f", "a\\tb\\x7F"},
             {"\xe6\x96\x87\xe6\xa1\xa3 \xf0\x9f\x93\x84", "\xe6\x96\x87\xe6\xa1\xa3 \xf0\x9f\x93\x84"},  // 文档 📄
             {"line\xe2\x80\xa8sep\xc2\x85", "line\\u2028sep\\u0085"},
             {"bad\xff\xc3(", "bad\\xFF\\xC3("},
             {"\xc0\xaf overlong, \xed\xa0\x80 surrogate", "\\xC0\\xAF overlong, \\xED\\xA0\\x80 surrogate"},
             {"cut \xe6\x96", "cut \\xE6\\x96"},
         })
        EXPECT_EQ(escapeLogText(c.text), c.expected) << c.text;
}

TEST(LogText, TimestampsAreUtcWithMilliseconds) {
    using std::chrono::milliseconds;
    using TimePoint = std::chrono::system_clock::time_point;
    EXPECT_EQ(iso8601Milliseconds(fixedTime), stamp);
    EXPECT_EQ(iso8601Milliseconds(TimePoint(milliseconds(0))), "1970-01-01T00:00:00.000Z");
    // -1 ms must print the last millisecond of the previous day, so times before the epoch are
    // floored rather than cut toward zero.
    EXPECT_EQ(iso8601Milliseconds(TimePoint(milliseconds(-1))), "1969-12-31T23:59:59.999Z");
    // 1,999,999 µs prints .999, so sub-millisecond parts are dropped, not rounded up.
    EXPECT_EQ(iso8601Milliseconds(TimePoint(std::chrono::microseconds(1'999'999))), "1970-01-01T00:00:01.999Z");
}

TEST(LogText, GroupDescriptionListsMembersInTabOrderWithNilForAMissingNumber) {
    auto id = *Uuid::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    // The id is printed in capitals, members are joined by "; " in the given order with
    // comma-separated fields, and a missing window number prints as nil.
    EXPECT_EQ(lifecycleGroupDescription("create", id, "311-7",
                                        {{"311-7", "org.gnome.TextEditor", 311, 58720263},
                                         {"402-9", "firefox", 402, std::nullopt}}),
              "create group=E621E1F8-C36C-495A-93FC-0C247A3E6E5F selected=311-7 members=[id=311-7,"
              "bundle=org.gnome.TextEditor,pid=311,windowNumber=58720263; id=402-9,bundle=firefox,pid=402,"
              "windowNumber=nil]");
    // An empty selected id leaves "selected=" with nothing after it, and no members print as "[]".
    EXPECT_EQ(lifecycleGroupDescription("restore", id, "", {}),
              "restore group=E621E1F8-C36C-495A-93FC-0C247A3E6E5F selected= members=[]");
    // A saved member shows only its bundle and window number; the name and title fields are left
    // out.
    EXPECT_EQ(lifecycleSavedMemberList({{7, "firefox", "Firefox", "Docs"}, {std::nullopt, "code", "Code", "x"}}),
              "bundle=firefox,windowNumber=7; bundle=code,windowNumber=nil");
}
