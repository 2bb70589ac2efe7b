#pragma once
// Tells the user that a newer Velmora exists, and nothing more: once a day and on request it
// fetches the build's update feed over HTTPS, checks the feed's Ed25519 signature (the file
// "<feed>.sig" beside it) against the build's key and compares versions. It never downloads or
// runs anything; the release page is only offered to open. Without a valid configuration it never
// contacts anything.
#include <QObject>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/UpdateConfiguration.h"
#include "core/UpdateFeed.h"
#include "platform/Scheduler.h"

class QNetworkAccessManager;

namespace corvane {

class UpdateController : public QObject {
    Q_OBJECT

public:
    // `lastCheckFile` keeps the time of the last check across runs; without it every start checks.
    UpdateController(std::optional<UpdateConfiguration> configuration, std::string currentVersion, Scheduler& scheduler,
                     std::optional<std::filesystem::path> lastCheckFile, QObject* parent = nullptr);
    ~UpdateController() override;

    bool isConfigured() const { return configuration_.has_value(); }
    // False without a configuration and while a check runs.
    bool canCheckForUpdates() const { return isConfigured() && !checking_; }
    void checkForUpdates();

    // What the last finished check found: a newer version, or why it failed; neither when Velmora
    // is up to date or nothing was checked yet.
    const std::optional<UpdateFeed>& availableUpdate() const { return availableUpdate_; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    bool hasChecked() const { return hasChecked_; }

    // "Current version: 1.2.0 (45)", without the parenthesis when there is no build number.
    static std::string currentVersionText(const std::string& version, const std::optional<std::string>& buildNumber);

signals:
    void changed();
    // The user asked for this check, or it was the daily one.
    void checkFinished(bool requestedByUser);

private:
    struct Fetched {
        QByteArray bytes;
        std::optional<std::string> error;
        bool notFound = false;
    };

    void check(bool requestedByUser);
    void fetch(const QUrl& url, std::function<void(const Fetched&)> done);
    void finish(std::optional<UpdateFeed> newer, std::optional<std::string> error);
    void scheduleAutomaticCheck(Seconds delay);
    Seconds delayAfterLastCheck() const;
    void recordCheckTime();

    std::optional<UpdateConfiguration> configuration_;
    std::string currentVersion_;
    Scheduler& scheduler_;
    std::optional<std::filesystem::path> lastCheckFile_;
    std::unique_ptr<QNetworkAccessManager> network_;  // only when configured
    bool checking_ = false;
    bool requestedByUser_ = false;
    bool hasChecked_ = false;
    std::optional<UpdateFeed> availableUpdate_;
    std::optional<std::string> errorMessage_;
    TaskScope tasks_;
    TaskId automaticCheck_ = 0;
};

}  // namespace corvane
