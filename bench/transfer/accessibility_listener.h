#pragma once

#include <QProcess>
#include <QString>

namespace korinte::bench {

// A session bus of the bench's own, through which the accessibility bus is started when first
// asked for. Started before the application exists, so the window's toolkit finds it.
class SessionBus {
public:
    SessionBus() = default;
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    // Starts the bus and points DBUS_SESSION_BUS_ADDRESS at it; false with the reason.
    bool start(QString* error);

private:
    QProcess daemon_;
};

// A listener on the accessibility bus registered for the events a screen reader registers for
// (bench/a11y_listener.py), which turns the screen reader flag on while it runs. Qt reads the
// flag once, when the accessibility bus appears, so the listener starts before the application.
class AccessibilityListener {
public:
    AccessibilityListener() = default;
    ~AccessibilityListener() { stop(); }
    AccessibilityListener(const AccessibilityListener&) = delete;
    AccessibilityListener& operator=(const AccessibilityListener&) = delete;

    // False with the reason when it does not start listening.
    bool start(QString* error);
    // What it heard since the last call: the events, those it asked about, and their kinds.
    QString heard();
    // Stops it; what it heard since the last call.
    QString stop();

private:
    QProcess listener_;
};

} // namespace korinte::bench
