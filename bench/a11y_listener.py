#!/usr/bin/python3
"""Listens on the accessibility bus as a screen reader does, for the transfer bench.

It turns the screen reader flag on (so toolkits send their events), registers with the
registry for the events a screen reader asks for, and for each event reads the name of the
object it came from, as a reader does before it speaks. On SIGTERM it turns the flag off again
and prints how many events it had and how many of them it asked about.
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

    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, stop)
    print("listening", flush=True)
    loop.run()
    print("events %d asked %d" % (counts["events"], counts["asked"]), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
