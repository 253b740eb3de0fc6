#pragma once

// The real serial port on a pseudo-terminal: COM1 is linked to the slave, the test plays the
// device on the master. And an event pump that counts the port's wake-ups of it.

#include "platform/qt_event_pump.h"
#include "platform/qt_serial_port.h"
#include "services/event_pump.h"
#include "tests/platform/pty_pair.h"

#include <gtest/gtest.h>

namespace korinte::testing {

class PtyPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.ok()) << "no pseudo-terminal";
        ASSERT_TRUE(devices.link(1, pty.slave_path()));
    }
    PtyPair pty;
    DosDevices devices;
    QtEventPump pump;
    QtSerialPort port{pump, devices.settings_folder()};
};

class CountingPump : public EventPump {
public:
    void process_pending() override { inner.process_pending(); }
    void wait_for_activity(int max_ms) override { inner.wait_for_activity(max_ms); }
    void wake() override {
        ++wakes;
        inner.wake();
    }
    QtEventPump inner;
    int wakes = 0;
};

// The same port with a pump that counts its wake-ups.
class CountingPtyPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.ok()) << "no pseudo-terminal";
        ASSERT_TRUE(devices.link(1, pty.slave_path()));
    }
    PtyPair pty;
    DosDevices devices;
    CountingPump pump;
    QtSerialPort port{pump, devices.settings_folder()};
};

} // namespace korinte::testing
