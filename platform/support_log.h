#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <functional>

namespace korinte {

// The support log file: what the wire log ("korinte.wire") says, each line after the seconds
// since the log was opened (a monotonic clock), in `<folder>/korinte.log`. When the file passes
// max_bytes it becomes korinte.log.1 (the older ones move up, korinte.log.<files - 1> is
// dropped), so at most `files` files are kept.
class SupportLog {
public:
    static constexpr qint64 kMaxBytes = 5 * 1024 * 1024;
    static constexpr int kFiles = 3;

    explicit SupportLog(QString folder, qint64 max_bytes = kMaxBytes, int files = kFiles);
    ~SupportLog();
    SupportLog(const SupportLog&) = delete;
    SupportLog& operator=(const SupportLog&) = delete;

    // $XDG_STATE_HOME/korinte/ (default ~/.local/state/korinte/).
    static QString default_folder();
    QString file_path() const;

    // Appends one line; opens (creating the folder) or rotates the file as needed. False when
    // the file cannot be written; error() then says why.
    bool append(const QString& line);
    QString error() const { return error_; }

    // Sends the messages of "korinte.wire" to this log (others go to the earlier handler) until
    // the log is destroyed. Qt has one message handler per process, so one log at a time. When
    // the file cannot be written, that is said once (to on_failure, or else as a warning to the
    // earlier handler) and the wire messages of the rest of the run are dropped: the dump is
    // for the file, not for the terminal.
    void capture_wire_messages(std::function<void(const QString& why)> on_failure = {});
    // One wire message as the capture takes it: appended, or dropped after the one notice.
    void take_wire_message(const QString& message);

    // Switches the wire log on or off for this process (QT_LOGGING_RULES still wins).
    static void set_wire_logging(bool on);

    // The environment panel's switch, kept in `<settings folder>/korinte-support.ini`, apart
    // from KORINTE2.INI.
    static bool stored_switch(const QString& settings_folder);
    static bool store_switch(const QString& settings_folder, bool on);

private:
    bool open_file();
    void rotate();

    QString folder_;
    qint64 max_bytes_;
    int files_;
    QFile file_;
    QElapsedTimer clock_;
    QString error_;
    bool capturing_ = false;
    bool capture_failed_ = false;
    std::function<void(const QString&)> on_failure_;
};

} // namespace korinte
