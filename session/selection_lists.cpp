/*
 * Builds the selection lists' entries, whose positions are what gets stored, so inserting or
 * reordering one changes what an existing index selects.
 */
#include "session/selection_lists.h"

#include "settings/settings.h"

namespace korinte {

QStringList connection_type_entries() {
    // The second entry has to stay at index 1 to match kInfraredType.
    return {QStringLiteral("ｵﾌﾟｼｮﾝﾎﾟｰﾄ15"), QStringLiteral("光通信")};
}

// Index 0 is COM1 and index 7 is COM8, so the port number is the index plus one.
QStringList port_entries() {
    QStringList ports;
    for (int n = 1; n <= 8; ++n)
        ports << QStringLiteral("COM") + QString::number(n);
    return ports;
}

QStringList speed_entries() {
    QStringList speeds;
    // Index 5 has to yield 9600 to match kInfraredSpeedIndex.
    for (int s = 0; s <= 6; ++s)
        speeds << QString::number(speed_bits_per_second(s));
    return speeds;
}

QStringList drive_entries() {
    // Not in sorted order: S7: is index 3, while S4: is index 7.
    return {QStringLiteral("S1:"),  QStringLiteral("S2:"),  QStringLiteral("S3:"),
            QStringLiteral("S7:"),  QStringLiteral("FM0:"), QStringLiteral("FM1:"),
            QStringLiteral("FM2:"), QStringLiteral("S4:"),  QStringLiteral("S5:"),
            QStringLiteral("S6:"),  QStringLiteral("S8:"),  QStringLiteral("S9:"),
            QStringLiteral("F0:"),  QStringLiteral("F1:"),  QStringLiteral("FM3:"),
            QStringLiteral("FM4:"), QStringLiteral("FM5:"), QStringLiteral("FM6:"),
            QStringLiteral("FM7:"), QStringLiteral("FM8:"), QStringLiteral("FM9:")};
}

QStringList file_pattern_entries() {
    return {QStringLiteral("*.BA*"), QStringLiteral("*.BOX"), QStringLiteral("*.CHE"),
            QStringLiteral("*.GIF"), QStringLiteral("*.JPG"), QStringLiteral("*.LOG"),
            QStringLiteral("*.WAV"), QStringLiteral("*.*")};
}

} // namespace korinte
