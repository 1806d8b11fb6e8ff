/*
 * Builds the queue screen over a real DownloadManager that never runs its tasks. The constructor
 * passes the queue and log sheet models to QueueFixture.qml as initial properties, and add puts
 * tasks straight into the manager, which the list shows through the queue model. addEveryStatus
 * reaches each status by setting a task's fields directly. The lookup helpers find the list, its
 * rows and their controls by objectName; row relies on the list's itemAtIndex method.
 */
#include "QueueScreen.h"

#include "TestRequests.h"
#include "core/ProgressEvent.h"
#include "engine/DownloadTask.h"

#include <QQuickItem>
#include <QQuickWindow>

QueueScreen::QueueScreen()
{
    // Both models are members of this struct, so the QML side refers to them only while the screen
    // lives.
    const QVariantMap properties{
        {QStringLiteral("queue"), QVariant::fromValue<QObject *>(&queue)},
        {QStringLiteral("logSheet"), QVariant::fromValue<QObject *>(&logSheet)},
    };
    // The fixture's root object must be a window: list and sheet search under window.
    window = qobject_cast<QQuickWindow *>(harness.create(
        QUrl::fromLocalFile(QStringLiteral(MORVANE_GALLERY_SOURCE_DIR "/QueueFixture.qml")), properties));
}

DownloadTask *QueueScreen::add(const QString &title, const std::optional<QString> &thumbnail)
{
    // The link ends in the raw title, so each title gets its own link; the download folder lies
    // inside the test environment's root.
    DownloadOptions options = TestRequests::defaultRequest(QStringLiteral("https://video.example/") + title,
                                                           env.root() + QStringLiteral("/Downloads"));
    options.title = title;
    options.thumbnail = thumbnail;
    return manager.enqueue(options);
}

void QueueScreen::addEveryStatus()
{
    DownloadTask *running = add(QStringLiteral("Concert at the harbour"));
    // The status is set before the progress event is applied, as a running task would have it.
    running->setStatus(TaskStatus::Downloading);
    running->apply({ProgressEvent::Progress{12'300'000, 45'600'000, 1'200'000.0, 27, {}}});

    DownloadTask *playlist = add(QStringLiteral("Road trip mix"));
    playlist->setStatus(TaskStatus::Downloading);
    // An Item event comes first and a Progress event after it, so the row shows both the playlist
    // entry and its progress.
    playlist->apply({ProgressEvent::Item{3, 12, QStringLiteral("Road trip mix: Third song")}});
    playlist->apply({ProgressEvent::Progress{2'000'000, 8'000'000, 850'000.0, 7, {}}});

    DownloadTask *processing = add(QStringLiteral("Lecture on tides"));
    processing->setStatus(TaskStatus::Processing);
    // A fraction just short of 1, with a stage text that names the step.
    processing->setProgress(0.995);
    processing->setStage(QStringLiteral("Merging formats"));

    DownloadTask *paused = add(QStringLiteral("Night walk"));
    paused->setStatus(TaskStatus::Paused);
    paused->setProgress(0.379);

    // Left queued with only a stage text; the next task stays plainly queued.
    add(QStringLiteral("Morning birds"))->setStage(QStringLiteral("Resuming after restart"));
    add(QStringLiteral("Rain on the roof"));

    DownloadTask *done = add(QStringLiteral("Old radio play"));
    done->setStatus(TaskStatus::Completed);
    done->setProgress(1);
    done->setFinalSize(48'200'000);
    done->setOutputFiles({env.root() + QStringLiteral("/Downloads/Old radio play.mp4")});

    DownloadTask *failed = add(QStringLiteral("Lost episode"));
    failed->setStatus(TaskStatus::Failed);
    // Two error lines, so the row and log sheet get a message that spans more than one line.
    failed->setError(QStringLiteral("ERROR: [generic] Unable to download webpage: HTTP Error 404: Not Found\n"
                                    "ERROR: the video may have been removed or made private"));

    add(QStringLiteral("Interview, part two"))->setStatus(TaskStatus::Cancelled);
}

QQuickItem *QueueScreen::list() const
{
    return window->findChild<QQuickItem *>(QStringLiteral("queueList"));
}

QQuickItem *QueueScreen::row(int index) const
{
    QQuickItem *item = nullptr;
    // itemAtIndex is a QML method, so it is called through the meta-object; item stays null when
    // the row is not built or the call fails.
    QMetaObject::invokeMethod(list(), "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
    return item;
}

QQuickItem *QueueScreen::control(int index, const QString &action) const
{
    QQuickItem *item = row(index);
    return item ? QmlHarness::findItem(item, action) : nullptr;
}

QObject *QueueScreen::sheet() const
{
    return window->findChild<QObject *>(QStringLiteral("logSheet"));
}

QStringList QueueScreen::titles() const
{
    QStringList titles;
    // Read from the manager rather than the QML list, so tasks whose rows are not built still
    // count.
    for (const DownloadTask *task : manager.tasks())
        titles.append(task->options().title);
    return titles;
}
