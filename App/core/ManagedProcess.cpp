#include "ManagedProcess.h"

#include "ChildGuard.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <memory>
#include <utility>

namespace {

// What runs in the child before exec runs on a stack of 4 KiB that QProcess lends it inside one of
// our own frames: going past it overwrites where our start of the child returns to. So the child
// side keeps to calls that need little of it, under the address sanitizer too, whose guard zones
// would pad every local and whose stand-ins for sigaction and sigprocmask take 2 KiB each.
#define CHILD_SIDE [[gnu::no_sanitize_address]]

// Runs in the child between fork and exec, so only async-signal-safe calls (glibc's signal is
// sigaction underneath). A child inherits ignored signals and the signal mask from us (and we may
// run with SIGINT ignored), which would keep an interrupt from ever reaching yt-dlp. Its own
// process group lets one signal reach the ffmpeg that yt-dlp starts as well.
CHILD_SIDE void prepareChild()
{
    for (const int signal : {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGPIPE})
        ::signal(signal, SIG_DFL);
    const std::uint64_t noSignals = 0; // the kernel's own signal set
    ::syscall(SYS_rt_sigprocmask, SIG_SETMASK, &noSignals, nullptr, sizeof noSignals);
    ::setpgid(0, 0);
}

// The reading end of a pipe whose writing end only we hold and never write to: it reads as ended
// the moment we are gone, however we go. Made once, before the first child.
int lifeline()
{
    static const int readEnd = [] {
        int fds[2];
        return ::pipe2(fds, O_CLOEXEC) == 0 ? fds[0] : -1;
    }();
    return readEnd;
}

// What the child needs to start its guard, made ready before the child exists (it may not allocate).
// The child and the guard's process share our memory until their exec, and so this record.
struct GuardStart
{
    const char *program = nullptr;
    int lifeline = -1;
    pid_t child = 0;
    bool failed = false;
    // The guard's process runs on this until its exec: the stack lent to the child is all in use.
    alignas(16) char stack[16 * 1024];
};

// The guard's process, cloned by the child: takes on what the guard needs and execs it, so no
// copy of us stays beside the child. The lifeline becomes its standard input; every other
// descriptor goes, the writing end of the lifeline and the child's output pipes among them. Our
// stops go to the whole group, the guard's among them: it ignores them (from before its exec on,
// as a stop may come at once) and outlives them until the child is gone.
CHILD_SIDE int runGuard(void *argument)
{
    auto *guard = static_cast<GuardStart *>(argument);
    for (const int signal : {SIGINT, SIGTERM, SIGQUIT, SIGHUP})
        ::signal(signal, SIG_IGN);
    char pid[16] = {};
    char *digit = pid + sizeof pid - 1;
    for (pid_t rest = guard->child; rest > 0; rest /= 10)
        *--digit = char('0' + rest % 10);
    ::dup2(guard->lifeline, STDIN_FILENO);
    ::close_range(STDOUT_FILENO, ~0U, 0);
    char name[] = "childguard";
    char *const arguments[] = {name, digit, nullptr};
    char *const environment[] = {nullptr};
    ::execve(guard->program, arguments, environment);
    guard->failed = true;
    return 127;
}

// In the child too, once it leads its group: starts the guard (App/childguard), which kills the
// group when the lifeline ends, so neither the child nor what it starts (yt-dlp's ffmpeg, the shell
// of its gate) outlives us, even when we are killed. The kernel's parent-death signal would reach
// the child alone, and not across its own forks. The guard dies with the child (its parent), so it
// never outlasts a run. The child waits until the guard's process has exec'd, sharing our memory
// meanwhile instead of copying it (QProcess runs this in a vfork child, where glibc's fork, with its
// locks and handlers, has no place). A child whose guard did not start runs nothing.
CHILD_SIDE void startGuard(GuardStart *guard)
{
    if (guard->lifeline < 0)
        return;
    guard->child = ::getpid();
    if (::clone(&runGuard, guard->stack + sizeof guard->stack, CLONE_VM | CLONE_VFORK | SIGCHLD, guard) != -1 &&
        !guard->failed)
        return;
    static constexpr char message[] = "Could not start the guard of this process\n";
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, message, sizeof message - 1);
    ::_exit(127);
}

// Also in the child: puts the writing end of one of our pipes in place of a standard stream.
CHILD_SIDE void attach(int pipeEnd, int stream)
{
    if (pipeEnd == stream)
        ::fcntl(pipeEnd, F_SETFD, 0); // keep it open across exec
    else
        ::dup2(pipeEnd, stream);
}

int statusOf(int exitCode, QProcess::ExitStatus exitStatus)
{
    // On a crash QProcess reports the signal number as the exit code.
    return exitStatus == QProcess::CrashExit ? 128 + exitCode : exitCode;
}

} // namespace

class ManagedProcess::FinishAwaiter
{
public:
    explicit FinishAwaiter(ManagedProcess *process)
        : m_process(process)
    {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) { m_process->m_waiters.push_back({handle, &m_result}); }
    int await_resume() const noexcept { return m_result; }

private:
    ManagedProcess *m_process;
    int m_result = -1;
};

