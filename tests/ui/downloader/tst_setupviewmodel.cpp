/*
 * Tests the setup screen's view model over DependencyManager. A data table checks
 * ComponentRowPresentation::of for each tool and state, and the intro text is checked against
 * Diagnostics. Two tests run DependencyManager::bootstrap against a TestToolMirror: one reaches
 * Ready under a live QML page, the other fails and recovers through retry. initTestCase prepares
 * the application once, and init makes any QML warning fail the test that follows.
 */
#include "QmlHarness.h"
#include "TestEnvironment.h"
#include "TestToolMirror.h"
#include "tools/DependencyManager.h"
#include "tools/Diagnostics.h"
#include "ui/downloader/SetupViewModel.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <numeric>

// The setup screen over the real tool manager installing from the local tool mirror.
namespace {

// Upper bound for the polled wait on the retried install.
constexpr int installTimeoutMs = 60000;

// Every download the mirror can serve, from stand-ins that pass the checks.
void serveEverything(TestToolMirror &mirror)
{
    // The yt-dlp version served here is the one the first row's version text must show after
    // install.
    mirror.serveYtdlp(mirror.fakeYtdlp(QStringLiteral("2026.08.19")));
    mirror.serveFfmpeg(mirror.fakeFfmpeg(QStringLiteral("ffmpeg"), QStringLiteral("7.1")),
                       mirror.fakeFfmpeg(QStringLiteral("ffprobe"), QStringLiteral("7.1")));
    mirror.serveDeno(mirror.fakeDeno(QStringLiteral("2.2.0")));
}

// Spies on the name changes, each a line a screen reader speaks again, of everything it reads
// under `item`.
void spyOnNames(QQuickItem *item, std::vector<std::unique_ptr<QSignalSpy>> &spies)
{
    // Accessibility attachments are found by class name among QObject children, and one spy is
    // kept per attachment's nameChanged.
    for (QObject *child : item->children()) {
        if (child->inherits("QQuickAccessibleAttached"))
            spies.push_back(std::make_unique<QSignalSpy>(child, SIGNAL(nameChanged())));
    }
    // Recurses through visual children, so names nested deep inside a row are also spied on.
    for (QQuickItem *child : item->childItems())
        spyOnNames(child, spies);
}

// The tool rows shown under `item`: rows are visual children of the screen, no QObject children.
QList<QQuickItem *> toolRows(QQuickItem *item)
{
    // A toolRow ends the search down that branch, so a row nested inside another is not counted.
    if (item->objectName() == QLatin1String("toolRow"))
        return {item};
    QList<QQuickItem *> found;
    for (QQuickItem *child : item->childItems())
        found += toolRows(child);
    return found;
}

} // namespace

class TestSetupViewModel : public QObject
{
    Q_OBJECT

    QNetworkAccessManager m_network;

private Q_SLOTS:
    void initTestCase() { QmlHarness::prepareApplication(); }
    void init() { QmlHarness::failOnWarnings(); }

    void componentRows_data()
    {
        QTest::addColumn<Tool>("tool");
        QTest::addColumn<ComponentState>("state");
        QTest::addColumn<ComponentRowPresentation>("row");
        // Builds an expected presentation from plain strings; the last field is always the name, a
        // colon and a space, then the detail.
        const auto row = [](const char *name, const char *kind, const char *icon, const char *color,
                            const QString &detail, bool bar, double progress, const char *version) {
            return ComponentRowPresentation{QString::fromLatin1(name),
                                            QString::fromLatin1(kind),
                                            QString::fromLatin1(icon),
                                            QString::fromLatin1(color),
                                            detail,
                                            bar,
                                            progress,
                                            QString::fromLatin1(version),
                                            QString::fromLatin1(name) + QStringLiteral(": ") + detail};
        };
        const QString step = QStringLiteral("Downloading\u2026");
        const QString error = QStringLiteral("HTTP 404");

        // A default ComponentState gives the unknown kind with the tool's role as detail.
        QTest::newRow("no state") << Tool::Deno << ComponentState()
                                  << row("Deno", "unknown", "circle.dotted", "secondary",
                                         QStringLiteral("JavaScript runtime for YouTube challenges"), false, 0, "");
        // A working row has no icon or color, shows the bar and carries the state's progress and
        // step text.
        QTest::newRow("working") << Tool::Ytdlp << ComponentState{ComponentStatus::working(step), 0.45, {}, {}}
                                 << row("yt-dlp", "working", "", "", step, true, 0.45, "");
        // A failed row shows the error in place of the role, with no bar and progress 0.
        QTest::newRow("failed") << Tool::Ffprobe << ComponentState{ComponentStatus::failed(error), 0, {}, {}}
                                << row("ffprobe", "failed", "xmark.octagon.fill", "red", error, false, 0, "");
        // Although the state's progress is 1, an installed row shows no bar and progress 0; the
        // version goes to the version text.
        QTest::newRow("installed with version")
            << Tool::Ffmpeg << ComponentState{ComponentStatus::installed(), 1, QStringLiteral("7.1"), {}}
            << row("FFmpeg", "installed", "checkmark.circle.fill", "green", QStringLiteral("Merging & post-processing"),
                   false, 0, "7.1");
        QTest::newRow("installed without version")
            << Tool::Ejs << ComponentState{ComponentStatus::installed(), 1, {}, {}}
            << row("yt-dlp-ejs", "installed", "checkmark.circle.fill", "green",
                   QStringLiteral("Challenge solver scripts"), false, 0, "");
    }

