#pragma once

#include "sim/core/device_config.h"
#include "sim/core/device_files.h"
#include "sim/core/paced_queue.h"
#include "sim/core/task.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <coroutine>
#include <functional>
#include <optional>

namespace korinte::sim {

// What the device's user has started on the device. PcLink is the resting state: the device
// serves the PC-link file service. The others are the data communication over the cable (text)
// or the infrared link (framed), started when the user presses execute on the device; when one
// ends the device goes back to PcLink.
enum class DeviceMode { PcLink, TextSend, TextReceive, FramedSend, FramedReceive };

// "pc-link", "send-text", "receive-text", "send-framed", "receive-framed".
QString mode_name(DeviceMode mode);
std::optional<DeviceMode> mode_from_name(const QString& name);

// The line rate used for pacing: bits per byte are start + 8 data + parity + stop bits.
struct LineRate {
    qint32 baud = 0; // 0: unpaced, bytes cross at once
    int bits_per_byte = 10;
    double byte_us() const { return baud > 0 ? bits_per_byte * 1e6 / baud : 0.0; }
};

// An answer of the PC slower than this is named in the device's events.
inline constexpr qint64 kSlowAnswerUs = 2000;

struct DeviceStats {
    qint64 bytes_from_pc = 0;
    qint64 bytes_to_pc = 0;
    // For each answer of the PC: microseconds from the device's last byte having crossed the
    // line to the PC's next byte reaching the device. The first byte of a command, sent to a
    // device at rest between exchanges, answers nothing and is not counted.
    QList<qint64> answer_gaps_us;
};

// The virtual Zaurus. The host feeds it the bytes the PC writes, takes the bytes it answers
// through on_output, and gives it the time: after every call the host asks next_wake_us() and
// calls tick() at that time (or earlier). Times are microseconds of one steady clock.
//
// In-process: hook the fake port's on_write to feed(), on_output to deliver(), and schedule
// tick() at next_wake_us(). On a pseudo-terminal: feed() what the master reads, write on_output
// to the master, and run a timer for next_wake_us().
class VirtualDevice {
public:
    explicit VirtualDevice(DeviceFiles files, DeviceConfig config = {});
    ~VirtualDevice();
    VirtualDevice(const VirtualDevice&) = delete;
    VirtualDevice& operator=(const VirtualDevice&) = delete;

    // Host hooks; none of them may call back into the device.
    std::function<void(const QByteArray&)> on_output; // bytes that have reached the PC's side
    std::function<void(const QString&)> on_event;     // one line per exchange
    std::function<void()> on_line_dropped;            // the device dropped the line
    std::function<void(const QByteArray&)> on_data_received; // a data communication received
    // When the output just given to on_output was really written, for a host whose writes can
    // lag the time the device runs at: an answer is timed from the later of the two, as the PC
    // cannot see a byte before it is written. Unset, the device's own time is used.
    std::function<qint64()> output_written_us;

    void feed(const QByteArray& from_pc, qint64 now_us);
    void tick(qint64 now_us);
    std::optional<qint64> next_wake_us() const;

    // Pacing of both directions; an unpaced line (baud 0) passes bytes at once.
    void set_line_rate(LineRate rate, qint64 now_us);
    LineRate line_rate() const { return rate_; }

    // The user presses execute on the device (PcLink: stops a data communication).
    void execute(DeviceMode mode, qint64 now_us);
    DeviceMode mode() const { return mode_; }
    // The application data the device sends (text lines; CR LF is put at every line end).
    void set_send_data(const QByteArray& data) { send_data_ = data; }
    QByteArray last_received() const { return last_received_; }

    // After a dropped line: the line is back and the device serves the PC link again.
    void reconnect(qint64 now_us);
    bool line_down() const { return line_down_; }

    DeviceFiles& files() { return files_; }
    const DeviceConfig& config() const { return config_; }
    DeviceFaults& faults() { return config_.faults; }
    const DeviceStats& stats() const { return stats_; }

private:
    // What the one running coroutine waits for; it resumes when any part is met.
    struct Wait {
        std::coroutine_handle<> handle;
        qsizetype bytes = 0;     // this many received bytes buffered
        bool drained = false;    // everything sent has crossed the line
        qint64 deadline_us = -1; // this time has come
    };
    struct Awaiter {
        VirtualDevice& device;
        Wait wait;
        bool await_ready() const { return device.satisfied(wait); }
        void await_suspend(std::coroutine_handle<> h) {
            wait.handle = h;
            device.park_ = wait;
        }
        void await_resume() const {}
    };
    struct PcFrame {
        int block = 0;
        QByteArray payload;
        bool checksum_ok = false;
    };
    struct Target {
        QString drive;   // "S1", upper case
        QByteArray name; // the name or pattern as received
    };
    struct IrItem {
        bool timed_out = true;
        char kind = 0;
        char code = 0;
    };
    struct IrBlock {
        quint16 number = 0;
        QByteArray payload;
        bool fixed_ok = false;
        bool checksum_ok = false;
    };

