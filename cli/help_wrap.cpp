#include "cli/help_wrap.h"

#include <QStringList>
#include <algorithm>

namespace korinte::cli {

namespace {

// Qt's help text: 79 columns, the option names indented by two.
constexpr int kHelpWidth = 79;
constexpr int kNameIndent = 2;
constexpr int kLongestNameColumn = 50;

bool is_wide(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) ||
           (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
           (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
           (u >= 0xFFE0 && u <= 0xFFE6);
}

bool closes(QChar c) {
    return QStringLiteral("、。，．）」』】：；！？・ー").contains(c);
}

bool opens(QChar c) {
    return QStringLiteral("（「『【").contains(c);
}

// The pieces no line break may split: a run of narrow characters, or one wide character with
// the closing marks after it; an opening mark stays with what follows it. Spaces are pieces of
// their own, dropped where a line ends.
QStringList pieces_of(const QString& text) {
    QStringList pieces;
    QString current;
    const auto flush = [&] {
        if (!current.isEmpty())
            pieces << current;
        current.clear();
    };
    for (const QChar c : text) {
        if (c == QLatin1Char(' ')) {
            flush();
            pieces << QStringLiteral(" ");
        } else if (is_wide(c)) {
            const bool joins = closes(c) || (!current.isEmpty() && opens(current.back()));
            if (!joins)
                flush();
            current += c;
        } else {
            if (!current.isEmpty() && is_wide(current.back()) && !opens(current.back()))
                flush();
            current += c;
        }
    }
    flush();
    return pieces;
}

QString names_column(const QCommandLineOption& option) {
    QStringList names;
    for (const QString& name : option.names())
        names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    QString column = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty())
        column += QStringLiteral(" <") + option.valueName() + QLatin1Char('>');
    return column;
}

} // namespace

int display_width(const QString& text) {
    int width = 0;
    for (const QChar c : text)
        width += is_wide(c) ? 2 : 1;
    return width;
}

QString wrap_to_columns(const QString& text, int columns) {
    QList<QStringList> lines{{}};
    int width = 0;
    for (const QString& piece : pieces_of(text)) {
        const int piece_width = display_width(piece);
        if (piece == QLatin1String(" ")) {
            if (!lines.last().isEmpty() && width + 1 <= columns) {
                lines.last() << piece;
                ++width;
            }
            continue;
        }
        if (!lines.last().isEmpty() && width + piece_width > columns) {
            while (!lines.last().isEmpty() && lines.last().last() == QLatin1String(" "))
                lines.last().removeLast();
            lines.append(QStringList{});
            width = 0;
        }
        lines.last() << piece;
        width += piece_width;
    }
    // Qt's parser drops a last line of a single character: one more piece goes down with it.
    if (lines.size() > 1 && lines.last().join(QString()).size() == 1 &&
        lines[lines.size() - 2].size() > 1)
        lines.last().prepend(lines[lines.size() - 2].takeLast());
    QStringList joined;
    for (const QStringList& line : lines)
        joined << line.join(QString()).trimmed();
    return joined.join(QLatin1Char('\n'));
}

QList<QCommandLineOption> wrapped_for_help(const QList<QCommandLineOption>& options) {
    // The names column is as wide as the longest names, Qt's own options' included.
    int name_column = static_cast<int>(QStringLiteral("-v, --version").size());
    for (const QCommandLineOption& option : options)
        name_column = std::max(name_column, static_cast<int>(names_column(option).size()));
    name_column = std::min(name_column, kLongestNameColumn);
    // Qt pads the names to one more than the longest and breaks a line as it reaches the last
    // column it leaves: two fewer are used.
    const int columns = kHelpWidth - (kNameIndent + name_column + 2) - 2;

    QList<QCommandLineOption> wrapped;
    for (QCommandLineOption option : options) {
        const QString description = option.description();
        if (display_width(description) != description.size())
            option.setDescription(wrap_to_columns(description, columns));
        wrapped << option;
    }
    return wrapped;
}

} // namespace korinte::cli
