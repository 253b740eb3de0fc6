#pragma once

// What the doctor command concludes from the facts it gathered: one line per step with its
// verdict and, for anything wrong, what to do. Pure functions of the facts, in the user's
// language, so every case can be tried without a machine that has it. Every text among the
// facts came from outside (sysfs, lock files, other processes) and is shown printable.

#include "platform/port_diagnosis.h"
#include "settings/settings.h"

#include <QList>
#include <QString>
#include <optional>

namespace korinte::cli {

enum class Verdict { Ok, Warning, Failed };

struct DoctorLine {
    const char* step; // "port", "permission", "holder", "line", "device", "save"
    Verdict verdict = Verdict::Ok;
    QString text;
    QString fix; // what to do; empty when nothing needs doing
};

// The port, its permission and who holds it, in that order; the list ends at the first
// failure, since the steps after it need a port that can be opened. port_name is how the
// user named it ("COM1" or the path given).
QList<DoctorLine> port_lines(const PortFacts& facts, const QString& port_name);

// What the modem lines of the open port suggest.
DoctorLine line_line(const PortFacts& facts);

// One connection the device is tried on: the cable at a speed, or infrared (9600 8O1).
struct LineChoice {
    bool infrared = false;
    qint16 speed_index = 5; // the settings' SPEED, for the cable
    int baud() const { return infrared ? 9600 : speed_bits_per_second(speed_index); }
    bool operator==(const LineChoice&) const = default;
};

// The configured choice first, then every other cable speed from 19200 down to 300, then
// infrared once (unless it was the configured one).
QList<LineChoice> hunt_order(const Settings& settings);

// The time one CLE exchange may take at a choice: every byte of the exchange on the line at its
// speed and framing, and an allowance for each of the device's turns to answer.
int exchange_limit_ms(const LineChoice& choice);

// "2400 bit/s over the cable (8N1)", "infrared (9600 bit/s, 8O1)".
QString choice_text(const LineChoice& choice);

// The device step: which choice answered (nullopt: none), and whether it was the configured
// one (the first tried).
DoctorLine device_line(const std::optional<LineChoice>& answered, const LineChoice& configured);

QString verdict_word(Verdict verdict);    // "ok", in the user's language
QString step_word(const char* step);      // "port", in the user's language
const char* verdict_key(Verdict verdict); // "ok", "warning", "failed" (for JSON)

} // namespace korinte::cli