    // Plumbing (virtual_device.cpp).
    void run();
    void start_root(DeviceMode mode);
    void move_in();
    void move_out();
    bool satisfied(const Wait& w) const;
    Awaiter wait_until(qsizetype bytes, qint64 deadline_us, bool drained = false) {
        return Awaiter{*this, Wait{{}, bytes, drained, deadline_us}};
    }
    Awaiter wait_for(qsizetype bytes, qint64 timeout_us) {
        return wait_until(bytes, timeout_us < 0 ? -1 : now_ + timeout_us);
    }
    Awaiter drained() { return wait_until(0, -1, true); }
    qsizetype available() const { return in_.size() - in_head_; }
    QByteArray take(qsizetype n);
    char take_byte();
    void unread(char byte);
    void send_raw(const QByteArray& bytes);
    void send_frame_bytes(const QByteArray& frame); // counts the frame, adds noise if asked
    void drop_line();
    void event(const QString& line);
    qint64 scaled_timeout(qsizetype bytes) const;

    // PC-link file service (virtual_device_pclink.cpp).
    Task<void> serve_pclink();
    Task<QByteArray> need(qsizetype n, QString what);
    Task<void> expect(char c, QString what);
    Task<PcFrame> read_frame_body();
    Task<void> handle_frame(PcFrame frame);
    Task<void> serve_command(QByteArray code);
    Task<void> serve_request(QByteArray code, QByteArray payload);
    Task<void> serve_check(Target target, QString pattern);
    Task<void> serve_list(Target target, QString pattern);
    Task<void> serve_delete(Target target, QString name);
    Task<void> serve_upload(Target target, QString name);
    Task<void> serve_download(PcFrame first);
    // Sends data in frames of chunk bytes, each behind code and acknowledged; gives the count.
    Task<int> send_in_frames(QByteArray code, QByteArray data, int chunk, QString what);
    // The upload's frames up to cut bytes of data, the frame that holds byte cut only in part,
    // then nothing until the PC starts over or the device's own limit passes.
    Task<void> fall_silent_in_upload(QByteArray data, qint64 cut, QString where);
    bool refuses(const QByteArray& code, const QString& name) const;
    Task<void> acknowledge(); // an ACK, late when the device is slow to ACK
    Task<void> take_line();
    Task<void> give_back_line();
    Task<void> answer(QByteArray payload);
    Task<void> send_can_marked(QByteArray payload);
    void send_pclink_frame(int block, const QByteArray& payload);

    // Data communication (virtual_device_datacomm.cpp).
    Task<void> send_text();
    Task<void> receive_text();
    Task<void> send_framed();
    Task<void> receive_framed();
    Task<IrItem> next_ir_frame(qint64 deadline_us);
    Task<std::optional<IrBlock>> read_ir_block_body();
    Task<bool> offer_ir_block(quint16 number, QByteArray payload);
    void send_ir(char code);
    void finish_receive(const QByteArray& data, const QString& what);

    DeviceFiles files_;
    DeviceConfig config_;
    DeviceStats stats_;
    LineRate rate_;
    DeviceMode mode_ = DeviceMode::PcLink;
    Task<void> root_;
    bool root_started_ = false;
    Wait park_;
    bool running_ = false;
    qint64 now_ = 0;

    PacedQueue in_line_, out_line_;
    QByteArray in_;
    qsizetype in_head_ = 0;
    bool xon_xoff_ = false;        // the device honours XOFF/XON from the PC (text send)
    bool awaiting_answer_ = false; // output has drained; the next input is the PC's answer
    bool at_rest_ = false;         // between PC-link exchanges: the next input starts one
    double last_out_done_us_ = 0;

    qint64 bytes_pushed_ = 0;
    bool silent_ = false;
    bool dropping_ = false;
    bool line_down_ = false;
    int frames_sent_ = 0;
    int checksummed_sent_ = 0;
    int commands_seen_ = 0;
    int blocks_received_ = 0;
    int ir_exchanges_ = 0;
    qint64 stray_bytes_ = 0;
    bool silence_in_done_ = false;
    int acks_held_ = 0;

    QByteArray send_data_;
    QByteArray last_received_;
};

} // namespace korinte::sim
