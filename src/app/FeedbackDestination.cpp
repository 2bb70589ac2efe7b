/*
 * Builds the pre-filled feedback mail link from a localized subject and body template, this
 * build's version and build number, and the system name read from the os-release file.
 */
#include "FeedbackDestination.h"

#include "BuildConfiguration.h"
#include "core/FeedbackReport.h"
#include "core/L10n.h"
#include "persistence/StoredFile.h"

namespace corvane::FeedbackDestination {

namespace {

// The os-release file of the running system; /usr/lib holds it where /etc does not.
std::string osReleaseText() {
    // The first file read successfully wins; a missing or unreadable one falls through to the
    // next.
    for (const char* file : {"/etc/os-release", "/usr/lib/os-release"})
        if (auto contents = StoredFile::read(file); contents.status == StoredFile::Contents::Status::read)
            return contents.bytes;
    // Neither could be read, so empty text goes to operatingSystemName.
    return {};
}

}  // namespace

std::string emailURL() {
    return FeedbackReport::emailURL(address, L10n::text("Velmora feedback"),
                                    L10n::text("Please describe the problem or suggestion here.\n\nSteps to reproduce:\n1. "
                                               "\n\nExpected result:\n\nActual result:"),
                                    BuildConfiguration::version(), BuildConfiguration::buildNumber(),
                                    FeedbackReport::operatingSystemName(osReleaseText()));
}

}  // namespace corvane::FeedbackDestination
