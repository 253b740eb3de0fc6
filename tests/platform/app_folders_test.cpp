/*
 * Checks where the settings and working folders end up for given environment variables, and that
 * looking them up also creates them. Each test points the variables into a temporary folder
 * through ScopedEnv, calls locate_app_folders and compares the paths and the error text with what
 * is on disk. The environment belongs to the whole process, so these tests must not run side by
 * side in threads, and each guard puts the old value back when its scope ends.
 */
#include "platform/app_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace korinte {
namespace {

// Sets an environment variable for the test's lifetime and restores it after.
class ScopedEnv {
public:
    // An empty optional removes the variable, while an empty string sets it to nothing. The old
    // state is kept with the same distinction, so a variable that was not set is removed again and
    // not left empty.
    ScopedEnv(const char* name, const std::optional<QString>& value) : name_(name) {
        if (qEnvironmentVariableIsSet(name))
            previous_ = qEnvironmentVariable(name);
        if (value)
            qputenv(name, value->toLocal8Bit());
        else
            qunsetenv(name);
    }
    ~ScopedEnv() {
        if (previous_)
            qputenv(name_, previous_->toLocal8Bit());
        else
            qunsetenv(name_);
    }
    // A copy would restore the variable a second time when it is destroyed, possibly over a newer
    // value.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the guard. The string literals used here
    // do.
    const char* name_;
    std::optional<QString> previous_;
};

TEST(AppFoldersTest, FollowsTheXdgVariablesAndCreatesTheFolders) {
    QTemporaryDir root;
    ScopedEnv config("XDG_CONFIG_HOME", root.filePath("config"));
    // Neither deep nor data exists yet, so the missing parents have to be created too.
    ScopedEnv data("XDG_DATA_HOME", root.filePath("deep/data"));
    const AppFolders folders = locate_app_folders();
    EXPECT_TRUE(folders.error.isEmpty()) << folders.error.toStdString();
    EXPECT_EQ(folders.settings_folder, root.filePath("config/korinte/"));
    EXPECT_EQ(folders.working_folder, root.filePath("deep/data/korinte/"));
    EXPECT_TRUE(QFileInfo(folders.settings_folder).isDir());
    EXPECT_TRUE(QFileInfo(folders.working_folder).isDir());
    // A second start finds them in place.
    EXPECT_TRUE(locate_app_folders().error.isEmpty());
}

TEST(AppFoldersTest, UnsetEmptyOrRelativeVariablesMeanTheHomeDefaults) {
    QTemporaryDir home;
    ScopedEnv home_env("HOME", home.path());
    ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnv data("XDG_DATA_HOME", QStringLiteral("relative/data"));
    AppFolders folders = locate_app_folders();
    EXPECT_TRUE(folders.error.isEmpty()) << folders.error.toStdString();
    EXPECT_EQ(folders.settings_folder, home.filePath(".config/korinte/"));
    EXPECT_EQ(folders.working_folder, home.filePath(".local/share/korinte/"));
    EXPECT_TRUE(QFileInfo(folders.working_folder).isDir());

    // This guard sits on top of the earlier one for the same variable. Destruction runs in
    // reverse, so it first returns to the unset state and then the earlier guard brings back the
    // original value.
    ScopedEnv empty_config("XDG_CONFIG_HOME", QString());
    EXPECT_EQ(locate_app_folders().settings_folder, home.filePath(".config/korinte/"));
}

TEST(AppFoldersTest, FolderThatCannotBeMadeIsReportedWithItsCause) {
    QTemporaryDir root;
    // A plain file stands where the configuration folder should be, so creating korinte below it
    // fails. That works for root too, which a folder without permissions would not stop.
    QFile blocker(root.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ScopedEnv config("XDG_CONFIG_HOME", root.filePath("file"));
    ScopedEnv data("XDG_DATA_HOME", root.filePath("data"));
    const AppFolders folders = locate_app_folders();
    EXPECT_TRUE(folders.error.contains(root.filePath("file/korinte/")))
        << folders.error.toStdString();
    EXPECT_TRUE(folders.error.contains("Not a directory")) << folders.error.toStdString();
    // The other folder is still made.
    EXPECT_TRUE(QFileInfo(folders.working_folder).isDir());
}

} // namespace
} // namespace korinte
