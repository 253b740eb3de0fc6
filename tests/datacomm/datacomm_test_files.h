/*
 * Gives a test a folder of its own that goes away with the object, and throws when a file cannot
 * be written or read whole, so failed preparation does not pass for empty data.
 */
#pragma once

// Small file helpers for the transfer tests: a temporary folder and whole-file reads and writes.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <stdexcept>

namespace korinte::testing {

class TestFolder {
public:
    QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }
    // Replaces a file of that name and returns its full path.
    QString write(const QString& name, const QByteArray& content) const {
        QFile file(path(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            throw std::runtime_error("cannot write a test file");
        return file.fileName();
    }
    static QByteArray read(const QString& file_path) {
        QFile file(file_path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read a test file");
        return file.readAll();
    }

private:
    QTemporaryDir dir_;
};

} // namespace korinte::testing
