#pragma once

// What the system says about one serial device file, gathered for the doctor command: where a
// COM link leads, what the node is, who may open it, who holds it, and what its modem lines
// show. Only facts; what they mean for the user is decided elsewhere.

#include "platform/serial_device_info.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace korinte {

// The USB adapter behind a node, as sysfs describes it.
struct UsbAdapterFacts {
    QString vendor_id;  // "0403"
    QString product_id; // "6001"
    QString manufacturer;
    QString product;
    QString serial;
    QString driver; // "ftdi_sio"
};

// The modem status lines an open port reports.
struct ModemLines {
    bool dsr = false;
    bool cts = false;
    bool dcd = false;
    bool ri = false;
};

// A lock file that names a holder of the node.
struct LockFacts {
    QString path;
    qint64 pid = 0;
    QString program;         // control characters dropped
    bool other_host = false; // written on another machine: its PID means nothing here
    bool alive = false;      // the process it names runs on this machine, as the program named
    bool reused = false;     // a process of that number runs, but another program: stale
};

// Another process with the node open, as far as /proc shows it.
struct OpenHolder {
    qint64 pid = 0;
    QString program; // control characters dropped
};

struct PortFacts {
    QString link;        // the COM link the node was reached through; empty for a path
    QString link_target; // what the link names, as written
    QString node;        // the device file (canonical when it exists)
    QStringList by_id;   // the /dev/serial/by-id names that lead to the node
    bool exists = false;
    bool char_device = false;
    bool pseudo_terminal = false;
    bool listed = false; // the system lists it among its serial ports
    std::optional<UsbAdapterFacts> usb;

    // Permission: the node's owner, group and mode (permission bits), and the user.
    uint owner = 0;
    uint group = 0;
    uint mode = 0;
    QString owner_name;
    QString group_name;
    uint user = 0; // effective user id
    QString user_name;
    bool in_group_now = false;       // the process has the node's group
    bool in_group_on_record = false; // the group database lists the user in it
    bool may_open = false;           // read and write access as the process is now

    std::optional<LockFacts> lock;
    QList<OpenHolder> open_by; // other processes with it open

    // The line: whether it opened for the modem lines, why not, and what they are (nullopt:
    // the adapter reports none).
    bool opened = false;
    QString open_error;
    std::optional<ModemLines> modem;
};

struct FactSources {
    QString by_id_folder = QStringLiteral("/dev/serial/by-id");
    QString sysfs_tty = QStringLiteral("/sys/class/tty");
    QString proc = QStringLiteral("/proc");
    QStringList lock_folders = serial_lock_folders(); // as opening the port reads them
};

// Everything about node except its modem lines. link and link_target say how a COM number
// led to it (both empty for a path given as is).
PortFacts gather_port_facts(const QString& node, const QString& link = {},
                            const QString& link_target = {}, const FactSources& sources = {});

// Opens the node without waiting for carrier and reads its modem lines into facts; an adapter
// (or a pseudo-terminal) that does not report them leaves modem unset without an error.
void read_modem_lines(PortFacts& facts);

// A lock file's text: the QLockFile form ("PID\nprogram\nhost\n...") or the UUCP form (the PID
// as ten ASCII characters and a newline). Nullopt when neither.
// Alive as lock_holder_alive (platform/serial_device_info.h) judges it, with proc for /proc.
std::optional<LockFacts> parse_lock_text(const QByteArray& text, const QString& this_host,
                                         const QString& proc = QStringLiteral("/proc"));

// Text from outside (a lock file, another process's name) without its control characters.
QString without_control_characters(const QString& text);

} // namespace korinte
