#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// A child program started without a shell: arguments go to it exactly as given, so nothing in
// them is ever interpreted as a command line. Its standard output is either discarded or kept
// readable through a pipe; standard error is always discarded. Destroying the object ends the
// child and reaps it.
class ChildProcess final {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // Starts program (looked up on PATH) with args; with pipeOutput its standard output can be
    // read with read(). Returns false when the child could not be started.
    // workDir, when not empty, is the child's working folder.
    bool start(const std::string &program, const std::vector<std::string> &args, bool pipeOutput,
               const std::string &workDir = {});
    // Reads up to size bytes of the child's output; 0 at its end, -1 on an error.
    long read(char *buffer, unsigned long size);
    // Waits for the child to end and returns its exit code (-1 when it did not exit normally).
    int wait();
    // Ends the child now (SIGKILL) and reaps it.
    void kill();

    // Runs program to completion and answers whether it exited with code 0.
    static bool run(const std::string &program, const std::vector<std::string> &args,
                    const std::string &workDir = {});

private:
    pid_t m_pid = -1;
    int m_outFd = -1;
};
