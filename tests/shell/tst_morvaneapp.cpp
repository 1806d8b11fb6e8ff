#include "FakeAudioBackend.h"
#include "MprisClient.h"
#include "PlayerRig.h"
#include "QmlHarness.h"
#include "RealApp.h"
#include "TestApp.h"
#include "TestDownloads.h"
#include "TestHttpServer.h"
#include "TestImages.h"
#include "TestLog.h"
#include "TestMedia.h"
#include "core/AppPaths.h"
#include "core/ChildGuard.h"
#include "core/Json.h"
#include "tools/ToolManifest.h"

#include <QCoroTask>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QNetworkAccessManager>
#include <QQmlComponent>
#include <QQuickItem>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {
constexpr int toolTimeoutMs = 60000;

// The file of the screen a slot of the main window shows; empty while the slot is empty.
QString shownIn(QQuickWindow *window, const char *slot)
{
    const auto *loader = window->findChild<QObject *>(QLatin1String(slot));
    if (!loader || !loader->property("item").value<QObject *>())
        return {};
    return loader->property("source").toUrl().fileName();
}

// Serves a working stand-in of every tool, as the real hosts pack them.
void serveTools(TestToolMirror &mirror)
{
    mirror.serveYtdlp(mirror.fakeYtdlp(QStringLiteral("2026.08.19")));
    mirror.serveFfmpeg(mirror.fakeFfmpeg(QStringLiteral("ffmpeg"), QStringLiteral("7.1")),
                       mirror.fakeFfmpeg(QStringLiteral("ffprobe"), QStringLiteral("7.1")));
    mirror.serveDeno(mirror.fakeDeno(QStringLiteral("2.2.0")));
}
} // namespace

Q_DECLARE_METATYPE(SidebarItem)

class TestMorvaneApp : public QObject
{
    Q_OBJECT

private:
    QNetworkAccessManager m_network;

private Q_SLOTS:
    void initTestCase() { QmlHarness::prepareApplication(); }
    void init() { QmlHarness::failOnWarnings(); }

    // The setup screen until every tool works; then the music shell, whose Downloads route shows
    // the downloader tab the selection names, and whose Settings route shows the settings.
    void rootFollowsSetupAndSelection_data()
    {
        QTest::addColumn<SidebarItem>("selection");
        QTest::addColumn<QString>("screen");
        QTest::newRow("download") << SidebarItem::Download << QStringLiteral("DownloadScreen.qml");
        QTest::newRow("queue") << SidebarItem::Queue << QStringLiteral("QueueView.qml");
        QTest::newRow("history") << SidebarItem::History << QStringLiteral("HistoryTab.qml");
    }
    void rootFollowsSetupAndSelection()
    {
        QFETCH(SidebarItem, selection);
        QFETCH(QString, screen);
        TestApp test;
        QVERIFY(test.app.start());
        QCOMPARE(shownIn(test.window(), "setupSlot"), QStringLiteral("SetupScreen.qml"));
        QCOMPARE(shownIn(test.window(), "shellSlot"), QString());

        QVERIFY(test.finishSetup());
        QVERIFY(test.app.state().setupDone());
        QCOMPARE(shownIn(test.window(), "setupSlot"), QString());
        QCOMPARE(shownIn(test.window(), "shellSlot"), QStringLiteral("MusicShell.qml"));
        test.app.state().setRoute({Route::Kind::Downloads, {}});
        test.app.state().setSelection(selection);
        QTRY_COMPARE(shownIn(test.window(), "downloaderTab"), screen);
        // The settings page gets the application's settings models.
        test.app.state().setRoute({Route::Kind::Settings, {}});
        QTRY_COMPARE(shownIn(test.window(), "settingsContent"), QStringLiteral("SettingsView.qml"));
    }

