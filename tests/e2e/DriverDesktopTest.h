// The bed of the tests that drive small programs of ours on a desktop of the tests' own: the desktop and a probe
// on it, the driver and any other program started there, the driver's report lines read against a deadline, and
// a tear-down that leaves nothing running, also after a failed test or a SetUp that threw part-way.
#pragma once

#include "ChildProcess.h"
#include "X11Probe.h"
#include "X11Session.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class DriverDesktopTest : public ::testing::Test {
protected:
    // Generous: waits end as soon as their condition holds, and the machine may be busy.
    static constexpr std::chrono::seconds deadline{30};

    // Starts the desktop and the probe; the fixture starts its programs.
    void SetUp() override;
    void TearDown() override;
    // Runs first in the tear-down, while everything still runs: a fixture asks its driver to quit here.
    virtual void beforeStop() {}

    // True once no process of the group is left, within a few seconds.
    static bool waitForGone(pid_t group);
    // Reads the driver's report lines until one starts with the prefix; returns the rest of that line. The lines
    // read before it go into `passed` when given.
    std::string expectLine(const std::string &prefix, std::vector<std::string> *passed = nullptr);
    // A viewable window with that title; throws when none comes.
    xcb_window_t waitForWindow(const std::string &title);

    std::unique_ptr<X11Session> session;
    std::unique_ptr<X11Probe> probe;
    std::unique_ptr<ChildProcess> driver;
    // Other programs started on the desktop; stopped with it.
    std::vector<std::unique_ptr<ChildProcess>> processes;
};
