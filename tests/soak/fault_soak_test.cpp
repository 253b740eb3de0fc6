// Hundreds of transfers of every kind against the virtual device, each with a random fault or a
// cancel at a random moment, each followed by a clean transfer in the same world. The seed is
// printed; KORINTE_SOAK_SEED repeats a run and KORINTE_SOAK_TRANSFERS sets how many faulty
// transfers it makes.

#include "datacomm/data_wizard.h"
#include "link/cp932.h"
#include "pclink/pclink_device.h"
#include "runner/command_runner.h"
#include "settings/paths.h"
#include "sim/core/device_name.h"
#include "sim/core/virtual_device.h"
#include "tests/sim/device_on_fake_port.h"
#include "tests/soak/recording_window.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <random>

namespace korinte::testing {
namespace {

// Upload and Download are named from the device's side: an upload ends in a PC file, a download on
// the device. The data transfers are named from the PC's side. The values index the table in
// kind_name(), so the two orders must match.
enum class Kind {
    Upload,
    Download,
    Listing,
    Delete,
    Check,
    TextSend,
    TextReceive,
    FramedSend,
    FramedReceive
};
// The soak takes its kinds from this list in turn; a kind left out of it is never run.
constexpr Kind kKinds[] = {Kind::Upload,      Kind::Download,   Kind::Listing,
                           Kind::Delete,      Kind::Check,      Kind::TextSend,
                           Kind::TextReceive, Kind::FramedSend, Kind::FramedReceive};

// Indexes the table in fault_name(), so keep the same order. None is what plan_for() leaves in a
// plan, and the clean transfers keep it.
enum class Fault { None, BadChecksum, Noise, Silence, CanAng, Nak, IrCan, Drop, Cancel };

const char* kind_name(Kind k) {
    static const char* const names[] = {"upload",       "download",    "listing",
                                        "delete",       "check",       "text send",
                                        "text receive", "framed send", "framed receive"};
    return names[static_cast<int>(k)];
}

const char* fault_name(Fault f) {
    static const char* const names[] = {"none", "bad checksum", "noise", "silence", "CAN ANG",
                                        "NAK",  "IR CAN",       "drop",  "cancel"};
    return names[static_cast<int>(f)];
}

// The file operations, as opposed to the four data transfers. limit_ms() and check_result() treat
// the two groups differently.
bool is_pclink(Kind k) {
    return k == Kind::Upload || k == Kind::Download || k == Kind::Listing || k == Kind::Delete ||
           k == Kind::Check;
}

// The faults that can reach a transfer of this kind. The text send has no answer from the
// device at all, so a line fault cannot be told from success there; only the user's cancel is.
std::vector<Fault> faults_for(Kind k) {
    switch (k) {
    case Kind::Download:
        // The only file operation with Nak among its faults, as it is the one whose file data goes
        // to the device.
        return {Fault::BadChecksum, Fault::Noise, Fault::Silence, Fault::CanAng,
                Fault::Nak,         Fault::Drop,  Fault::Cancel};
    case Kind::Upload:
    case Kind::Listing:
    case Kind::Delete:
    case Kind::Check:
        return {Fault::BadChecksum, Fault::Noise, Fault::Silence,
                Fault::CanAng,      Fault::Drop,  Fault::Cancel};
    case Kind::TextSend:
        return {Fault::Cancel};
    case Kind::TextReceive:
        return {Fault::Silence, Fault::Drop, Fault::Cancel};
    case Kind::FramedSend:
        return {Fault::Noise, Fault::Nak, Fault::IrCan, Fault::Silence, Fault::Drop, Fault::Cancel};
    case Kind::FramedReceive:
        return {Fault::BadChecksum, Fault::Noise, Fault::IrCan,
                Fault::Silence,     Fault::Drop,  Fault::Cancel};
    }
    // Reached only by a value outside the enum. The soak picks from the result with pick(size),
    // which must not be given 0, so a new kind needs at least one fault.
    return {};
}

// Unset, empty, negative, too large or non-numeric text gives the fallback; "0" is a number and is
// returned as such.
quint64 env_number(const char* name, quint64 fallback) {
    const QByteArray text = qgetenv(name);
    bool ok = false;
    const quint64 value = text.toULongLong(&ok);
    return ok ? value : fallback;
}

// Resident memory in KiB from Linux's /proc, or -1 where it cannot be read, in which case the
// memory check is skipped.
qint64 rss_kib() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Ten bits a byte at 9600 bit/s, about 1.04 ms.
constexpr double kByteMs = 10.0 * 1000.0 / 9600.0; // the paced cable line
// Infrared bytes take eleven bits, about 1.15 ms. Both figures must agree with the rate
// new_device() sets on the line.
constexpr double kIrByteMs = 11.0 * 1000.0 / 9600.0;
constexpr qint64 kUserGivesUpMs = 30'000;

// ok and failed add up to transfers.
struct Tally {
    int transfers = 0, ok = 0, failed = 0;
};

// The PC side (world, window, wizard, runner) lives through the whole soak, so damage left by one
// transfer can show in the next. Device and host are replaced for every transfer, with the file
// store carried over in files.
class FaultSoak : public ::testing::Test {
protected:
    FaultSoak() {
        // paths has to be set before the wizard and the runner are built from it.
        paths = make_paths(dir.filePath(QStringLiteral("win")), dir.path());
        QDir().mkpath(dir.filePath(QStringLiteral("win")));
        // write_file() does not create folders, so both must exist before the first plan.
        QDir().mkpath(dir.filePath(QStringLiteral("send")));
        // Must stay in step with kByteMs, kIrByteMs and the rate in new_device(), which all assume
        // 9600.
        w.settings.SPEED = 5; // 9600 bit/s
        files.now_for_new_files = QDateTime(QDate(2024, 1, 2), QTime(3, 4));
        files.add_drive(QStringLiteral("S1"));
        wizard = std::make_unique<DataWizard>(w.channel, w.monitor, window, paths);
        // Takes *wizard, so the wizard has to exist first.
        runner = std::make_unique<CommandRunner>(w.channel, pclink, window, w.monitor, w.dialogs,
                                                 paths, w.settings, *wizard);
    }
    ~FaultSoak() override {
        // The host was built from *device and must go before it.
        host.reset();
        device.reset();
    }

