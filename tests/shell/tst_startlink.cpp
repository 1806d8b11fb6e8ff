#include "RealApp.h"
#include "TestDownloads.h"
#include "TestEnvironment.h"
#include "TestHttpServer.h"
#include "TestLog.h"
#include "TestMedia.h"
#include "TestToolMirror.h"
#include "core/SettingsStore.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QUrl>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

// Debian's yt-dlp, slow to tell its version (the start-up check ends well after the download
// screen's own delay), noting each "-J" run in "fetches" beside the home folder.
const QByteArray slowToCheck = TestDownloads::debianYtdlpScript(
    "case \" $* \" in *' --version '*) sleep 3 ;; *' -J '*) echo \"$*\" >> \"$HOME/../fetches\" ;; esac\n");

QStringList fetches(const TestEnvironment &env)
{
    QFile file(env.root() + u"/fetches"_s);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                          : QStringList();
}

// What a screen reader reads of the running application `pid` over AT-SPI: "status TEXT" lines
// and the like (see atspi-unnamed).
QStringList readAloud(qint64 pid)
{
    QProcess walk;
    walk.start(QStringLiteral(MORVANE_TEST_DATA_DIR "/../shell/atspi-unnamed"), {QString::number(pid)});
    if (!walk.waitForFinished(120000))
        return {};
    return QString::fromUtf8(walk.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

// The executable started with a link, on a profile whose tools an earlier run recorded: the
// window shows at once and the link waits in the download screen while the tool check runs;
// when the check ends it is fetched once and the form for it shows, with no key pressed.
class TestStartLink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { SettingsStore::registerDefaults(); }

    void linkHandedOverAtStartIsFetched_data()
    {
        QTest::addColumn<bool>("scheme"); // as a "morvane:" link, else as received text
        QTest::newRow("--receive-text") << false;
        QTest::newRow("morvane: link") << true;
    }
    void linkHandedOverAtStartIsFetched()
    {
        QFETCH(bool, scheme);
        TestEnvironment env;
        TestToolMirror mirror(env.root());
        RealApp::installTools(env, mirror, slowToCheck);
        TestHttpServer server;
        TestMedia::serve(server);
        const QString link = server.url(u"/video.mp4"_s).toString();

        // On an X server a screen reader reads what the window shows; the bridge to it is on from
        // the start.
        const bool readable = qgetenv("QT_QPA_PLATFORM") == "xcb";
        QProcess bus;
        if (readable) {
            qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
            bus.start(u"/usr/libexec/at-spi-bus-launcher"_s, {u"--launch-immediately"_s});
            QVERIFY(bus.waitForStarted());
            QTRY_VERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(u"org.a11y.Bus"_s));
        }
        const auto stopBus = qScopeGuard([&bus] {
            bus.terminate();
            bus.waitForFinished();
        });

        QProcess morvane;
        RealApp::start(morvane, scheme ? QStringList{u"morvane://download?url="_s +
                                                     QString::fromLatin1(QUrl::toPercentEncoding(link))}
                                       : QStringList{u"--receive-text"_s, link});
        QVERIFY(morvane.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(TestLog::appLogText().contains(u"info "_s + link + u" -> exit 0"_s), 90000);
        if (readable) {
            const QStringList read = readAloud(morvane.processId());
            QVERIFY2(read.contains(u"status video"_s), qPrintable(read.join(u'\n')));
            QVERIFY(!read.contains(u"status Discovering formats with yt-dlp\u2026"_s));
        }
        QVERIFY(::kill(pid_t(morvane.processId()), SIGTERM) == 0 && morvane.waitForFinished(30000));
        QCOMPARE(morvane.exitCode(), 0);
        QCOMPARE(fetches(env).size(), 1);
        QVERIFY(fetches(env).first().endsWith(link));
    }
};

QTEST_GUILESS_MAIN(TestStartLink)
#include "tst_startlink.moc"
