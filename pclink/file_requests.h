#pragma once

#include "pclink/command_buttons.h"

#include <QByteArray>
#include <QString>

namespace korinte {

class SerialChannel;
class PcLinkView;
class MonitorView;

// The request payloads; drive and name are the device's own bytes (code page 932).
QByteArray rfv_payload(const QByteArray& drive, const QByteArray& name);
QByteArray rff_payload(const QByteArray& drive, const QByteArray& pattern);
QByteArray rfc_payload(const QByteArray& drive, const QByteArray& name);
QByteArray rfu_payload(const QByteArray& drive, const QByteArray& name);

// Carries out a request after its command has been accepted. RFF rewrites the response file
// and fills the file list; RFU receives the device file name into local_path; RFD downloads
// local_path (name is not used then, and the download sends its own CFD). The results show in
// the response display as the requests define; failures show no message.
// When answer is given it receives the payload of the device's answer to RFV or RFC, so a
// caller can tell a refusal ("ANG", "DER") from a success. When nothing_listed is given it is
// set when RFF ended with the device having nothing for the drive and pattern.
bool file_request(SerialChannel& channel, PcLinkView& view, MonitorView& monitor,
                  const QString& response_path, FileRequest request, const QByteArray& drive,
                  const QString& local_path, const QByteArray& name, QByteArray* answer = nullptr,
                  bool* nothing_listed = nullptr);

} // namespace korinte
