/*
 * Test helpers for downloads: they read the saved download queue back as task records, install the
 * system's tools, wrap Debian's yt-dlp so it skips options it rejects, and provide a fake yt-dlp.
 * The fake works through files in a "fake" folder beside the installed tools, each named after the
 * link's last path segment. A test writes a plan before the download starts, waits for started(),
 * and calls release() to let a held plan go on. It then reads back arguments and notes.
 */
#include "TestDownloads.h"

#include "TestEnvironment.h"
#include "core/Json.h"
#include "core/SettingsStore.h"
#include "engine/DownloadManager.h"
#include "engine/QueueFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

namespace TestDownloads {

// Returns nullopt if the file cannot be opened, is not a JSON array, or holds any element that is
// not an object parsing as a task record, so one bad entry spoils the whole list.
std::optional<QList<TaskRecord>> readQueueFile()
{
    QFile file(QueueFile::path());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const auto array = Json::parseArray(file.readAll());
    if (!array)
        return std::nullopt;
    QList<TaskRecord> records;
    for (const QJsonValue &value : *array) {
        const auto record = value.isObject() ? TaskRecord::fromJson(value.toObject()) : std::nullopt;
        if (!record)
            return std::nullopt;
        records.append(*record);
    }
    return records;
}

// A missing or unreadable queue yields an empty list.
QStringList savedStatuses()
{
    QStringList statuses;
    for (const TaskRecord &record : readQueueFile().value_or(QList<TaskRecord>()))
        statuses.append(TaskStatuses::rawValue(record.status));
    return statuses;
}

void installDebianTools(const TestEnvironment &environment)
{
    for (const QString &tool : {QStringLiteral("yt-dlp"), QStringLiteral("ffmpeg"), QStringLiteral("ffprobe")})
        environment.installTool(tool, QStringLiteral("/usr/bin/") + tool);
    SettingsStore::set(QStringLiteral("remoteEJS"), false);
}

QByteArray debianYtdlpScript(const QByteArray &before)
{
    // The loop rebuilds "$@" in place: the first pass clears it with set --, then appends each
    // argument again unless it is --remote-components or --js-runtimes, whose value (the next
    // argument) is dropped too. For example, "-J --js-runtimes deno URL" reaches yt-dlp as "-J
    // URL". The `before` text runs ahead of the filter, so it sees every argument.
    return "#!/bin/sh\n" + before +
           "first=1 skip=\n"
           "for arg do\n"
           "  [ \"$first\" ] && { set --; first=; }\n"
           "  [ \"$skip\" ] && { skip=; continue; }\n"
           "  case \"$arg\" in --remote-components|--js-runtimes) skip=1; continue;; esac\n"
           "  set -- \"$@\" \"$arg\"\n"
           "done\n"
           "exec /usr/bin/yt-dlp \"$@\"\n";
}

} // namespace TestDownloads

namespace {

// The output folder is the -P value unless it starts with "temp:". The pid is written to a ".new"
// file and then renamed, so started() never sees a half-written pid. A sourced plan may call hold,
// note, gate or finish; with no plan, the script finishes at once.
const QByteArray fakeScript = R"sh(#!/bin/sh
# Stand-in for yt-dlp: runs the plan written for the last path segment of the link.
ctl="$(dirname "$0")/fake"
for last; do :; done
name="${last##*/}"
out=.
previous=
for argument; do
    [ "$previous" = "-P" ] && case "$argument" in temp:*) ;; *) out="$argument";; esac
    previous="$argument"
done
printf '%s\n' "$@" > "$ctl/$name.args"
# The start is announced once the plan has set its traps: at its first hold, or at exit.
announce() { [ -e "$ctl/$name.pid" ] || { echo $$ > "$ctl/$name.pid.new" && mv "$ctl/$name.pid.new" "$ctl/$name.pid"; }; }
trap announce EXIT
hold() { announce; while [ ! -e "$ctl/$name.release" ]; do sleep 0.02; done; }
note() { echo "$1" >> "$ctl/$name.notes"; }
# Succeeds as yt-dlp does: with a file in the folder, reported.
finish() { mkdir -p "$out" && printf 'media' > "$out/$name.mp4" && echo "MVFILE|$out/$name.mp4"; exit 0; }
# What yt-dlp does at the gate the queue sets (its --exec command) before downloading the file $1.
gate() { sh -c "$(sed -n '/^--exec$/{n;s/^before_dl://p;}' "$ctl/$name.args" | sed "s|{}|'$1'|")"; }
[ -f "$ctl/$name.plan" ] && . "$ctl/$name.plan"
finish
)sh";

QStringList linesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

FakeYtdlp::FakeYtdlp(const TestEnvironment &environment)
    : m_control(environment.toolsDir() + QStringLiteral("/fake"))
{
    // The script writes its control files here, so the folder must exist before any run.
    QDir().mkpath(m_control);
    environment.installScript(QStringLiteral("yt-dlp"), fakeScript);
}

QString FakeYtdlp::url(const QString &name)
{
    return QStringLiteral("http://fake.test/") + name;
}

QString FakeYtdlp::path(const QString &name, const QString &suffix) const
{
    return m_control + QLatin1Char('/') + name + suffix;
}

void FakeYtdlp::plan(const QString &name, const QByteArray &script) const
{
    QFile file(path(name, QStringLiteral(".plan")));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(script);
}

void FakeYtdlp::release(const QString &name) const
{
    QFile file(path(name, QStringLiteral(".release")));
    // An empty file is enough, because hold() only polls for its existence every 0.02 s.
    file.open(QIODevice::WriteOnly);
}

bool FakeYtdlp::started(const QString &name) const
{
    return QFile::exists(path(name, QStringLiteral(".pid")));
}

qint64 FakeYtdlp::pid(const QString &name) const
{
    const QStringList lines = linesOf(path(name, QStringLiteral(".pid")));
    // Returns 0 when the pid file is missing or empty.
    return lines.isEmpty() ? 0 : lines.first().toLongLong();
}

QStringList FakeYtdlp::arguments(const QString &name) const
{
    return linesOf(path(name, QStringLiteral(".args")));
}

QStringList FakeYtdlp::notes(const QString &name) const
{
    return linesOf(path(name, QStringLiteral(".notes")));
}
