// What the application runs beside itself while it works: the whole application in this process,
// built as main.cpp builds it over bench_app's long-used installation, with three downloads through
// Debian's yt-dlp from a throttled local server and a two-minute song playing (libmpv, ao=null).
// First the application alone, settled; then every 10 s for 30 s: each process below this one with
// its name, PSS and private memory, what they sum to against this process alone, and how many of
// them are named like the application (its process name or its whole command line).
// Run under xvfb-run; build with `cmake --build build --target benchmarks`.
#include "BenchFixtures.h"
#include "MemoryReport.h"
#include "TestDownloads.h"
#include "TestHttpServer.h"
#include "TestMedia.h"
#include "TestProfile.h"
#include "core/AppPaths.h"
#include "core/FreedMemory.h"
#include "core/SettingsStore.h"
#include "engine/DownloadManager.h"
#include "engine/DownloadTask.h"
#include "music/LibraryStore.h"
#include "player/PlayerManager.h"
#include "shell/MorvaneApp.h"
#include "shell/QmlSetup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

double megabytes(qint64 kilobytes)
{
    return double(kilobytes) / 1024.0;
}

// Debian's yt-dlp behind the stand-in's answers to the start-up check. The 2023 build knows
// neither option of the challenge scripts, so they are left out.
void useDebianYtdlp()
{
    QFile script(AppPaths::sub(QStringLiteral("Tools")) + QStringLiteral("/yt-dlp"));
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(script.fileName()));
    script.write(TestDownloads::debianYtdlpScript("case \"$*\" in\n"
                                                  "--version) echo 2026.08.19; exit ;;\n"
                                                  "*--list-extractors*) seq -f 'extractor%g' 150; exit ;;\n"
                                                  "esac\n"));
    SettingsStore::set(QStringLiteral("maxConcurrent"), 3);
}

DownloadOptions clip(const TestHttpServer &server, int n)
{
    DownloadOptions options = TestProfile::request(n);
    options.url = server.url(QStringLiteral("/clip%1.mp4").arg(n)).toString();
    options.thumbnail.reset();
    options.audioFormat = QStringLiteral("mp3");
    options.container = QStringLiteral("mp4");
    options.outputTemplate = QStringLiteral("%(title)s [%(id)s].%(ext)s");
    options.presetName = QStringLiteral("Best Quality");
    return options;
}

void printTree(const char *stage)
{
    const QList<MemoryReport::ProcessMemory> tree = MemoryReport::processTree();
    const MemoryReport::ProcessMemory &app = tree.first();
    qint64 proportional = 0, own = 0;
    int namedLikeUs = 0;
    std::printf("%s\n", stage);
    for (const MemoryReport::ProcessMemory &process : tree) {
        std::printf("    %7lld %-16s PSS %7.1f MB  private %7.1f MB  RSS %7.1f MB\n",
                    static_cast<long long>(process.pid), qPrintable(process.name), megabytes(process.proportional),
                    megabytes(process.own), megabytes(process.resident));
        if (process.pid == app.pid)
            continue;
        proportional += process.proportional;
        own += process.own;
        namedLikeUs += process.name == app.name || process.commandLine == app.commandLine;
    }
    std::printf("  the application alone: PSS %.1f MB, private %.1f MB; %lld processes beside it: PSS %.1f MB, "
                "private %.1f MB; all: PSS %.1f MB; named like the application: %d\n",
                megabytes(app.proportional), megabytes(app.own), static_cast<long long>(tree.size() - 1),
                megabytes(proportional), megabytes(own), megabytes(app.proportional + proportional), namedLikeUs);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    // As the application's own main() does.
    keepLargeBlocksMapped();
    QTemporaryDir home;
    BenchFixtures::useHome(home.path());
    // Update checks and tool downloads ask a closed local port.
    qputenv("MORVANE_TOOL_MIRROR", "http://127.0.0.1:9");
    qputenv("MORVANE_AO", "null");
    qputenv("QSG_RENDER_LOOP", "basic");

    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    TestProfile::writeLibrary();
    TestProfile::writeHistory(6000);
    BenchFixtures::writeTools();
    TestProfile::writeQueue(1000);
    useDebianYtdlp();

    // About 2 kB/s: each clip takes more than a minute.
    TestHttpServer server;
    for (int n = 1; n <= 3; ++n)
        TestMedia::serveSlowly(server, QStringLiteral("/clip%1.mp4").arg(n), 512, 250);

    QmlSetup::prepareApplication();
    MorvaneApp morvane;
    if (!morvane.start())
        return 1;
    morvane.shell().showMainWindow();
    if (!QTest::qWaitFor([&] { return morvane.state().setupDone(); }, 60'000)) {
        std::fprintf(stderr, "bench_children: the start-up check did not pass\n");
        return 1;
    }
    QTest::qWait(10'000);
    printTree("settled, nothing running:");

    const Track song{QStringLiteral("benchsong01"), QStringLiteral("Bench"), QStringLiteral("Bench"), {}, {}, {}};
    morvane.state().library().recordDownload(song.id, TestMedia::longSongFile());
    morvane.state().player().setRepeatMode(RepeatMode::One);
    morvane.state().player().play(song);
    QList<DownloadTask *> tasks;
    for (int n = 1; n <= 3; ++n)
        tasks << morvane.state().downloads().enqueue(clip(server, n));
    for (int round = 1; round <= 3; ++round) {
        QTest::qWait(10'000);
        QStringList states;
        for (const DownloadTask *task : tasks)
            states << QStringLiteral("%1 %2%")
                          .arg(TaskStatuses::rawValue(task->status()))
                          .arg(task->progress() * 100, 0, 'f', 0);
        const QString stage = QStringLiteral("%1 s into the downloads (%2), the song at %3 s:")
                                  .arg(round * 10)
                                  .arg(states.join(QStringLiteral(", ")))
                                  .arg(morvane.state().player().position(), 0, 'f', 1);
        printTree(qPrintable(stage));
    }

    // Out through the application's own quit path, which ends the downloads it started.
    QTimer::singleShot(0, &morvane, [&morvane] { morvane.quitController().quitUnasked(); });
    return QApplication::exec();
}