    void componentRows()
    {
        QFETCH(Tool, tool);
        QFETCH(ComponentState, state);
        QFETCH(ComponentRowPresentation, row);
        // The whole presentation is compared at once, every field included.
        QCOMPARE(ComponentRowPresentation::of(tool, state), row);
    }

    void introNamesTheProcessor()
    {
        // Called without an argument, architectureText describes the machine running the test.
        QCOMPARE(SetupViewModel::intro(), QStringLiteral("Downloading the tools needed for this computer (") +
                                              Diagnostics::architectureText() +
                                              QStringLiteral("). This only happens once."));
        QCOMPARE(Diagnostics::architectureText(CpuArch::Arm64), QStringLiteral("Arm (aarch64)"));
        QCOMPARE(Diagnostics::architectureText(CpuArch::X86_64), QStringLiteral("x86_64"));
    }

    // Shown over an install from a slow mirror, the screen keeps its rows: a progress report changes
    // a bar or a text, and a screen reader hears a row again only when its line changes (each tool's
    // line goes from its role through its steps, downloading, extracting, validating, back to its role).
    void installsFromTheMirrorToReady()
    {
        TestEnvironment env;
        TestToolMirror mirror(env.root());
        // Slows the mirror so the install reports progress many times.
        mirror.sendSlowly(8, 15);
        serveEverything(mirror);
        DependencyManager deps(&m_network);
        // The retry callback does nothing; this test never retries.
        SetupViewModel setup(&deps, [] {});
        // Before any install there are five rows, and the first is unknown.
        QCOMPARE(setup.rows().size(), 5);
        QCOMPARE(setup.rows().first().statusKind, QStringLiteral("unknown"));
        QCOMPARE(setup.percentText(), QStringLiteral("0%"));
        QmlHarness qml;
        std::unique_ptr<QObject> page(
            qml.create(QUrl::fromLocalFile(QStringLiteral(MORVANE_GALLERY_SOURCE_DIR "/SetupPage.qml")),
                       {{QStringLiteral("model"), QVariant::fromValue(&setup)}}));
        // The page's root object is the window itself.
        auto *window = qobject_cast<QQuickWindow *>(page.get());
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QList<QPointer<QQuickItem>> rows;
        // One spy list per row, filled in the order toolRows finds the rows.
        std::vector<std::vector<std::unique_ptr<QSignalSpy>>> renames(5);
        for (QQuickItem *item : toolRows(window->contentItem())) {
            spyOnNames(item, renames[rows.size()]);
            rows.append(item);
        }
        QCOMPARE(rows.size(), 5);
        // The repeater emits itemAdded whenever it creates a delegate, so any row rebuilt during
        // the install would show here.
        QSignalSpy made(QmlHarness::findItem(window->contentItem(), QStringLiteral("toolRows")),
                        SIGNAL(itemAdded(int, QQuickItem *)));

        QStringList percents;
        QStringList spoken{setup.spokenPercent()};
        int reports = 0;
        QList<ComponentRowPresentation> workingRows;
        // Counts every state report from the manager, to prove many reports arrived.
        connect(&deps, &DependencyManager::statesChanged, this, [&] { ++reports; });
        // On each percent change, keeps the text and every working row that already has progress.
        connect(&setup, &SetupViewModel::percentChanged, this, [&] {
            percents.append(setup.percentText());
            for (const ComponentRowPresentation &row : setup.rows()) {
                if (row.statusKind == QLatin1String("working") && row.progress > 0)
                    workingRows.append(row);
            }
        });
        connect(&setup, &SetupViewModel::spokenPercentChanged, this, [&] { spoken.append(setup.spokenPercent()); });
        // Runs the event loop until bootstrap finishes.
        QCoro::waitFor(deps.bootstrap());

        QCOMPARE(deps.phase(), DependencyManager::Phase::Ready);
        QVERIFY(!setup.failed());
        QCOMPARE(setup.percentText(), QStringLiteral("100%"));
        QCOMPARE(setup.current(), QStringLiteral("All tools ready"));
        QVERIFY2(percents.size() >= 3, qPrintable(percents.join(QLatin1Char(' '))));
        // Each value must be higher than the one before: "45%" chops to 45 and must exceed the
        // previous value; a repeated or falling value fails.
        for (qsizetype i = 1; i < percents.size(); ++i)
            QVERIFY2(percents[i].chopped(1).toInt() > percents[i - 1].chopped(1).toInt(),
                     qPrintable(percents.join(QLatin1Char(' '))));
        // The percentage is spoken in steps of ten, each once.
        QVERIFY2(spoken.size() >= 3 && spoken.size() <= 11 && spoken.last() == QLatin1String("100%") &&
                     spoken.removeDuplicates() == 0,
                 qPrintable(spoken.join(QLatin1Char(' '))));
        // At least one working row with progress was seen, and it showed a bar and a detail line.
        QVERIFY(!workingRows.isEmpty());
        QVERIFY(workingRows.first().showsProgress);
        QVERIFY(!workingRows.first().detail.isEmpty());
        for (const ComponentRowPresentation &row : setup.rows())
            QCOMPARE(row.statusKind, QStringLiteral("installed"));
        // The first row is yt-dlp's and shows the version the mirror served.
        QCOMPARE(setup.rows().first().versionText, QStringLiteral("2026.08.19"));

        // The same five rows as before the install, though it reported many times; each row's
        // lines were spoken again at most six times.
        QVERIFY2(reports > 20, QByteArray::number(reports));
        // Pointers are compared in order; a QPointer turns null if its row was deleted, which
        // would fail the comparison.
        QCOMPARE(toolRows(window->contentItem()), (QList<QQuickItem *>(rows.cbegin(), rows.cend())));
        // No delegate was created after the page was first shown.
        QCOMPARE(made.size(), 0);
        int total = 0;
        for (const auto &row : renames) {
            // Sums how many name changes were spoken under this row.
            const int lines = std::accumulate(row.begin(), row.end(), 0,
                                              [](int sum, const auto &spy) { return sum + int(spy->size()); });
            QVERIFY2(lines <= 6, QByteArray::number(lines));
            total += lines;
        }
        QVERIFY(total >= 8); // yt-dlp's, FFmpeg's, ffprobe's and Deno's steps
    }

