/*
 * Tests how the feedback mailto URL is built and how the operating system name is read from
 * os-release text. emailURL percent-encodes the subject and body, writes line breaks as CRLF, and
 * ends the body with a separator, the version line and the system name. operatingSystemName takes
 * PRETTY_NAME and falls back to "Linux".
 */
#include <gtest/gtest.h>

#include "core/FeedbackReport.h"

using namespace corvane;

// Only letters, digits and - _ . ~ are kept as they are. Every other byte, including % + / and
// each UTF-8 byte, becomes %XX, so "100%" becomes "100%25".
TEST(FeedbackReport, EncodesEveryQueryByteOutsideTheUnreservedSet) {
    struct Case {
        std::string subject;
        std::string encoded;
    };
    for (const auto& c : std::vector<Case>{
             {"Velmora feedback", "Velmora%20feedback"},
             {"a&b=c?d#e", "a%26b%3Dc%3Fd%23e"},  // none may end or split the query
             {"100% sure %41", "100%25%20sure%20%2541"},
             {"line\nbreak", "line%0D%0Abreak"},  // RFC 6068 line breaks
             {"already\r\nCRLF", "already%0D%0ACRLF"},
             {"a+b/c;d,e'f", "a%2Bb%2Fc%3Bd%2Ce%27f"},
             {"keep-these_.~", "keep-these_.~"},
             {"Velmora 反馈", "Velmora%20%E5%8F%8D%E9%A6%88"},
         }) {
        const auto url = FeedbackReport::emailURL("feedback@velmora.app", c.subject, "", "1.0", std::nullopt, "Linux");
        // Only the part before the body is compared, which is the address plus the encoded
        // subject.
        EXPECT_EQ(url.substr(0, url.find("&body=")), "mailto:feedback@velmora.app?subject=" + c.encoded) << c.subject;
    }
}

// The body is the text, a blank line, "---", then the version line with the build in parentheses
// only when the build is non-empty, then the system name, joined by encoded CRLFs.
TEST(FeedbackReport, BodyEndsWithTheVersionLineAndTheOperatingSystem) {
    struct Case {
        std::optional<std::string> build;
        std::string versionLine;
    };
    for (const auto& c : std::vector<Case>{
             {"45", "Velmora%201.2.0%20%2845%29"},
             {"", "Velmora%201.2.0"},  // an empty build number has no parenthesis
             {std::nullopt, "Velmora%201.2.0"},
         })
        EXPECT_EQ(FeedbackReport::emailURL("feedback@velmora.app", "Velmora feedback", "Steps:\n1. ", "1.2.0", c.build,
                                           "Debian GNU/Linux 12 (bookworm)"),
                  "mailto:feedback@velmora.app?subject=Velmora%20feedback&body=Steps%3A%0D%0A1.%20%0D%0A%0D%0A---%0D%0A" +
                      c.versionLine + "%0D%0ADebian%20GNU%2FLinux%2012%20%28bookworm%29")
            << c.build.value_or("(none)");
}

// The value may be bare with backslash escapes, single-quoted and taken literally, or
// double-quoted, where only the escapes for " $ ` and backslash are undone. A missing,
// commented-out or empty value gives "Linux", and an unclosed quote reads to the end of the line.
TEST(FeedbackReport, OperatingSystemNameIsThePrettyNameOfOsRelease) {
    struct Case {
        std::string osRelease;
        std::string name;
    };
    for (const auto& c : std::vector<Case>{
             {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n",
              "Debian GNU/Linux 12 (bookworm)"},
             {"PRETTY_NAME='Fedora Linux 40 (Workstation \"Edition\")'\n", "Fedora Linux 40 (Workstation \"Edition\")"},
             {"PRETTY_NAME=\"Say \\\"hi\\\" \\$HOME \\`x\\` a\\\\b \\n\"\n", "Say \"hi\" $HOME `x` a\\b \\n"},
             {"PRETTY_NAME=Arch\\ Linux\n", "Arch Linux"},
             {"PRETTY_NAME=\"Ubuntu 24.04 LTS\"\r\nVERSION_ID=\"24.04\"\r\n", "Ubuntu 24.04 LTS"},
             {"# PRETTY_NAME=\"Commented\"\nNAME=Plain\n", "Linux"},
             {"PRETTY_NAME=\"\"\n", "Linux"},
             {"", "Linux"},
             {"PRETTY_NAME=\"Open quote\n", "Open quote"},
         })
        EXPECT_EQ(FeedbackReport::operatingSystemName(c.osRelease), c.name) << c.osRelease;
}
