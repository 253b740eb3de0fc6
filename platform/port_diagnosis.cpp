/*
 * Collects what a Unix system shows about one serial device by reading sysfs, the user database,
 * lock files and /proc. gather_port_facts settles the node's path first, because the helpers
 * compare other paths with it, then lets each helper fill its part of PortFacts. A lookup that
 * fails leaves its fields at their defaults instead of ending the whole run. read_modem_lines is a
 * separate step that needs facts.node filled in, since it has to open the device.
 */
#include <QtGlobal>
#ifndef Q_OS_WIN

#include "platform/port_diagnosis.h"

#include "platform/serial_device_info.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace korinte {

namespace {

// Takes at most 256 bytes of the first line. A missing or unreadable file gives an empty string,
// so an adapter without a serial number simply has that field empty.
QString read_line_of(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readLine(256)).trimmed();
}

// The USB device and driver sysfs puts above the tty's node, if it is on USB.
std::optional<UsbAdapterFacts> usb_facts(const QString& node, const QString& sysfs_tty) {
    const QString tty = sysfs_tty + QLatin1Char('/') + QFileInfo(node).fileName();
    // The canonical path is empty when the link does not exist, which ends the search for a tty
    // with no device behind it.
    const QString device = QFileInfo(tty + QStringLiteral("/device")).canonicalFilePath();
    if (device.isEmpty())
        return std::nullopt;
    UsbAdapterFacts usb;
    // The driver entry is a link, and the last part of its target is the name: a target ending in
    // /drivers/ftdi_sio gives "ftdi_sio".
    usb.driver =
        QFileInfo(QFileInfo(device + QStringLiteral("/driver")).canonicalFilePath()).fileName();
    // The tty hangs below a USB interface, which has no idVendor of its own, so the search climbs
    // until a folder has one: from 1-2/1-2:1.0/ttyUSB0 it ends at 1-2. Reaching the root means the
    // port is not on USB.
    for (QDir dir(device); !dir.isRoot(); dir.cdUp()) {
        if (QFileInfo::exists(dir.filePath(QStringLiteral("idVendor")))) {
            usb.vendor_id = read_line_of(dir.filePath(QStringLiteral("idVendor")));
            usb.product_id = read_line_of(dir.filePath(QStringLiteral("idProduct")));
            usb.manufacturer = read_line_of(dir.filePath(QStringLiteral("manufacturer")));
            usb.product = read_line_of(dir.filePath(QStringLiteral("product")));
            usb.serial = read_line_of(dir.filePath(QStringLiteral("serial")));
            return usb;
        }
    }
    return std::nullopt;
}

void permission_facts(PortFacts& facts, const struct stat& info) {
    facts.owner = info.st_uid;
    facts.group = info.st_gid;
    // Drops the file type bits: 020660 for a character device becomes 0660.
    facts.mode = info.st_mode & 07777;
    // getpwuid may reuse its result buffer, so the owner's name is copied before the user is
    // looked up below.
    if (const passwd* owner = ::getpwuid(info.st_uid))
        facts.owner_name = QString::fromLocal8Bit(owner->pw_name);
    facts.user = ::geteuid();
    gid_t primary = static_cast<gid_t>(-1);
    if (const passwd* user = ::getpwuid(facts.user)) {
        facts.user_name = QString::fromLocal8Bit(user->pw_name);
        primary = user->pw_gid;
    }
    if (const group* g = ::getgrgid(info.st_gid)) {
        facts.group_name = QString::fromLocal8Bit(g->gr_name);
        // A user's primary group comes from the passwd entry and is usually not repeated in the
        // group's member list, so it is compared separately.
        facts.in_group_on_record = primary == info.st_gid;
        for (char** member = g->gr_mem; member && *member; ++member)
            if (facts.user_name == QString::fromLocal8Bit(*member))
                facts.in_group_on_record = true;
    }
    // A process keeps the groups it started with. A user added to the group since logging in has
    // in_group_on_record true and in_group_now false.
    facts.in_group_now = ::getegid() == info.st_gid;
    // With size 0, getgroups returns just the count. Should the second call fail, got is -1 and
    // the loop does not run.
    const int count = ::getgroups(0, nullptr);
    if (count > 0) {
        QList<gid_t> groups(count);
        const int got = ::getgroups(count, groups.data());
        for (int i = 0; i < got; ++i)
            if (groups[i] == info.st_gid)
                facts.in_group_now = true;
    }
    facts.may_open = ::access(QFile::encodeName(facts.node).constData(), R_OK | W_OK) == 0;
}

std::optional<LockFacts> lock_facts(const QString& node, const QStringList& folders,
                                    const QString& proc) {
    // Slashes cannot stand in a file name: /dev/ttyUSB0 looks for LCK..ttyUSB0, and /dev/pts/3 for
    // LCK..pts_3.
    QString name = node.startsWith(QLatin1String("/dev/")) ? node.mid(5) : node;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    QStringList candidates;
    for (const QString& folder : folders)
        candidates << QFileInfo(folder + QStringLiteral("/LCK..") + name).absoluteFilePath();
    const QString qt_lock = serial_lock_file_path(node);
    if (!qt_lock.isEmpty())
        candidates << qt_lock;
    // Lock folders can be links to one another, so files are told apart by canonical path and each
    // is read once. An empty canonical path means there is no such file.
    QStringList seen;
    for (const QString& path : candidates) {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (canonical.isEmpty() || seen.contains(canonical))
            continue;
        seen << canonical;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // The first file that parses decides; an unreadable or unrecognised one lets the next
        // candidate have its turn.
        if (auto lock = parse_lock_text(file.read(4096), QSysInfo::machineHostName(), proc)) {
            lock->path = path;
            return lock;
        }
    }
    return std::nullopt;
}

