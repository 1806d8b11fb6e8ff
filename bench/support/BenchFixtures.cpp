/*
 * Prepares files a benchmark needs beside the profile: its own home and XDG folders, a long task
 * log, and shell scripts recorded in the tool manifest as installed 30 days ago.
 */
#include "BenchFixtures.h"

#include "TestProfile.h"
#include "core/AppPaths.h"
#include "core/LogManager.h"
#include "tools/ToolManifest.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace BenchFixtures {

namespace {
void writeScript(const QString &name, const QByteArray &body)
{
    // Each script is the shell line plus its body, runnable and readable by owner and group,
    // writable only by the owner.
    TestProfile::write(AppPaths::support() + QStringLiteral("/Tools/") + name, "#!/bin/sh\n" + body,
                       QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
}
} // namespace

void useHome(const QString &root)
{
    for (const char *variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        // Each folder is named after its variable, e.g. root/XDG_CONFIG_HOME, so a caller can
        // reach it again by that name.
        const QString path = root + QLatin1Char('/') + QLatin1String(variable);
        QDir().mkpath(path);
        qputenv(variable, QFile::encodeName(path));
    }
}

void writeLog(const QUuid &task, qint64 bytes)
{
    QFile log(LogManager::taskLogPath(task));
    if (!log.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(log.fileName()));
    const QByteArray line =
        "[2026-12-09T04:18:03Z] MVPROG|downloading|12.3%|1234567|45678901|1200000|27|video.f137.mp4\n";
    QByteArray block;
    while (block.size() < 1'000'000)
        block += line;
    // Whole blocks go out until at least `bytes` are written, so the file ends between `bytes` and
    // one block more; a block is at least 1 000 000 bytes of whole lines.
    for (qint64 written = 0; written < bytes; written += block.size())
        log.write(block);
}

void writeTools()
{
    // Answers the version check and the extractor list, execs into an hour's sleep for any call
    // with a progress template, and fails every other call.
    writeScript(QStringLiteral("yt-dlp"), "case \"$*\" in\n"
                                          "--version) echo 2026.08.19 ;;\n"
                                          "*--list-extractors*) seq -f 'extractor%g' 150 ;;\n"
                                          "*--progress-template*) exec sleep 3600 ;;\n"
                                          "*) exit 1 ;;\n"
                                          "esac\n");
    for (const char *name : {"ffmpeg", "ffprobe"})
        writeScript(QLatin1String(name),
                    QByteArray("echo '") + name + " version 7.1 Copyright (c) the FFmpeg developers'\n");
    writeScript(QStringLiteral("deno"), "case \"$1\" in\n"
                                        "--version) echo 'deno 2.2.0 (stable, release, x86_64-unknown-linux-gnu)' ;;\n"
                                        "eval) echo 42 ;;\n"
                                        "*) exit 1 ;;\n"
                                        "esac\n");
    // Recorded as the first run's setup leaves them.
    ToolManifest::Entries manifest;
    const QDateTime installed = QDateTime::currentDateTimeUtc().addDays(-30);
    const std::pair<const char *, const char *> versions[]{
        {"yt-dlp", "2026.08.19"}, {"FFmpeg", "7.1"}, {"ffprobe", "7.1"}, {"Deno", "2.2.0"}};
    for (const auto &[tool, version] : versions)
        manifest[QLatin1String(tool)] = {QLatin1String(version), installed.addMSecs(-installed.time().msec()),
                                         QStringLiteral("http://127.0.0.1:9")};
    if (!ToolManifest::save(manifest))
        qFatal("cannot write the tools' manifest");
}

} // namespace BenchFixtures