    // With every tool recorded and in place from an earlier run, the music shell shows at once while
    // the check runs, and the setup screen only if the check must install a tool or fails; with a
    // tool missing, the setup screen shows from the start, as at the first start. A tool that works
    // where it stands is recorded by the check, so the next start shows the shell at once. Without
    // the guard of child processes nothing can run: the check says so and downloads nothing.
    void setupOnlyWhenToolsMustBeInstalled_data()
    {
        QTest::addColumn<QStringList>("recorded");
        QTest::addColumn<QByteArray>("manifest"); // the manifest file's bytes instead, if any
        QTest::addColumn<QString>("broken");      // a tool file that fails its check, if any
        QTest::addColumn<QString>("removed");     // a tool file that is gone, if any
        QTest::addColumn<bool>("guarded");        // the guard of child processes is in place
        QTest::addColumn<QString>("atStart");
        QTest::addColumn<QString>("afterCheck");
        const QStringList all{QStringLiteral("yt-dlp"), QStringLiteral("FFmpeg"), QStringLiteral("ffprobe"),
                              QStringLiteral("Deno")};
        const QString shell = QStringLiteral("MusicShell.qml");
        const QString setup = QStringLiteral("SetupScreen.qml");
        const QByteArray none;
        QTest::newRow("all recorded and in place") << all << none << QString() << QString() << true << shell << shell;
        QTest::newRow("a tool not recorded") << all.mid(1) << none << QString() << QString() << true << setup << shell;
        QTest::newRow("an unreadable manifest")
            << all << QByteArray("{\"yt-dlp\": 1") << QString() << QString() << true << setup << shell;
        QTest::newRow("a recorded tool gone")
            << all << none << QString() << QStringLiteral("ffprobe") << true << setup << setup;
        QTest::newRow("a recorded tool broken")
            << all << none << QStringLiteral("deno") << QString() << true << shell << setup;
        QTest::newRow("the guard missing") << all << none << QString() << QString() << false << shell << setup;
    }
    void setupOnlyWhenToolsMustBeInstalled()
    {
        QFETCH(QStringList, recorded);
        QFETCH(QByteArray, manifest);
        QFETCH(QString, broken);
        QFETCH(QString, removed);
        QFETCH(bool, guarded);
        QFETCH(QString, atStart);
        QFETCH(QString, afterCheck);
        const QString shell = QStringLiteral("MusicShell.qml");
        const auto guardBack = qScopeGuard([] { ChildGuard::lookOnlyIn({}); });
        TestApp test([&](TestEnvironment &env, TestToolMirror &mirror) {
            mirror.installFakes(env, QStringLiteral("2026.08.19"));
            ToolManifest::Entries entries;
            for (const QString &tool : recorded)
                entries[tool] = {QStringLiteral("1"), QDateTime::currentDateTimeUtc(),
                                 QStringLiteral("http://127.0.0.1:9")};
            QVERIFY(ToolManifest::save(entries));
            if (!manifest.isEmpty())
                QVERIFY(Json::writeFile(ToolManifest::path(), manifest));
            if (!broken.isEmpty())
                env.installScript(broken, "#!/bin/sh\nexit 1\n");
            if (!removed.isEmpty())
                QVERIFY(QFile::remove(env.toolsDir() + QLatin1Char('/') + removed));
            if (!guarded)
                ChildGuard::lookOnlyIn(env.root());
        });
        QVERIFY(test.app.start());
        QCOMPARE(shownIn(test.window(), atStart == shell ? "shellSlot" : "setupSlot"), atStart);
        QSignalSpy setupLoads(test.window()->findChild<QObject *>(QStringLiteral("setupSlot")), SIGNAL(loaded()));

        test.app.shell().showMainWindow();
        DependencyManager &deps = test.app.state().deps();
        QTRY_VERIFY_WITH_TIMEOUT(deps.phase() == DependencyManager::Phase::Ready ||
                                     (deps.phase() == DependencyManager::Phase::Failed && !deps.busy()),
                                 toolTimeoutMs);
        QCOMPARE(test.app.state().setupDone(), afterCheck == shell);
        QCOMPARE(shownIn(test.window(), afterCheck == shell ? "shellSlot" : "setupSlot"), afterCheck);
        if (atStart == shell && afterCheck == shell)
            QCOMPARE(setupLoads.size(), 0);
        if (afterCheck == shell) // what the next start reads
            QVERIFY(DependencyManager(&m_network).recordedInPlace());
        if (!guarded) {
            const QString text = ChildGuard::missingText();
            QVERIFY(text.contains(test.env.root() + QStringLiteral("/childguard")));
            QCOMPARE(test.model<SetupViewModel>("setup")->failureText(), text);
            QVERIFY(TestLog::appLogLines().contains(text));
            QCOMPARE(test.mirror.downloadCount(), 0);
        }
    }

