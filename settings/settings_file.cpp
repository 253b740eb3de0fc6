#include "settings/settings_file.h"

#include <QFile>
#include <QSaveFile>
#include <cmath>
#include <limits>

namespace korinte {

namespace {

// Settings lines are short; a longer line is not one of ours and is skipped.
constexpr qint64 kMaxLineLength = 4096;
// A settings file holds four short lines; anything much larger is not one.
constexpr qint64 kMaxFileSize = 1 << 20;

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

QByteArray trimmed_blanks(const QByteArray& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && is_blank(text[begin]))
        ++begin;
    while (end > begin && is_blank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

QByteArray number_form(qint16 value) {
    // One blank before a zero or positive number, a minus sign before a negative one.
    return value >= 0 ? " " + QByteArray::number(value) : QByteArray::number(value);
}

} // namespace

qint16 leading_number(const QByteArray& text) {
    qsizetype i = 0;
    while (i < text.size() && is_blank(text[i]))
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    const qsizetype digits_start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    bool any_digit = i > digits_start;
    if (i < text.size() && text[i] == '.') {
        ++i;
        const qsizetype fraction_start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        any_digit = any_digit || i > fraction_start;
    }
    if (!any_digit)
        return 0;
    const double value = std::round(text.mid(start, i - start).toDouble());
    constexpr double lo = std::numeric_limits<qint16>::min();
    constexpr double hi = std::numeric_limits<qint16>::max();
    if (!(value >= lo)) // also catches NaN
        return std::numeric_limits<qint16>::min();
    if (value > hi)
        return std::numeric_limits<qint16>::max();
    return static_cast<qint16>(value);
}

void apply_settings_line(Settings& settings, const QByteArray& line) {
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return;
    const QByteArray key = trimmed_blanks(line.left(eq));
    const qint16 value = leading_number(line.mid(eq + 1));
    if (key == "TYPE")
        settings.TYPE = value;
    else if (key == "PORT")
        settings.PORT = value;
    else if (key == "SPEED")
        settings.SPEED = value;
    else if (key == "IR")
        settings.IR = value;
}

void apply_settings_text(Settings& settings, QByteArrayView text) {
    // Lines end at LF or CR; a line longer than any settings line is skipped whole.
    qsizetype line_start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\n' && text[i] != '\r')
            continue;
        if (i - line_start <= kMaxLineLength)
            apply_settings_line(settings, text.sliced(line_start, i - line_start).toByteArray());
        line_start = i + 1;
    }
}

QByteArray settings_file_text(const Settings& settings) {
    return "TYPE = " + number_form(settings.TYPE) + "\r\n" +
           "PORT = " + number_form(settings.PORT) + "\r\n" +
           "SPEED = " + number_form(settings.SPEED) + "\r\n" + "IR = " + number_form(settings.IR) +
           "\r\n";
}

std::optional<SettingsFileError> save_settings(const Settings& settings, const QString& path) {
    // Written beside the old file and renamed over it, so a full disk never leaves half a file.
    // QSaveFile's commit does not see a write that fails in its closing flush: the flush is
    // checked first.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return SettingsFileError{path, file.errorString()};
    const QByteArray text = settings_file_text(settings);
    if (file.write(text) != text.size() || !file.flush() || !file.commit())
        return SettingsFileError{path, file.errorString()};
    return std::nullopt;
}

std::optional<SettingsFileError> load_settings(Settings& settings, const QString& path,
                                               bool exists) {
    if (!exists) {
        use_default_settings(settings);
        if (auto error = save_settings(settings, path))
            return error;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return SettingsFileError{path, file.errorString()};
    if (file.size() > kMaxFileSize)
        return SettingsFileError{path,
                                 QStringLiteral("the file is too large to be a settings file")};
    const QByteArray text = file.read(kMaxFileSize);
    if (file.error() != QFileDevice::NoError)
        return SettingsFileError{path, file.errorString()};
    apply_settings_text(settings, text);
    return std::nullopt;
}

} // namespace korinte
