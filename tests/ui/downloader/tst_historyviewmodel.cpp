/*
 * Tests HistoryViewModel through a Rig that wires a temporary environment, a HistoryStore, a
 * DownloadManager over that store, a RecordingDesktopServices that records open and reveal
 * requests, and the view model. A QAbstractItemModelTester checks every change of the items model.
 * The Rig records three entries: cancelled, then failed, then done with a real output file. The
 * rows list them newest first, so done is row 0, failed row 1 and cancelled row 2. Tests cover
 * per-entry buttons and menus, row texts, search, click selection, removal, clearing, and the
 * entry actions, including the log sheet.
 */
#include "RecordingDesktopServices.h"
#include "TestEnvironment.h"
#include "TestRequests.h"
#include "core/Json.h"
#include "core/LogManager.h"
#include "engine/DownloadManager.h"
#include "engine/DownloadTask.h"
#include "engine/HistoryStore.h"
#include "ui/downloader/HistoryRowPresentation.h"
#include "ui/downloader/HistoryViewModel.h"
#include "ui/downloader/LogSheetModel.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

// The history screen over a real history store and download queue in a temporary support folder.
namespace {

// Turns a list of maps into action names, with "-" for each divider. Expectations can then be
// written as space-separated words, as in list("openFolder - remove").
QStringList actionsOf(const QVariant &list)
{
    QStringList actions;
    for (const QVariant &entry : list.toList())
        actions.append(entry.toMap().value(QStringLiteral("divider")).toBool()
                           ? QStringLiteral("-")
                           : entry.toMap().value(QStringLiteral("action")).toString());
    return actions;
}

QStringList list(const char *words)
{
    // Empty parts are skipped, so doubled spaces add no blank action.
    return QString::fromLatin1(words).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

// Members are initialised in declaration order. This order is what lets downloads take &history,
// lets model take history, downloads and desktop, and lets the tester wrap model.items(). It also
// lets folder use env.root() after env exists.
struct Rig
{
    TestEnvironment env;
    HistoryStore history;
    DownloadManager downloads{&history};
    RecordingDesktopServices desktop;
    HistoryViewModel model{&history, &downloads, &desktop};
    // The tester reports items-model inconsistencies as QtTest failures in whichever test triggers
    // them.
    QAbstractItemModelTester tester{model.items(), QAbstractItemModelTester::FailureReportingMode::QtTest};
    QString folder = env.root() + QStringLiteral("/Downloads");
    QString file = folder + QStringLiteral("/Done video.mp4");
    // Text ids of the three recorded entries, compared against the IdRole and the selection.
    QString done, failed, cancelled;

    Rig()
    {
        QDir().mkpath(folder);
        // Creates an empty file for the completed entry; a test can delete it to get the "file
        // gone" case.
        QFile(file).open(QIODevice::WriteOnly);
        // Sizes differ on purpose: 0 for cancelled shows as an em dash, no size for failed shows
        // an empty text, and 1'234'567 bytes for done shows as "1.2 MB".
        cancelled = record(QStringLiteral("Cancelled video"), QStringLiteral("https://media.test/c"),
                           TaskStatus::Cancelled, {}, 0, {});
        failed = record(QStringLiteral("Failed video"), QStringLiteral("https://media.test/f"), TaskStatus::Failed, {},
                        std::nullopt, QStringLiteral("HTTP Error 404: Not Found"));
        done = record(QStringLiteral("Done video"), QStringLiteral("https://example.com/watch?v=1"),
                      TaskStatus::Completed, file, 1'234'567, {});
    }

    // Builds a task from the default request for url in folder, applies the given status, output,
    // size and error, records it into history and returns its id as text.
    QString record(const QString &title, const QString &url, TaskStatus status, const QString &output,
                   std::optional<qint64> size, const std::optional<QString> &error)
    {
        DownloadOptions options = TestRequests::defaultRequest(url, folder);
        options.title = title;
        // rowTexts checks that a file: thumbnail is never offered for loading.
        options.thumbnail = QStringLiteral("file:///dev/zero");
        DownloadTask task(options);
        task.setStatus(status);
        // An empty output path means the task gets no output files at all.
        if (!output.isEmpty())
            task.setOutputFiles({output});
        task.setFinalSize(size);
        task.setError(error);
        history.record(task);
        return Json::uuidText(task.id());
    }

    QVariant at(int row, int role) { return model.items()->data(model.items()->index(row, 0), role); }
    QStringList titles()
    {
        QStringList titles;
        for (int row = 0; row < model.items()->rowCount(); ++row)
            titles.append(at(row, HistoryStore::TitleRole).toString());
        return titles;
    }
    // Scans only visible rows, so an entry hidden by the search gives -1.
    int rowOf(const QString &id)
    {
        for (int row = 0; row < model.items()->rowCount(); ++row) {
            if (at(row, HistoryStore::IdRole).toString() == id)
                return row;
        }
        return -1;
    }
    // Uses the same text form as rig ids, so expected sets can be written from them.
    QSet<QString> selected() const
    {
        QSet<QString> ids;
        for (const QUuid &id : model.selection())
            ids.insert(Json::uuidText(id));
        return ids;
    }
};

class TestHistoryViewModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // buttons are a row's inline actions and menu is its context menu. Deleting the output file
    // removes openFile and reveal from both, and failed or cancelled entries gain retry.
    void buttonsAndMenuPerEntry_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("deleteFile");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QStringList>("menu");
        QTest::newRow("completed, file there") << QStringLiteral("done") << false << list("openFile reveal showLog")
                                               << list("openFile reveal openFolder copySourceURL showLog - remove");
        QTest::newRow("completed, file gone")
            << QStringLiteral("done") << true << list("showLog") << list("openFolder copySourceURL showLog - remove");
        QTest::newRow("failed") << QStringLiteral("failed") << false << list("retry showLog")
                                << list("openFolder copySourceURL showLog retry - remove");
        QTest::newRow("cancelled") << QStringLiteral("cancelled") << false << list("retry showLog")
                                   << list("openFolder copySourceURL showLog retry - remove");
    }

