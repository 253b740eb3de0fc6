#pragma once

#include <QByteArray>
#include <QString>

namespace korinte {

class SerialChannel;
class PcLinkView;
class MonitorView;

// Copies one device file onto the PC (CFU, then RFU with drive and the device's own name
// bytes), frame by frame into local_path. An earlier file at local_path is replaced only when
// the whole file has arrived and the exchange closed normally. Shows that it arrived on success
// and adds the not-found line to the file list when the device answers "ANG". The port must already be open.
// A local file that fails is shown with its cause. The channel's failure record, begun afresh
// for this file, says why it failed.
bool upload_file(SerialChannel& channel, PcLinkView& view, MonitorView& monitor,
                 const QByteArray& drive, const QByteArray& device_name, const QString& local_path);

// The same after CFU has been accepted: the RFU request and the file's frames.
bool receive_device_file(SerialChannel& channel, PcLinkView& view, MonitorView& monitor,
                         const QByteArray& drive, const QByteArray& device_name,
                         const QString& local_path);

} // namespace korinte
