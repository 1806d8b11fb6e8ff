/*
 * Checks TaskPresentation::of, the mapping from a TaskSnapshot to a queue row's status line,
 * label, controls, menu, item text, progress and thumbnail, as well as wholePercent and
 * percentText. snapshot() gives a titled task with a link in a given status, and each case sets
 * only the fields it needs. Nothing runs an engine or an event loop, so QTEST_APPLESS_MAIN runs
 * the tests without an application object.
 */
#include "core/TextHelpers.h"
#include "ui/downloader/PercentText.h"
#include "ui/downloader/TaskPresentation.h"

#include <QTest>

#include <cmath>
#include <limits>

// The queue row's texts, controls and menu, computed from hand-made snapshots.
namespace {

const QString dot = QStringLiteral(" \u00b7 ");

// Only status, title and link are set; every other field keeps its default.
TaskSnapshot snapshot(TaskStatus status)
{
    TaskSnapshot task;
    task.status = status;
    task.displayTitle = QStringLiteral("A video");
    task.url = QStringLiteral("https://example.com/watch?v=1");
    return task;
}

// Action names in order, with "-" in place of each divider.
QStringList actionsOf(const QList<UiAction> &actions)
{
    QStringList names;
    for (const UiAction &action : actions)
        names.append(action.isDivider() ? QStringLiteral("-") : action.action);
    return names;
}

} // namespace

