#pragma once

#include <QByteArray>
#include <QString>

namespace korinte {

// One line of lst_file: the text shown and, for a device listing line, the device's own bytes,
// which every request about that file sends back unchanged.
struct FileListEntry {
    QString text;
    QByteArray device_bytes; // the listing line as the device sent it; empty for PC paths
};

// What the PC-link operations show on the test bench.
class PcLinkView {
public:
    virtual ~PcLinkView() = default;
    virtual void set_response(const QString& text) = 0; // lbl_response
    virtual void clear_file_list() = 0;                 // lst_file
    virtual void add_file_list_line(const FileListEntry& entry) = 0;
};

} // namespace korinte
