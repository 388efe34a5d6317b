// fork and exec with a new process group and a parent-death signal, so nothing the tests start outlives them.
#include "ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Runs a program in a process group of its own and lets the owner exchange lines with it over
// optional pipes, ask whether it still runs, and end it with its group. The constructor forks;
// isRunning and stop collect the exit status through waitpid and recordEnd, and the reaped flag
// keeps them from waiting again. The destructor calls stop before closing the parent's pipe ends.
std::vector<char *> pointers(std::vector<std::string> &strings)
{
    std::vector<char *> result;
    // The result points into the strings' own buffers, so the vector passed in must outlive it
    // unchanged.
    for (auto &string : strings)
        result.push_back(string.data());
    // execvpe finds the end of both arrays by this null entry.
    result.push_back(nullptr);
    return result;
}

void makePipe(int descriptors[2])
{
    // Close-on-exec keeps these ends out of every program started later; the copies dup2 makes
    // lack the flag and survive exec.
    if (pipe2(descriptors, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
}

}

ChildProcess::ChildProcess(const Options &options)
{
    // Everything the child needs is prepared before fork: after it only async-signal-safe calls are made.
    std::vector<std::string> arguments = options.arguments;
    std::vector<std::string> environment = options.environment;
    const auto argumentPointers = pointers(arguments);
    const auto environmentPointers = pointers(environment);
    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    if (options.pipeInput)
        makePipe(input);
    if (options.pipeOutput)
        makePipe(output);
    const int errorDescriptor = options.errorFile.empty()
        ? -1
        : open(options.errorFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const pid_t parent = getpid();

    processId = fork();
    if (processId < 0)
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (processId == 0) {
        // Parent and child both set the group, so it exists whichever runs first after the fork.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no death signal would come; a changed
        // parent id reveals that.
        if (getppid() != parent)
            _exit(127);
        if (options.pipeInput)
            dup2(input[0], STDIN_FILENO);
        if (options.pipeOutput)
            dup2(output[1], STDOUT_FILENO);
        if (errorDescriptor >= 0) {
            dup2(errorDescriptor, STDERR_FILENO);
            if (!options.pipeOutput)
                dup2(errorDescriptor, STDOUT_FILENO);
        }
        if (options.inheritedDescriptor >= 0)
            fcntl(options.inheritedDescriptor, F_SETFD, 0);
        execvpe(argumentPointers[0], argumentPointers.data(), environmentPointers.data());
        // Reached only when execvpe fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    setpgid(processId, processId);
    if (errorDescriptor >= 0)
        close(errorDescriptor);
    if (options.pipeInput) {
        close(input[0]);
        inputDescriptor = input[1];
    }
    if (options.pipeOutput) {
        // While the parent held this write end, readLine would never see end of file.
        close(output[1]);
        outputDescriptor = output[0];
    }
}

ChildProcess::~ChildProcess()
{
    stop();
    if (inputDescriptor >= 0)
        close(inputDescriptor);
    if (outputDescriptor >= 0)
        close(outputDescriptor);
}

bool ChildProcess::isRunning()
{
    if (reaped)
        return false;
    int status = 0;
    if (waitpid(processId, &status, WNOHANG) == processId)
        recordEnd(status);
    return !reaped;
}

void ChildProcess::recordEnd(int status)
{
    reaped = true;
    // An exit with status 3 is kept as 3, a death by SIGKILL as -9.
    ended = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

void ChildProcess::stop(std::chrono::milliseconds grace)
{
    if (processId <= 0)
        return;
    // A negative id addresses the whole group, so the program's own children get the signal too.
    kill(-processId, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + grace;
    while (isRunning() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Whatever of the group is left, the program itself included, ends now.
    kill(-processId, SIGKILL);
    if (!reaped) {
        int status = 0;
        if (waitpid(processId, &status, 0) == processId)
            recordEnd(status);
        else
            reaped = true;
    }
}

bool ChildProcess::groupIsGone() const
{
    // Signal 0 delivers nothing and only tests for existence; a failure other than ESRCH still
    // counts as a living group.
    return kill(-processId, 0) != 0 && errno == ESRCH;
}

void ChildProcess::writeLine(const std::string &line)
{
    const std::string data = line + '\n';
    size_t written = 0;
    // A pipe may take only part of the data, so the rest is sent in further rounds.
    while (written < data.size()) {
        const ssize_t count = write(inputDescriptor, data.data() + written, data.size() - written);
        if (count <= 0)
            throw std::runtime_error("the program's input is closed");
        written += static_cast<size_t>(count);
    }
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Searched before the deadline, so a line already buffered is returned even with a zero
        // timeout. After "a\nb" arrives, "a" is returned and "b" waits for its newline in a later
        // call.
        const auto end = outputBuffer.find('\n');
        if (end != std::string::npos) {
            std::string line = outputBuffer.substr(0, end);
            outputBuffer.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd descriptor{outputDescriptor, POLLIN, 0};
        // A timeout or an interrupted poll goes back to the deadline check, which decides whether
        // to wait on.
        if (poll(&descriptor, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[4096];
        const ssize_t count = read(outputDescriptor, buffer, sizeof buffer);
        if (count <= 0)
            return std::nullopt;
        outputBuffer.append(buffer, static_cast<size_t>(count));
    }
}