    void failedInstallOffersRetry()
    {
        TestEnvironment env;
        TestToolMirror mirror(env.root()); // serves nothing yet
        DependencyManager deps(&m_network);
        int retries = 0;
        // Counts the retries and restarts bootstrap without waiting for it.
        SetupViewModel setup(&deps, [&] {
            ++retries;
            deps.bootstrap();
        });
        // Nothing has run yet, so nothing has failed.
        QVERIFY(!setup.failed());
        QCoro::waitFor(deps.bootstrap());

        // With the mirror empty, bootstrap ends failed and retry is offered.
        QVERIFY(setup.failed());
        QVERIFY(setup.retryEnabled());
        const QList<ComponentRowPresentation> rows = setup.rows();
        QCOMPARE(rows[0].statusKind, QStringLiteral("failed"));
        QCOMPARE(rows[0].color, QStringLiteral("red"));
        // The failure text in place of the tool's role.
        QCOMPARE(rows[0].detail, deps.state(Tool::Ytdlp).status.message);
        // The message is not empty, so the row really shows an error text.
        QVERIFY(!rows[0].detail.isEmpty());

        // With the mirror back, Retry is disabled while it runs and the setup ends ready.
        serveEverything(mirror);
        QList<bool> enabledWhileRunning;
        // Records whether Retry is enabled at each change that happens while the manager is busy.
        connect(&setup, &SetupViewModel::changed, this, [&] {
            if (deps.busy())
                enabledWhileRunning.append(setup.retryEnabled());
        });
        // The first press runs the callback once and disables Retry.
        setup.retry();
        QCOMPARE(retries, 1);
        QVERIFY(!setup.retryEnabled());
        setup.retry(); // disabled: not run again
        QCOMPARE(retries, 1);
        // Waits for the retried install to reach Ready.
        QTRY_COMPARE_WITH_TIMEOUT(deps.phase(), DependencyManager::Phase::Ready, installTimeoutMs);
        QVERIFY(!enabledWhileRunning.isEmpty());
        QVERIFY(!enabledWhileRunning.contains(true));
        // Polled, so Retry may be re-enabled a little after Ready.
        QTRY_VERIFY(setup.retryEnabled());
        QVERIFY(!setup.failed());
    }
};

QTEST_MAIN(TestSetupViewModel)
#include "tst_setupviewmodel.moc"