    // A device with the files the last one ended with, on a paced line, with these faults.
    void new_device(const sim::DeviceFaults& faults, bool infrared) {
        // Saves the store before the old device is destroyed below; on the first call there is
        // none, and the files set up by the constructor are used.
        if (device)
            files = device->files();
        // The assignment to device destroys the old one, so the host built on it has to be gone by
        // then.
        host.reset();
        sim::DeviceConfig config;
        config.faults = faults;
        device = std::make_unique<sim::VirtualDevice>(files, config);
        host = std::make_unique<DeviceOnFakePort>(w, *device);
        host->set_line_rate({9600, infrared ? 11 : 10});
    }

    // Covers all 256 byte values, control characters included.
    QByteArray random_bytes(qsizetype n) {
        QByteArray data(n, '\0');
        for (auto& c : data)
            c = static_cast<char>(rng() & 0xFF);
        return data;
    }
    // Application data as the device's text lines: printable, CR LF line ends, no Ctrl-Z.
    QByteArray random_text(qsizetype n) {
        // Adds whole lines until n is reached, so the result can be up to 60 bytes longer than n:
        // at n - 1 bytes, a line of 59 letters and its CR LF still goes on. For n = 0 it is empty.
        QByteArray data;
        while (data.size() < n) {
            const auto len = static_cast<qsizetype>(rng() % 60);
            for (qsizetype i = 0; i < len; ++i)
                data += static_cast<char>('A' + rng() % 26);
            data += "\r\n";
        }
        return data;
    }
    // Gives 0 to n - 1; n must be above 0. Each call uses up a number from rng, so an added or
    // removed call changes the rest of a run with the same seed.
    int pick(int n) { return static_cast<int>(rng() % static_cast<quint64>(n)); }
    // A missing file gives a text that matches neither empty data nor the "earlier file" text, so
    // its loss is noticed.
    QByteArray read_file(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    // A failed open ends only this function; the caller carries on with the failure recorded.
    void write_file(const QString& path, const QByteArray& data) const {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        f.write(data);
    }
    // Builds the window entry from the device's own listing format, so the file must already be
    // stored; otherwise its size is given as 0.
    FileListEntry listing_entry(const QString& name) {
        const sim::DeviceFiles::File* file = device->files().find(QStringLiteral("S1"), name);
        const QByteArray line =
            sim::listing_line(name, file ? file->data.size() : 0, files.now_for_new_files);
        // Drops the CR LF at the end of the line.
        const QByteArray raw = line.left(line.size() - 2);
        return {from_cp932(raw), raw};
    }

    // What one transfer needs before it runs, and what it should leave behind.
    struct Plan {
        Kind kind = Kind::Listing;
        Fault fault = Fault::None;
        QString name;           // device file name, such as "F12.DAT"
        QByteArray data;        // the file's bytes, or the application data
        QString local_path;     // the PC file
        QByteArray earlier;     // a PC file that was there before a receive
        qint64 expected_ms = 0; // how long the clean transfer takes, roughly
        // -1 means no cancel; 0 is a real moment, right at the start.
        qint64 cancel_at_ms = -1;
    };

    // Draws the name, size and data, and writes the PC file for the kinds that send one. The fault
    // stays None; the soak sets it afterwards.
    Plan plan_for(Kind kind) {
        Plan p;
        p.kind = kind;
        // A new number for each plan, so no transfer meets a device file left by an earlier one.
        const int n = ++serial;
        p.name = QStringLiteral("F%1.DAT").arg(n);
        // At least one plan in six is empty on purpose; the others have 0 to 3999 bytes.
        const qsizetype size = pick(6) == 0 ? 0 : pick(4000);
        switch (kind) {
        case Kind::Upload:
        case Kind::Delete:
        case Kind::Check:
            p.data = random_bytes(size); // stored on the device by run()
            // Joined without a separator, so app_dir has to end in one.
            p.local_path = paths.app_dir + p.name;
            break;
        case Kind::Listing:
            break;
        case Kind::Download:
            p.data = random_bytes(size);
            p.local_path = dir.filePath(QStringLiteral("send/") + p.name);
            write_file(p.local_path, p.data);
            break;
        case Kind::TextSend:
        case Kind::FramedSend:
            p.data = random_text(size);
            p.local_path = dir.filePath(QStringLiteral("send/") + p.name);
            write_file(p.local_path, p.data);
            break;
        case Kind::TextReceive:
        case Kind::FramedReceive:
            p.data = random_text(size);
            // Both receives end in this one file, whatever the plan's name; run() first fills it
            // with text that carries the serial number.
            p.local_path = paths.app_dir + QStringLiteral("rec_data.txt");
            break;
        }
        const double byte_ms =
            kind == Kind::FramedSend || kind == Kind::FramedReceive ? kIrByteMs : kByteMs;
        // Three seconds of overhead plus the line time with a fifth added: 1000 bytes on the cable
        // give about 3000 + 1250 = 4250 ms.
        p.expected_ms =
            3000 + static_cast<qint64>(static_cast<double>(p.data.size()) * byte_ms * 1.2);
        if (kind == Kind::TextSend)
            p.expected_ms += 2000;
        return p;
    }

    // The faults of a plan as the device's fault descriptions, for the log.
    static QString describe(const sim::DeviceFaults& f, const Plan& p) {
        QStringList parts;
        // A fault whose position is 0 is switched off and left out; position 2 struck once reads
        // "bad-checksum@2x1".
        const auto at = [&parts](const char* name, const sim::FaultAt& a) {
            if (a.at > 0)
                parts << QStringLiteral("%1@%2x%3").arg(QLatin1String(name)).arg(a.at).arg(a.times);
        };
        at("bad-checksum", f.bad_checksum);
        at("can-ang", f.can_refusal);
        at("noise", f.noise);
        at("nak", f.nak);
        at("ir-can", f.ir_can);
        // 0 counts too: the device is then silent from its first byte.
        if (f.silence_after_bytes >= 0)
            parts << QStringLiteral("silence-after=%1").arg(f.silence_after_bytes);
        if (f.drop_after_bytes >= 0)
            parts << QStringLiteral("drop-after=%1").arg(f.drop_after_bytes);
        if (p.cancel_at_ms >= 0)
            parts << QStringLiteral("cancel@%1ms").arg(p.cancel_at_ms);
        return parts.join(QLatin1Char(' '));
    }

    // Turns the plan's fault into a random position and count for the device. It also sets the
    // plan's cancel moment, so it must run before describe(), limit_ms() and the scheduling of the
    // cancel.
    sim::DeviceFaults faults_of(Plan& p) {
        sim::DeviceFaults f;
        // A rough count of what the device sends: its data plus 120 bytes for a receive on the PC,
        // else just 120. A point drawn from it can lie past the real end, and then the fault does
        // not strike.
        const qint64 device_bytes =
            p.kind == Kind::Upload || p.kind == Kind::TextReceive || p.kind == Kind::FramedReceive
                ? p.data.size() + 120
                : 120;
        switch (p.fault) {
        case Fault::None:
            break;
        case Fault::BadChecksum:
            // Position, then count. Positions start at 1 because 0 means no fault.
            f.bad_checksum = {1 + pick(4), 1 + pick(2)};
            break;
        case Fault::Noise:
            f.noise = {1 + pick(6), 1 + pick(3)};
            break;
        case Fault::Silence:
            f.silence_after_bytes = pick(static_cast<int>(device_bytes));
            break;
        case Fault::CanAng:
            f.can_refusal = {1 + pick(2), 1 + pick(2)};
            break;
        case Fault::Nak: {
            // The number of blocks the data fills, so that the fault lands on one of them: 1000
            // bytes give 1 + 3 = 4 for a download and 1 + 1 = 2 for a framed send.
            const int blocks =
                1 + static_cast<int>(p.data.size() / (p.kind == Kind::Download ? 253 : 512));
            // A count of 0, drawn one time in four, is the storm; otherwise the NAK comes once or
            // twice.
            f.nak = {1 + pick(blocks), pick(4) == 0 ? 0 : 1 + pick(2)}; // now and then a storm
            break;
        }
        case Fault::IrCan:
            f.ir_can = {1 + pick(3 + static_cast<int>(p.data.size() / 512)), 1};
            break;
        case Fault::Drop:
            f.drop_after_bytes = pick(static_cast<int>(device_bytes));
            break;
        case Fault::Cancel:
            // Falls anywhere within the clean transfer's time. For a listing that is the first
            // three seconds, as run() adds the time for its lines only later.
            p.cancel_at_ms = pick(static_cast<int>(p.expected_ms));
            break;
        }
        // Where only the user can end a wait (a receive waiting for the device's data), the user
        // gives up after a while.
        const bool waits_for_user =
            (p.kind == Kind::TextReceive || p.kind == Kind::FramedReceive) &&
            (p.fault == Fault::Silence || p.fault == Fault::Drop || p.fault == Fault::IrCan ||
             p.fault == Fault::BadChecksum || p.fault == Fault::Noise);
        // Fault::Cancel is not among these, so its own random moment is kept.
        if (waits_for_user)
            p.cancel_at_ms = p.expected_ms + kUserGivesUpMs;
        return f;
    }

    // The longest a transfer of the plan may take, in virtual milliseconds.
    qint64 limit_ms(const Plan& p) const {
        // Once cancelled, a data transfer has ten seconds to end. File operations keep their
        // ordinary limit, with or without a cancel.
        if (p.cancel_at_ms >= 0 && !is_pclink(p.kind))
            return p.cancel_at_ms + 10'000;
        switch (p.kind) {
        // For 1000 bytes: 360000 + 20000 + 20 * 2 * 1000 + 4375 = 424375 ms.
        case Kind::FramedSend:
            // Block 1 is offered for six minutes; each later block for 20 enquiries and two ACK
            // waits.
            return 6 * 60'000 + 20'000 + 20 * (p.data.size() / 512 + 1) * 1000 + p.expected_ms;
        // Only clean receives get here, because every fault of this kind comes with a cancel and
        // is dealt with above.
        case Kind::FramedReceive:
            return 6 * 60'000 + p.expected_ms; // the device's own patience
        // A 1000-byte upload may take 2 * 4250 + 23000 = 31500 ms.
        default:
            // Every PC-link wait gives up after ten seconds of silence; a refused command goes
            // again once after three seconds.
            return p.expected_ms * 2 + 2 * 10'000 + 3'000;
        }
    }

    // Runs one transfer; true when the program reported success. Records anomalies.
    bool run(Plan& p) {
        const bool infrared = p.kind == Kind::FramedSend || p.kind == Kind::FramedReceive;
        w.settings.TYPE = infrared ? 1 : 0;
        // The PC's transmit queue drains at the line's pace too.
        w.port.drain_ms_per_byte = infrared ? kIrByteMs : kByteMs;
        // The order matters: faults_of() sets the cancel moment that describe() prints.
        const sim::DeviceFaults faults = faults_of(p);
        fault_text = describe(faults, p);
        new_device(faults, infrared);
        // Has to follow new_device(), since it stores into the new device.
        if (p.kind == Kind::Upload || p.kind == Kind::Delete || p.kind == Kind::Check)
            device->files().store(QStringLiteral("S1"), p.name, p.data);
        if (p.kind == Kind::Listing) {
            // A listing line of 37 bytes per file, sent in frames the PC acknowledges.
            const auto count = device->files().matching(QStringLiteral("S1"), "*.*").size();
            p.expected_ms += static_cast<qint64>(static_cast<double>(count) * 45 * kByteMs);
        }
        // reported_ok() judges by these texts, so a success line left from the previous transfer
        // would count for this one. Emptying the logs also keeps them from growing into the memory
        // measurement.
        window.clear_shown();
        w.dialogs.shown.clear();
        w.port.clear_written();
        w.view.log.clear();
        w.monitor.calls.clear();

        if (p.kind == Kind::Upload || p.kind == Kind::TextReceive ||
            p.kind == Kind::FramedReceive) {
            // A file of that name is already on the PC: a failed receive must leave it.
            p.earlier = "earlier file " + QByteArray::number(serial);
            write_file(p.local_path, p.earlier);
        }

        // The command number given to cmd_cmd_Click(). Each case first sets up what the user would
        // have selected, typed or picked in the window.
        int index = 0;
        switch (p.kind) {
        case Kind::Upload:
            window.entries = {listing_entry(p.name)};
            window.selected = {0};
            index = 10;
            break;
        case Kind::Download:
            window.entries = {{p.local_path, {}}};
            window.selected.clear();
            index = 8;
            break;
        case Kind::Listing:
            window.pattern = QStringLiteral("*.*");
            index = 7;
            break;
        case Kind::Delete:
            window.entries = {listing_entry(p.name)};
            window.selected = {0};
            // The answer to the delete's question, given in advance because the click below
            // blocks.
            w.dialogs.confirm_answers = {true};
            index = 9;
            break;
        case Kind::Check:
            window.pattern = p.name;
            index = 6;
            break;
        case Kind::TextSend:
        case Kind::FramedSend:
            window.file_to_pick = p.local_path;
            // The device has to be receiving before the PC starts to send.
            host->execute(p.kind == Kind::TextSend ? sim::DeviceMode::TextReceive
                                                   : sim::DeviceMode::FramedReceive);
            // Text and framed sends share this command; w.settings.TYPE, set above, tells them
            // apart. The same goes for the two receives and 18.
            index = 17;
            break;
        case Kind::TextReceive:
        case Kind::FramedReceive:
            device->set_send_data(p.data);
            // The device starts 200 to 1699 ms from now, while the click below is already waiting
            // for data.
            host->execute_at(w.scheduler.now_ms() + 200 + pick(1500),
                             p.kind == Kind::TextReceive ? sim::DeviceMode::TextSend
                                                         : sim::DeviceMode::FramedSend);
            index = 18;
            break;
        }

        const qint64 start = w.scheduler.now_ms();
        int cancel_id = 0;
        // Fires from the scheduler while the click is still running, as a user's cancel would.
        if (p.cancel_at_ms >= 0)
            cancel_id = w.scheduler.schedule_at(start + p.cancel_at_ms,
                                                [this] { w.channel.request_cancel(); });
        bool threw = false;
        try {
            // Returns when the transfer has ended, after moving virtual time on.
            runner->cmd_cmd_Click(index);
        } catch (const VirtualDeadlock& e) {
            threw = true;
            anomaly(p, QStringLiteral("never ended: ") + QString::fromLatin1(e.what()));
        }
        // A cancel that has not fired yet would otherwise strike a later transfer.
        if (cancel_id)
            w.scheduler.cancel(cancel_id);
        // Taken before check_result(), which lets time run on after a text send.
        const qint64 took = w.scheduler.now_ms() - start;
        // The outcome is not examined after a transfer that never ended; it counts as failed.
        if (threw)
            return false;
        if (took > limit_ms(p))
            anomaly(p, QStringLiteral("took %1 ms, limit %2 ms").arg(took).arg(limit_ms(p)));
        // Whatever the result, the runner must be idle and the commands enabled again, or the user
        // could start nothing more.
        if (runner->running() || !window.commands_enabled)
            anomaly(p, QStringLiteral("the bench stayed disabled"));
        const bool ok = reported_ok(p);
        check_result(p, ok);
        if (verbose)
            std::printf("%4d %-14s %-12s %s %6lld bytes %8lld ms  %s %s\n", serial,
                        kind_name(p.kind), fault_name(p.fault), ok ? "ok    " : "failed",
                        static_cast<long long>(p.data.size()), static_cast<long long>(took),
                        qPrintable(fault_text), qPrintable(window.status + window.response));
        return ok;
    }

    // Judges by the exact texts shown to the user, so rewording one in the program makes good
    // transfers of that kind count as failed.
    bool reported_ok(const Plan& p) const {
        switch (p.kind) {
        case Kind::Upload:
            // An upload is announced as a receive and a download as a send, from the PC's point of
            // view.
            return window.status == QStringLiteral("■受信は正常に完了しました");
        case Kind::Download:
            return window.status == QStringLiteral("■送信は正常に完了しました");
        case Kind::Listing:
            return window.response == QStringLiteral("取得完了");
        case Kind::Delete:
            return window.response == QStringLiteral("Delete OK");
        case Kind::Check:
            return window.response.startsWith(QStringLiteral("AFV"));
        default:
            return window.status == QStringLiteral("転送は正常に終了しました");
        }
    }

    // Whatever the outcome, it must match what happened.
    void check_result(const Plan& p, bool ok) {
        const sim::DeviceFiles& now = device->files();
        switch (p.kind) {
        case Kind::Upload:
            if (ok && read_file(p.local_path) != p.data)
                anomaly(p, QStringLiteral("reported received, but the PC file differs"));
            // A failed receive must leave the earlier file byte for byte, with no partial data in
            // it.
            if (!ok && read_file(p.local_path) != p.earlier)
                anomaly(p, QStringLiteral("failed, and the earlier PC file was changed"));
            if (!ok && window.status.isEmpty())
                anomaly(p, QStringLiteral("failed without a status line"));
            break;
        // What a failed download leaves on the device is not judged, only that the user is told
        // something.
        case Kind::Download: {
            const auto* f = now.find(QStringLiteral("S1"), p.name);
            if (ok && (!f || f->data != p.data))
                anomaly(p, QStringLiteral("reported sent, but the device file differs"));
            if (!ok && window.status.isEmpty())
                anomaly(p, QStringLiteral("failed without a status line"));
            break;
        }
        case Kind::Listing:
            if (ok) {
                // Compares the number of lines, not their text.
                const auto want = now.matching(QStringLiteral("S1"), QStringLiteral("*.*")).size();
                if (window.entries.size() != want)
                    anomaly(p, QStringLiteral("listing of %1 lines for %2 files")
                                   .arg(window.entries.size())
                                   .arg(want));
            }
            break;
        case Kind::Delete:
            // Only a claimed success is tested: when the answer is lost, the file may be gone
            // although the PC reports failure.
            if (ok && now.find(QStringLiteral("S1"), p.name))
                anomaly(p, QStringLiteral("reported deleted, but the device still has it"));
            break;
        case Kind::Check: {
            // The name without its extension, padded to nine characters, must follow the three of
            // "AFV". The padding keeps F1 from matching an answer about F12.
            const QString column = p.name.section(QLatin1Char('.'), 0, 0).leftJustified(9);
            if (ok && !window.response.mid(3).startsWith(column))
                anomaly(p, QStringLiteral("check answer names another file: ") + window.response);
            break;
        }
        case Kind::TextSend:
            settle(500); // the Ctrl-Z still crosses the line
            if (ok && device->last_received() != p.data)
                anomaly(p, QStringLiteral("reported sent, but the device got other data"));
            break;
        case Kind::FramedSend:
            // A framed transfer carries the three-byte end mark along with the data; for a text
            // send the device's data is compared without it.
            if (ok && device->last_received() != p.data + QByteArray("\x1A\r\n", 3))
                anomaly(p, QStringLiteral("reported sent, but the device got other data"));
            break;
        case Kind::TextReceive:
            if (ok && read_file(p.local_path) != p.data)
                anomaly(p, QStringLiteral("reported received, but the PC file differs"));
            if (!ok && read_file(p.local_path) != p.earlier)
                anomaly(p, QStringLiteral("failed, and the earlier PC file was changed"));
            break;
        case Kind::FramedReceive:
            if (ok && read_file(p.local_path) != p.data + QByteArray("\x1A\r\n", 3))
                anomaly(p, QStringLiteral("reported received, but the PC file differs"));
            if (!ok && read_file(p.local_path) != p.earlier)
                anomaly(p, QStringLiteral("failed, and the earlier PC file was changed"));
            break;
        }
        // File operations are left out: upload and download are checked above, and the other three
        // answer in window.response.
        if (!ok && !is_pclink(p.kind) && window.status.isEmpty())
            anomaly(p, QStringLiteral("failed without a verdict"));
    }

    // Lets virtual time run on while nothing is asked of the device.
    void settle(qint64 ms) {
        const qint64 until = w.scheduler.now_ms() + ms;
        // One wait may end before its time is up, so the remainder is worked out again until the
        // moment is reached.
        while (w.scheduler.now_ms() < until)
            w.pump.wait_for_activity(static_cast<int>(until - w.scheduler.now_ms()));
    }

    // Counts every anomaly but reports only the first 40 in detail. The failure is not fatal, so
    // the soak runs on to its summary.
    void anomaly(const Plan& p, const QString& what) {
        ++anomalies;
        if (anomalies <= 40)
            ADD_FAILURE() << "transfer " << serial << " (" << kind_name(p.kind) << ", fault "
                          << fault_name(p.fault) << ", " << p.data.size()
                          << " bytes): " << what.toStdString();
    }

    QTemporaryDir dir;
    Paths paths;
    VirtualWorld w;
    RecordingWindow window;
    // Takes the window's address, so window is declared before it.
    PcLinkDevice pclink{w.channel, w.monitor, &window};
    std::unique_ptr<DataWizard> wizard;
    std::unique_ptr<CommandRunner> runner;
    // The store handed from one device to the next; while a device exists, its own copy is the
    // current one.
    sim::DeviceFiles files;
    std::unique_ptr<sim::VirtualDevice> device;
    std::unique_ptr<DeviceOnFakePort> host;
    std::mt19937_64 rng;
    // Number of plans made so far, used in file names, in the earlier PC file's text and in
    // reports.
    int serial = 0;
    int anomalies = 0;
    // Any non-empty value turns this on, even "0".
    bool verbose = !qgetenv("KORINTE_SOAK_VERBOSE").isEmpty();
    QString fault_text;
};

TEST_F(FaultSoak, EveryKindOfTransferSurvivesRandomFaultsAndTheNextOneWorks) {
    // The default seed is fixed, so a run without the variable draws the same sequence every time.
    const quint64 seed = env_number("KORINTE_SOAK_SEED", 20240611);
    const auto count = static_cast<int>(env_number("KORINTE_SOAK_TRANSFERS", 270));
    rng.seed(seed);
    std::printf("fault soak: seed %llu, %d faulty transfers (KORINTE_SOAK_SEED, "
                "KORINTE_SOAK_TRANSFERS)\n",
                static_cast<unsigned long long>(seed), count);
    new_device({}, false);

    std::map<std::pair<int, int>, Tally> faulty; // by kind and fault
    std::map<int, Tally> clean;                  // by kind
    qint64 rss_after_warm_up = -1;
    // The first 30 rounds are left out of the memory comparison. With 30 or fewer the loop ends
    // before the reading is taken, it stays -1, and the check is skipped.
    const int warm_up = std::min(count, 30);
    for (int i = 0; i < count; ++i) {
        if (i == warm_up)
            rss_after_warm_up = rss_kib();
        // The kinds take turns, so the default 270 gives each of the nine 30 faulty transfers.
        const Kind kind = kKinds[i % std::size(kKinds)];
        const std::vector<Fault> choices = faults_for(kind);
        Plan p = plan_for(kind);
        p.fault = choices[static_cast<size_t>(pick(static_cast<int>(choices.size())))];
        const bool ok = run(p);
        Tally& t = faulty[{static_cast<int>(kind), static_cast<int>(p.fault)}];
        ++t.transfers;
        ++(ok ? t.ok : t.failed);

        // The user looks at the result for a while, then the same world carries on cleanly.
        settle(12'000);
        // Same kind and no fault, so this one has to succeed, whereas the faulty one may end
        // either way if its report is truthful.
        Plan next = plan_for(kind);
        const bool next_ok = run(next);
        Tally& c = clean[static_cast<int>(kind)];
        ++c.transfers;
        ++(next_ok ? c.ok : c.failed);
        if (!next_ok)
            anomaly(next, QStringLiteral("a clean transfer after a fault (%1) failed: %2 / %3")
                              .arg(QString::fromLatin1(fault_name(p.fault)), window.status,
                                   window.response));
        settle(2'000);
    }
    const qint64 rss_at_end = rss_kib();

    std::printf("%-15s %-13s %6s %6s %6s\n", "kind", "fault", "runs", "ok", "failed");
    int total_faulty = 0;
    // The map's order groups the rows by kind, then by fault, in the order of the enums.
    for (const auto& [key, t] : faulty) {
        std::printf("%-15s %-13s %6d %6d %6d\n", kind_name(static_cast<Kind>(key.first)),
                    fault_name(static_cast<Fault>(key.second)), t.transfers, t.ok, t.failed);
        total_faulty += t.transfers;
    }
    int total_clean = 0;
    for (const auto& [kind, t] : clean) {
        std::printf("%-15s %-13s %6d %6d %6d\n", kind_name(static_cast<Kind>(kind)),
                    "(clean after)", t.transfers, t.ok, t.failed);
        total_clean += t.transfers;
    }
    std::printf("transfers %d (%d with a fault or cancel, %d clean), anomalies %d, "
                "virtual time %lld s, VmRSS %lld KiB after warm-up, %lld KiB at the end\n",
                total_faulty + total_clean, total_faulty, total_clean, anomalies,
                static_cast<long long>(w.scheduler.now_ms() / 1000),
                static_cast<long long>(rss_after_warm_up), static_cast<long long>(rss_at_end));
    EXPECT_EQ(anomalies, 0);
    // AddressSanitizer keeps freed memory in quarantine (up to 256 MB), so only a plain build
    // tells whether memory stays flat.
#if defined(__SANITIZE_ADDRESS__)
    constexpr bool memory_measurable = false;
#else
    constexpr bool memory_measurable = true;
#endif
    // A reading of -1 on either side means memory could not be measured. The limit is in KiB, so
    // 32 * 1024 allows growth of just under 32 MiB.
    if (memory_measurable && rss_after_warm_up > 0 && rss_at_end > 0) {
        EXPECT_LT(rss_at_end - rss_after_warm_up, 32 * 1024) << "memory grew during the soak";
    }
}

} // namespace
} // namespace korinte::testing
