#!/usr/bin/python3
"""Listens on the accessibility bus as a screen reader does, for the transfer bench.

It turns the screen reader flag on (so toolkits send their events), registers with the
registry for the events a screen reader asks for, and for each event reads the name of the
object it came from, as a reader does before it speaks. A toolkit reads the flag as it starts,
so the listener runs before the window does. On SIGUSR1 it prints one line, how many events it
had since the last such line, how many of them it asked about, and of which kinds they were,
and starts counting again; on SIGTERM it turns the flag off, prints that line and ends.
"""

import signal
import sys

import dbus
import dbus.mainloop.glib
from gi.repository import GLib

EVENTS = [
    "object:state-changed",
    "object:text-changed",
    "object:text-caret-moved",
    "object:property-change",
    "object:children-changed",
    "object:value-changed",
    "object:selection-changed",
    "object:active-descendant-changed",
    "object:announcement",
    "window:",
    "focus:",
    "document:",
]
INTERFACES = ["Object", "Window", "Focus", "Document"]

counts = {"events": 0, "asked": 0}
kinds = {}


def report():
    """Prints the counts since the last report on one line and starts again."""
    most = sorted(kinds.items(), key=lambda k: -k[1])
    print("events %d asked %d: %s" % (
        counts["events"], counts["asked"],
        ", ".join("%s %d" % kind for kind in most) or "none"), flush=True)
    counts["events"] = counts["asked"] = 0
    kinds.clear()


def register(registry, event):
    try:
        registry.RegisterEvent(event, dbus.Array([], signature="s"), "")
    except dbus.exceptions.DBusException:
        registry.RegisterEvent(event)  # an older registry takes the name alone


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    session = dbus.SessionBus()
    launcher = session.get_object("org.a11y.Bus", "/org/a11y/bus")
    status = dbus.Interface(launcher, "org.freedesktop.DBus.Properties")
    address = dbus.Interface(launcher, "org.a11y.Bus").GetAddress()
    bus = dbus.bus.BusConnection(address)
    registry = dbus.Interface(
        bus.get_object("org.a11y.atspi.Registry", "/org/a11y/atspi/registry"),
        "org.a11y.atspi.Registry",
    )
    for event in EVENTS:
        register(registry, event)

    def on_event(*args, sender=None, path=None, member=None):
        counts["events"] += 1
        kind = member + (":" + str(args[0]) if args and str(args[0]) else "")
        kinds[kind] = kinds.get(kind, 0) + 1
        if member not in ("TextChanged", "PropertyChange", "StateChanged", "Focus"):
            return
        counts["asked"] += 1
        bus.call_async(
            sender, path, "org.freedesktop.DBus.Properties", "Get", "ss",
            ("org.a11y.atspi.Accessible", "Name"), None, lambda *a: None)

    for interface in INTERFACES:
        bus.add_signal_receiver(
            on_event, dbus_interface="org.a11y.atspi.Event." + interface,
            sender_keyword="sender", path_keyword="path", member_keyword="member")

    status.Set("org.a11y.Status", "IsEnabled", True)
    status.Set("org.a11y.Status", "ScreenReaderEnabled", True)
    loop = GLib.MainLoop()

    def stop(*_):
        try:
            status.Set("org.a11y.Status", "ScreenReaderEnabled", False)
            status.Set("org.a11y.Status", "IsEnabled", False)
        finally:
            loop.quit()

    def report_now(*_):
        report()
        return True

    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, stop)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, report_now)
    print("listening", flush=True)
    loop.run()
    report()
    return 0


if __name__ == "__main__":
    sys.exit(main())
