#pragma once

#include "TestLibrary.h"
#include "engine/DownloadOptions.h"

#include <QFile>
#include <QString>
#include <QUuid>

// The files a long-used installation holds, written into the support folder before the
// application (or a screen's view model) reads them. Every link points at a closed local port, so
// nothing a screen loads leaves the machine.
namespace TestProfile {

// Writes the file in one step, with the permissions when given; a failure ends the program.
void write(const QString &path, const QByteArray &bytes, QFile::Permissions permissions = {});
// A single-video request titled "Video number <index>" with a thumbnail link.
[[nodiscard]] DownloadOptions request(int index);
// "history.json": `entries` finished downloads, newest first, every seventh failed.
void writeHistory(int entries);
// "queue.json": `tasks` downloads, finished and paused by turns; returns the first task's id.
QUuid writeQueue(int tasks);
// "library.json": a library of the shape; by default every size limit of the store is full.
void writeLibrary(const LibraryShape &shape = {});

} // namespace TestProfile
