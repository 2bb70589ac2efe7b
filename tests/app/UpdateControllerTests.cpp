/*
 * Tests drive UpdateController against a local HTTPS server that serves a feed and its detached
 * signature, while a virtual scheduler stands in for time. The table test publishes one set of
 * answers per case. It then builds a fresh controller for the server's URL and the publisher's
 * key, runs a check the user asked for, and compares the offered version, the start of the error
 * text and the checked state. Other tests check three things: a controller that is not configured
 * never requests or schedules anything, the automatic check is timed from the time stored in the
 * last-check file, and the version text is built correctly. The fixture trusts the server's
 * self-signed certificate for the whole process before any controller connects.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTcpServer>

#include "PersistenceTestsSupport.h"
#include "UpdateServer.h"
#include "app/UpdateController.h"
#include "core/L10n.h"
#include "sim/VirtualScheduler.h"

using namespace corvane;
using namespace std::chrono_literals;
using corvane::testing::SigningKey;
using corvane::testing::TemporaryFolderTest;
using corvane::testing::UpdateServer;

namespace {

// How long a wait for checkFinished may block in real time. The exchange with the server runs over
// real sockets, so the virtual scheduler cannot speed it up.
constexpr int checkBoundMilliseconds = 15'000;
// A feed whose version is above the "1.0.0" every controller here runs as; each case decides
// whether and how it is signed.
const QByteArray newerFeed = R"({"version":"2.0.0","releasePage":"https://velmora.app/releases/2.0.0"})";

class UpdateControllerTest : public TemporaryFolderTest {
protected:
    // English is set so the error texts match the English prefixes in the cases, and the server's
    // certificate is trusted before any controller opens a connection.
    UpdateControllerTest() {
        L10n::setLanguage("en");
        server.trustCertificate();
    }

    // The controller runs as version "1.0.0", uses the fixture's scheduler and keeps its
    // last-check time in the temporary folder; the key is given as its Base64 raw public key.
    std::unique_ptr<UpdateController> controller(const QString& feedURL, const SigningKey& key) {
        return std::make_unique<UpdateController>(
            UpdateConfiguration::make(feedURL.toStdString(), key.publicKeyBase64().toStdString()), "1.0.0", scheduler,
            lastCheckFile);
    }
    // The signature goes to the feed's path plus ".sig" with a trailing newline, as a text file
    // would have it; without a signature that path falls through to the server's 404.
    void publish(const QByteArray& path, const QByteArray& feed, const std::optional<QByteArray>& signature) {
        server.answers[path] = {200, feed};
        if (signature) server.answers[path + ".sig"] = {200, *signature + "\n"};
    }
    // Starts a check the user asked for and waits for its end.
    static void check(UpdateController& updates) {
        // The spy exists before the check starts, so a checkFinished that arrives during the wait
        // is not missed.
        QSignalSpy finished(&updates, &UpdateController::checkFinished);
        updates.checkForUpdates();
        EXPECT_FALSE(updates.canCheckForUpdates());  // one check at a time
        ASSERT_TRUE(finished.wait(checkBoundMilliseconds));
        // The signal's first argument is true for a check the user asked for; the automatic check
        // further down expects false.
        EXPECT_EQ(finished.front().front().toBool(), true);
        EXPECT_TRUE(updates.canCheckForUpdates());
    }

    UpdateServer server;
    SigningKey publisher;
    VirtualScheduler scheduler;
    std::filesystem::path lastCheckFile = root / "state/last-update-check";
};

}  // namespace

TEST_F(UpdateControllerTest, TellsOfANewerVersionOnlyWhenTheFeedIsSignedWithTheBuildsKey) {
    SigningKey stranger;
    // Target of the plain-http redirect case; its connection count must stay zero, which shows the
    // redirect was refused rather than followed.
    QTcpServer plain;  // a redirect must never reach it
    ASSERT_TRUE(plain.listen(QHostAddress::LocalHost));
    int plainConnections = 0;
    QObject::connect(&plain, &QTcpServer::newConnection, [&] { ++plainConnections; });
    const std::string notSigned = "The update information is not signed with Velmora's key.";
    const std::string unreadable = "The update information could not be read.";
    const std::string failed = "Could not check for updates: ";

    // `version` is the update that should be offered, if any, and `errorStart` the prefix the
    // error message should have, if any.
    struct Case {
        const char* name;
        std::function<void()> publish;
        std::optional<std::string> version;
        std::optional<std::string> errorStart;
    };
    for (const auto& c : std::vector<Case>{
             {"a newer version, signed", [&] { publish("/feed.json", newerFeed, publisher.signatureBase64(newerFeed)); },
              "2.0.0", std::nullopt},
             {"an older version, signed",
              [&] {
                  // Signed correctly but older than "1.0.0", so neither an update nor an error is
                  // expected.
                  const QByteArray older = R"({"version":"0.9.3","releasePage":"https://velmora.app/r"})";
                  publish("/feed.json", older, publisher.signatureBase64(older));
              },
              std::nullopt, std::nullopt},
             {"the same version, signed",
              [&] {
                  // The case expects "1.0" to count as equal to the running "1.0.0", not newer.
                  const QByteArray same = R"({"version":"1.0","releasePage":"https://velmora.app/r"})";
                  publish("/feed.json", same, publisher.signatureBase64(same));
              },
              std::nullopt, std::nullopt},
             {"a signature of other bytes",
              [&] { publish("/feed.json", newerFeed, publisher.signatureBase64(newerFeed + " ")); }, std::nullopt, notSigned},
             {"no signature", [&] { publish("/feed.json", newerFeed, std::nullopt); }, std::nullopt, notSigned},
             {"signed with another key", [&] { publish("/feed.json", newerFeed, stranger.signatureBase64(newerFeed)); },
              std::nullopt, notSigned},
             {"a signature that is no Base64", [&] { publish("/feed.json", newerFeed, QByteArray("not*base64")); },
              std::nullopt, notSigned},
             {"signed, but no feed", [&] { publish("/feed.json", "hello", publisher.signatureBase64("hello")); },
              std::nullopt, unreadable},
             {"a feed too large to be one",
              [&] {
                  // 70,000 spaces with a valid signature: the signature matches, yet the case
                  // expects the body to be rejected as unreadable.
                  const QByteArray huge(70'000, ' ');
                  publish("/feed.json", huge, publisher.signatureBase64(huge));
              },
              std::nullopt, unreadable},
             {"a server error", [&] { server.answers["/feed.json"] = {500, "oops"}; }, std::nullopt, failed},
             {"a redirect to https",
              [&] {
                  // The feed moves to /moved.json on the same HTTPS server, but its signature is
                  // served only at /feed.json.sig. /moved.json.sig gets a 404. Expecting "2.0.0"
                  // therefore requires the signature to be fetched from the configured path, not
                  // the redirect target.
                  server.answers["/feed.json"] = {302, {}, server.url("/moved.json").toLatin1()};
                  publish("/moved.json", newerFeed, std::nullopt);
                  server.answers["/feed.json.sig"] = {200, publisher.signatureBase64(newerFeed)};
              },
              "2.0.0", std::nullopt},
             {"a redirect to plain http",
              [&] {
                  // A redirect to plain http on the local listener, which the error text must name
                  // as not HTTPS.
                  server.answers["/feed.json"] = {
                      302, {}, QStringLiteral("http://127.0.0.1:%1/feed.json").arg(plain.serverPort()).toLatin1()};
              },
              std::nullopt, "The update server redirected to an address that is not HTTPS."},
         }) {
        // Answers are cleared so one case's paths cannot serve the next case.
        server.answers.clear();
        c.publish();
        // A new controller for each case, so an update or error from the previous case cannot
        // carry over.
        auto updates = controller(server.url("/feed.json"), publisher);
        ASSERT_TRUE(updates->isConfigured()) << c.name;
        check(*updates);
        EXPECT_EQ(updates->availableUpdate().has_value(), c.version.has_value()) << c.name;
        if (updates->availableUpdate() && c.version) {
            EXPECT_EQ(updates->availableUpdate()->version, *c.version) << c.name;
            EXPECT_EQ(updates->availableUpdate()->releasePage, "https://velmora.app/releases/2.0.0") << c.name;
        }
        EXPECT_EQ(updates->errorMessage().has_value(), c.errorStart.has_value()) << c.name << ": " << updates->errorMessage().value_or("");
        if (updates->errorMessage() && c.errorStart) {
            EXPECT_TRUE(updates->errorMessage()->starts_with(*c.errorStart)) << c.name << ": " << *updates->errorMessage();
        }
        // A check counts as done even when it failed or found nothing.
        EXPECT_TRUE(updates->hasChecked());
    }
    EXPECT_EQ(plainConnections, 0);
}

TEST_F(UpdateControllerTest, WithoutAValidConfigurationNothingIsEverChecked) {
    QTcpServer plain;
    ASSERT_TRUE(plain.listen(QHostAddress::LocalHost));
    const auto plainURL = QStringLiteral("http://127.0.0.1:%1/feed.json").arg(plain.serverPort());
    // Three unusable setups: no URL, a plain-http URL, and the HTTPS URL with a key that does not
    // decode to a usable public key.
    for (const auto& feedURL : {QString(), plainURL, server.url("/feed.json")}) {
        // An https feed with a key that is no key is as unconfigured as a plain http one.
        const auto key = feedURL == server.url("/feed.json") ? std::string("AAAA") : publisher.publicKeyBase64().toStdString();
        UpdateController updates(UpdateConfiguration::make(feedURL.toStdString(), key), "1.0.0", scheduler, lastCheckFile);
        QSignalSpy changed(&updates, &UpdateController::changed);
        EXPECT_FALSE(updates.isConfigured());
        EXPECT_FALSE(updates.canCheckForUpdates());
        updates.checkForUpdates();
        // The fixture's scheduler is shared by all three controllers, so an empty timer list means
        // none of them scheduled a daily check.
        EXPECT_EQ(scheduler.pendingTimerCount(), 0u);  // no daily check either
        EXPECT_EQ(changed.count(), 0);
        EXPECT_FALSE(updates.hasChecked());
    }
    EXPECT_FALSE(std::filesystem::exists(lastCheckFile));
    EXPECT_TRUE(server.requested.empty());
}

TEST_F(UpdateControllerTest, ChecksByItselfOnceADayCountingFromTheLastCheckOfAnyRun) {
    publish("/feed.json", newerFeed, publisher.signatureBase64(newerFeed));
    // The virtual wall clock's start in seconds since the epoch; the stored last-check times are
    // written relative to it.
    const auto startSeconds = std::chrono::duration_cast<std::chrono::seconds>(
                                  VirtualScheduler::defaultWallClockStart.time_since_epoch())
                                  .count();
    struct Case {
        const char* name;
        std::optional<std::string> lastCheck;
        Seconds firstCheckAfter;
    };
    // For example, a check 23 hours before the start is due 24 − 23 = 1 hour later. A time 5 hours
    // in the future is treated as a check made now, so the next one is 24 hours out, not 29.
    for (const auto& c : std::vector<Case>{
             {"never checked", std::nullopt, 0s},
             {"unreadable time", "yesterday", 0s},
             {"checked 23 hours ago", std::to_string(startSeconds - 23 * 3600) + "\n", 1h},
             {"checked two days ago", std::to_string(startSeconds - 48 * 3600) + "\n", 0s},
             {"checked in the future (the clock was turned back)", std::to_string(startSeconds + 5 * 3600) + "\n", 24h},
         }) {
        // A fresh clock per case, so each case starts at defaultWallClockStart with no timers left
        // by the previous one.
        VirtualScheduler clock;
        std::filesystem::remove(lastCheckFile);
        if (c.lastCheck) writeText(lastCheckFile, *c.lastCheck);
        UpdateController updates(UpdateConfiguration::make(server.url("/feed.json").toStdString(),
                                                           publisher.publicKeyBase64().toStdString()),
                                 "1.0.0", clock, lastCheckFile);
        QSignalSpy finished(&updates, &UpdateController::checkFinished);
        // Stop one minute short of the due time to show no check has started yet, then cross it.
        if (c.firstCheckAfter > 0s) {
            clock.advance(c.firstCheckAfter - 1min);
            EXPECT_TRUE(updates.canCheckForUpdates()) << c.name << ": checked too early";
            clock.advance(1min);
        } else {
            // A check that is due at once runs as soon as pending work runs.
            clock.runPending();
        }
        EXPECT_FALSE(updates.canCheckForUpdates()) << c.name << ": no check when due";
        // The time is kept at once, so another start meanwhile does not check again.
        EXPECT_EQ(readText(lastCheckFile),
                  std::to_string(std::chrono::duration_cast<std::chrono::seconds>(clock.wallClock().time_since_epoch()).count()) +
                      "\n")
            << c.name;
        // The automatic check finishes over the real network, hence the real-time wait.
        ASSERT_TRUE(finished.wait(checkBoundMilliseconds)) << c.name;
        EXPECT_EQ(finished.front().front().toBool(), false) << c.name;  // not asked for
        ASSERT_TRUE(updates.availableUpdate()) << c.name << ": " << updates.errorMessage().value_or("");

        // Then a day after each check, whoever started it.
        check(updates);
        // After the user's check the next automatic one comes 24 hours later, the timer being
        // restarted by any check.
        clock.advance(24h - 1min);
        EXPECT_TRUE(updates.canCheckForUpdates()) << c.name;
        clock.advance(1min);
        EXPECT_FALSE(updates.canCheckForUpdates()) << c.name;
        ASSERT_TRUE(finished.wait(checkBoundMilliseconds)) << c.name;
    }
}

// The build number is added in parentheses only when it is present and not empty.
TEST(UpdateControllerText, CurrentVersionShowsTheBuildNumberOnlyWhenThereIsOne) {
    L10n::setLanguage("en");
    EXPECT_EQ(UpdateController::currentVersionText("1.2.0", "45"), "Current version: 1.2.0 (45)");
    EXPECT_EQ(UpdateController::currentVersionText("1.2.0", ""), "Current version: 1.2.0");
    EXPECT_EQ(UpdateController::currentVersionText("1.2.0", std::nullopt), "Current version: 1.2.0");
}
