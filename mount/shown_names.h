#pragma once

#include <QByteArray>
#include <QString>

namespace korinte::mount {

// A device file name as the folder shows it, and back.
//
// The device's bytes are code page 932. Every character that decodes and re-encodes to the same
// bytes is shown as itself; every other byte, every control byte, '/' and '%' itself is written
// %XX (two upper-case hex digits), and a name that would read "." or ".." has its dots written
// %2E. A listed name without an extension ("README.") is shown without its final dot. So every
// name the device lists has exactly one shown form, no two names share it, and nothing in a
// name can name another folder.
QString shown_name(const QByteArray& listed_name);

// Why a name cannot be given to a new device file: the errno create() answers with.
struct NewName {
    QByteArray device_name; // "MEMO.TXT" or "README", upper-case, as it is sent; empty on error
    int error = 0;          // 0, ENAMETOOLONG or EINVAL
};

// The device name for a file the user creates under shown (%XX read back as the byte): an 8.3
// name of code page 932 characters, base 1 to 8 bytes and extension up to 3, upper-cased as the
// device stores it. A base or extension that is too long is ENAMETOOLONG; an empty base, a
// second dot, a character the device's names cannot hold or code page 932 has no form for is
// EINVAL.
NewName new_device_name(const QString& shown);

// The same name with the listing's final dot of a name without an extension removed, so that a
// listed "README." and a sent "README" compare equal.
QByteArray without_final_dot(QByteArray name);

} // namespace korinte::mount
