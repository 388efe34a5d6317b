// A program the end-to-end tests start: in a process group of its own, killed with the test process should that
// die, its whole group stopped on destruction; optionally with pipes to its standard input and output.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class ChildProcess {
public:
    struct Options {
        std::vector<std::string> arguments;   // the program first; looked up in PATH
        std::vector<std::string> environment; // NAME=value, the whole environment
        bool pipeInput = false;
        bool pipeOutput = false;
        int inheritedDescriptor = -1; // kept open in the child under the same number
        std::string errorFile;        // standard error (and output, unless piped) appended to this file
    };

    // Throws std::runtime_error when the program cannot be started.
    explicit ChildProcess(const Options &options);
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    pid_t pid() const { return processId; }
    bool isRunning();
    // How the program ended once it has: its exit status, or minus the signal that ended it.
    std::optional<int> exitCode() const { return ended; }
    // Asks the whole process group to end, kills what is left after the grace time, and reaps the program.
    void stop(std::chrono::milliseconds grace = std::chrono::milliseconds(3000));
    // True when no process of the group is left.
    bool groupIsGone() const;

    void writeLine(const std::string &line);
    // The next line of standard output, or nothing when none arrives before the deadline or the output ends.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout);

private:
    void recordEnd(int status);

    pid_t processId = -1;
    bool reaped = false;
    std::optional<int> ended;
    int inputDescriptor = -1;
    int outputDescriptor = -1;
    std::string outputBuffer;
};
