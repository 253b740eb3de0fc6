/*
 * Runs window tests against the actual main window, with the port, pump, clock, timer and dialogs
 * taken from a virtual world. SetUp creates a settings folder and a working folder in a temporary
 * directory, and open_window later builds the window on them. Between the two, a test can put
 * files in place with write_file.
 */
#pragma once

#include "platform/folder_port_setup.h"
#include "tests/support/virtual_world.h"
#include "ui/frm_tevo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace korinte::testing {

// A main window on the virtual world's fakes, with its folders in a temporary directory.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        // The environment belongs to the whole process, so these values outlast the test until the
        // next SetUp replaces them.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(temp.filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(temp.filePath(QStringLiteral("data"))));
        // The trailing slash lets settings_path and response_path append a bare file name.
        settings_folder = temp.filePath(QStringLiteral("config/korinte/"));
        working_folder = temp.filePath(QStringLiteral("data/korinte/"));
        // QFile creates no folders, so write_file relies on these being there.
        QDir().mkpath(settings_folder);
        QDir().mkpath(working_folder);
    }

    frm_tevo& open_window() {
        // The window receives a reference to this object, so it has to be built first.
        port_setup = std::make_unique<FolderPortSetup>(settings_folder);
        window = std::make_unique<frm_tevo>(WindowServices{world.port, world.pump, world.clock,
                                                           world.timer, world.dialogs,
                                                           settings_folder, working_folder},
                                            *port_setup);
        window->set_end_handler([this] { ++end_calls; });
        return *window;
    }

    QString settings_path() const { return settings_folder + QStringLiteral("KORINTE2.INI"); }
    QString response_path() const { return working_folder + QStringLiteral("KORINTE.$$$"); }

    // Replaces an existing file's content. A failed ASSERT leaves only this helper, and the
    // calling test runs on.
    void write_file(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
    }
    // A file that cannot be opened and an empty file both give an empty array.
    QByteArray read_file(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Names of the five panels that are not hidden.
    QStringList visible_panels() const {
        // isHidden reports a panel's own state, so this works even if the window itself was never
        // shown.
        QStringList names;
        for (const char* name : {"MAIN", "ENV", "MON", "BENCH", "DISPATCH"})
            if (!window->panel(QString::fromLatin1(name))->isHidden())
                names << QString::fromLatin1(name);
        return names;
    }

    // Members are destroyed from the bottom up: the window goes before the port setup and the
    // world it uses, and the directory is removed last.
    QTemporaryDir temp;
    QString settings_folder;
    QString working_folder;
    VirtualWorld world;
    std::unique_ptr<FolderPortSetup> port_setup;
    std::unique_ptr<frm_tevo> window;
    int end_calls = 0;
};

inline QStringList items_of(const QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

inline QStringList items_of(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

} // namespace korinte::testing
