#include "TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace {

int pipeFds[2] = {-1, -1};
// SIGHUP: the terminal that started the application went away.
constexpr int watched[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction previous[std::size(watched)];

void handler(int signalNumber)
{
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a wake-up; dropping this byte loses nothing that matters.
    [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

void TerminationSignals::hold()
{
    if (pipeFds[0] >= 0 || ::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(watched); ++i) {
        ::sigaction(watched[i], &action, &previous[i]);
        // Started by nohup: the hang-up was meant to pass unnoticed.
        if (watched[i] == SIGHUP && previous[i].sa_handler == SIG_IGN)
            ::sigaction(SIGHUP, &previous[i], nullptr);
    }
}

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    hold();
    if (pipeFds[0] < 0)
        return;
    // Signals kept in the pipe so far make it readable at once.
    m_notifier = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::drain);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    for (std::size_t i = 0; i < std::size(watched); ++i)
        ::sigaction(watched[i], &previous[i], nullptr);
    delete m_notifier;
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    pipeFds[0] = pipeFds[1] = -1;
}

void TerminationSignals::drain()
{
    unsigned char byte = 0;
    while (::read(pipeFds[0], &byte, 1) == 1)
        Q_EMIT received(byte);
}