ManagedProcess::ManagedProcess(const QString &executable, const QStringList &arguments,
                               std::optional<QProcessEnvironment> environment, bool collectOutput, LineHandler onLine,
                               QObject *parent)
    : QObject(parent)
    , m_onLine(std::move(onLine))
    , m_collect(collectOutput)
{
    m_process.setProgram(executable);
    m_process.setArguments(arguments);
    if (environment)
        m_process.setProcessEnvironment(*environment);
    m_process.setStandardInputFile(QProcess::nullDevice());
    // QProcess would wake us for every write of the child; our own pipes take its place (see start).
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());

    connect(&m_process, &QProcess::finished, this, &ManagedProcess::onProcessFinished);
}

ManagedProcess::~ManagedProcess()
{
    disconnect(&m_process, nullptr, this, nullptr);
    if (m_process.state() == QProcess::NotRunning)
        return;
    sendSignal(SIGKILL);
    m_process.waitForFinished(-1);
    m_status = statusOf(m_process.exitCode(), m_process.exitStatus());
    resumeLater(std::exchange(m_waiters, {}), m_status);
}

bool ManagedProcess::start(QString *errorText)
{
    const QByteArray program = QFile::encodeName(ChildGuard::program());
    if (program.isEmpty()) {
        if (errorText)
            *errorText = ChildGuard::missingText();
        return false;
    }
    m_outPipe = std::make_unique<PipeReader>([this](QByteArrayView bytes) { received(bytes, StreamKind::Out); });
    if (!m_onLine)
        m_errPipe = std::make_unique<PipeReader>([this](QByteArrayView bytes) { received(bytes, StreamKind::Err); });
    if (!m_outPipe->isOpen() || (m_errPipe && !m_errPipe->isOpen())) {
        if (errorText)
            *errorText =
                QStringLiteral("Could not open a pipe to the child: ") + QString::fromLocal8Bit(strerror(errno));
        m_outPipe.reset();
        m_errPipe.reset();
        return false;
    }
    // Read by the child only while QProcess starts it, before start() returns.
    const auto guard = std::make_unique<GuardStart>();
    guard->program = program.constData();
    guard->lifeline = lifeline();
    const int out = m_outPipe->writeEnd();
    const int err = m_errPipe ? m_errPipe->writeEnd() : out;
    m_process.setChildProcessModifier([out, err, guard = guard.get()] {
        prepareChild();
        attach(out, STDOUT_FILENO);
        attach(err, STDERR_FILENO);
        startGuard(guard);
    });
    m_process.start(QIODevice::ReadOnly);
    const bool started = m_process.waitForStarted(-1);
    m_outPipe->closeWriteEnd();
    if (m_errPipe)
        m_errPipe->closeWriteEnd();
    if (!started) {
        if (errorText)
            *errorText = m_process.errorString();
        m_outPipe.reset();
        m_errPipe.reset();
        return false;
    }
    m_started = true;
    return true;
}

QCoro::Task<int> ManagedProcess::wait()
{
    if (m_finished || !m_started)
        co_return m_status;
    // Only the awaiter is read after resuming: the process may be gone by then.
    co_return co_await FinishAwaiter(this);
}

bool ManagedProcess::isRunning() const
{
    return m_process.state() == QProcess::Running;
}

qint64 ManagedProcess::processId() const
{
    return m_process.processId();
}

QString ManagedProcess::stdoutText() const
{
    return QString::fromUtf8(m_outData);
}

QString ManagedProcess::stderrText() const
{
    return m_errTail.text();
}

bool ManagedProcess::sendSignal(int signal)
{
    // While QProcess reports the child running it has not been reaped, so neither its
    // process id nor its group id can have been reused.
    if (!isRunning())
        return false;
    const auto pid = static_cast<pid_t>(m_process.processId());
    if (pid <= 0)
        return false;
    // The group is gone if the child moved itself into another one: signal the child alone.
    return ::kill(-pid, signal) == 0 || ::kill(pid, signal) == 0;
}

void ManagedProcess::received(QByteArrayView bytes, StreamKind kind)
{
    if (m_collect && kind == StreamKind::Out)
        m_outData.append(bytes);
    else if (m_collect)
        m_errTail.feed(bytes);
    if (m_onLine)
        deliver(m_lines.feed(bytes));
}

void ManagedProcess::deliver(const QStringList &lines)
{
    for (const QString &line : lines)
        m_onLine(line);
}

void ManagedProcess::onProcessFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    // The child has ended, so whatever it wrote is in the pipes now: take it all at once. A
    // background child still holding a pipe does not hold up the end; its later output is lost.
    m_outPipe->finish();
    if (m_errPipe)
        m_errPipe->finish();
    m_errTail.finish();
    if (m_onLine)
        deliver(m_lines.flush());
    m_status = statusOf(exitCode, exitStatus);
    m_finished = true;
    resumeLater(std::exchange(m_waiters, {}), m_status);
    Q_EMIT finished(m_status);
}

void ManagedProcess::resumeLater(std::vector<Waiter> waiters, int status)
{
    if (waiters.empty())
        return;
    // Resumed from the event loop rather than from inside QProcess: a waiter commonly drops
    // the process as soon as it has the status.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [waiters = std::move(waiters), status] {
            for (const Waiter &waiter : waiters) {
                *waiter.result = status;
                waiter.handle.resume();
            }
        },
        Qt::QueuedConnection);
}
