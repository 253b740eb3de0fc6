#pragma once

// A device for tests of the front ends that answers from a table, with no bytes on any line:
// the files it holds, drive by drive, and the failures it is told to give.

#include "pclink/device_operations.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace korinte {
class MonitorView;
}

namespace korinte::testing {

class FakeDevice : public DeviceOperations {
public:
    enum class Op { kOpen, kList, kCheck, kRemove, kFetch, kSend, kCommand };

    struct File {
        QByteArray drive; // "S1:"
        QByteArray name;  // "MEMO.TXT"
        QByteArray contents;
        QString date = QStringLiteral("98-07-01 12:00");
    };

    // A failure the device gives: for op, on drive (any when empty) and name (any when empty),
    // once or every time.
    struct Fault {
        Op op;
        QByteArray drive;
        QByteArray name;
        FailureCause cause;
        bool once = false;
    };

    // The progress of a fetch or a send goes to progress when given, one block for the file.
    explicit FakeDevice(MonitorView* progress = nullptr) : progress_(progress) {}

    void add_file(File file) { files_.append(std::move(file)); }
    void add_fault(Fault fault) { faults_.append(std::move(fault)); }
    // The answer payload of one command packet; "DOK" when none is set.
    void set_command_answer(QByteArray answer) { command_answer_ = std::move(answer); }

    const QList<File>& files() const { return files_; }
    std::optional<File> file(const QByteArray& drive, const QByteArray& name) const;
    // Every operation asked for, in order: "open", "list S1:*.*", "fetch S1:MEMO.TXT", ...
    const QStringList& calls() const { return calls_; }

    // The listing line of a file as the device writes it.
    static QByteArray listing_line(const File& file);

    DeviceStatus open() override;
    DeviceResult<QList<ListedFile>> list(const QByteArray& drive, const QByteArray& pattern,
                                         const QString& response_path) override;
    DeviceResult<DeviceAnswer> check(const QByteArray& drive, const QByteArray& name) override;
    DeviceResult<DeviceAnswer> remove(const QByteArray& drive, const QByteArray& name) override;
    DeviceStatus fetch(const QByteArray& drive, const QByteArray& name,
                       const QString& local_path) override;
    DeviceStatus send(const QString& local_path, const QByteArray& drive) override;
    DeviceStatus send_as(const QString& local_path, const QByteArray& drive,
                         const QByteArray& device_name) override;
    DeviceResult<QByteArray> command(DeviceCommand command) override;

private:
    std::optional<FailureCause> fault_for(Op op, const QByteArray& drive, const QByteArray& name);
    qsizetype index_of(const QByteArray& drive, const QByteArray& name) const;

    MonitorView* progress_;
    QList<File> files_;
    QList<Fault> faults_;
    QByteArray command_answer_ = QByteArrayLiteral("DOK");
    QStringList calls_;
};

} // namespace korinte::testing
