#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

namespace korinte::sim {

// The device's drives and files. Held in memory; when loaded from a folder with write-through,
// every change is also made in that folder (one subfolder per drive, such as S1/ and FM0/).
class DeviceFiles {
public:
    struct File {
        QString name; // decoded device name, such as "MEMO.TXT"
        QByteArray data;
        QDateTime modified;
        QString disk_name; // the file's name in its drive folder, when backed by one
    };

    // Files above this size are neither loaded nor accepted.
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

    DeviceFiles() = default;

    // Loads every drive folder under root. Files whose names are not device names are skipped
    // and listed in warnings. nullopt (with error) when root cannot be read.
    static std::optional<DeviceFiles> load(const QString& root, bool write_through, QString* error,
                                           QStringList* warnings = nullptr);

    void add_drive(const QString& drive);
    bool has_drive(const QString& drive) const;
    QStringList drives() const;

    const File* find(const QString& drive, const QString& name) const;
    // The files of a drive matching a pattern, in name order.
    QList<const File*> matching(const QString& drive, const QString& pattern) const;

    // Creates or replaces a file. The name must already be a checked device name.
    bool store(const QString& drive, const QString& name, const QByteArray& data,
               QString* error = nullptr);
    bool remove(const QString& drive, const QString& name, QString* error = nullptr);

    // Gives files the dates a list names, one "DRIVE/NAME<TAB>yyyy-MM-dd HH:mm" a line in the
    // device's time ("#" begins a comment): the sample device's files carry dates of their own
    // where a copy of its folder would carry the moment of the copy. Only the dates held in
    // memory change. Returns how many files took a date; a line that names no file or holds no
    // date goes into warnings.
    int apply_dates(const QByteArray& list, QStringList* warnings = nullptr);

    // The date given to files created in memory, so tests see stable listings.
    QDateTime now_for_new_files;

private:
    struct Drive {
        QString folder; // on-disk folder when write-through
        std::map<QString, File> files;
    };
    std::map<QString, Drive> drives_;
    bool write_through_ = false;
};

} // namespace korinte::sim
