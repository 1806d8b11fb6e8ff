// The guard of one child process: `childguard PID`, started by that child (PID) before it runs its
// program, with standard input the reading end of a pipe whose writing end only the application
// holds. When that pipe ends (the application is gone, however it went) the guard kills the child's
// process group, so neither the child nor what it started outlives the application. The guard dies
// with the child, its parent, so it never outlasts a run.
//
// A program of its own, so that beside every child there is no copy of the application (a fork of it
// would keep its memory and pass for it in a process list), just this: a few pages of libc.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sys/prctl.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    char *end = nullptr;
    const long child = std::strtol(argv[1], &end, 10);
    if (*end != '\0' || child <= 1)
        return 2;
    // Started with the stops of the group ignored (see ManagedProcess): a child that survives an
    // interrupt or a termination is still watched.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A child that ended before the line above leaves nothing to watch.
    if (::getppid() != child)
        return 0;
    char byte;
    while (::read(STDIN_FILENO, &byte, 1) < 0 && errno == EINTR) {
    }
    // The group takes the guard with it; a child that left the group is killed alone.
    if (::kill(-pid_t(child), SIGKILL) != 0)
        ::kill(pid_t(child), SIGKILL);
    return 0;
}
