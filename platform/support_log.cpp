/*
 * Appends timestamped lines to a size-limited set of log files and can divert Qt messages of the
 * korinte.wire category into them. The installed handler passes such a message to
 * take_wire_message, which calls append; append opens the file on first use, rotates when the next
 * line would not fit, then writes and flushes. The handler reaches its log through file-level
 * pointers that capture_wire_messages sets and the destructor resets. The stored on/off switch
 * lives apart from the log, in an ini file in the settings folder.
 */
#include "platform/support_log.h"

#include <QDateTime>
#include <QDir>
#include <QLoggingCategory>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>
#include <cstring>

namespace korinte {

namespace {

// The log that receives the wire messages, and the handler that was there before it. Qt's
// message handler is a plain function, so the one capturing log must be reachable from it.
SupportLog* g_capturing_log = nullptr;
QtMessageHandler g_previous_handler = nullptr;

QString switch_file(const QString& settings_folder) {
    return QDir(settings_folder).filePath(QStringLiteral("korinte-support.ini"));
}

void wire_message_handler(QtMsgType type, const QMessageLogContext& context,
                          const QString& message) {
    if (g_capturing_log != nullptr && context.category != nullptr &&
        std::strcmp(context.category, "korinte.wire") == 0) {
        g_capturing_log->take_wire_message(message);
        return;
    }
    if (g_previous_handler != nullptr)
        g_previous_handler(type, context, message);
}

} // namespace

// The first failed append is reported once and sets capture_failed_; after that, wire messages are
// dropped without another attempt.
void SupportLog::take_wire_message(const QString& message) {
    if (capture_failed_ || append(message))
        return;
    capture_failed_ = true;
    const QString why = error_;
    if (on_failure_) {
        on_failure_(why);
    } else if (g_previous_handler != nullptr) {
        // Calling the earlier handler directly, under another category, keeps this warning from
        // coming back here as a wire message.
        const QMessageLogContext context(nullptr, 0, nullptr, "korinte.support");
        g_previous_handler(QtWarningMsg, context,
                           QStringLiteral("the support log cannot be written: %1").arg(why));
    }
}

// A file count below 1 becomes 1. Line times count from construction, and no file is touched until
// the first append.
SupportLog::SupportLog(QString folder, qint64 max_bytes, int files)
    : folder_(std::move(folder)), max_bytes_(max_bytes), files_(std::max(1, files)) {
    clock_.start();
}

SupportLog::~SupportLog() {
    if (capturing_ && g_capturing_log == this) {
        qInstallMessageHandler(g_previous_handler);
        g_capturing_log = nullptr;
        g_previous_handler = nullptr;
    }
}

QString SupportLog::default_folder() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is ignored like an empty one, since it would depend on the working
    // directory.
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::home().filePath(QStringLiteral(".local/state"));
    return QDir(state).filePath(QStringLiteral("korinte"));
}

QString SupportLog::file_path() const {
    return QDir(folder_).filePath(QStringLiteral("korinte.log"));
}

bool SupportLog::open_file() {
    if (!QDir().mkpath(folder_)) {
        error_ = QStringLiteral("cannot create %1").arg(folder_);
        return false;
    }
    file_.setFileName(file_path());
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        error_ = file_.fileName() + QStringLiteral(": ") + file_.errorString();
        return false;
    }
    // Ties wall-clock time to the clock_ seconds on each line: if the log opened at 12:00:00 at 5
    // s, a line at 7.25 s was written at 12:00:02.25.
    const QByteArray start = QStringLiteral("== log opened %1 at %2 s\n")
                                 .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs))
                                 .arg(static_cast<double>(clock_.nsecsElapsed()) / 1e9, 0, 'f', 6)
                                 .toUtf8();
    file_.write(start);
    return true;
}

void SupportLog::rotate() {
    file_.close();
    const QString base = file_path();
    // Oldest first, so no rename meets an existing file. With files_ = 3, .2 is deleted, .1
    // becomes .2 and the current file becomes .1; with 1, the current file is just deleted.
    QFile::remove(base + QStringLiteral(".%1").arg(files_ - 1));
    for (int n = files_ - 2; n >= 1; --n)
        QFile::rename(base + QStringLiteral(".%1").arg(n), base + QStringLiteral(".%1").arg(n + 1));
    if (files_ > 1)
        QFile::rename(base, base + QStringLiteral(".1"));
    else
        QFile::remove(base);
}

bool SupportLog::append(const QString& line) {
    if (!file_.isOpen() && !open_file())
        return false;
    const QByteArray text = QStringLiteral("%1 %2\n")
                                .arg(static_cast<double>(clock_.nsecsElapsed()) / 1e9, 12, 'f', 6)
                                .arg(line)
                                .toUtf8();
    // With a limit of 1000 and 950 bytes in the file, a 50-byte line still fits and a 51-byte one
    // rotates. The check is not repeated, so a line longer than the limit is written whole.
    if (file_.size() > 0 && file_.size() + text.size() > max_bytes_) {
        rotate();
        if (!open_file())
            return false;
    }
    if (file_.write(text) != text.size()) {
        error_ = file_.fileName() + QStringLiteral(": ") + file_.errorString();
        return false;
    }
    file_.flush();
    return true;
}

void SupportLog::capture_wire_messages(std::function<void(const QString& why)> on_failure) {
    // A second installation would save wire_message_handler as its own predecessor, and other
    // messages would then recurse without end.
    if (capturing_)
        return;
    capturing_ = true;
    on_failure_ = std::move(on_failure);
    g_capturing_log = this;
    g_previous_handler = qInstallMessageHandler(wire_message_handler);
}

void SupportLog::set_wire_logging(bool on) {
    QLoggingCategory::setFilterRules(on ? QStringLiteral("korinte.wire=true")
                                        : QStringLiteral("korinte.wire=false"));
}

bool SupportLog::stored_switch(const QString& settings_folder) {
    const QSettings stored(switch_file(settings_folder), QSettings::IniFormat);
    return stored.value(QStringLiteral("wire_log"), false).toBool();
}

bool SupportLog::store_switch(const QString& settings_folder, bool on) {
    QSettings stored(switch_file(settings_folder), QSettings::IniFormat);
    stored.setValue(QStringLiteral("wire_log"), on);
    // QSettings delays its writes; syncing first lets status() reflect a failed write.
    stored.sync();
    return stored.status() == QSettings::NoError;
}

} // namespace korinte
