/*
 * Writes the files a long-used installation would hold (history, queue and library) into the
 * support folder, before the code under test reads them. Each writer ends in write, which saves
 * through QSaveFile and stops the run on any failure. request supplies the download options that
 * writeHistory and writeQueue both embed, so history entry N and queue task N share one title and
 * link. Every link starts with closedPort.
 */
#include "TestProfile.h"

#include "core/AppPaths.h"
#include "engine/HistoryItem.h"
#include "engine/HistoryStore.h"
#include "engine/TaskRecord.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace TestProfile {

namespace {
// The loopback port the header calls closed; each URL and thumbnail link built here starts with
// it.
const QString closedPort = QStringLiteral("http://127.0.0.1:9");
} // namespace

void write(const QString &path, const QByteArray &bytes, QFile::Permissions permissions)
{
    // A fresh environment may lack the parent folder; mkpath creates every missing level and does
    // nothing when it exists.
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    // A short write counts as a failure too. commit replaces the target only after the whole
    // buffer is written, so a reader never sees half a file, and any failure ends the run through
    // qFatal.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        qFatal("cannot write %s", qPrintable(path));
    // The default empty set leaves the file with the permissions it got on creation.
    if (permissions)
        QFile::setPermissions(path, permissions);
}

DownloadOptions request(int index)
{
    DownloadOptions options;
    options.url = closedPort + QStringLiteral("/watch?v=") + QString::number(index);
    options.title = QStringLiteral("Video number ") + QString::number(index);
    options.thumbnail = closedPort + QStringLiteral("/thumb/") + QString::number(index) + QStringLiteral(".jpg");
    options.folder = QDir::homePath() + QStringLiteral("/Downloads");
    return options;
}

void writeHistory(int entries)
{
    QJsonArray items;
    for (int index = 0; index < entries; ++index) {
        HistoryItem item;
        item.id = QUuid::createUuid();
        item.title = QStringLiteral("Video number ") + QString::number(index);
        // Each entry is one minute older than the one before, so index 0 is the newest: entry 3 is
        // dated three minutes back.
        item.date = QDateTime::currentDateTimeUtc().addSecs(-index * 60);
        // Indexes 0, 7, 14 and so on fail: with 10 entries, 0 and 7 fail and the other eight are
        // completed.
        item.status = index % 7 == 0 ? TaskStatus::Failed : TaskStatus::Completed;
        item.folder = QDir::homePath() + QStringLiteral("/Downloads");
        item.filePath = item.folder + QLatin1Char('/') + item.title + QStringLiteral(".mp4");
        item.sourceURL = closedPort + QStringLiteral("/watch?v=") + QString::number(index);
        // The size carries the index, so entry 5 is 1,000,005 bytes.
        item.size = 1'000'000 + index;
        item.options = request(index);
        items.append(item.toJson());
    }
    write(HistoryStore::filePath(), QJsonDocument(items).toJson(QJsonDocument::Compact));
}

QUuid writeQueue(int tasks)
{
    QJsonArray records;
    QUuid first;
    for (int index = 0; index < tasks; ++index) {
        TaskRecord record;
        record.id = QUuid::createUuid();
        record.options = request(index);
        // Created (index − tasks) seconds before now: with 4 tasks, task 0 is 4 seconds back and
        // task 3 one second back, so creation order follows the index.
        record.createdAt = QDateTime::currentDateTimeUtc().addSecs(index - tasks);
        // Even indexes are finished and odd ones paused at 0.37: with 3 tasks, 0 and 2 are
        // completed and 1 is paused.
        if (index % 2 == 0) {
            record.status = TaskStatus::Completed;
            record.progress = 1;
            record.finishedAt = record.createdAt.addSecs(30);
            record.outputFiles = {record.options.folder + QLatin1Char('/') + record.options.title +
                                  QStringLiteral(".mp4")};
            record.finalSize = 25'000'000 + index;
        } else {
            record.status = TaskStatus::Paused;
            record.progress = 0.37;
        }
        // Task 0 exists only when tasks is above zero; with none, the returned id stays null.
        if (index == 0)
            first = record.id;
        records.append(record.toJson());
    }
    write(AppPaths::support() + QStringLiteral("/queue.json"), QJsonDocument(records).toJson(QJsonDocument::Compact));
    return first;
}

void writeLibrary(const LibraryShape &shape)
{
    write(AppPaths::support() + QStringLiteral("/library.json"), TestLibrary::build(shape).toJson());
}

} // namespace TestProfile
