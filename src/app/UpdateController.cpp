/*
 * Runs the update check as a chain of callbacks. check marks the controller busy, records the time
 * and fetches the feed; that completion fetches the signature file, verifies the feed bytes with
 * Ed25519, parses them and keeps the result only when it is newer. finish clears the busy flag,
 * stores the result or error and schedules the next automatic check a day away. fetch gives every
 * request an HTTPS-only redirect rule, a size cap and a timeout, and the last check time lives in
 * a small file so a restart waits out the rest of the day.
 */
#include "UpdateController.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>
#include <charconv>
#include <openssl/evp.h>

#include "core/Base64.h"
#include "core/L10n.h"
#include "persistence/StoredFile.h"
#include "persistence/SystemLog.h"

namespace corvane {

namespace {

constexpr Seconds checkInterval = std::chrono::hours(24);
// The feed and its signature file share this 64 KiB cap; reading one byte more marks a reply as
// too big.
constexpr qint64 maxFeedBytes = 64 * 1024;
constexpr int maxRedirects = 5;
constexpr int transferTimeoutMilliseconds = 30'000;
// An Ed25519 signature is 64 bytes; any other decoded length fails before OpenSSL is called.
constexpr std::size_t signatureLength = 64;

// Ed25519 over the exact bytes, by OpenSSL.
bool isSignedBy(const QByteArray& message, const std::string& signature, const std::string& publicKey) {
    if (signature.size() != signatureLength) return false;
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(publicKey.data()),
                                    publicKey.size()),
        EVP_PKEY_free);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // Ed25519 takes no separate digest, hence the null digest type here and the one-shot
    // EVP_DigestVerify over the whole message; a key of the wrong size makes key creation return
    // null and fails here.
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                            reinterpret_cast<const unsigned char*>(message.constData()), std::size_t(message.size())) == 1;
}

}  // namespace

UpdateController::UpdateController(std::optional<UpdateConfiguration> configuration, std::string currentVersion,
                                   Scheduler& scheduler, std::optional<std::filesystem::path> lastCheckFile, QObject* parent)
    : QObject(parent),
      configuration_(std::move(configuration)),
      currentVersion_(std::move(currentVersion)),
      scheduler_(scheduler),
      lastCheckFile_(std::move(lastCheckFile)),
      tasks_(scheduler) {
    // Without a configuration no network manager is made and nothing is scheduled;
    // canCheckForUpdates stays false, so check returns at once.
    if (!configuration_) return;
    network_ = std::make_unique<QNetworkAccessManager>();
    // The first automatic check comes after the rest of the day since the recorded check, or at
    // once when nothing readable is recorded.
    scheduleAutomaticCheck(delayAfterLastCheck());
}

UpdateController::~UpdateController() = default;

std::string UpdateController::currentVersionText(const std::string& version, const std::optional<std::string>& buildNumber) {
    if (buildNumber && !buildNumber->empty()) return L10n::text("Current version: %@ (%@)", version, *buildNumber);
    return L10n::text("Current version: %@", version);
}

void UpdateController::checkForUpdates() {
    check(true);
}

void UpdateController::check(bool requestedByUser) {
    if (!canCheckForUpdates()) return;
    checking_ = true;
    requestedByUser_ = requestedByUser;
    // The pending automatic check is dropped because finish schedules a fresh one a day later.
    tasks_.cancel(automaticCheck_);
    // Recorded when the check starts, so a failed check also counts for the daily spacing.
    recordCheckTime();
    emit changed();
    const QUrl feedURL(QString::fromStdString(configuration_->feedURL));
    fetch(feedURL, [this, feedURL](const Fetched& feed) {
        if (feed.error) return finish(std::nullopt, feed.error);
        QUrl signatureURL = feedURL;
        // The signature sits beside the feed: a feed at /u/feed.json is checked against
        // /u/feed.json.sig, with host and query unchanged.
        signatureURL.setPath(feedURL.path() + QStringLiteral(".sig"));
        fetch(signatureURL, [this, bytes = feed.bytes](const Fetched& signature) {
            // A missing signature file (HTTP 404) is not reported as a network failure; it falls
            // through to the unsigned message below.
            if (signature.error && !signature.notFound) return finish(std::nullopt, signature.error);
            // Trimming drops a trailing newline or spaces before Base64 decoding.
            const auto signatureBytes = Base64::decode(signature.bytes.trimmed().toStdString());
            if (signature.notFound || !signatureBytes || !isSignedBy(bytes, *signatureBytes, configuration_->publicKeyBytes()))
                return finish(std::nullopt, L10n::text("The update information is not signed with Velmora's key."));
            auto parsed = UpdateFeed::parse(std::string_view(bytes.constData(), std::size_t(bytes.size())));
            if (!parsed) return finish(std::nullopt, L10n::text("The update information could not be read."));
            // A valid feed that is not newer ends as up to date: no update and no error.
            if (!isNewerVersion(parsed->version, currentVersion_)) parsed.reset();
            finish(std::move(parsed), std::nullopt);
        });
    });
}

