#pragma once

#include "pclink/bench_response.h"

#include <QString>

namespace korinte {

// The words the bench's response display lbl_response shows for what a command reports.
QString bench_response_text(const BenchResponse& response);

// The line lst_file shows when the device had nothing to give.
QString not_found_line_text();

} // namespace korinte
