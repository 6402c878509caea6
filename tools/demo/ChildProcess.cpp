/*
 * Starts programs through posix_spawnp with standard input and standard error on /dev/null, and
 * standard output either on /dev/null or on the write end of a pipe whose read end the object
 * keeps in m_outFd. read() and wait() only act after a successful start(). wait() closes the pipe
 * first and then reaps the child; kill() and the destructor both end in wait(), so m_pid and
 * m_outFd go back to -1 after each use. run() is the one-shot form: output discarded, success
 * meaning exit code 0.
 */
#include "ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

ChildProcess::~ChildProcess()
{
    kill();
}

bool ChildProcess::start(const std::string &program, const std::vector<std::string> &args, bool pipeOutput,
                         const std::string &workDir)
{
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);

    int fds[2] = {-1, -1};
    // O_CLOEXEC keeps both original pipe descriptors out of the program the child runs, so its
    // only copy is the one duplicated onto descriptor 1.
    if (pipeOutput && pipe2(fds, O_CLOEXEC) != 0)
        return false;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (pipeOutput)
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (!workDir.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());

    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write end whether or not the spawn worked; while that end stayed open,
    // read() could never reach end of output.
    if (pipeOutput)
        ::close(fds[1]);
    if (rc != 0) {
        if (pipeOutput)
            ::close(fds[0]);
        return false;
    }
    m_pid = pid;
    m_outFd = pipeOutput ? fds[0] : -1;
    return true;
}

long ChildProcess::read(char *buffer, unsigned long size)
{
    if (m_outFd < 0)
        return -1;
    for (;;) {
        const ssize_t n = ::read(m_outFd, buffer, size);
        // Only an interrupted read is retried; 0 at end of output and other errors go straight
        // back to the caller.
        if (n >= 0 || errno != EINTR)
            return static_cast<long>(n);
    }
}

int ChildProcess::wait()
{
    // Closing the read end before waiting means a child still writing gets SIGPIPE or EPIPE
    // instead of blocking on a full pipe that nobody drains.
    if (m_outFd >= 0) {
        ::close(m_outFd);
        m_outFd = -1;
    }
    if (m_pid <= 0)
        return -1;
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    // A child ended by a signal, as after kill(), reports -1 rather than an exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ChildProcess::kill()
{
    if (m_pid > 0)
        ::kill(m_pid, SIGKILL);
    wait();
}

bool ChildProcess::run(const std::string &program, const std::vector<std::string> &args, const std::string &workDir)
{
    ChildProcess child;
    if (!child.start(program, args, false, workDir))
        return false;
    return child.wait() == 0;
}
