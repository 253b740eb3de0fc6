#pragma once

#include <QByteArray>
#include <QString>

namespace korinte::mount {

// What a cached copy is the copy of: a device file as one listing showed it. A file the device
// lists with another size or date is another file.
struct CacheKey {
    QByteArray drive; // "S1:"
    QByteArray name;  // the device's own bytes, as listed
    qint64 size = 0;
    QString date; // as the listing wrote it
};

// Copies of device files on the PC, one file per key, in a folder of their own (under the XDG
// cache folder). A copy arrives under its key's name with ".part" added and takes the key's
// name only when it is whole: a copy under a key's own name is always a whole file.
class FileCache {
public:
    explicit FileCache(QString folder);

    // $XDG_CACHE_HOME/korinte/mount (~/.cache/korinte/mount).
    static QString default_folder();

    // Makes the folder and removes what an earlier run left half done (copies still arriving,
    // files on their way to the device). False with why when the folder cannot be made.
    bool prepare(QString& why);

    QString whole_path(const CacheKey& key) const;
    QString part_path(const CacheKey& key) const;
    bool has(const CacheKey& key) const;
    // Puts the arrived copy under its key when it holds the listed size; otherwise removes it.
    bool commit(const CacheKey& key, QString& why);
    void discard_part(const CacheKey& key) const;
    // Takes a file that was just sent as the copy of what the device now lists.
    bool adopt(const QString& path, const CacheKey& key) const;

    // A new private folder for one file on its way to the device; empty when none can be made.
    QString new_send_folder() const;

    const QString& folder() const { return folder_; }

private:
    QString name_of(const CacheKey& key) const;
    QString folder_;
};

} // namespace korinte::mount
