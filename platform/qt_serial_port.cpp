#include "platform/qt_serial_port.h"

#include "platform/driver_queue.h"
#include "platform/port_names.h"
#include "platform/serial_device_info.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#if defined(Q_OS_LINUX)
#include <sched.h>
#endif

namespace korinte {

namespace {

Q_LOGGING_CATEGORY(lcSerial, "korinte.serial")

// How long past their time at the line's speed expected bytes may be before the wait looks.
constexpr int kOverdueMarginMs = 2;
// Reading resumes this long and a byte time before the last expected byte is due: the timer runs
// in whole milliseconds and fires up to one after its time, so it never delays the answer.
constexpr double kResumeMarginUs = 1000;
// Bytes the program reads on from (a header) are looked at this long after the last is due, so
// that one look finds them all in; what follows them is still read in time.
constexpr double kContinuedMarginUs = 1000;
// An expectation that begins this long (and two byte times) after the last arrival of the one
// before still finds the device in the middle of its run of bytes.
constexpr double kMidRunUs = 1000;
// Shorter pauses save too little to be worth a timer.
constexpr double kShortestPauseUs = 3000;
// The wait's silence limit is counted from the last arrival it saw; a pause never hides more.
constexpr double kLongestPauseUs = 250'000;
// A device that starts its answer within this long of our last byte, and so starts its next
// one as soon, has that answer's first byte looked at together with the header behind it.
constexpr double kQuickReplyUs = 5000;

qint64 steady_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

OpenResult open_failure(QSerialPort::SerialPortError error, const QString& detail) {
    OpenResult result;
    result.detail = detail;
    result.error_code = static_cast<int>(error);
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
    case QSerialPort::PermissionError:
        result.kind = OpenResult::Kind::MissingOrBusy;
        break;
    case QSerialPort::NoError:
        // A failure without a reason still must not pass for success.
        result.kind = OpenResult::Kind::OtherError;
        result.error_code = static_cast<int>(QSerialPort::UnknownError);
        break;
    default:
        result.kind = OpenResult::Kind::OtherError;
        break;
    }
    return result;
}

QtSerialPort::QtSerialPort(EventPump& pump, QString settings_folder)
    : pump_(pump), settings_folder_(std::move(settings_folder)) {
    QObject::connect(&port_, &QSerialPort::readyRead, [this] { on_ready_read(); });
    overdue_.setSingleShot(true);
    overdue_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&overdue_, &QTimer::timeout, [this] { pump_.wake(); });
    resume_reading_.setSingleShot(true);
    resume_reading_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&resume_reading_, &QTimer::timeout, [this] { resume_reading(); });
    // Bytes that leave later, from Qt's queue, end a wait for them; those our own write() hands
    // over at once are seen by whatever its caller checks next.
    QObject::connect(&port_, &QSerialPort::bytesWritten, [this] {
        if (!handing_over_)
            pump_.wake();
    });
    QObject::connect(&port_, &QSerialPort::errorOccurred, [this](QSerialPort::SerialPortError e) {
        const int error_number = errno; // of the call that failed, before anything else runs
        if (e == QSerialPort::NoError)
            return;
        const bool port_error = e == QSerialPort::ResourceError || e == QSerialPort::ReadError;
        const std::optional<int> loss =
            port_error && port_.isOpen() && !close_queued_
                ? serial_device_loss(port_.handle(), device_path_, error_number)
                : std::nullopt;
        if (port_error && port_.isOpen() && !close_queued_ && !loss) {
            // Output held back (XOFF, a full driver queue): QSerialPort keeps the bytes and
            // writes them when the port takes them again.
            qCDebug(lcSerial) << "device" << device_path_ << "holds back:" << port_.errorString();
            port_.clearError();
            pump_.wake();
            return;
        }
        if (loss) {
            // The device went away (adapter unplugged, far end closed): QSerialPort then reports
            // read errors without end, so every wait would spin. Closed, waits idle until the user
            // cancels. The close runs later, not inside the notifier that reported the error.
            close_queued_ = true;
            loss_error_ = loss;
            qCWarning(lcSerial) << "device" << device_path_ << "lost:"
                                << (*loss != 0 ? qt_error_string(*loss)
                                               : QStringLiteral("hung up"));
            QMetaObject::invokeMethod(
                &port_,
                [this] {
                    if (close_queued_)
                        close();
                },
                Qt::QueuedConnection);
        }
        pump_.wake();
    });
}