void UpdateController::fetch(const QUrl& url, std::function<void(const Fetched&)> done) {
    QNetworkRequest request(url);
    // With the user-verified policy each redirect waits until the redirected handler emits
    // redirectAllowed; aborting instead ends the reply with the refusal.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxRedirects);
    request.setTransferTimeout(transferTimeoutMilliseconds);
    // Always from the network, so a cached copy cannot stand in for the server's current feed.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    auto* reply = network_->get(request);
    // Why the reply was cut short, when it was Velmora that cut it.
    auto refusal = std::make_shared<std::optional<std::string>>();
    connect(reply, &QNetworkReply::redirected, reply, [reply, refusal](const QUrl& target) {
        if (target.scheme() == QLatin1String("https")) {
            emit reply->redirectAllowed();
            return;
        }
        *refusal = L10n::text("The update server redirected to an address that is not HTTPS.");
        reply->abort();
    });
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, refusal](qint64 received, qint64) {
        // Checks the running total, so a body over 64 KiB is cut off while it arrives; only the
        // first refusal is kept.
        if (received <= maxFeedBytes || *refusal) return;
        *refusal = L10n::text("The update information could not be read.");
        reply->abort();
    });
    // The controller is the context, so this handler is not called once the controller is
    // destroyed.
    connect(reply, &QNetworkReply::finished, this, [reply, refusal, done = std::move(done)] {
        reply->deleteLater();
        Fetched result;
        // A refusal comes first: after abort the reply also reports a cancellation error, which
        // would hide the reason.
        if (*refusal) {
            result.error = *refusal;
        } else if (reply->error() != QNetworkReply::NoError) {
            result.notFound = reply->error() == QNetworkReply::ContentNotFoundError;
            result.error = L10n::text("Could not check for updates: %@", reply->errorString().toStdString());
        } else {
            // Reading one byte past the cap tells a body of exactly 64 KiB, which is accepted,
            // from a larger one.
            result.bytes = reply->read(maxFeedBytes + 1);
            if (result.bytes.size() > maxFeedBytes) result.error = L10n::text("The update information could not be read.");
        }
        done(result);
    });
}

void UpdateController::finish(std::optional<UpdateFeed> newer, std::optional<std::string> error) {
    checking_ = false;
    hasChecked_ = true;
    availableUpdate_ = std::move(newer);
    errorMessage_ = std::move(error);
    // Every finished check, failed or not, puts the next automatic one a full day away.
    scheduleAutomaticCheck(checkInterval);
    emit changed();
    emit checkFinished(requestedByUser_);
}

void UpdateController::scheduleAutomaticCheck(Seconds delay) {
    tasks_.cancel(automaticCheck_);
    automaticCheck_ = tasks_.after(delay, [this] { check(false); });
}

Seconds UpdateController::delayAfterLastCheck() const {
    // Without a file the check is due at once.
    if (!lastCheckFile_) return Seconds(0);
    const auto contents = StoredFile::read(*lastCheckFile_);
    long long seconds = 0;
    const auto* end = contents.bytes.data() + contents.bytes.size();
    const auto [at, error] = std::from_chars(contents.bytes.data(), end, seconds);
    // Any failed read or malformed content counts as no previous check. The file must start with
    // an integer that ends at the end of the file or at a newline.
    if (contents.status != StoredFile::Contents::Status::read || error != std::errc() || (at != end && *at != '\n'))
        return Seconds(0);
    const auto lastCheck = std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
    // A last check in the future means the clock was turned back: wait a whole day from now.
    const auto since = std::clamp(Seconds(scheduler_.wallClock() - lastCheck), Seconds(0), checkInterval);
    return checkInterval - since;
}

void UpdateController::recordCheckTime() {
    if (!lastCheckFile_) return;
    // Whole seconds since the epoch plus a newline, the form delayAfterLastCheck parses.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(scheduler_.wallClock().time_since_epoch());
    // A failed write is only logged and the check goes on; the next start then reads whatever the
    // file holds.
    if (auto error = StoredFile::writeAtomically(*lastCheckFile_, std::to_string(seconds.count()) + "\n"))
        systemLog("Velmora could not record the time of its update check: " + *error);
}

}  // namespace corvane
