// exec → the first frame and → the first frame that shows Home's sections, over the long-used
// installation bench_app writes (the library benchmark's full library, 1 000 downloads, 6 000
// history entries, tools recorded and passing the start-up check) in the folders the environment
// names. The whole application runs in a fresh process each time, built as main.cpp builds it,
// its scenes rendered on the main thread (QSG_RENDER_LOOP=basic); RUNS + 1 starts, the first only
// warms the caches. Prints the medians and the spread. Run under xvfb-run (bench/startup does).
// Usage: bench_homestart RUNS
#include "QmlHarness.h"
#include "core/FreedMemory.h"
#include "shell/MorvaneApp.h"
#include "shell/QmlSetup.h"

#include <QApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char **environ;

namespace {

const char *const startVariable = "MORVANE_BENCH_EXEC_NS";

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Home is on screen with a shelf of the library's own (not only the genres every Home has).
bool homeShowsSections(QQuickWindow *window)
{
    QQuickItem *home = QmlHarness::findItem(window->contentItem(), QStringLiteral("homeList"));
    if (!home || !home->isVisible())
        return false;
    const QList<QQuickItem *> shelves = home->property("contentItem").value<QQuickItem *>()->childItems();
    return std::any_of(shelves.begin(), shelves.end(), [](const QQuickItem *shelf) {
        return shelf->objectName().startsWith(QStringLiteral("section:")) &&
               shelf->objectName() != QStringLiteral("section:genres") && shelf->isVisible();
    });
}

// One start: prints "FIRST HOME" in milliseconds from the exec.
int measuredRun(int argc, char *argv[])
{
    const qint64 start = qEnvironmentVariable(startVariable).toLongLong();
    qputenv("QSG_RENDER_LOOP", "basic");
    keepLargeBlocksMapped();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QmlSetup::prepareApplication();
    MorvaneApp morvane;
    if (!morvane.start())
        return 1;
    QQuickWindow *window = morvane.shell().mainWindow();
    double first = -1;
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&] {
        const double now = double(monotonicNs() - start) / 1e6;
        if (first < 0)
            first = now;
        if (!homeShowsSections(window))
            return;
        std::printf("%.1f %.1f\n", first, now);
        std::fflush(stdout);
        std::_Exit(0);
    });
    QTimer::singleShot(30'000, &app, [] { std::_Exit(1); });
    morvane.shell().showMainWindow();
    return QApplication::exec();
}

std::string summary(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    char text[64];
    std::snprintf(text, sizeof text, "%5.0f ms (%.0f-%.0f)", values[values.size() / 2], values.front(), values.back());
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 2 && std::string(argv[1]) == "--run")
        return measuredRun(argc, argv);
    if (argc != 2 || std::atoi(argv[1]) < 1) {
        std::fprintf(stderr, "usage: bench_homestart RUNS\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    std::vector<double> firsts, homes;
    for (int run = 0; run <= runs; ++run) {
        int out[2];
        if (pipe(out) != 0)
            return 1;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        char self[] = "/proc/self/exe";
        char flag[] = "--run";
        char *arguments[] = {argv[0], flag, nullptr};
        setenv(startVariable, std::to_string(monotonicNs()).c_str(), 1);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, self, &actions, nullptr, arguments, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (spawned != 0)
            return 1;
        char line[64] = {};
        const ssize_t read = ::read(out[0], line, sizeof line - 1);
        close(out[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        double first = 0, home = 0;
        if (read <= 0 || std::sscanf(line, "%lf %lf", &first, &home) != 2) {
            std::fprintf(stderr, "bench_homestart: Home never showed its sections\n");
            return 1;
        }
        if (run > 0) {
            firsts.push_back(first);
            homes.push_back(home);
        }
    }
    std::printf("exec to first frame %s   to Home with its sections %s   (median, lowest-highest, of %d)\n",
                summary(firsts).c_str(), summary(homes).c_str(), runs);
    return 0;
}
