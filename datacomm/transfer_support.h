#pragma once

#include "files/incoming_file.h"
#include "link/failure.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace korinte {

class MonitorView;
class SerialChannel;

// The start of every data transfer: no error yet, the port opened afresh with the flow control
// given (0 none, 1 XON/XOFF), the link flags cleared. False when the port would not open
// (init_port has said why).
bool open_for_transfer(SerialChannel& channel, qint16 flow_control, Failure* error);

// The records a receive has delivered are its lines less the two header lines, never below 0.
// The monitor adds up the increments it is given, so this hands out the difference to the count
// shown so far.
class RecordCount {
public:
    qint32 increment_for(qint32 lines);

private:
    qint32 shown_ = 0;
};

// The PC file a receive writes into: an earlier file of that name is replaced only on commit().
// A file that cannot be created or written is reported with its path and cause, and error (when
// given) keeps the same failure.
class ReceivedFile {
public:
    ReceivedFile(SerialChannel& channel, const QString& path, Failure* error);
    bool open();
    bool write(const QByteArray& data);
    bool commit();
    void abandon() { file_.abandon(); }

private:
    bool failed(FileAction action);

    SerialChannel& channel_;
    QString path_;
    Failure* error_;
    IncomingFile file_;
};

// The start of a receive: the port opened for it, the monitor's receive start, the file created.
// False when either fails; the port is closed again then.
bool begin_receive(SerialChannel& channel, MonitorView& monitor, qint16 flow_control,
                   ReceivedFile& file, Failure* error);

// The end of a receive that arrived whole: the monitor's closing report and the rate over
// received bytes since start_seconds, then the port closed.
void end_receive(SerialChannel& channel, MonitorView& monitor, qint32 start_seconds,
                 qint32 received);

} // namespace korinte
