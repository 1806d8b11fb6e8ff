/*
 * Leaves an environment as an earlier run of the application would, then starts the real
 * executable there with sound output off.
 */
#include "RealApp.h"

#include "TestEnvironment.h"
#include "TestToolMirror.h"
#include "core/SettingsStore.h"
#include "tools/ToolManifest.h"

#include <QDateTime>
#include <QProcess>

namespace RealApp {

QString installTools(const TestEnvironment &env, TestToolMirror &mirror, const QByteArray &ytdlp)
{
    env.installScript(QStringLiteral("yt-dlp"), ytdlp);
    env.installTool(QStringLiteral("ffmpeg"), QStringLiteral("/usr/bin/ffmpeg"));
    env.installTool(QStringLiteral("ffprobe"), QStringLiteral("/usr/bin/ffprobe"));
    env.installTool(QStringLiteral("deno"), mirror.fakeDeno(QStringLiteral("2.2.0")));
    ToolManifest::Entries recorded;
    // Each tool is recorded with version "1", the current time and the closed local port as its
    // source; a failed save ends the run.
    for (const char *tool : {"yt-dlp", "FFmpeg", "ffprobe", "Deno"})
        recorded[QLatin1String(tool)] = {QStringLiteral("1"), QDateTime::currentDateTimeUtc(),
                                         QStringLiteral("http://127.0.0.1:9")};
    if (!ToolManifest::save(recorded))
        qFatal("the tools could not be recorded");
    const QString downloads = env.root() + QStringLiteral("/Downloads");
    SettingsStore::set(QStringLiteral("downloadFolder"), downloads);
    // Automatic tool updates are turned off, so a start does not check for new releases.
    SettingsStore::set(QStringLiteral("autoUpdateTools"), false);
    return downloads;
}

void start(QProcess &morvane, const QStringList &arguments, const QString &temp)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MORVANE_AO"), QStringLiteral("null"));
    if (!temp.isEmpty())
        environment.insert(QStringLiteral("TMPDIR"), temp);
    morvane.setProcessEnvironment(environment);
    morvane.start(QStringLiteral(MORVANE_BINARY), arguments);
}

} // namespace RealApp
