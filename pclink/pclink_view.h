#pragma once

#include "pclink/bench_response.h"

#include <QByteArray>
#include <QString>

namespace korinte {

// One line of lst_file: the text shown and, for a device listing line, the device's own bytes,
// which every request about that file sends back unchanged.
struct FileListEntry {
    QString text;
    QByteArray device_bytes; // the listing line as the device sent it; empty for PC paths
};

// What the PC-link operations show on the test bench: what happened, for the response display
// lbl_response to put into words, and the lines of the file list.
class PcLinkView {
public:
    virtual ~PcLinkView() = default;
    virtual void show_response(const BenchResponse& response) = 0; // lbl_response
    virtual void clear_file_list() = 0;                            // lst_file
    virtual void add_file_list_line(const FileListEntry& entry) = 0;
    // The line of lst_file that says the device had nothing to give: a listing that matched
    // nothing, a fetch the device refused.
    virtual void add_not_found_line() = 0;
};

} // namespace korinte