    void buttonsAndMenuPerEntry()
    {
        QFETCH(QString, entry);
        QFETCH(bool, deleteFile);
        QFETCH(QStringList, buttons);
        QFETCH(QStringList, menu);
        Rig rig;
        // Removes the file after the Rig recorded the entry, so the entry still lists it as
        // output.
        if (deleteFile)
            QVERIFY(QFile::remove(rig.file));
        const QString id = entry == QLatin1String("done")     ? rig.done
                           : entry == QLatin1String("failed") ? rig.failed
                                                              : rig.cancelled;
        QCOMPARE(actionsOf(rig.at(rig.rowOf(id), HistoryFilterModel::ButtonsRole)), buttons);
        QCOMPARE(actionsOf(rig.model.menu(id)), menu);
        // Return on the row opens the file where the row offers it, else the log.
        const bool opensFile = buttons.contains(QLatin1String("openFile"));
        // Opening a row either sends the file URL to the desktop or sets logTask to the entry's
        // id, never both.
        rig.model.open(id);
        QCOMPARE(rig.desktop.opened, opensFile ? QList<QUrl>{QUrl::fromLocalFile(rig.file)} : QList<QUrl>());
        QCOMPARE(rig.model.logTask(), opensFile ? QString() : id);
    }

    void rowTexts()
    {
        Rig rig;
        // Newest first: the reverse of the Rig's recording order.
        QCOMPARE(rig.titles(), (QStringList{QStringLiteral("Done video"), QStringLiteral("Failed video"),
                                            QStringLiteral("Cancelled video")}));
        QCOMPARE(rig.at(0, HistoryFilterModel::StatusTextRole).toString(), QStringLiteral("Completed"));
        // 1'234'567 bytes is shown rounded to one decimal.
        QCOMPARE(rig.at(0, HistoryFilterModel::SizeTextRole).toString(), QStringLiteral("1.2 MB"));
        QCOMPARE(rig.at(0, HistoryFilterModel::DetailRole).toString(), rig.file);
        QVERIFY(!rig.at(0, HistoryFilterModel::DateTextRole).toString().isEmpty());
        // The locale's short date and time, without the seconds the C locale's short form has.
        const QDateTime date = rig.history.items().constFirst().date.toLocalTime();
        for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
            // Changes the process default locale; it is restored below so later tests see the
            // system locale.
            QLocale::setDefault(locale);
            const QString expected = locale == QLocale::c() ? locale.toString(date, QStringLiteral("d MMM yyyy HH:mm"))
                                                            : locale.toString(date, QLocale::ShortFormat);
            QCOMPARE(HistoryRowPresentation::of(rig.history.items().constFirst()).dateText, expected);
        }
        QLocale::setDefault(QLocale::system());
        // The failed entry has no known size, so its size text is empty. A size of 0 shows as an
        // em dash instead, as row 2 shows.
        QCOMPARE(rig.at(1, HistoryFilterModel::SizeTextRole).toString(), QString()); // unknown
        QCOMPARE(rig.at(1, HistoryFilterModel::DetailRole).toString(), QStringLiteral("HTTP Error 404: Not Found"));
        // A failed entry's detail is its error text in red; the cancelled entry has no output, so
        // its detail is the folder in the secondary colour.
        QCOMPARE(rig.at(1, HistoryFilterModel::DetailColorRole).toString(), QStringLiteral("red"));
        QCOMPARE(rig.at(1, HistoryFilterModel::StatusIconRole).toString(),
                 QStringLiteral("exclamationmark.triangle.fill"));
        QCOMPARE(rig.at(2, HistoryFilterModel::SizeTextRole).toString(), QStringLiteral("\u2014"));
        QCOMPARE(rig.at(2, HistoryFilterModel::DetailRole).toString(), rig.folder);
        QCOMPARE(rig.at(2, HistoryFilterModel::DetailColorRole).toString(), QStringLiteral("secondary"));
        // A file: link is never loaded: the placeholder stays.
        QCOMPARE(rig.at(0, HistoryFilterModel::LoadableThumbnailRole).toString(), QString());
    }

    void searchMatchesTitleOrLinkIgnoringCase()
    {
        Rig rig;
        // Matching ignores case and checks the link too: "EXAMPLE" only matches the done entry
        // through its example.com link.
        rig.model.setSearch(QStringLiteral("EXAMPLE"));
        QCOMPARE(rig.titles(), QStringList{QStringLiteral("Done video")});
        rig.model.setSearch(QStringLiteral("failed VIDEO"));
        QCOMPARE(rig.titles(), QStringList{QStringLiteral("Failed video")});
        rig.model.setSearch(QStringLiteral(" example")); // taken as typed, not trimmed
        QCOMPARE(rig.titles(), QStringList());
        // A search with no matches still counts as having history, so Clear stays enabled.
        QVERIFY(!rig.model.isEmpty()); // an empty list, not the empty state
        QVERIFY(rig.model.clearEnabled());
        rig.model.setSearch(QString());
        QCOMPARE(rig.titles().size(), 3);
    }

    void selectionByClicks()
    {
        Rig rig;
        QSignalSpy changed(rig.model.items(), &QAbstractItemModel::dataChanged);
        // The first plain click selects one entry and reports exactly one dataChanged.
        rig.model.click(rig.done);
        QCOMPARE(rig.selected(), QSet<QString>{rig.done});
        QVERIFY(rig.at(0, HistoryFilterModel::SelectedRole).toBool());
        QCOMPARE(changed.size(), 1);
        // With the third argument true, the click selects from the done row to the cancelled row,
        // taking failed in between.
        rig.model.click(rig.cancelled, false, true);
        QCOMPARE(rig.selected(), (QSet<QString>{rig.done, rig.failed, rig.cancelled}));
        // With the second argument true, the click toggles failed off and leaves the others
        // selected.
        rig.model.click(rig.failed, true);
        QCOMPARE(rig.selected(), (QSet<QString>{rig.done, rig.cancelled}));
        QVERIFY(!rig.at(1, HistoryFilterModel::SelectedRole).toBool());
        // A plain click replaces the whole selection.
        rig.model.click(rig.failed);
        QCOMPARE(rig.selected(), QSet<QString>{rig.failed});
    }

    void removeSelectedAlsoRemovesHiddenEntries()
    {
        Rig rig;
        QVERIFY(!rig.model.removeSelectedEnabled());
        rig.model.click(rig.done);
        rig.model.click(rig.failed, true);
        // The search hides done, but removeSelected below still removes it along with failed.
        rig.model.setSearch(QStringLiteral("Failed"));
        QCOMPARE(rig.titles(), QStringList{QStringLiteral("Failed video")});
        QCOMPARE(rig.model.selectedCount(), 2); // the hidden entry stays selected
        rig.model.removeSelected();
        QCOMPARE(rig.history.items().size(), 1);
        QCOMPARE(rig.history.items().first().title, QStringLiteral("Cancelled video"));
        QCOMPARE(rig.model.selectedCount(), 0);
        QVERIFY(!rig.model.removeSelectedEnabled());
    }

    // Entries removed through the menu or by Clear History leave the selection.
    void removedEntriesLeaveTheSelection()
    {
        // Removing cancelled through the menu while the search hides it drops it from the
        // selection. Clear History then empties both the history and the selection, yet leaves
        // downloaded files on disk.
        Rig rig;
        rig.model.click(rig.done);
        rig.model.click(rig.cancelled, true);
        rig.model.setSearch(QStringLiteral("Done"));
        rig.model.trigger(rig.cancelled, QStringLiteral("remove"));
        QCOMPARE(rig.selected(), QSet<QString>{rig.done});
        QVERIFY(rig.model.removeSelectedEnabled());

        rig.model.askClear();
        QVERIFY(rig.model.confirmingClear());
        // Cancelling the confirmation leaves both remaining entries.
        rig.model.cancelClear();
        QCOMPARE(rig.history.items().size(), 2);
        rig.model.askClear();
        rig.model.confirmClear();
        QVERIFY(!rig.model.confirmingClear());
        QVERIFY(rig.history.items().isEmpty());
        QCOMPARE(rig.model.selectedCount(), 0);
        QVERIFY(!rig.model.removeSelectedEnabled());
        QVERIFY(rig.model.isEmpty());
        QVERIFY(!rig.model.clearEnabled());
        QVERIFY(QFile::exists(rig.file)); // downloaded files stay
        // With an empty history, askClear does not enter confirmation.
        rig.model.askClear();             // nothing to clear: not asked
        QVERIFY(!rig.model.confirmingClear());
    }

    void entryActions()
    {
        Rig rig;
        rig.model.trigger(rig.done, QStringLiteral("openFile"));
        rig.model.trigger(rig.done, QStringLiteral("openFolder"));
        // openFile and openFolder go to the desktop services in the order they were triggered.
        QCOMPARE(rig.desktop.opened, (QList<QUrl>{QUrl::fromLocalFile(rig.file), QUrl::fromLocalFile(rig.folder)}));
        rig.model.trigger(rig.done, QStringLiteral("reveal"));
        QCOMPARE(rig.desktop.revealed, QStringList{rig.file});

        rig.model.trigger(rig.failed, QStringLiteral("copySourceURL"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://media.test/f"));

        // Retry queues a new task with the failed entry's options; items()[1] is the failed entry
        // in newest-first order.
        rig.model.trigger(rig.failed, QStringLiteral("retry"));
        QCOMPARE(rig.downloads.tasks().size(), 1);
        QCOMPARE(rig.downloads.tasks().first()->options(), rig.history.items()[1].options);
        QCOMPARE(rig.history.items().size(), 3); // the entry itself is unchanged

        // Show Log opens the sheet on the entry's log.
        LogManager::append(QStringLiteral("Queued: https://media.test/f"),
                           LogManager::taskLogPath(QUuid::fromString(rig.failed)));
        // The log line is written to the entry's task log path beforehand, so Show Log finds real
        // content.
        rig.model.trigger(rig.failed, QStringLiteral("showLog"));
        QCOMPARE(rig.model.logTask(), rig.failed);
        LogSheetModel sheet(&rig.desktop);
        sheet.open(rig.model.logTask(), rig.model.property("logTitle").toString());
        QCOMPARE(sheet.name(), QStringLiteral("Download Log: Failed video"));
        // Polled, because the sheet's text may arrive after open returns; each log line begins
        // with a bracketed prefix before the message.
        QTRY_VERIFY(sheet.text().endsWith(QLatin1String("] Queued: https://media.test/f\n")));
        rig.model.closeLog();
        QCOMPARE(rig.model.logTask(), QString());
        rig.model.trigger(rig.cancelled, QStringLiteral("showLog"));
        sheet.open(rig.model.logTask());
        // The cancelled entry has no log file, so the sheet shows the fallback text.
        QTRY_COMPARE(sheet.text(), QStringLiteral("No log yet."));

        // An unknown id is ignored and removes nothing.
        rig.model.trigger(QStringLiteral("gone"), QStringLiteral("remove"));
        QCOMPARE(rig.history.items().size(), 3);
    }
};

QTEST_MAIN(TestHistoryViewModel)
#include "tst_historyviewmodel.moc"
