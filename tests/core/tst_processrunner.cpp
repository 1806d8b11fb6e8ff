/*
 * Exercises ProcessRunner::run by blocking on its coroutine and checks several things: the exact
 * environment a child gets, how the two output streams come back, that standard input is empty,
 * and how a time limit, a cancel token and a failed launch show up in RunResult. Output is decoded
 * as UTF-8, and a large error stream is cut to its end. Each test builds a TestEnvironment before
 * running anything. Status values for killed children follow the shell convention of 128 plus the
 * signal number.
 */
#include "TestEnvironment.h"
#include "core/AppPaths.h"
#include "core/ProcessRunner.h"

#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Runs the script through /bin/sh -c and blocks in QCoro::waitFor until the task finishes. The 30
// s default limit is far above what these scripts need.
RunResult runShell(const QString &script, std::chrono::milliseconds limit = 30s, CancelToken cancel = {})
{
    return QCoro::waitFor(ProcessRunner::run(u"/bin/sh"_s, {u"-c"_s, script}, limit, cancel));
}

} // namespace

class TestProcessRunner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void baseEnvironmentHoldsExactlyNineVariables()
    {
        TestEnvironment env;
        const QString support = AppPaths::support();
        const RunResult result = QCoro::waitFor(ProcessRunner::run(u"/usr/bin/env"_s, {}, 30s));
        QCOMPARE(result.status, 0);
        // The child prints one variable per line. Sorting removes any dependence on the order env
        // prints them, so the comparison checks that exactly these nine exist and nothing else
        // from the test process reaches the child.
        QStringList lines = result.stdoutText.split(u'\n', Qt::SkipEmptyParts);
        lines.sort();
        const QStringList expected = {
            u"DENO_DIR="_s + support + u"/Cache/deno"_s,
            u"HOME="_s + env.root() + u"/home"_s,
            u"LANG=C.UTF-8"_s,
            u"LC_ALL=C.UTF-8"_s,
            u"NO_COLOR=1"_s,
            u"PATH="_s + support + u"/Tools:/usr/bin:/bin:/usr/sbin:/sbin"_s,
            u"PYTHONIOENCODING=utf-8"_s,
            u"TMPDIR="_s + QDir::tempPath(),
            u"XDG_CACHE_HOME="_s + support + u"/Cache"_s,
        };
        QCOMPARE(lines, expected);
        // Running a child also creates the Cache/deno and Tools folders that DENO_DIR and PATH
        // name.
        QVERIFY(QFileInfo(support + u"/Cache/deno"_s).isDir());
        QVERIFY(QFileInfo(support + u"/Tools"_s).isDir());
    }

    void collectsBothStreams()
    {
        TestEnvironment env;
        // \377 is a lone 0xFF byte, which is not valid UTF-8, so the decoded text holds U+FFFD in
        // its place. Exit status 3 comes back as given, and timedOut stays false.
        const RunResult result = runShell(u"printf 'out\\377\\n'; printf 'err' >&2; exit 3"_s);
        QCOMPARE(result, (RunResult{3, u"out\uFFFD\n"_s, u"err"_s, false}));
    }

    // The answer comes whole; of the error output, only its end.
    void collectsLargeOutputWholeAndTheEndOfErrors()
    {
        TestEnvironment env;
        const RunResult result = QCoro::waitFor(ProcessRunner::run(
            u"/usr/bin/python3"_s,
            {u"-c"_s, u"import sys\nsys.stdout.write('x' * 3000000)\nsys.stderr.write('y' * 500000 + '\\n')\n"
                      "sys.stderr.write('z\\n' * 2000000)\nsys.stderr.write('ERROR: \\rthe end')"_s},
            30s));
        QCOMPARE(result.status, 0);
        QCOMPARE(result.stdoutText.size(), 3000000);
        // The error stream totals about 4.5 MB, so only about its last 512 KiB survive, behind a
        // short marker starting with "… (". The carriage return in the last line is kept as a
        // plain character.
        QVERIFY(result.stderrText.size() <= 512 * 1024 + 100);
        QVERIFY2(result.stderrText.startsWith(u"… ("_s), qPrintable(result.stderrText.left(100)));
        QVERIFY(result.stderrText.endsWith(u"z\nz\nERROR: \rthe end"_s));
    }

    void standardInputIsTheNullDevice()
    {
        TestEnvironment env;
        // Reading the null device, cat sees end of input at once and exits 0 with no output
        // instead of waiting.
        const RunResult result = QCoro::waitFor(ProcessRunner::run(u"/bin/cat"_s, {}, 10s));
        QCOMPARE(result, (RunResult{0, QString(), QString(), false}));
    }

    void limitKillsTheChildAndKeepsEarlierOutput()
    {
        TestEnvironment env;
        QElapsedTimer clock;
        clock.start();
        // The background sleep keeps the output pipe open, so the result must not wait for that
        // pipe to close. 137 is 128 plus 9, the status of a child ended by SIGKILL, and the text
        // printed before the kill is kept.
        const RunResult result = runShell(u"echo before; sleep 5 & wait"_s, 1s);
        // 900 ms leaves slack for timer granularity just below the 1 s limit.
        QVERIFY(clock.elapsed() >= 900);
        QVERIFY2(clock.elapsed() < 4500, "the kill must come at the limit, not when the sleep ends");
        QCOMPARE(result, (RunResult{137, u"before\n"_s, QString(), true}));
    }

    void launchFailureIsReported()
    {
        TestEnvironment env;
        const RunResult result = QCoro::waitFor(ProcessRunner::run(u"/nonexistent/some-tool"_s, {}, 10s));
        QCOMPARE(result.status, -1);
        QVERIFY(result.stdoutText.isEmpty());
        // The message names the program by its file name, not its full path, and must carry some
        // reason after the colon.
        QVERIFY2(result.stderrText.startsWith(u"Failed to launch some-tool: "_s), qPrintable(result.stderrText));
        QVERIFY(result.stderrText.size() > u"Failed to launch some-tool: "_s.size());
        QVERIFY(!result.timedOut);
    }

    void cancelSendsSigterm_data()
    {
        QTest::addColumn<bool>("cancelledBeforeStart");
        QTest::newRow("while running") << false;
        QTest::newRow("already cancelled") << true;
    }
    void cancelSendsSigterm()
    {
        QFETCH(bool, cancelledBeforeStart);
        TestEnvironment env;
        CancelToken cancel;
        if (cancelledBeforeStart)
            cancel.cancel();
        auto task = ProcessRunner::run(u"/bin/sleep"_s, {u"30"_s}, 30s, cancel);
        // Even a token cancelled before the call yields a task that has not finished yet. So both
        // rows reach the second cancel(), and calling cancel() twice on one token must be
        // accepted.
        QVERIFY(!task.isReady());
        cancel.cancel();
        // 143 is 128 plus 15, the status of a child ended by SIGTERM. A cancel is not reported as
        // a timeout.
        QCOMPARE(QCoro::waitFor(task), (RunResult{143, QString(), QString(), false}));
    }

    void cancelAfterTheRunChangesNothing()
    {
        TestEnvironment env;
        CancelToken cancel;
        QCOMPARE(runShell(u"exit 0"_s, 10s, cancel).status, 0);
        // The run has already ended; this checks that cancelling afterwards does not crash or
        // reach the finished run.
        cancel.cancel();
    }
};

QTEST_GUILESS_MAIN(TestProcessRunner)
#include "tst_processrunner.moc"