    // Every show of the main window runs the start-up check again: once the tools are there, the shell shows.
    void eachShowRunsTheStartUpCheck()
    {
        TestApp test;
        QVERIFY(test.app.start());
        DependencyManager &deps = test.app.state().deps();
        QCOMPARE(test.mirror.downloadCount(), 0); // loading alone checks nothing
        test.app.shell().showMainWindow();
        QTRY_COMPARE_WITH_TIMEOUT(deps.phase(), DependencyManager::Phase::Failed, toolTimeoutMs);
        const int firstAttempt = test.mirror.downloadCount();
        QVERIFY(firstAttempt > 0);

        test.window()->close();
        test.mirror.installFakes(test.env, QStringLiteral("2026.08.19"));
        test.app.shell().showMainWindow();
        QTRY_VERIFY_WITH_TIMEOUT(test.app.state().setupDone(), toolTimeoutMs);
        QCOMPARE(shownIn(test.window(), "shellSlot"), QStringLiteral("MusicShell.qml"));
        QCOMPARE(test.mirror.downloadCount(), firstAttempt); // found installed, nothing fetched
    }

    // A link typed into the download screen while the start-up check runs, and Return pressed: the
    // fetch shows as under way, and the link is fetched once when the check ends, with no key after.
    void linkTypedDuringTheCheckIsFetchedAfterIt()
    {
        TestHttpServer server;
        TestMedia::serve(server);
        const QString link = server.url(QStringLiteral("/video.mp4")).toString();
        TestApp test([](TestEnvironment &env, TestToolMirror &mirror) {
            RealApp::installTools(env, mirror,
                                  TestDownloads::debianYtdlpScript("case \" $* \" in *' --version '*) sleep 5 ;; "
                                                                   "*' -J '*) echo >> \"$HOME/../fetches\" ;; esac\n"));
        });
        QVERIFY(test.app.start());
        test.app.state().setRoute({Route::Kind::Downloads, {}});
        test.app.state().setSelection(SidebarItem::Download);
        test.app.shell().showMainWindow();
        QTRY_VERIFY(test.window()->findChild<QQuickItem *>(QStringLiteral("linkField")));
        test.window()->findChild<QQuickItem *>(QStringLiteral("linkField"))->forceActiveFocus();
        for (const char key : link.toLatin1())
            QTest::keyClick(test.window(), key);
        QTest::keyClick(test.window(), Qt::Key_Return);
        auto *screen = test.model<DownloadScreenModel>("download");
        QVERIFY(!test.app.state().setupDone());
        QCOMPARE(screen->stateKind(), QStringLiteral("loading"));

        QTRY_COMPARE_WITH_TIMEOUT(screen->stateKind(), QStringLiteral("loaded"), toolTimeoutMs);
        QCOMPARE(screen->form()->title(), QStringLiteral("video"));
        QTRY_VERIFY(test.window()->findChild<QQuickItem *>(QStringLiteral("mediaTitle")));
        QFile fetches(test.env.root() + QStringLiteral("/fetches"));
        QVERIFY(fetches.open(QIODevice::ReadOnly));
        QCOMPARE(fetches.readAll(), QByteArray("\n"));
    }

    // The setup screen's Retry and the diagnostics' repair go through the coordinator, which leaves setup.
    void retryAndRepairReachTheCoordinator()
    {
        for (const char *button : {"setup", "diagnostics"}) {
            TestApp test;
            QVERIFY(test.app.start());
            QCoro::waitFor(test.app.state().retrySetup());
            QVERIFY(!test.app.state().setupDone());
            serveTools(test.mirror);
            if (qstrcmp(button, "setup") == 0)
                test.model<SetupViewModel>("setup")->retry();
            else
                test.model<DiagnosticsViewModel>("diagnostics")->repair();
            QTRY_VERIFY2_WITH_TIMEOUT(test.app.state().setupDone(), button, toolTimeoutMs);
            QTRY_VERIFY(!test.app.state().deps().busy());
        }
    }

