#include "platform/qt_serial_port.h"

#include "platform/port_names.h"

#include <QLoggingCategory>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace korinte {

namespace {

Q_LOGGING_CATEGORY(lcSerial, "korinte.serial")

// Linux numbers the slave ends of pseudo-terminals with majors 136 to 143.
bool is_pseudo_terminal(const QString& path) {
    struct stat info {};
    if (::stat(path.toLocal8Bit().constData(), &info) != 0 || !S_ISCHR(info.st_mode))
        return false;
    const unsigned int device_major = major(info.st_rdev);
    return device_major >= 136 && device_major <= 143;
}

} // namespace

OpenResult open_failure(QSerialPort::SerialPortError error, const QString& detail) {
    OpenResult result;
    result.detail = detail;
    result.error_code = static_cast<int>(error);
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
    case QSerialPort::PermissionError:
        result.kind = OpenResult::Kind::MissingOrBusy;
        break;
    case QSerialPort::NoError:
        // A failure without a reason still must not pass for success.
        result.kind = OpenResult::Kind::OtherError;
        result.error_code = static_cast<int>(QSerialPort::UnknownError);
        break;
    default:
        result.kind = OpenResult::Kind::OtherError;
        break;
    }
    return result;
}

QtSerialPort::QtSerialPort(EventPump& pump, QString settings_folder)
    : pump_(pump), settings_folder_(std::move(settings_folder)) {
    QObject::connect(&port_, &QSerialPort::readyRead, [this] { pump_.wake(); });
    QObject::connect(&port_, &QSerialPort::bytesWritten, [this] { pump_.wake(); });
    QObject::connect(&port_, &QSerialPort::errorOccurred, [this](QSerialPort::SerialPortError e) {
        if (e == QSerialPort::NoError)
            return;
        if ((e == QSerialPort::ResourceError || e == QSerialPort::ReadError) && port_.isOpen() &&
            !close_queued_) {
            // The device went away (adapter unplugged, far end closed): QSerialPort then reports
            // read errors without end, so every wait would spin. Closed, waits idle until the user
            // cancels. The close runs later, not inside the notifier that reported the error.
            close_queued_ = true;
            qCWarning(lcSerial) << "device" << device_path_ << "lost:" << port_.errorString();
            QMetaObject::invokeMethod(
                &port_,
                [this] {
                    if (close_queued_)
                        close();
                },
                Qt::QueuedConnection);
        }
        pump_.wake();
    });
}

QtSerialPort::~QtSerialPort() {
    close();
}

QString QtSerialPort::device_path_for(int port_number, const QString& settings_folder) {
    return serial_device_path(port_number, settings_folder);
}

OpenResult QtSerialPort::open(int port_number, const LineSettings& settings) {
    close();
    const QString path = device_path_for(port_number, settings_folder_);
    device_path_ = path;
    pseudo_terminal_ = is_pseudo_terminal(path);

    // Line settings before open(): QSerialPort applies them while opening, where a
    // pseudo-terminal accepts them; set afterwards, a pseudo-terminal refuses the parity.
    port_.setPortName(path);
    port_.setBaudRate(settings.baud);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(settings.parity == Parity::Odd ? QSerialPort::OddParity
                                                   : QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(settings.flow == FlowControl::XonXoff ? QSerialPort::SoftwareControl
                                                               : QSerialPort::NoFlowControl);
    port_.clearError();

    if (!port_.open(QIODevice::ReadWrite)) {
        const OpenResult result = open_failure(port_.error(), port_.errorString());
        qCInfo(lcSerial) << "COM" << port_number << "at" << path
                         << "cannot be opened:" << result.detail;
        port_.clearError();
        return result;
    }

    if (!accept_refusal(port_.setRequestToSend(true), "RTS")) {
        const OpenResult result = open_failure(port_.error(), port_.errorString());
        close();
        return result;
    }
    return {};
}

bool QtSerialPort::accept_refusal(bool applied, const char* what) {
    if (applied)
        return true;
    if (!pseudo_terminal_)
        return false;
    qCInfo(lcSerial) << "pseudo-terminal" << port_.portName() << "refused" << what << "-"
                     << port_.errorString() << "(harmless)";
    port_.clearError();
    return true;
}

void QtSerialPort::close() {
    close_queued_ = false;
    if (port_.isOpen())
        port_.close();
    port_.clearError();
}

bool QtSerialPort::is_open() const {
    return port_.isOpen();
}

qint64 QtSerialPort::bytes_available() {
    return port_.isOpen() ? port_.bytesAvailable() : 0;
}

QByteArray QtSerialPort::read(qint64 n) {
    if (n <= 0 || !port_.isOpen())
        return {};
    return port_.read(n);
}

bool QtSerialPort::write(const QByteArray& data) {
    if (!port_.isOpen())
        return false;
    if (data.isEmpty())
        return true;
    const bool queued = port_.write(data) == data.size();
    // QSerialPort otherwise writes on its next pass through the event loop; handing the bytes to
    // the driver now (as far as it takes them without blocking) answers the device sooner.
    port_.flush();
    return queued;
}

qint64 QtSerialPort::bytes_to_write() {
    return port_.isOpen() ? port_.bytesToWrite() : 0;
}

} // namespace korinte
