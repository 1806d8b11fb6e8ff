/*
 * Drives one queue row through real downloads from the local test server. Each test builds a
 * Setup, enqueues one path and polls the model's roles until the row reaches the expected status
 * or line. Buttons are pressed through DownloadQueueModel::trigger, which takes the task id and an
 * action name. The model is read at row 0 only, so each test works with a single task.
 */
#include "TestDownloads.h"
#include "ActionList.h"
#include "TestEnvironment.h"
#include "TestFileManager.h"
#include "TestHttpServer.h"
#include "TestMedia.h"
#include "TestRequests.h"
#include "core/Json.h"
#include "core/LogManager.h"
#include "core/TextHelpers.h"
#include "engine/DownloadManager.h"
#include "engine/DownloadTask.h"
#include "engine/HistoryStore.h"
#include "platform/DesktopServices.h"
#include "ui/downloader/DownloadQueueModel.h"
#include "ui/downloader/LogSheetModel.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

// Queue rows over real downloads: Debian's yt-dlp and ffmpeg fetching from the throttled local
// server, the rows' buttons pressed through the model, and the file manager on the private bus.
namespace {

// Upper bound for each polling wait; a QTRY macro fails the test once this many milliseconds pass
// without a match.
constexpr int downloadTimeoutMs = 60000;

} // namespace

// Members are built in declaration order, so the history, manager and desktop services exist
// before the manager and model that take their addresses.
struct Setup
{
    TestEnvironment env;
    TestHttpServer server;
    TestFileManager fileManager;
    HistoryStore history;
    DownloadManager manager{&history};
    DesktopServices desktop;
    DownloadQueueModel model{&manager, &desktop};
    // Download destination for every task, also used to build the expected file paths.
    QString folder = env.root() + QStringLiteral("/Downloads");

    Setup()
    {
        // Runs before any test enqueues, so the tools are in place when the manager starts a task.
        TestDownloads::installDebianTools(env);
        TestMedia::serve(server);
        // About 2.5 s: long enough for several of the row's progress updates, four a second.
        TestMedia::serveSlowly(server, QStringLiteral("/slow.mp4"), 4096, 100);
    }

    QString enqueue(const QString &path)
    {
        // The task is enqueued with the default request to the server's URL for the path, then the
        // queue is started; the id comes back as text, the form trigger() takes and
        // QUuid::fromString reads back.
        DownloadTask *task = manager.enqueue(TestRequests::defaultRequest(server.url(path).toString(), folder));
        manager.start();
        return Json::uuidText(task->id());
    }
    // Reads row 0, column 0, which is the only task each test enqueues.
    QVariant at(int role) const { return model.data(model.index(0, 0), role); }
    QString line() const { return at(DownloadQueueModel::StatusLineRole).toString(); }
    QString status() const { return at(DownloadQueueModel::StatusTextRole).toString(); }
};

class TestQueueRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void downloadPauseResumeAndShowInFolder()
    {
        Setup setup;
        QVERIFY(setup.fileManager.isRegistered());
        const QString id = setup.enqueue(QStringLiteral("/slow.mp4"));

        // Anchored only at the start, so a stage text after the ETA still matches; percent has one
        // or two digits, sizes and speed take an optional k or M before B.
        const QRegularExpression downloading(QStringLiteral(
            "^\\d{1,2}% \u00b7 [\\d.]+ k?M?B of [\\d.]+ k?M?B \u00b7 [\\d.]+ k?M?B/s \u00b7 ETA \\d+:\\d\\d"));
        QTRY_VERIFY2_WITH_TIMEOUT(downloading.match(setup.line()).hasMatch(), qPrintable(setup.line()),
                                  downloadTimeoutMs);
        QCOMPARE(setup.at(DownloadQueueModel::StatusColorRole).toString(), QStringLiteral("accent"));
        QVERIFY(setup.at(DownloadQueueModel::ShowsProgressRole).toBool());

        // Pressed while the row shows progress; the status is then polled because pausing is not
        // synchronous.
        setup.model.trigger(id, QStringLiteral("pause"));
        QTRY_COMPARE_WITH_TIMEOUT(setup.status(), QStringLiteral("Paused"), downloadTimeoutMs);
        const QRegularExpression paused(
            QStringLiteral("^Paused at \\d{1,2}% \u2014 resume continues from the partial file$"));
        QVERIFY2(paused.match(setup.line()).hasMatch(), qPrintable(setup.line()));
        // Once paused, resume leads the controls.
        QCOMPARE(actionsOf(setup.at(DownloadQueueModel::ControlsRole)).first(), QStringLiteral("resume"));

        setup.model.trigger(id, QStringLiteral("resume"));
        QTRY_COMPARE_WITH_TIMEOUT(setup.status(), QStringLiteral("Completed"), downloadTimeoutMs);
        // Expected output path in the download folder, checked on disk below.
        const QString file = setup.folder + QStringLiteral("/slow [slow].mp4");
        QVERIFY(QFileInfo::exists(file));
        // The size part is built from the real file size, so the line must match what was written;
        // the name part is the file name without its folder.
        QCOMPARE(setup.line(), QStringLiteral("Done \u00b7 ") + formatByteCount(QFileInfo(file).size()) +
                                   QStringLiteral(" \u00b7 slow [slow].mp4"));
        QVERIFY(!setup.at(DownloadQueueModel::ShowsProgressRole).toBool());
        QCOMPARE(actionsOf(setup.at(DownloadQueueModel::ControlsRole)),
                 (QStringList{QStringLiteral("reveal"), QStringLiteral("showLog"), QStringLiteral("remove")}));

        setup.model.trigger(id, QStringLiteral("reveal"));
        // The file manager receives the file's URL fully encoded, so the space and brackets in the
        // name appear percent-encoded.
        QTRY_COMPARE(setup.fileManager.shown(), QStringList{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)});

        // The log sheet of the row: the start line and the command line, and the file revealed.
        setup.model.trigger(id, QStringLiteral("showLog"));
        // The sheet is opened on the task the model holds after showLog and reads that task's log.
        LogSheetModel sheet(&setup.desktop);
        sheet.open(setup.model.logTask());
        QTRY_VERIFY(sheet.text().contains(QStringLiteral("\u2014\u2014 start \u2014\u2014")));
        QVERIFY(sheet.text().contains(QLatin1String("] $ yt-dlp ")));
        sheet.revealFile();
        // Revealing from the sheet adds a second entry: the task's log file.
        QTRY_COMPARE(setup.fileManager.shown().size(), 2);
        QCOMPARE(setup.fileManager.shown().last(),
                 QUrl::fromLocalFile(LogManager::taskLogPath(QUuid::fromString(id))).toString(QUrl::FullyEncoded));
        // The log file is named by the task id with a .log extension.
        QVERIFY(setup.fileManager.shown().last().endsWith(id + QStringLiteral(".log")));
    }

    void notFoundFailsAndRetryRunsAgain()
    {
        Setup setup;
        const QString id = setup.enqueue(QStringLiteral("/missing.mp4"));
        // The test expects this path to answer 404, and the failed row carries that code in its
        // line.
        QTRY_COMPARE_WITH_TIMEOUT(setup.status(), QStringLiteral("Failed"), downloadTimeoutMs);
        QVERIFY2(setup.line().contains(QLatin1String("404")), qPrintable(setup.line()));
        QCOMPARE(setup.at(DownloadQueueModel::StatusLineColorRole).toString(), QStringLiteral("red"));
        QCOMPARE(actionsOf(setup.at(DownloadQueueModel::ControlsRole)).first(), QStringLiteral("retry"));

        setup.model.trigger(id, QStringLiteral("retry"));
        // Retry reruns the same task and appends to its log, so a second start marker shows the
        // second run began.
        QTRY_COMPARE_WITH_TIMEOUT(LogManager::read(QUuid::fromString(id)).count(QStringLiteral("\u2014\u2014 start")),
                                  2, downloadTimeoutMs);
        // The second run fails the same way.
        QTRY_COMPARE_WITH_TIMEOUT(setup.status(), QStringLiteral("Failed"), downloadTimeoutMs);
    }

    void cancelThenRemove()
    {
        Setup setup;
        const QString id = setup.enqueue(QStringLiteral("/slow.mp4"));
        // Waits until the task is really downloading, so cancel hits a running task.
        QTRY_COMPARE_WITH_TIMEOUT(setup.status(), QStringLiteral("Downloading"), downloadTimeoutMs);
        setup.model.trigger(id, QStringLiteral("cancel"));
        // The line is polled rather than the status; a cancelled row's line is the single word.
        QTRY_COMPARE_WITH_TIMEOUT(setup.line(), QStringLiteral("Cancelled"), downloadTimeoutMs);
        QVERIFY(!actionsOf(setup.at(DownloadQueueModel::ControlsRole)).contains(QStringLiteral("cancel")));
        setup.model.trigger(id, QStringLiteral("remove"));
        // Remove takes effect at once: the model is checked without waiting.
        QVERIFY(setup.model.isEmpty());
    }
};

QTEST_MAIN(TestQueueRun)
#include "tst_queuerun.moc"
