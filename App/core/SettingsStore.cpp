/*
 * Reads and writes the application's settings through a new QSettings handle on each call, and
 * falls back to defaults kept in memory when a key is not stored. Every write or removal compares
 * the value a reader would get before and after it, and the notifier emits `changed(key)` only
 * when that value differs. Until registerDefaults has run, a key that is not stored reads as an
 * invalid QVariant. networkSnapshot copies the network settings into one NetworkOptions as they
 * stand at the moment of the call.
 */
#include "SettingsStore.h"

#include "Json.h"
#include "YTDLPManager.h"

#include <QDir>
#include <QHash>
#include <QSettings>
#include <QStandardPaths>

namespace SettingsStore {

namespace {

// A function-local static. registerDefaults replaces it whole, and until then every lookup misses.
QHash<QString, QVariant> &registeredDefaults()
{
    static QHash<QString, QVariant> defaults;
    return defaults;
}

QSettings settings()
{
    // No handle is kept between calls. Each one names the same organization and application, so
    // all of them use the same file.
    return QSettings(QStringLiteral("Morvane"), QStringLiteral("Morvane"));
}

QString defaultDownloadFolder()
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Falls back to the home folder when the platform names no download location.
    return downloads.isEmpty() ? QDir::homePath() : downloads;
}

// Compares as a reader would: INI text read back ("3", "false") equals the typed value written.
bool sameValue(QVariant before, const QVariant &after)
{
    // Two invalid values count as equal, so removing a key that was neither stored nor given a
    // default emits nothing.
    if (before.isValid() != after.isValid())
        return false;
    if (!before.isValid())
        return true;
    // `before` is a copy, so converting it changes nothing outside this function. For example, INI
    // text "3" read back beside the integer 3 converts to 3 and compares equal. Text such as "abc"
    // fails to convert to a number, so the two count as different.
    if (before.metaType() != after.metaType() && !before.convert(after.metaType()))
        return false;
    return before == after;
}

void notifyIfChanged(const QString &key, const QVariant &before)
{
    // The value after the change is read back through value(), so a removed key falls back to its
    // default. Removing a stored 2 for maxConcurrent, whose default is 2, emits nothing.
    if (!sameValue(before, SettingsStore::value(key)))
        Q_EMIT SettingsStore::notifier()->changed(key);
}

} // namespace

QVariant value(const QString &key)
{
    const QVariant stored = settings().value(key);
    // A key in neither place gives an invalid QVariant, which string() turns into empty text and
    // integer() into 0.
    return stored.isValid() ? stored : registeredDefaults().value(key);
}

void registerDefaults()
{
    // QSettings saves through QSaveFile too: a kill during a save leaves its copy for good.
    Json::removeStaleTemporaries(settings().fileName());
    // Assignment replaces any earlier table, so only the last call's defaults hold. The download
    // folder is looked up once, at registration.
    registeredDefaults() = {
        {QStringLiteral("downloadFolder"), defaultDownloadFolder()},
        {QStringLiteral("outputTemplate"), YTDLPManager::defaultTemplate()},
        {QStringLiteral("maxConcurrent"), 2},
        {QStringLiteral("notifications"), true},
        {QStringLiteral("clipboardMonitor"), false},
        {QStringLiteral("defaultPreset"), QStringLiteral("Best Quality")},
        {QStringLiteral("audioFormat"), QStringLiteral("mp3")},
        {QStringLiteral("mergeContainer"), QStringLiteral("mp4")},
        {QStringLiteral("preferCompatible"), true},
        {QStringLiteral("embedThumbnail"), true},
        {QStringLiteral("embedMetadata"), true},
        {QStringLiteral("writeSubs"), false},
        {QStringLiteral("autoSubs"), false},
        {QStringLiteral("embedSubs"), false},
        {QStringLiteral("subLangs"), QStringLiteral("en.*")},
        {QStringLiteral("playlistNumbering"), true},
        {QStringLiteral("cookiesBrowser"), QStringLiteral("none")},
        {QStringLiteral("retries"), 10},
        {QStringLiteral("fragments"), 4},
        {QStringLiteral("timeout"), 30},
        {QStringLiteral("autoUpdateTools"), true},
        {QStringLiteral("remoteEJS"), true},
    };
}

QString string(const QString &key)
{
    return value(key).toString();
}

qint64 integer(const QString &key)
{
    // Text that is not a number reads as 0.
    return value(key).toLongLong();
}

bool boolean(const QString &key)
{
    return value(key).toBool();
}

double number(const QString &key)
{
    return value(key).toDouble();
}

bool isStored(const QString &key)
{
    return settings().contains(key);
}

void set(const QString &key, const QVariant &value)
{
    // Read before the write, so a value that came from the defaults is compared too.
    const QVariant before = SettingsStore::value(key);
    settings().setValue(key, value);
    notifyIfChanged(key, before);
}

void remove(const QString &key)
{
    const QVariant before = SettingsStore::value(key);
    settings().remove(key);
    notifyIfChanged(key, before);
}

SettingsNotifier *notifier()
{
    // Lives as long as the process, like the settings file it watches.
    static SettingsNotifier instance;
    return &instance;
}

NetworkOptions networkSnapshot()
{
    NetworkOptions options;
    // Only an absent key means "no cookies"; a stored empty text stays empty.
    const QVariant cookies = value(QStringLiteral("cookiesBrowser"));
    options.cookiesBrowser = cookies.isValid() ? cookies.toString() : QStringLiteral("none");
    options.userAgent = string(QStringLiteral("userAgent"));
    options.proxy = string(QStringLiteral("proxy"));
    options.rateLimit = string(QStringLiteral("rateLimit"));
    options.retries = integer(QStringLiteral("retries"));
    // A stored 0 or a negative count becomes 1. The timeout is left as stored.
    options.fragments = std::max<qint64>(1, integer(QStringLiteral("fragments")));
    options.timeout = integer(QStringLiteral("timeout"));
    options.extraArgs = string(QStringLiteral("extraArgs"));
    return options;
}

} // namespace SettingsStore