class TestTaskPresentation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statusLine_data()
    {
        QTest::addColumn<TaskSnapshot>("task");
        QTest::addColumn<QString>("expected");

        // The rows build on one another: task is changed between rows, so each row keeps the
        // fields set by earlier rows until snapshot() replaces it.
        TaskSnapshot task = snapshot(TaskStatus::Queued);
        // A queued task with no stage gets a default text with an ellipsis; any stage replaces it.
        QTest::newRow("queued, no stage") << task << QStringLiteral("Waiting\u2026");
        task.stage = QStringLiteral("Waiting");
        QTest::newRow("queued after resume or retry") << task << QStringLiteral("Waiting");
        task.stage = QStringLiteral("Resuming after restart");
        QTest::newRow("queued after restart") << task << QStringLiteral("Resuming after restart");

        task = snapshot(TaskStatus::Processing);
        QTest::newRow("processing, no stage") << task << QStringLiteral("Processing\u2026");
        task.stage = QStringLiteral("Merging formats");
        QTest::newRow("processing with stage") << task << QStringLiteral("Merging formats");

        task = snapshot(TaskStatus::Downloading);
        task.stage = QStringLiteral("Waiting");
        // A downloading task whose stage is Waiting shows only the stage, with no percent.
        QTest::newRow("downloading, waiting its turn") << task << QStringLiteral("Waiting");
        task.stage.clear();
        // With no stage and nothing measured, the line is just the percent, 0%.
        QTest::newRow("downloading, nothing known yet") << task << QStringLiteral("0%");
        task.progress = 0.42;
        task.currentBytes = 12'300'000;
        task.totalBytes = 45'600'000;
        task.speed = 1'200'000;
        task.eta = 27;
        task.stage = QStringLiteral("Downloading");
        // Decimal units: 12,300,000 bytes shows as 12.3 MB and 1,200,000 B/s as 1.2 MB/s, 27 s
        // shows as 0:27, and the stage goes last.
        QTest::newRow("downloading, everything known")
            << task
            << QStringLiteral("42% \u00b7 12.3 MB of 45.6 MB \u00b7 1.2 MB/s \u00b7 ETA 0:27 \u00b7 Downloading");
        task.totalBytes.reset();
        task.speed.reset();
        task.stage.clear();
        // Without a total the "of" part goes, and without a speed the speed part goes; the ETA
        // stays.
        QTest::newRow("no total") << task << QStringLiteral("42% \u00b7 12.3 MB \u00b7 ETA 0:27");
        task.eta = 0;
        // An ETA of 0 shows a dash instead of a time.
        QTest::newRow("ETA 0") << task << QStringLiteral("42% \u00b7 12.3 MB \u00b7 ETA \u2014");
        task.eta = 3723;
        // 3723 s is 1 h 2 min 3 s, so hours appear, giving 1:02:03.
        QTest::newRow("ETA 3723") << task << QStringLiteral("42% \u00b7 12.3 MB \u00b7 ETA 1:02:03");
        task.eta.reset();
        task.speed = 0.5;
        // A speed below one byte per second keeps its slot but shows a dash.
        QTest::newRow("speed below a byte") << task << QStringLiteral("42% \u00b7 12.3 MB \u00b7 \u2014/s");
        task.speed = std::numeric_limits<double>::quiet_NaN();
        // NaN, infinite and negative speeds drop the speed part entirely.
        QTest::newRow("speed NaN") << task << QStringLiteral("42% \u00b7 12.3 MB");
        task.speed = std::numeric_limits<double>::infinity();
        QTest::newRow("speed infinite") << task << QStringLiteral("42% \u00b7 12.3 MB");
        task.speed = -5;
        QTest::newRow("speed negative") << task << QStringLiteral("42% \u00b7 12.3 MB");
        task.speed.reset();
        task.progress = std::numeric_limits<double>::quiet_NaN();
        // A NaN progress shows as 0%.
        QTest::newRow("progress NaN") << task << QStringLiteral("0% \u00b7 12.3 MB");
        task.progress = 0.995;
        // 0.995 shows 99%: the percent is cut down, not rounded.
        QTest::newRow("progress 0.995") << task << QStringLiteral("99% \u00b7 12.3 MB");

        task = snapshot(TaskStatus::Paused);
        task.progress = 0.379;
        // 0.379 shows 37%.
        QTest::newRow("paused") << task
                                << QStringLiteral("Paused at 37% \u2014 resume continues from the partial file");

        task = snapshot(TaskStatus::Completed);
        QTest::newRow("completed, nothing known") << task << QStringLiteral("Done");
        task.finalSize = 0;
        // A final size of 0 shows a dash; with no final size at all the line is just Done.
        QTest::newRow("completed, size 0") << task << QStringLiteral("Done \u00b7 \u2014");
        task.finalSize = 45'600'000;
        task.error = QStringLiteral("2 of 12 items failed");
        task.firstFile = QStringLiteral("/home/me/Downloads/A video [x].mp4");
        QTest::newRow("completed, everything")
            << task << QStringLiteral("Done \u00b7 45.6 MB \u00b7 2 of 12 items failed \u00b7 A video [x].mp4");

        task = snapshot(TaskStatus::Failed);
        QTest::newRow("failed without error") << task << QStringLiteral("Failed");
        task.error = QStringLiteral("HTTP Error 404: Not Found\nSecond line");
        // A failed task's error is shown whole, newline included.
        QTest::newRow("failed with error") << task << QStringLiteral("HTTP Error 404: Not Found\nSecond line");

        QTest::newRow("cancelled") << snapshot(TaskStatus::Cancelled) << QStringLiteral("Cancelled");
    }

    void statusLine()
    {
        QFETCH(TaskSnapshot, task);
        QFETCH(QString, expected);
        QCOMPARE(TaskPresentation::of(task).statusLine, expected);
    }

    // Products with 100 that land just below the whole number in binary keep their percent.
    void percentCutsWithTolerance_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<int>("percent");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double infinity = std::numeric_limits<double>::infinity();
        // Plain truncation would miss here: in double arithmetic 0.29 × 100 is 28.999999999999996
        // and 0.57 × 100 is 56.99999999999999, yet 29 and 57 are expected; 0.9999 still gives 99,
        // and NaN and both infinities give 0.
        const QList<std::pair<double, int>> rows = {{0, 0},      {0.29, 29},  {0.57, 57},    {0.58, 58},
                                                    {0.379, 37}, {0.425, 42}, {0.995, 99},   {0.9999, 99},
                                                    {1.0, 100},  {nan, 0},    {infinity, 0}, {-infinity, 0}};
        for (const auto &[fraction, percent] : rows)
            QTest::addRow("%g", fraction) << fraction << percent;
    }

    void percentCutsWithTolerance()
    {
        QFETCH(double, fraction);
        QFETCH(int, percent);
        QCOMPARE(wholePercent(fraction), percent);
        // percentText is the same whole number followed by a percent sign.
        QCOMPARE(percentText(fraction), QString::number(percent) + QLatin1Char('%'));
    }

    void controlsAndMenu_data()
    {
        QTest::addColumn<TaskStatus>("status");
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<QStringList>("controls");
        QTest::addColumn<QStringList>("menu");

        // The menu is the same for every status; a file only adds reveal, at index 4, between
        // showLog and copyLink.
        const QStringList menu = {QStringLiteral("moveUp"), QStringLiteral("moveDown"), QStringLiteral("-"),
                                  QStringLiteral("showLog"), QStringLiteral("copyLink")};
        QStringList menuWithFile = menu;
        menuWithFile.insert(4, QStringLiteral("reveal"));
        // Splits a space-separated list of action names.
        const auto list = [](const char *text) { return QString::fromLatin1(text).split(QLatin1Char(' ')); };

        // Outside of Completed, the controls do not depend on a file being present.
        for (const bool withFile : {false, true}) {
            const QStringList expectedMenu = withFile ? menuWithFile : menu;
            const char *suffix = withFile ? ", with file" : "";
            QTest::addRow("queued%s", suffix)
                << TaskStatus::Queued << withFile << list("pause cancel showLog remove") << expectedMenu;
            QTest::addRow("downloading%s", suffix)
                << TaskStatus::Downloading << withFile << list("pause cancel showLog remove") << expectedMenu;
            QTest::addRow("processing%s", suffix)
                << TaskStatus::Processing << withFile << list("pause cancel showLog remove") << expectedMenu;
            QTest::addRow("paused%s", suffix)
                << TaskStatus::Paused << withFile << list("resume cancel showLog remove") << expectedMenu;
            QTest::addRow("failed%s", suffix)
                << TaskStatus::Failed << withFile << list("retry showLog remove") << expectedMenu;
            QTest::addRow("cancelled%s", suffix)
                << TaskStatus::Cancelled << withFile << list("retry showLog remove") << expectedMenu;
        }
        // Completed is listed outside the loop because a file also adds reveal to its controls.
        QTest::newRow("completed") << TaskStatus::Completed << false << list("showLog remove") << menu;
        QTest::newRow("completed, with file")
            << TaskStatus::Completed << true << list("reveal showLog remove") << menuWithFile;
    }

    void controlsAndMenu()
    {
        QFETCH(TaskStatus, status);
        QFETCH(bool, withFile);
        QFETCH(QStringList, controls);
        QFETCH(QStringList, menu);
        TaskSnapshot task = snapshot(status);
        if (withFile)
            task.firstFile = QStringLiteral("/tmp/file.mp4");
        const TaskPresentation row = TaskPresentation::of(task);
        QCOMPARE(actionsOf(row.controls), controls);
        QCOMPARE(actionsOf(row.menu), menu);
        // The progress bar shows exactly for the statuses TaskStatuses::isFinished reports as
        // unfinished.
        QCOMPARE(row.showsProgress, !TaskStatuses::isFinished(status));
    }

    void labelsSymbolsAndTexts()
    {
        TaskSnapshot task = snapshot(TaskStatus::Completed);
        task.firstFile = QStringLiteral("/tmp/file.mp4");
        const TaskPresentation done = TaskPresentation::of(task);
        QCOMPARE(done.status, (StatusLabel{QStringLiteral("Completed"), QStringLiteral("checkmark.circle.fill"),
                                           QStringLiteral("green")}));
        QCOMPARE(done.controls.first(), (UiAction{QStringLiteral("magnifyingglass"), QStringLiteral("Show in Folder"),
                                                  QStringLiteral("reveal")}));
        // Index 4 of the menu with a file is reveal, so it carries the same text as the control.
        QCOMPARE(done.menu[4].text, QStringLiteral("Show in Folder"));
        QCOMPARE(done.statusLineColor, QStringLiteral("secondary"));

        const TaskPresentation failed = TaskPresentation::of(snapshot(TaskStatus::Failed));
        QCOMPARE(failed.status.color, QStringLiteral("red"));
        QCOMPARE(failed.statusLineColor, QStringLiteral("red"));
        QCOMPARE(TaskPresentation::of(snapshot(TaskStatus::Paused)).status.color, QStringLiteral("orange"));
        QCOMPARE(TaskPresentation::of(snapshot(TaskStatus::Downloading)).status.color, QStringLiteral("accent"));
        TaskSnapshot waiting = snapshot(TaskStatus::Downloading);
        waiting.stage = QStringLiteral("Waiting");
        // A downloading task still waiting its turn shows the Queued label.
        QCOMPARE(TaskPresentation::of(waiting).status, StatusLabel::of(TaskStatus::Queued));
        QCOMPARE(TaskPresentation::of(waiting).status.text, QStringLiteral("Queued"));
    }

    void playlistPositionFromTwoItems()
    {
        TaskSnapshot task = snapshot(TaskStatus::Downloading);
        // With no index or count the item text is empty.
        QCOMPARE(TaskPresentation::of(task).itemText, QString());
        task.itemIndex = 3;
        task.itemCount = 12;
        QCOMPARE(TaskPresentation::of(task).itemText, QStringLiteral("3/12"));
    }

    void progressKeptFinite()
    {
        TaskSnapshot task = snapshot(TaskStatus::Downloading);
        task.progress = std::numeric_limits<double>::infinity();
        // An infinite progress becomes 0, while a finite one passes through unchanged.
        QCOMPARE(TaskPresentation::of(task).progress, 0.0);
        task.progress = 0.5;
        QCOMPARE(TaskPresentation::of(task).progress, 0.5);
    }

    void thumbnailOnlyOverHttp_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("loaded");
        QTest::newRow("https") << QStringLiteral("https://i.example.com/vi/1/hq.jpg")
                               << QStringLiteral("https://i.example.com/vi/1/hq.jpg");
        // QUrl lowercases the scheme, so an upper-case HTTP link is loaded as http.
        QTest::newRow("http upper case") << QStringLiteral("HTTP://i.example.com/a.jpg")
                                         << QStringLiteral("http://i.example.com/a.jpg");
        // File and data links, a link without a host and a bare file name all give no thumbnail.
        QTest::newRow("file link to a device") << QStringLiteral("file:///dev/zero") << QString();
        QTest::newRow("data") << QStringLiteral("data:image/png;base64,AAAA") << QString();
        QTest::newRow("no host") << QStringLiteral("https:///a.jpg") << QString();
        QTest::newRow("not a link") << QStringLiteral("hq.jpg") << QString();
    }

    void thumbnailOnlyOverHttp()
    {
        QFETCH(QString, link);
        QFETCH(QString, loaded);
        TaskSnapshot task = snapshot(TaskStatus::Queued);
        task.thumbnail = link;
        QCOMPARE(TaskPresentation::of(task).thumbnail, loaded);
        // With no thumbnail, the placeholder icon depends on audioOnly.
        task.thumbnail.reset();
        QCOMPARE(TaskPresentation::of(task).thumbnail, QString());
        QCOMPARE(TaskPresentation::of(task).placeholderIcon, QStringLiteral("film"));
        task.audioOnly = true;
        QCOMPARE(TaskPresentation::of(task).placeholderIcon, QStringLiteral("music.note"));
    }
};

QTEST_APPLESS_MAIN(TestTaskPresentation)
#include "tst_taskpresentation.moc"
