/*
 * Tests turning a desktop entry's Exec line into an argument list and back. arguments expands
 * field codes against an optional file, an icon and a name, and returns no list for a line it
 * refuses. exec quotes an argument list so that arguments reads the same list back.
 */
#include <gtest/gtest.h>

#include "core/DesktopEntryCommand.h"

using namespace corvane;
using Arguments = std::optional<std::vector<std::string>>;

TEST(DesktopEntryCommand, ExpandsFieldCodesWithTheFolderAsOneArgument) {
    // A path full of dashes, quotes and a dollar sign has to arrive as one untouched argument,
    // with no splitting or shell reading.
    const std::string odd = "/home/a/-rf \"my\" 'files' $HOME";
    struct Case {
        const char* exec;
        std::optional<std::string> file;
        Arguments expected;
    };
    // Worked case: the quoted path becomes one argument, backslash escapes inside quotes are
    // undone, %% gives 100%, %i gives --icon followed by the icon, %c gives the name, and %k gives
    // nothing here.
    for (const auto& c : std::vector<Case>{
             {"files %f", odd, std::vector<std::string>{"files", odd}},
             {"files %F", odd, std::vector<std::string>{"files", odd}},
             {"files --new %U", odd, std::vector<std::string>{"files", "--new", odd}},
             {"files --dir=%u", "/a b", std::vector<std::string>{"files", "--dir=/a b"}},
             {"files %U", std::nullopt, std::vector<std::string>{"files"}},
             {"term", odd, std::vector<std::string>{"term"}},
             {"\"/opt/my app/run\" \"a \\\"b\\\" \\\\c\" 100%% %i %c %k", std::nullopt,
              std::vector<std::string>{"/opt/my app/run", "a \"b\" \\c", "100%", "--icon", "viewer", "Viewer"}},
             {"  spaced\targs  %f ", "/x", std::vector<std::string>{"spaced", "args", "/x"}},
             {"files %f", "-rf", std::nullopt},             // a relative path could read as an option
             {"files \"%f\"", "/x", std::nullopt},          // a field code inside quotes means nothing
             {"files \"open", std::nullopt, std::nullopt},  // an open quote
             {"%f", std::nullopt, std::nullopt},            // no program
             {"", std::nullopt, std::nullopt},
         })
        EXPECT_EQ(DesktopEntryCommand::arguments(c.exec, {c.file, "viewer", "Viewer"}), c.expected) << c.exec;
}

// Each list includes spaces, quotes, backslashes, dollar signs, backticks, percent signs, a tab, a
// newline, an empty argument and non-ASCII text, and each has to survive exec followed by
// arguments unchanged.
TEST(DesktopEntryCommand, ExecQuotesEachArgumentSoItReadsBackUnchanged) {
    for (const auto& argv : std::vector<std::vector<std::string>>{
             {"/usr/bin/velmora"},
             {"/opt/My Apps/velmora"},
             {"/home/o'brien/\"quoted\"/back\\slash/velmora"},
             {"/tmp/$HOME/`id`/100%/%f/velmora"},
             {"/tmp/tab\there/new\nline/velmora", "--flag", ""},
             {"/tmp/反馈/velmora"},
         }) {
        const auto exec = DesktopEntryCommand::exec(argv);
        EXPECT_EQ(DesktopEntryCommand::arguments(exec, {}), argv) << exec;
    }
}