    // The desktop's media controls as the application wires them: the clock is set again when a
    // loaded song starts, the length follows the back end's, and the picture is the one the player
    // shows, as a file any client can read, or none while it shows none.
    void mediaControls()
    {
        TestHttpServer server;
        qputenv("MORVANE_IMAGE_HOST", server.base().toUtf8());
        TestApp test;
        PlayerManager &player = test.app.state().player();
        auto &audio = static_cast<FakeAudioBackend &>(test.app.state().audio());
        MprisClient client;
        const auto metadata = [&client] { return client.get(QStringLiteral("Metadata")).toMap(); };
        const Track song = PlayerRig::track(0);

        player.play(song);
        QCOMPARE(client.get(QStringLiteral("PlaybackStatus")), QVariant(QStringLiteral("Playing")));
        QCOMPARE(client.get(QStringLiteral("Rate")), QVariant(1.0));
        // No size of the picture can be had.
        QTRY_COMPARE(server.requestsFor(song.artwork(true).last().path()).size(), 1);
        client.settle();
        QVERIFY(client.seeks.isEmpty());
        audio.becomeReady(NAN);
        client.settle();
        // The clock the clients held during the load is set when the song starts.
        QCOMPARE(client.seeks, QList<qlonglong>{0});
        QCOMPARE(client.get(QStringLiteral("Rate")), QVariant(1.0));
        QVERIFY(player.artwork().isNull());
        QVERIFY(!metadata().contains(QStringLiteral("mpris:artUrl")));
        QCOMPARE(metadata().value(QStringLiteral("mpris:length")), QVariant(qlonglong(200000000)));

        client.forget();
        audio.currentDuration = 180; // found once the stream plays
        QTRY_COMPARE(metadata().value(QStringLiteral("mpris:length")), QVariant(qlonglong(180000000)));
        client.settle();
        QVERIFY(!client.changes.isEmpty());
        QCOMPARE(client.changes.last()
                     .changed.value(QStringLiteral("Metadata"))
                     .toMap()
                     .value(QStringLiteral("mpris:length")),
                 QVariant(qlonglong(180000000)));

        server.serveText(song.artwork(true).first().path(), TestImages::solid(Qt::red, {64, 36}), "image/png");
        player.play(song);
        QTRY_VERIFY(!player.artwork().isNull());
        QTRY_VERIFY(metadata().contains(QStringLiteral("mpris:artUrl")));
        const QUrl link(metadata().value(QStringLiteral("mpris:artUrl")).toString());
        QVERIFY(link.isLocalFile());
        QVERIFY(link.toLocalFile().startsWith(AppPaths::sub(QStringLiteral("Cache/Artwork")) + QLatin1Char('/')));
        const QImage shown(link.toLocalFile());
        QCOMPARE(shown.size(), QSize(36, 36)); // the middle square the views show
        QVERIFY(shown.pixelColor(18, 18).red() > 230 && shown.pixelColor(18, 18).green() < 25);
        // Asked again, the same file.
        QCOMPARE(metadata().value(QStringLiteral("mpris:artUrl")), QVariant(link.toString()));
    }

    // Window lists and docks show the sidebar's brand mark in the accent colour.
    void windowIconIsTheBrandMark()
    {
        const QIcon icon = QGuiApplication::windowIcon();
        QVERIFY(!icon.isNull());
        const QImage image = icon.pixmap(64).toImage();
        // The middle bar of the level meter runs through the centre; the corners stay clear.
        QCOMPARE(image.pixelColor(32, 32).rgb(), QColor::fromRgbF(1.0f, 0.34f, 0.42f).rgb());
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    }

    // QML reads the one coordinator as the singleton `AppState`, and follows it.
    void appStateSingleton()
    {
        TestApp test;
        QVERIFY(test.app.start());
        QQmlComponent component(&test.app.shell().engine());
        component.setData("import QtQml\nimport Morvane\nQtObject {\n"
                          "  property QtObject state: AppState\n"
                          "  property string toast: AppState.toast\n}",
                          QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("state").value<QObject *>(), &test.app.state());
        test.app.state().setToast(QStringLiteral("No valid link found."));
        QCOMPARE(object->property("toast").toString(), QStringLiteral("No valid link found."));
    }
};

QTEST_MAIN(TestMorvaneApp)
#include "tst_morvaneapp.moc"