QtSerialPort::~QtSerialPort() {
    close();
}

QString QtSerialPort::device_path_for(int port_number, const QString& settings_folder) {
    return serial_device_path(port_number, settings_folder);
}

OpenResult QtSerialPort::open(int port_number, const LineSettings& settings) {
    close();
    loss_error_.reset();
    QString path = device_path_for(port_number, settings_folder_);
    if (!fixed_device_.isEmpty()) {
        const QString canonical = QFileInfo(fixed_device_).canonicalFilePath();
        path = canonical.isEmpty() ? fixed_device_ : canonical;
    }
    device_path_ = path;
    pseudo_terminal_ = is_pseudo_terminal(path);
    line_ = settings;
    line_time_.set_line(settings);
    trickle_piece_ = 0;
    // A line opened again may lead to another device: nothing it answered is known yet.
    answer_due_ = false;
    reply_us_ = -1;
    reads_since_answer_ = -1;
    header_after_answer_ = 0;

    // A UART node without a UART behind it takes writes and sends them nowhere: it is not a port.
    if (present_ ? !present_(path) : !serial_device_present(path)) {
        OpenResult absent = open_failure(QSerialPort::DeviceNotFoundError,
                                         QStringLiteral("no UART behind this device file"));
        absent.cause = OpenResult::Cause::Missing;
        absent.device = path;
        qCInfo(lcSerial) << "COM" << port_number << "at" << path << "has no UART; not opened";
        return absent;
    }

    // Another program's lock is respected whatever its format. QSerialPort reads only its own
    // and takes a lock it cannot read (the UUCP one) for stale: it would delete it and open.
    const QString lock_path = serial_lock_file_path(path, lock_folder_);
    const std::optional<LockHolder> holder = live_lock_holder(lock_path);
    if (holder && holder->pid != QCoreApplication::applicationPid()) {
        OpenResult busy =
            open_failure(QSerialPort::PermissionError, QStringLiteral("locked by ") + lock_path);
        busy.cause = OpenResult::Cause::Busy;
        busy.device = path;
        busy.holder_pid = holder->pid;
        busy.holder_name = holder->program;
        qCInfo(lcSerial) << "COM" << port_number << "at" << path << "is locked by process"
                         << holder->pid << holder->program << "on" << holder->host;
        return busy;
    }

    // Line settings before open(): QSerialPort applies them while opening, where a
    // pseudo-terminal accepts them; set afterwards, a pseudo-terminal refuses the parity.
    port_.setPortName(path);
    port_.setBaudRate(settings.baud);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(settings.parity == Parity::Odd ? QSerialPort::OddParity
                                                   : QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(settings.flow == FlowControl::XonXoff ? QSerialPort::SoftwareControl
                                                               : QSerialPort::NoFlowControl);
    port_.clearError();

    if (!port_.open(QIODevice::ReadWrite)) {
        OpenResult result = open_failure(port_.error(), port_.errorString());
        explain_open_failure(result, port_.error(), path, lock_path);
        qCInfo(lcSerial) << "COM" << port_number << "at" << path
                         << "cannot be opened:" << result.detail;
        port_.clearError();
        return result;
    }

    read_notifier_.clear();
    for (QSocketNotifier* notifier : port_.findChildren<QSocketNotifier*>())
        if (notifier->type() == QSocketNotifier::Read && notifier->socket() == port_.handle())
            read_notifier_ = notifier;

    if (!accept_refusal(port_.setRequestToSend(true), "RTS")) {
        OpenResult result = open_failure(port_.error(), port_.errorString());
        result.device = path;
        close();
        return result;
    }
    return {};
}

bool QtSerialPort::accept_refusal(bool applied, const char* what) {
    if (applied)
        return true;
    if (!pseudo_terminal_)
        return false;
    qCInfo(lcSerial) << "pseudo-terminal" << port_.portName() << "refused" << what << "-"
                     << port_.errorString() << "(harmless)";
    port_.clearError();
    return true;
}

void QtSerialPort::close() {
    expect_bytes(0);
    close_queued_ = false;
    line_time_.reset();
    if (port_.isOpen())
        port_.close();
    port_.clearError();
    read_notifier_.clear();
}

bool QtSerialPort::is_open() const {
    return port_.isOpen();
}

qint64 QtSerialPort::bytes_available() {
    return port_.isOpen() ? port_.bytesAvailable() : 0;
}

void QtSerialPort::clear_input() {
    // Qt shows only what its notifier has read so far; clear() also flushes the driver's buffer.
    if (port_.isOpen())
        port_.clear(QSerialPort::Input);
}

QByteArray QtSerialPort::read(qint64 n) {
    if (n <= 0 || !port_.isOpen())
        return {};
    if (reads_since_answer_ >= 0)
        ++reads_since_answer_;
    return port_.read(n);
}

bool QtSerialPort::write(const QByteArray& data) {
    if (!port_.isOpen()) {
        last_write_error_ = static_cast<int>(QSerialPort::NotOpenError);
        return false;
    }
    if (data.isEmpty())
        return true;
    const bool queued = port_.write(data) == data.size();
    if (!queued) {
        // A refusal without a reason still gets a number the user can report.
        const QSerialPort::SerialPortError error = port_.error();
        last_write_error_ =
            static_cast<int>(error == QSerialPort::NoError ? QSerialPort::WriteError : error);
    }
    if (queued) {
        const qint64 now = steady_us();
        line_time_.written(data.size(), now);
        off_line_at_us_ = now + line_time_.us_left(now);
        answer_due_ = true;
    }
    // QSerialPort otherwise writes on its next pass through the event loop; handing the bytes to
    // the driver now (as far as it takes them without blocking) answers the device sooner. Once
    // its queue is empty, a second flush switches off the write notifier that would otherwise
    // turn the loop once more only to find nothing to write.
    handing_over_ = true;
    port_.flush();
    if (port_.bytesToWrite() == 0)
        port_.flush();
    handing_over_ = false;
#if defined(Q_OS_LINUX)
    // Some drivers (a pseudo-terminal's among them) pass the bytes on in a kernel worker queued
    // on this CPU, which otherwise waits until the window has done what follows (views, paints).
    // Giving up the CPU once lets the bytes move on first; with nothing else to run it returns
    // at once.
    sched_yield();
#endif
    return queued;
}

bool QtSerialPort::watching_writes() const {
    const QList<QSocketNotifier*> notifiers = port_.findChildren<QSocketNotifier*>();
    return std::any_of(notifiers.begin(), notifiers.end(), [](const QSocketNotifier* n) {
        return n->type() == QSocketNotifier::Write && n->isEnabled();
    });
}

qint64 QtSerialPort::bytes_to_write() {
    return port_.isOpen() ? port_.bytesToWrite() : 0;
}

void QtSerialPort::expect_bytes(qint64 n, ExpectedBytes kind) {
    expected_bytes_ = n;
    expected_kind_ = kind;
    forget_arrivals();
    // Bytes read before the wait began are no piece of its arrivals.
    expect_base_ = port_.isOpen() ? port_.bytesAvailable() : 0;
    last_arrival_count_ = expect_base_;
    const bool answer_due = answer_due_;
    if (n > 0) {
        answer_due_ = false;
        // What an answer's first byte was followed by: bytes read on from (a frame's header),
        // or nothing the port can count on.
        if (reads_since_answer_ == 1)
            header_after_answer_ = kind == ExpectedBytes::kContinued ? n : 0;
        reads_since_answer_ = -1;
    }
    answer_looked_ = false;
    timing_reply_ = false;
    if (n <= 1) {
        overdue_.stop();
        resume_reading();
        if (n == 1 && kind == ExpectedBytes::kAnswered && answer_due) {
            reads_since_answer_ = 0;
            look_at_answer_with_its_header();
        }
        return;
    }
    // Bytes read on from (a frame's header after its first byte) that follow, a moment later,
    // bytes seen to come at the line's pace are already on their way: the pause their first
    // arrival would start starts now, and that wake-up is saved. Nothing is answered on them, so
    // a device that sent them faster only has them looked at a few byte times later.
    const double byte_us = line_time_.byte_us();
    const bool mid_run =
        last_trickle_arrival_us_ > 0 &&
        static_cast<double>(steady_us() - last_trickle_arrival_us_) <= kMidRunUs + 2 * byte_us;
    last_trickle_arrival_us_ = 0;
    // The same holds for the bytes after such a header once its one look found them coming at
    // the line's pace: the payload is on its way behind it.
    const bool after_look = after_paced_look_;
    after_paced_look_ = false;
    paused_at_start_ = false;
    if (mid_run && (kind == ExpectedBytes::kContinued || after_look) && read_notifier_ &&
        read_notifier_->isEnabled() && n > expect_base_) {
        pause_for_rest(expect_base_, 0);
        paused_at_start_ = !read_notifier_->isEnabled();
        paused_at_us_ = steady_us();
    }
}

void QtSerialPort::look_at_answer_with_its_header() {
    // The answer to what we sent. When the line trickles and the device began its last answer
    // soon after our bytes, and that answer's first byte was followed by a header, this one's
    // first byte is looked at once its header should be in too: one wake-up instead of two. A
    // device that answers with a single byte (an end, a refusal) has it seen that header's time
    // later; what we answer to a frame is never held back.
    timing_reply_ = true;
    const double byte_us = line_time_.byte_us();
    if (!read_notifier_ || !read_notifier_->isEnabled() || byte_us <= 0 || trickle_piece_ <= 0 ||
        reply_us_ < 0 || static_cast<double>(reply_us_) > kQuickReplyUs ||
        header_after_answer_ <= 0)
        return;
    const qint64 now = steady_us();
    const double look_us = static_cast<double>(off_line_at_us_ + reply_us_ - now) +
                           static_cast<double>(1 + header_after_answer_) * byte_us +
                           kContinuedMarginUs;
    if (look_us < kShortestPauseUs)
        return;
    read_notifier_->setEnabled(false);
    resume_reading_.start(static_cast<int>(std::ceil(std::min(look_us, kLongestPauseUs) / 1000.0)));
    paused_at_start_ = true;
    paused_at_us_ = now;
    answer_looked_ = true;
}

void QtSerialPort::forget_arrivals() {
    arrivals_ = 0;
    first_arrival_us_ = 0;
    first_arrival_count_ = 0;
    last_arrival_count_ = 0;
    largest_piece_ = 0;
    resumed_ = false;
}

void QtSerialPort::pause_reading_if_trickling(qint64 available) {
    const double byte_us = line_time_.byte_us();
    if (!read_notifier_ || byte_us <= 0)
        return;
    const qint64 now = steady_us();
    if (arrivals_++ == 0) {
        first_arrival_us_ = now;
        first_arrival_count_ = available;
    }
    // What came while reading was paused is no piece of the line's.
    if (!resumed_)
        largest_piece_ = std::max(largest_piece_, available - last_arrival_count_);
    resumed_ = false;
    last_arrival_count_ = available;
    // A trickle is bytes seen in several arrivals, no faster than twice the line's pace; a block
    // that came in two or three reads (a pseudo-terminal, a USB adapter's packets) is no trickle.
    // A line seen to trickle pauses at the first arrival of the next block, if that arrival is
    // no larger than its pieces were; bytes that come faster than the line stop that.
    // One byte close behind another proves nothing: the device's own pace jitters, and the first
    // arrival after a pause is read whenever the timer fires, not when its bytes came.
    const double took_us = static_cast<double>(now - first_arrival_us_);
    const double came = static_cast<double>(available - first_arrival_count_);
    const bool faster_than_line = came >= 2 && took_us < 0.5 * came * byte_us;
    if (faster_than_line)
        trickle_piece_ = 0;
    else if (arrivals_ >= 3)
        trickle_piece_ = std::max<qint64>(trickle_piece_, largest_piece_);
    const bool known_trickle =
        arrivals_ == 1 && trickle_piece_ > 0 && available - expect_base_ <= trickle_piece_;
    if (!known_trickle && (arrivals_ < 3 || faster_than_line))
        return;
    pause_for_rest(available, largest_piece_);
}

void QtSerialPort::pause_for_rest(qint64 available, qint64 largest_piece) {
    const double byte_us = line_time_.byte_us();
    if (expected_kind_ == ExpectedBytes::kContinued) {
        // Nothing is answered on these bytes: one look once the last of them is due sees them
        // all, however short the pause.
        const double all_us = static_cast<double>(expected_bytes_ - available) * byte_us;
        read_notifier_->setEnabled(false);
        resume_reading_.start(static_cast<int>(
            std::ceil(std::min(all_us + kContinuedMarginUs, kLongestPauseUs) / 1000.0)));
        return;
    }
    // An adapter hands on in pieces what has crossed the line some time before: a piece as big
    // as the largest seen may already be waiting in it, so only the bytes after it are still
    // to cross at the line's pace.
    const double rest = static_cast<double>(expected_bytes_ - available - largest_piece + 1);
    const double pause_us =
        std::min((rest - 1) * byte_us - (kResumeMarginUs + byte_us), kLongestPauseUs);
    if (pause_us < kShortestPauseUs)
        return;
    read_notifier_->setEnabled(false);
    resume_reading_.start(static_cast<int>(std::ceil(pause_us / 1000.0)));
}

void QtSerialPort::resume_reading() {
    resume_reading_.stop();
    if (read_notifier_ && port_.isOpen() && !read_notifier_->isEnabled()) {
        read_notifier_->setEnabled(true);
        resumed_ = true;
    }
}

// A byte at a time comes in at the line's pace; the wait that needs a whole header or block is
// woken once, when it is in, instead of once per byte.
void QtSerialPort::on_ready_read() {
    const qint64 available = port_.bytesAvailable();
    if (expected_bytes_ <= 1 || available >= expected_bytes_) {
        // A piece larger than a trickle's, read while reading ran: the line no longer trickles.
        if (expected_bytes_ > 1 && !resumed_ && available - last_arrival_count_ > trickle_piece_)
            trickle_piece_ = 0;
        // Seen to come at the line's pace right to its end, not found after a pause; or bytes
        // read on from, looked at once after the pause their expectation began with, that were
        // no more than the line could carry meanwhile (a device sending faster shows more).
        const bool paced_end =
            trickle_piece_ > 0 && !resumed_ && available - last_arrival_count_ <= trickle_piece_;
        if (timing_reply_ && expected_bytes_ == 1) {
            timing_reply_ = false;
            if (!answer_looked_ && !resumed_)
                reply_us_ = std::max<qint64>(0, steady_us() - off_line_at_us_);
            else if (answer_looked_ && available - expect_base_ < 1 + header_after_answer_)
                reply_us_ = -1; // slower than it was: the next answer is timed afresh
        }
        const bool paced_look =
            (expected_kind_ == ExpectedBytes::kContinued || answer_looked_) && trickle_piece_ > 0 &&
            paused_at_start_ &&
            static_cast<double>(available - expect_base_) <=
                static_cast<double>(steady_us() - paused_at_us_) / line_time_.byte_us() + 1 +
                    static_cast<double>(trickle_piece_);
        last_trickle_arrival_us_ = paced_end || paced_look ? steady_us() : 0;
        after_paced_look_ = paced_look;
        overdue_.stop();
        pump_.wake();
        return;
    }
    pause_reading_if_trickling(available);
    if (overdue_.isActive())
        return;
    // The rest at the line's speed and a margin; a pseudo-terminal's bytes come at once or not.
    const double rest_us = line_time_.byte_us() * static_cast<double>(expected_bytes_ - available);
    overdue_.start(static_cast<int>(std::ceil(rest_us / 1000.0)) + kOverdueMarginMs);
}

qint64 QtSerialPort::ms_until_sent() {
    if (!port_.isOpen())
        return 0;
    // Qt's own queue and the driver's, at the line's speed; but never less than the bytes' own
    // time on the line, since a USB adapter takes them into its buffer long before they leave.
    // A pseudo-terminal has no line: what its far end has not read yet is all there is.
    qint64 queued = port_.bytesToWrite();
    const qint64 in_driver = driver_output_queue(port_.handle());
    if (in_driver > 0)
        queued += in_driver;
    const double by_queue = line_time_.byte_us() * static_cast<double>(queued);
    const double by_time =
        pseudo_terminal_ ? 0.0 : static_cast<double>(line_time_.us_left(steady_us()));
    const double us = std::max(by_queue, by_time);
    return us > 0 ? static_cast<qint64>(std::ceil(us / 1000.0)) : 0;
}

qint64 QtSerialPort::ms_until_off_line() {
    if (!port_.isOpen())
        return 0;
    const qint64 queued =
        port_.bytesToWrite() + std::max<qint64>(0, driver_output_queue(port_.handle()));
    const double by_queue = line_time_.byte_us() * static_cast<double>(queued);
    const double us = std::max(by_queue, static_cast<double>(line_time_.us_left(steady_us())));
    return us > 0 ? static_cast<qint64>(std::ceil(us / 1000.0)) : 0;
}

void QtSerialPort::drain() {
    // With XON/XOFF the device may hold our output back for as long as it likes; a drain would
    // then freeze the window, so there the line time alone decides.
    if (!port_.isOpen() || line_.flow == FlowControl::XonXoff)
        return;
    if (!(drain_ ? drain_(port_.handle()) : drain_driver(port_.handle())))
        qCDebug(lcSerial) << "no drain for" << device_path_;
}

} // namespace korinte
