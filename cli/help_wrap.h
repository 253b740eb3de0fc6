#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>

namespace korinte::cli {

// The columns a text takes on a terminal: two for each wide (East Asian) character.
int display_width(const QString& text);

// Text broken into lines of at most columns on a terminal: between words, or between two wide
// characters, never inside a word such as an option's name, and never before a closing mark
// (、。）) or after an opening one (（「).
QString wrap_to_columns(const QString& text, int columns);

// The options as --help lists them, with each description that holds wide characters wrapped
// to the column Qt's parser leaves it. Qt counts characters, not columns, and breaks only at
// spaces, so on its own it splits a Japanese line inside a word ("r/eceive-data").
QList<QCommandLineOption> wrapped_for_help(const QList<QCommandLineOption>& options);

} // namespace korinte::cli