QList<OpenHolder> open_holders(const QString& node, const QString& proc) {
    QList<OpenHolder> holders;
    const qint64 self = ::getpid();
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const QStringList pids = QDir(proc).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid_text : pids) {
        // Skips entries of /proc that are not processes, such as "self" under its own name, and
        // this process itself.
        if (!digits.match(pid_text).hasMatch() || pid_text.toLongLong() == self)
            continue;
        const QDir fds(proc + QLatin1Char('/') + pid_text + QStringLiteral("/fd"));
        for (const QString& fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
            // Descriptor links carry the resolved device path, so node must be canonical to match.
            // A process whose fd folder may not be read lists nothing and goes unreported.
            if (QFileInfo(fds.filePath(fd)).symLinkTarget() == node) {
                holders.append({pid_text.toLongLong(), without_control_characters(read_line_of(
                                                           proc + QLatin1Char('/') + pid_text +
                                                           QStringLiteral("/comm")))});
                // One entry per process is enough, however many descriptors it has on the node.
                break;
            }
        }
    }
    return holders;
}

} // namespace

QString without_control_characters(const QString& text) {
    QString clean;
    // Format characters go too, since they can reorder or hide text on a terminal. Only the
    // characters themselves are dropped: an escape followed by "[1m" leaves "[1m".
    for (const QChar c : text)
        if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            clean += c;
    return clean;
}

std::optional<LockFacts> parse_lock_text(const QByteArray& text, const QString& this_host,
                                         const QString& proc) {
    const std::optional<LockHolder> holder = parse_lock_file(text, this_host);
    if (!holder)
        return std::nullopt;
    LockFacts lock;
    lock.pid = holder->pid; // 0 for another host's lock: its process number means nothing here
    lock.program = holder->program;
    // A lock without a host name counts as this machine's.
    lock.other_host = !holder->host.isEmpty() && holder->host != this_host;
    lock.alive = !lock.other_host && lock_holder_alive(*holder, proc);
    // Asks again with the program name left empty. If the number is alive now but was not under
    // the recorded name, another program has taken it over.
    lock.reused = !lock.other_host && !lock.alive &&
                  lock_holder_alive({holder->pid, QString(), holder->host}, proc);
    return lock;
}

PortFacts gather_port_facts(const QString& node, const QString& link, const QString& link_target,
                            const FactSources& sources) {
    PortFacts facts;
    facts.link = link;
    facts.link_target = link_target;
    const QFileInfo info(node);
    // A missing node has no canonical path, so its absolute path is kept for the report.
    facts.node = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QDir by_id(sources.by_id_folder);
    // The by-id names are links to device nodes, which QDir lists under its System filter.
    for (const QString& name : by_id.entryList(QDir::System | QDir::NoDotAndDotDot))
        if (QFileInfo(by_id.filePath(name)).canonicalFilePath() == facts.node)
            facts.by_id << by_id.filePath(name);

    struct stat st {};
    // Without a stat result the remaining checks have nothing to go on, so exists stays false and
    // the other facts keep their defaults.
    if (::stat(QFile::encodeName(facts.node).constData(), &st) != 0)
        return facts;
    facts.exists = true;
    facts.char_device = S_ISCHR(st.st_mode);
    facts.pseudo_terminal = is_pseudo_terminal(facts.node);
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
        if (port.systemLocation() == facts.node)
            facts.listed = true;
    facts.usb = usb_facts(facts.node, sources.sysfs_tty);
    permission_facts(facts, st);
    facts.lock = lock_facts(facts.node, sources.lock_folders, sources.proc);
    facts.open_by = open_holders(facts.node, sources.proc);
    return facts;
}

void read_modem_lines(PortFacts& facts) {
    // O_NONBLOCK keeps the open from waiting for carrier, O_NOCTTY keeps the port from becoming
    // the controlling terminal, and O_CLOEXEC keeps the descriptor out of programs started
    // meanwhile.
    const int fd = ::open(QFile::encodeName(facts.node).constData(),
                          O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        facts.opened = false;
        facts.open_error = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    facts.opened = true;
    int bits = 0;
    // A refused request leaves modem unset while opened stays true, which tells "reports no lines"
    // apart from "could not be opened".
    if (::ioctl(fd, TIOCMGET, &bits) == 0)
        facts.modem = ModemLines{(bits & TIOCM_DSR) != 0, (bits & TIOCM_CTS) != 0,
                                 (bits & TIOCM_CAR) != 0, (bits & TIOCM_RNG) != 0};
    ::close(fd);
}

} // namespace korinte

#endif // !Q_OS_WIN
