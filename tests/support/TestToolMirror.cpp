#include "TestToolMirror.h"

#include "TestArchive.h"
#include "TestEnvironment.h"
#include "core/DenoManager.h"
#include "core/FFmpegManager.h"
#include "core/YTDLPManager.h"

#include <QDir>
#include <QFile>

namespace {

const char *const mirrorVariable = "MORVANE_TOOL_MIRROR";

// Deno has its own release endpoint; every other tool maps to yt-dlp's.
QString releasePath(Tool tool)
{
    return (tool == Tool::Deno ? DenoManager::latestAPI() : YTDLPManager::latestAPI()).path();
}

} // namespace

TestToolMirror::TestToolMirror(const QString &workFolder)
    : m_folder(workFolder + QStringLiteral("/mirror"))
    , m_savedMirror(qgetenv(mirrorVariable))
{
    QDir().mkpath(m_folder);
    qputenv(mirrorVariable, m_server.base().toUtf8());
}

TestToolMirror::~TestToolMirror()
{
    // An empty saved value is treated as unset: a variable that was set but empty ends up removed.
    if (m_savedMirror.isEmpty())
        qunsetenv(mirrorVariable);
    else
        qputenv(mirrorVariable, m_savedMirror);
}

void TestToolMirror::sendSlowly(int bytes, int intervalMs)
{
    // Only stored here. publish copies both values into each route it makes, so routes published
    // earlier keep their old pace.
    m_dripBytes = bytes;
    m_dripIntervalMs = intervalMs;
}

void TestToolMirror::publish(const QString &path, const QString &file, const QByteArray &contentType)
{
    TestHttpServer::Route route;
    route.filePath = file;
    route.headers.append({"Content-Type", contentType});
    route.dripBytes = m_dripBytes;
    route.dripIntervalMs = m_dripIntervalMs;
    m_server.serve(path, route);
}

void TestToolMirror::serveYtdlp(const QString &path)
{
    // Served at the path part of yt-dlp's first source URL; an empty URL list gives an empty path.
    publish(YTDLPManager::spec().urls.value(0).path(), path, "application/octet-stream");
}

void TestToolMirror::serveFfmpeg(const QString &ffmpegPath, const QString &ffprobePath)
{
    using namespace TestArchive;
    const QString archive = m_folder + QStringLiteral("/ffmpeg-%1.tar.xz").arg(++m_files);
    // One top folder with bin/ below it, as the header describes for FFmpeg, so the installer must
    // find both executables one level down.
    const QString top = QStringLiteral("ffmpeg-n7.1-latest-linux64-gpl-7.1/");
    write(archive, Format::TarXz,
          {directory(top), directory(top + QStringLiteral("bin/")),
           copyOf(top + QStringLiteral("bin/ffmpeg"), ffmpegPath),
           copyOf(top + QStringLiteral("bin/ffprobe"), ffprobePath), file(top + QStringLiteral("LICENSE.txt"), "GPL")});
    // Published only under FFmpeg's URL; ffprobe arrives inside the same archive, which is why a
    // repair of all four tools downloads three files.
    publish(FFmpegManager::spec(Tool::Ffmpeg).urls.value(0).path(), archive, "application/x-xz");
}

void TestToolMirror::serveDeno(const QString &path)
{
    using namespace TestArchive;
    const QString archive = m_folder + QStringLiteral("/deno-%1.zip").arg(++m_files);
    // The zip holds a single entry named deno at its root.
    write(archive, Format::Zip, {copyOf(QStringLiteral("deno"), path)});
    publish(DenoManager::spec().urls.value(0).path(), archive, "application/zip");
}

void TestToolMirror::serveRelease(Tool tool, const QString &tag)
{
    // A release with the tag as given and no assets; a tag such as "v2.1.4" is sent with its v.
    const QByteArray body = "{\"tag_name\":\"" + tag.toUtf8() + "\",\"assets\":[]}";
    m_server.serveText(releasePath(tool), body, "application/json");
}

int TestToolMirror::downloadCount() const
{
    // Every request not aimed at a release endpoint counts, including requests to paths that have
    // no route.
    return int(m_server.requests().size()) - releaseLookupCount();
}

int TestToolMirror::releaseLookupCount() const
{
    // Counts both endpoints whichever tool asked: an update check that looks up yt-dlp and Deno
    // gives 2.
    return int(m_server.requestsFor(releasePath(Tool::Ytdlp)).size() +
               m_server.requestsFor(releasePath(Tool::Deno)).size());
}

// The script prints the version for --version, prints 150 lines (extractor1 to extractor150) when
// --list-extractors appears anywhere in the arguments, and exits with 2 on anything else.
QString TestToolMirror::fakeYtdlp(const QString &version)
{
    // Enough extractors for the smoke test; nothing that looks like bundled scripts.
    return writeScript(QStringLiteral("yt-dlp"), "#!/bin/sh\n"
                                                 "case \"$*\" in\n"
                                                 "--version) echo '" +
                                                     version.toUtf8() +
                                                     "' ;;\n"
                                                     "*--list-extractors*) seq -f 'extractor%g' 150 ;;\n"
                                                     "*) exit 2 ;;\n"
                                                     "esac\n");
}

QString TestToolMirror::fakeFfmpeg(const QString &name, const QString &version)
{
    return writeScript(name, "#!/bin/sh\necho '" + name.toUtf8() + " version " + version.toUtf8() +
                                 " Copyright (c) the FFmpeg developers'\n");
}

QString TestToolMirror::fakeDeno(const QString &version)
{
    // Only the first argument matters: --version prints a Deno-style version line, eval prints 42,
    // and anything else exits with 1.
    return writeScript(QStringLiteral("deno"), "#!/bin/sh\n"
                                               "case \"$1\" in\n"
                                               "--version) echo 'deno " +
                                                   version.toUtf8() +
                                                   " (stable, release, x86_64-unknown-linux-gnu)' ;;\n"
                                                   "eval) echo 42 ;;\n"
                                                   "*) exit 1 ;;\n"
                                                   "esac\n");
}

void TestToolMirror::installFakes(const TestEnvironment &env, const QString &ytdlpVersion, const QString &denoVersion)
{
    env.installTool(QStringLiteral("yt-dlp"), fakeYtdlp(ytdlpVersion));
    // FFmpeg and ffprobe are set to 7.0 here whatever versions the caller passes for the other
    // two.
    env.installTool(QStringLiteral("ffmpeg"), fakeFfmpeg(QStringLiteral("ffmpeg"), QStringLiteral("7.0")));
    env.installTool(QStringLiteral("ffprobe"), fakeFfmpeg(QStringLiteral("ffprobe"), QStringLiteral("7.0")));
    env.installTool(QStringLiteral("deno"), fakeDeno(denoVersion));
}

QString TestToolMirror::writeScript(const QString &name, const QByteArray &script)
{
    // Each script gets a fresh numbered folder, so two fakes with one name, such as two yt-dlp
    // versions, can exist side by side.
    const QString folder = m_folder + QStringLiteral("/fake-%1").arg(++m_files);
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(script);
    file.close();
    // Owner read, write and run; group and others read and run (0755), so the shell can run the
    // script through its #! line.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                        QFile::ReadOther | QFile::ExeOther);
    return path;
}
