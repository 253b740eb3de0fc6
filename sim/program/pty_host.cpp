/*
 * Connects a virtual device to a pseudo-terminal or a real serial port through the Qt event loop.
 * Bytes from the PC are read, checked against the device's own line settings and fed to the
 * device; its output passes through the delivery model, which decides when each piece is written.
 * Two one-shot timers drive this, one for the device's next wake and one for bytes the receiver
 * still holds. Whatever may change the device's next wake is followed by rearm(). All times are
 * microseconds of one monotonic clock started in the constructor.
 */
#include "sim/program/pty_host.h"

#include "platform/port_names.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sched.h>
#include <unistd.h>

namespace korinte::sim {

// The options are moved into the member first, so the later initialisers read options_ and not the
// emptied parameter.
PtyHost::PtyHost(VirtualDevice& device, SimOptions options)
    : device_(device), options_(std::move(options)), wake_([this] {
          sync_line_rate();
          // The device runs at the time its wake was due, not at the moment this process got
          // to it: a real device's line timing does not depend on how busy the host is. A byte
          // due then is written now and the bytes after it keep their own times.
          device_.tick(std::min(now_us(), wake_due_us_));
          // The timer fires once, so the device is asked for its next wake after each tick.
          rearm();
      }),
      delivery_(options_.delivery), deliver_([this] { hand_on(delivery_.take_due(now_us())); }) {
    clock_.start();
    // The device's last byte reaches the PC when the receiver hands on what it holds.
    device_.output_written_us = [this] {
        const qint64 now = now_us();
        const auto due = delivery_.due_us();
        // A due time already past counts as now, because the held bytes have not been handed on
        // yet.
        return due ? std::max(now, *due) : now;
    };
    device_.on_output = [this](const QByteArray& bytes) {
        hand_on(delivery_.push(bytes, now_us()));
    };
    device_.on_event = [this](const QString& line) { say(line); };
    device_.on_line_dropped = [this] {
        // Not from inside the device's own call.
        QTimer::singleShot(0, this, [this] { line_dropped(); });
    };
    device_.on_data_received = [this](const QByteArray& data) {
        if (options_.save_received.isEmpty())
            return;
        // QSaveFile replaces the target only on commit, so a failed write leaves an earlier file
        // as it was.
        QSaveFile out(options_.save_received);
        if (out.open(QIODevice::WriteOnly) && out.write(data) == data.size() && out.commit())
            say(QStringLiteral("received data written to %1").arg(options_.save_received));
        else
            say(QStringLiteral("cannot write %1: %2")
                    .arg(options_.save_received, out.errorString()));
    };
}

PtyHost::~PtyHost() {
    close_line();
}

bool PtyHost::start(QString* error) {
    // The line comes first: if it fails, nothing is watched or scheduled yet.
    if (!open_line(error))
        return false;
    stdin_notifier_ = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
    connect(stdin_notifier_.get(), &QSocketNotifier::activated, this, [this] { on_stdin(); });
    if (options_.execute) {
        const DeviceMode mode = *options_.execute;
        QTimer::singleShot(options_.execute_delay_ms, this, [this, mode] {
            device_.execute(mode, now_us());
            // The mode can change the bits per byte, so the rate is worked out again before the
            // next wake is set.
            sync_line_rate();
            rearm();
        });
    }
    rearm();
    return true;
}

bool PtyHost::open_line(QString* error) {
    // A real port gets no COM link. link_path_ then stays empty, which keeps close_line() away
    // from any link.
    if (!options_.line_path.isEmpty()) {
        if (!open_serial_port(error))
            return false;
        watch_line();
        return true;
    }
    if (!line_.open(error))
        return false;
    link_path_ = dosdevices_link_path(options_.port, options_.settings_folder);
    // The earlier link is looked up only on the first open. On a reopen after a drop the link
    // names the dropped path, and restoring that at exit would lose the user's own target.
    if (!link_before_known_) {
        link_before_known_ = true;
        const QFileInfo before(link_path_);
        if (before.isSymLink())
            link_before_ = before.symLinkTarget();
    }
    if (const QString e = point_link(link_path_, line_.slave_path()); !e.isEmpty()) {
        if (error)
            *error = e;
        line_.close();
        return false;
    }
    // close_line() compares the link with this to tell whether it is still the host's own.
    linked_to_ = line_.slave_path();
    if (options_.modem_lines_down) {
        QString why;
        if (!set_modem_lines(line_.master_fd(), false, &why))
            say(QStringLiteral("the modem lines cannot be dropped on a pseudo-terminal (%1): "
                               "the PC reads none")
                    .arg(why));
    }
    watch_line();
    std::fprintf(stderr, "korinte-sim: COM%d is %s (link %s)\n", options_.port,
                 qPrintable(linked_to_), qPrintable(link_path_));
    std::fflush(stderr);
    return true;
}

bool PtyHost::open_serial_port(QString* error) {
    // Without a chosen device line the port opens at the defaults, 9600 bit/s 8N1.
    const DeviceLine line = options_.device_line.value_or(DeviceLine{});
    const int fd = open_serial_line(options_.line_path, line, error);
    if (fd < 0)
        return false;
    line_.adopt(fd, options_.line_path);
    QString why;
    // A failure here is only reported; the line is served without its modem lines set.
    if (!set_modem_lines(fd, !options_.modem_lines_down, &why))
        say(QStringLiteral("the modem lines of %1 cannot be set (%2)")
                .arg(options_.line_path, why));
    std::fprintf(stderr, "korinte-sim: serving the line %s at %s\n", qPrintable(options_.line_path),
                 qPrintable(device_line_text(line)));
    std::fflush(stderr);
    return true;
}

void PtyHost::watch_line() {
    read_notifier_ = std::make_unique<QSocketNotifier>(line_.master_fd(), QSocketNotifier::Read);
    connect(read_notifier_.get(), &QSocketNotifier::activated, this, [this] { on_readable(); });
    write_notifier_ = std::make_unique<QSocketNotifier>(line_.master_fd(), QSocketNotifier::Write);
    // A descriptor with room to write signals all the time, so this notifier is on only while
    // line_ has unsent bytes. hand_on() turns it on, and the handler below turns it off once
    // flush() has emptied them.
    write_notifier_->setEnabled(false);
    connect(write_notifier_.get(), &QSocketNotifier::activated, this, [this] {
        line_.flush();
        write_notifier_->setEnabled(line_.has_pending());
    });
}

void PtyHost::close_line(bool for_good) {
    // The notifiers watch the descriptor that line_.close() gives up, so they go first.
    read_notifier_.reset();
    write_notifier_.reset();
    const QString dropped = link_path_ + QStringLiteral("-line-dropped");
    const QString target = QFileInfo(link_path_).symLinkTarget();
    // The link is touched only while it names this host's terminal or the dropped path; one that
    // another program has repointed is left. The dropped path counts because the program may quit
    // during the second in which the line is away.
    const bool ours = !link_path_.isEmpty() && (target == linked_to_ || target == dropped);
    // After a drop linked_to_ is empty, and so is the target of something that is not a link. The
    // two would compare equal, hence the check for an empty target.
    if (ours && !target.isEmpty()) {
        if (!for_good)
            point_link(link_path_, dropped);
        else if (!link_before_.isEmpty())
            point_link(link_path_, link_before_);
        else
            remove_link_if_ours(link_path_, target);
    }
    linked_to_.clear();
    // Bytes the receiver still held are lost with the line, so their timer stops too.
    deliver_.stop();
    delivery_.clear();
    line_.close();
}

void PtyHost::hand_on(const QList<QByteArray>& pieces) {
    for (const QByteArray& piece : pieces)
        line_.write(piece);
    // The notifier is null while the line is dropped, yet the device may still produce output
    // then.
    if (line_.has_pending() && write_notifier_)
        write_notifier_->setEnabled(true);
    // Runs even when no piece was handed on, since a push may only have added to what is held and
    // moved its due time. A time already past gives a negative delay, which fires at once.
    if (const auto due = delivery_.due_us())
        deliver_.start(*due - now_us());
    else
        deliver_.stop();
    // The pseudo-terminal's kernel worker carries the bytes to the PC; let it run before this
    // process goes on to schedule its next byte.
    if (!pieces.isEmpty())
        sched_yield();
}

void PtyHost::on_readable() {
    // The bytes arrived when this process woke, before it read them and looked at the line's
    // settings: that is when a device's receiver would have had them.
    const qint64 arrived_us = now_us();
    const QByteArray bytes = line_.read_available();
    if (bytes.isEmpty())
        return;
    // The PC may have changed the speed just before sending, so the rate is updated before the
    // device sees the bytes and answers them.
    sync_line_rate();
    if (!understood(bytes.size()))
        return;
    device_.feed(bytes, arrived_us);
    rearm();
}

bool PtyHost::understood(qsizetype count) {
    // With no device line chosen, bytes are accepted at whatever speed and parity the PC has set.
    if (!options_.device_line)
        return true;
    const std::optional<DeviceLine> seen = line_seen(line_.master_fd());
    if (seen && *seen == *options_.device_line)
        return true;
    // A receiver at another speed or parity makes nothing of the bytes.
    say(QStringLiteral("%1 bytes ignored: the line is set to %2, the device to %3")
            .arg(count)
            .arg(seen ? device_line_text(*seen) : QStringLiteral("an unknown rate"),
                 device_line_text(*options_.device_line)));
    return false;
}

void PtyHost::sync_line_rate() {
    LineRate rate = options_.fixed_rate;
    if (options_.pace_auto) {
        const auto seen = line_.line_rate();
        // If the settings cannot be read, the rate in use stays.
        if (!seen)
            return;
        rate = *seen;
        // A pseudo-terminal keeps no parity bit, so the parity comes from what the device's
        // user chose: the infrared link runs 8O1, the cable 8N1.
        const bool framed =
            device_.mode() == DeviceMode::FramedSend || device_.mode() == DeviceMode::FramedReceive;
        // 8N1 takes 1 start, 8 data and 1 stop bit, 10 in all; parity makes it 11. Only a count of
        // 10 is raised, so parity that the line does report is not added twice.
        if (rate.bits_per_byte == 10 && framed)
            rate.bits_per_byte = 11;
    }
    // Set before the early return below: the device may already have this rate while the delivery
    // model still has its initial byte time of 0.
    delivery_.set_byte_us(rate.byte_us());
    const LineRate now = device_.line_rate();
    if (now.baud == rate.baud && now.bits_per_byte == rate.bits_per_byte)
        return;
    device_.set_line_rate(rate, now_us());
    if (!options_.quiet)
        say(rate.baud > 0 ? QStringLiteral("line paced at %1 bit/s, %2 bits a byte")
                                .arg(rate.baud)
                                .arg(rate.bits_per_byte)
                          : QStringLiteral("line not paced"));
}

void PtyHost::rearm() {
    const auto at = device_.next_wake_us();
    if (!at) {
        wake_.stop();
        return;
    }
    // Kept for the wake callback, which ticks the device at this time even if the timer fires
    // late.
    wake_due_us_ = *at;
    // An overdue wake gets delay 0. The longest delay is 3,600,000,000 us, one hour; a wake two
    // hours off is reached in steps, with a tick at the current time and a new rearm() in between.
    wake_.start(std::clamp<qint64>(*at - now_us(), 0, 3'600'000'000LL));
}

void PtyHost::on_stdin() {
    char buf[1024];
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) {
        // At end of input the descriptor stays readable, so a live notifier would fire without
        // end.
        stdin_notifier_->setEnabled(false); // end of input: keep serving
        return;
    }
    stdin_buffer_.append(buf, n);
    qsizetype end;
    // One read may bring several commands or part of one. After "sta" nothing runs; when "tus" and
    // a newline follow, "status" does.
    while ((end = stdin_buffer_.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(stdin_buffer_.left(end)).trimmed();
        stdin_buffer_.remove(0, end + 1);
        if (!line.isEmpty())
            command(line);
    }
}

void PtyHost::command(const QString& line) {
    const QString word = line.section(QLatin1Char(' '), 0, 0);
    if (word == QLatin1String("quit")) {
        QCoreApplication::quit();
    } else if (word == QLatin1String("stop")) {
        device_.execute(DeviceMode::PcLink, now_us());
    } else if (const auto mode = mode_from_name(word); mode) {
        device_.execute(*mode, now_us());
        sync_line_rate();
    } else if (word == QLatin1String("fault")) {
        // Everything after the first word goes to parse_fault, whose result is shown as the error
        // unless it is empty.
        const QString e = parse_fault(line.section(QLatin1Char(' '), 1), device_.faults());
        say(e.isEmpty() ? QStringLiteral("fault added") : e);
    } else if (word == QLatin1String("drop")) {
        say(QStringLiteral("line dropped on request"));
        // Called directly, as a typed command does not run inside one of the device's own calls.
        line_dropped();
    } else if (word == QLatin1String("status")) {
        const auto& s = device_.stats();
        // The median time the PC took to answer, from the device's last byte on the line.
        QList<qint64> gaps = s.answer_gaps_us;
        std::sort(gaps.begin(), gaps.end());
        // The list is sorted, so with 4 gaps this takes index 2, the third smallest. For p99, 200
        // gaps give index 198; rounding down keeps the index below the size.
        const qint64 median = gaps.isEmpty() ? 0 : gaps[gaps.size() / 2];
        const qint64 p99 = gaps.isEmpty() ? 0 : gaps[(gaps.size() * 99) / 100];
        const auto slow =
            std::count_if(gaps.begin(), gaps.end(), [](qint64 gap) { return gap > kSlowAnswerUs; });
        say(QStringLiteral("mode %1, %2, %3 bytes from the PC, %4 to it, %5 answers, median "
                           "answer %6 us, p99 %7 us, %8 over %9 us")
                .arg(mode_name(device_.mode()),
                     device_.line_rate().baud > 0
                         ? QStringLiteral("%1 bit/s").arg(device_.line_rate().baud)
                         : QStringLiteral("unpaced"))
                .arg(s.bytes_from_pc)
                .arg(s.bytes_to_pc)
                .arg(gaps.size())
                .arg(median)
                .arg(p99)
                .arg(slow)
                .arg(kSlowAnswerUs));
    } else {
        std::fprintf(stderr, "korinte-sim: unknown command \"%s\"; the commands are:\n%s",
                     qPrintable(line), qPrintable(stdin_help()));
    }
    // A command may have changed what the device does next, so the wake is set again whichever one
    // ran.
    rearm();
}

void PtyHost::line_dropped() {
    close_line(false);
    // The port stays missing for a second, so the PC can notice the loss. There is one attempt to
    // reopen it; if that fails the program exits with code 1.
    QTimer::singleShot(1000, this, [this] {
        QString error;
        if (!open_line(&error)) {
            std::fprintf(stderr, "korinte-sim: the line cannot come back: %s\n", qPrintable(error));
            QCoreApplication::exit(1);
            return;
        }
        // The device hears of the reconnection only once the line is open, so what it sends then
        // has somewhere to go.
        device_.reconnect(now_us());
        rearm();
    });
}

void PtyHost::say(const QString& line) const {
    if (options_.quiet)
        return;
    std::fprintf(stderr, "%s %s\n",
                 qPrintable(QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"))),
                 qPrintable(line));
    std::fflush(stderr);
}

} // namespace korinte::sim
