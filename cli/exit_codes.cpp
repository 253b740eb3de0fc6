/*
 * Maps failure causes to the process's exit codes and prints the table that explains those codes.
 * The two are kept separately, so a new code needs a row here as well as a case in the mapping.
 */
#include "cli/exit_codes.h"

#include <QCoreApplication>

namespace korinte::cli {

// Without a default label the compiler can warn about a cause that has no case. The causes that
// break out share the final return.
ExitCode exit_code_for(FailureCause cause) {
    switch (cause) {
    case FailureCause::kCancelled:
        return ExitCode::Interrupted;
    case FailureCause::kTimedOut:
        return ExitCode::NoAnswer;
    case FailureCause::kPortFailed:
        return ExitCode::PortFailed;
    case FailureCause::kFileError:
        return ExitCode::PcFileError;
    case FailureCause::kRefused:
    case FailureCause::kNotFound:
    case FailureCause::kNone:
        break;
    }
    return ExitCode::Refused;
}

QString exit_code_table() {
    struct Row {
        ExitCode code;
        const char* meaning;
    };
    // Holds the untranslated texts, marked only so the translation tools find them. The array is
    // built once, so translating here would fix the language at the first call. AnsweredElsewhere
    // shares the value 1 with Refused, whose row therefore describes both.
    static const Row rows[] = {
        {ExitCode::Done, QT_TRANSLATE_NOOP("korinte-cli", "done")},
        {ExitCode::Refused,
         QT_TRANSLATE_NOOP("korinte-cli", "the device refused, or the file was not found; "
                                          "doctor: the device answered only at other settings")},
        {ExitCode::Usage, QT_TRANSLATE_NOOP("korinte-cli", "usage error")},
        {ExitCode::PortFailed,
         QT_TRANSLATE_NOOP("korinte-cli", "the serial port cannot be opened")},
        {ExitCode::NoAnswer,
         QT_TRANSLATE_NOOP("korinte-cli", "the device did not answer (doctor: at any speed)")},
        {ExitCode::PcFileError,
         QT_TRANSLATE_NOOP("korinte-cli", "a file on the PC could not be read or written")},
        {ExitCode::Interrupted, QT_TRANSLATE_NOOP("korinte-cli", "interrupted (SIGINT, SIGTERM)")},
    };
    QString table = QCoreApplication::translate("korinte-cli", "Exit codes:") + QLatin1Char('\n');
    // The code is right-aligned in three columns, so 0 lines up under the last digit of 130.
    for (const Row& row : rows)
        table += QStringLiteral("  %1  %2\n")
                     .arg(to_int(row.code), 3)
                     .arg(QCoreApplication::translate("korinte-cli", row.meaning));
    return table;
}

} // namespace korinte::cli
