/*
 * Checks how file patterns become Qt name filters, how a default suffix is added to a typed name,
 * and how the dialogs behave when a user answers them. The dialog calls block until they are
 * answered, so a test first arms a polling timer with when_shown and then makes the call; the
 * timer fires inside the dialog's own event loop, inspects the dialog and closes it. What the
 * action saw is kept in locals and compared once the call has returned. The tests of the file list
 * instead show a dialog without blocking and run events until the expected names appear.
 */
#include "platform_widgets/file_filters.h"
#include "platform_widgets/typed_file_name.h"
#include "platform_widgets/widget_dialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace korinte {
namespace {

// True when name matches one of the patterns of a Qt name filter "description (p1 p2 ...)",
// compared case-sensitively so that only the patterns themselves make a match case-blind.
bool filter_matches(const QString& qt_filter, const QString& name) {
    // The last parenthesis is sought because a description can hold a pair of its own, as kZrs
    // does. The length leaves out both parentheses: for "ZRS (a b)" open is 4 and the size 9, so 9
    // - 4 - 2 = 3 characters, "a b", remain.
    const qsizetype open = qt_filter.lastIndexOf(QLatin1Char('('));
    const QString inside = qt_filter.mid(open + 1, qt_filter.size() - open - 2);
    for (const QString& pattern : inside.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The converted expression is anchored at both ends, so a pattern has to cover the whole
        // name and not just a part of it.
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern));
        if (re.match(name).hasMatch())
            return true;
    }
    return false;
}

// These descriptions already show patterns in upper case; the separate list is what the matching
// is built from.
const FileFilter kZrs{QStringLiteral("ZRS TEXT File (*.ZRS;*.TXT)"), {"*.ZRS", "*.TXT"}};
const FileFilter kBas{QStringLiteral("BAS File (*.BA*)"), {"*.BA*"}};
const FileFilter kAll{QStringLiteral("All Files (*.*)"), {"*.*"}};

TEST(FileFiltersTest, PatternsMatchWhateverTheCase) {
    // A letter becomes a pair of both cases, while wildcards, dots and digits stay. A bracket set
    // already in the pattern is left alone, as "[tT]" shows; expanding its letters again would
    // nest brackets.
    const struct {
        const char* pattern;
        const char* expanded;
    } cases[] = {{"*.ZRS", "*.[Zz][Rr][Ss]"},
                 {"*.ba*", "*.[Bb][Aa]*"},
                 {"*.*", "*.*"},
                 {"DATA?.[tT]XT", "[Dd][Aa][Tt][Aa]?.[tT][Xx][Tt]"},
                 {"*.1", "*.1"}};
    for (const auto& c : cases)
        EXPECT_EQ(any_case_pattern(QString::fromLatin1(c.pattern)), QString::fromLatin1(c.expanded))
            << c.pattern;
}

TEST(FileFiltersTest, EachFilterKeepsItsDescriptionAndOffersAllItsPatterns) {
    const QStringList filters = qt_name_filters({kZrs, kAll});
    ASSERT_EQ(filters.size(), 2);
    EXPECT_TRUE(filters[0].startsWith(kZrs.description + QStringLiteral(" (")));
    // "xzrs" must fail because the dot in "*.ZRS" is part of the pattern. "README" and "Makefile"
    // must pass although "*.*" taken literally asks for a dot: that filter has to offer files
    // without one as well.
    const struct {
        int filter;
        const char* name;
        bool matches;
    } cases[] = {{0, "X.ZRS", true},    {0, "x.zrs", true},  {0, "memo.txt", true},
                 {0, "Memo.Txt", true}, {0, "x.bin", false}, {0, "xzrs", false},
                 {1, "a.bin", true},    {1, "README", true}, {1, "Makefile", true}};
    for (const auto& c : cases)
        EXPECT_EQ(filter_matches(filters[c.filter], QString::fromLatin1(c.name)), c.matches)
            << filters[c.filter].toStdString() << " / " << c.name;
}

TEST(FileFiltersTest, PatternsJoinedBySemicolonInOneEntryAreSplit) {
    // Left whole, "*.ZRS;*.TXT" would be a single pattern that matches neither name below.
    const QStringList filters =
        qt_name_filters({FileFilter{QStringLiteral("ZRS"), {QStringLiteral("*.ZRS;*.TXT")}}});
    ASSERT_EQ(filters.size(), 1);
    EXPECT_TRUE(filter_matches(filters[0], "a.zrs"));
    EXPECT_TRUE(filter_matches(filters[0], "a.txt"));
}

// Lets events run until the condition holds or limit_ms passed.
bool events_until(const std::function<bool()>& condition, int limit_ms) {
    // The condition is tested before the time, so one that already holds returns true without
    // running events, and one that comes true during the last round still counts.
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        if (elapsed.elapsed() > limit_ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// Runs action on the first modal dialog of type T once it shows, while a dialog call blocks.
template <typename T> void when_shown(std::function<void(T*)> action) {
    // Has to be called before the dialog call, which doesn't return until the dialog closes. The
    // timer has no parent and disposes of itself after the action; a modal widget of another type
    // makes the cast null, and polling goes on.
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped before the action runs, so that events handled during the action cannot
            // start it a second time. deleteLater is used because the timer is still emitting its
            // signal here.
            poll->stop();
            poll->deleteLater();
            action(dialog);
        }
    });
    poll->start();
}

class WidgetDialogsTest : public ::testing::Test {
protected:
    // No parent widget is given; the second argument is the title that message() falls back on.
    WidgetDialogs dialogs{nullptr, QStringLiteral("Korinte")};
};

TEST_F(WidgetDialogsTest, MessageUsesTheProgramTitleWhenNoneIsGiven) {
    QString title;
    QString text;
    when_shown<QMessageBox>([&](QMessageBox* box) {
        title = box->windowTitle();
        text = box->text();
        // The click ends the blocked message() call below; without it the test would hang.
        box->button(QMessageBox::Ok)->click();
    });
    dialogs.message(QStringLiteral("取得完了"));
    EXPECT_EQ(title, QStringLiteral("Korinte"));
    EXPECT_EQ(text, QStringLiteral("取得完了"));

    // A title passed in the call takes precedence over the program's.
    when_shown<QMessageBox>([&](QMessageBox* box) {
        title = box->windowTitle();
        box->button(QMessageBox::Ok)->click();
    });
    dialogs.message(QStringLiteral("x"), QStringLiteral("他"));
    EXPECT_EQ(title, QStringLiteral("他"));
}

TEST_F(WidgetDialogsTest, ConfirmIsAWarningWithNoAsTheDefault) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    when_shown<QMessageBox>([&](QMessageBox* box) {
        icon = box->icon();
        // Enter presses the default button.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // sendEvent delivers at once and leaves ownership here, so the event can live on the
        // stack. Pressing a key rather than reading a property proves what Enter really answers.
        QApplication::sendEvent(box, &press);
    });
    EXPECT_FALSE(dialogs.confirm(QStringLiteral("削除しますか")));
    EXPECT_EQ(icon, QMessageBox::Warning);

    when_shown<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    EXPECT_TRUE(dialogs.confirm(QStringLiteral("削除しますか")));
}

TEST_F(WidgetDialogsTest, InputGivesTheTextOrNothingOnCancel) {
    QString preset;
    when_shown<QInputDialog>([&](QInputDialog* dialog) {
        // Read before it is overwritten, to show that the third argument of input() reaches the
        // user as the starting text.
        preset = dialog->textValue();
        dialog->setTextValue(QStringLiteral("S1:"));
        dialog->accept();
    });
    EXPECT_EQ(dialogs.input(QStringLiteral("ドライブ"), {}, QStringLiteral("FM0:")),
              std::optional<QString>(QStringLiteral("S1:")));
    EXPECT_EQ(preset, QStringLiteral("FM0:"));

    // Cancelling gives nullopt, which a caller can tell from an empty text that was accepted.
    when_shown<QInputDialog>([](QInputDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(dialogs.input(QStringLiteral("ドライブ"), {}, {}), std::nullopt);
}

TEST_F(WidgetDialogsTest, FileDialogIsSetUpFromTheRequest) {
    QTemporaryDir folder;
    // The filter index counts from zero, so 1 selects kAll. The path names a file that doesn't
    // exist in the new folder.
    const OpenFileRequest request{QStringLiteral("ファイルの選択"),
                                  {kBas, kAll},
                                  1,
                                  QStringLiteral("TXT"),
                                  folder.filePath("prog.bas")};
    QFileDialog dialog;
    WidgetDialogs::configure_file_dialog(dialog, request);
    EXPECT_EQ(dialog.windowTitle(), request.title);
    EXPECT_EQ(dialog.nameFilters().size(), 2);
    // The user sees the descriptions as given.
    EXPECT_EQ(dialog.selectedNameFilter(), kAll.description);
    // The suffix is added after the dialog closes, and only to a name that needs it.
    EXPECT_TRUE(dialog.defaultSuffix().isEmpty());
    // AnyFile lets the user name a file that doesn't exist yet; ExistingFile would refuse it.
    EXPECT_EQ(dialog.fileMode(), QFileDialog::AnyFile);
    EXPECT_EQ(dialog.selectedFiles(), QStringList{folder.filePath("prog.bas")});
}

TEST_F(WidgetDialogsTest, OpenFileGivesTheFullPathOrNothingOnCancel) {
    QTemporaryDir folder;
    const OpenFileRequest request{QStringLiteral("ファイルの選択"),
                                  {kZrs, kAll},
                                  0,
                                  QStringLiteral("TXT"),
                                  folder.filePath("new")};
    // QFileDialog declares accept() protected, so it is invoked by name through the meta-object.
    // Nothing is typed or clicked first: the dialog accepts the name preset by the request.
    when_shown<QFileDialog>(
        [](QFileDialog* dialog) { QMetaObject::invokeMethod(dialog, "accept"); });
    // A typed name without extension takes the default one; the file need not exist.
    EXPECT_EQ(dialogs.open_file(request), std::optional<QString>(folder.filePath("new.TXT")));

    when_shown<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(dialogs.open_file(request), std::nullopt);
}

TEST_F(WidgetDialogsTest, AskYesDefaultIsAQuestionWithYesAsTheDefault) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    when_shown<QMessageBox>([&](QMessageBox* box) {
        icon = box->icon();
        // The same key press as in the test of confirm(), where it means No; here the default
        // button has to be Yes.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box, &press);
    });
    EXPECT_TRUE(dialogs.ask_yes_default(QStringLiteral("続きから再開しますか？")));
    EXPECT_EQ(icon, QMessageBox::Question);

    when_shown<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::No)->click(); });
    EXPECT_FALSE(dialogs.ask_yes_default(QStringLiteral("続きから再開しますか？")));
}

TEST_F(WidgetDialogsTest, FolderDialogStartsAtTheFolderWithTheNewestChosen) {
    QTemporaryDir root;
    // The names start with the date, so the later one in sort order is also the newer folder.
    for (const char* name : {"2024-01-01_000000", "2024-02-01_000000"})
        ASSERT_TRUE(QDir(root.path()).mkdir(QString::fromLatin1(name)));
    const QString newest = root.filePath(QStringLiteral("2024-02-01_000000"));
    QString directory;
    bool folders_only = false;
    // Accepts without choosing anything, so the result below shows which folder was preselected:
    // the first of the list passed to choose_folder, not the root it starts in.
    when_shown<QFileDialog>([&](QFileDialog* dialog) {
        directory = dialog->directory().absolutePath();
        folders_only = dialog->fileMode() == QFileDialog::Directory;
        QMetaObject::invokeMethod(dialog, "accept");
    });
    EXPECT_EQ(dialogs.choose_folder(QStringLiteral("レストア"), root.path(),
                                    {newest, root.filePath(QStringLiteral("2024-01-01_000000"))}),
              std::optional<QString>(newest));
    EXPECT_EQ(directory, QDir(root.path()).absolutePath());
    EXPECT_TRUE(folders_only);

    when_shown<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(dialogs.choose_folder({}, root.path(), {newest}), std::nullopt);
}

TEST(TypedFileNameTest, OnlyANewNameWithoutSuffixGetsTheDefault) {
    QTemporaryDir folder;
    // The rule looks at the disk, so these files have to exist before the table is run. "README"
    // and "new" both lack a suffix, yet only "new" gets one, because no file of that name is
    // there.
    for (const char* name : {"README", "notes.txt", "archive.tar.gz"}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const struct {
        const char* typed;
        const char* suffix;
        const char* chosen;
    } cases[] = {
        {"README", "TXT", "README"},       // exists as typed
        {"notes.txt", "TXT", "notes.txt"}, // exists, has a suffix
        {"new", "TXT", "new.TXT"},         // new, without suffix
        {"new.bas", "TXT", "new.bas"},     // new, with its own suffix
        {"archive.tar.gz", "TXT", "archive.tar.gz"},
        {"readme", "TXT", "readme.TXT"}, // another name than README on Linux
        {"new", "", "new"},              // no default suffix asked for
    };
    for (const auto& c : cases)
        EXPECT_EQ(with_default_suffix(folder.filePath(c.typed), QString::fromLatin1(c.suffix)),
                  folder.filePath(c.chosen))
            << c.typed;
}

TEST_F(WidgetDialogsTest, AnExistingNameWithoutDotIsTakenAsTyped) {
    QTemporaryDir folder;
    QFile readme(folder.filePath("README"));
    ASSERT_TRUE(readme.open(QIODevice::WriteOnly));
    // An empty file is enough, since its existence alone decides whether the suffix is added.
    readme.close();
    const OpenFileRequest request{QStringLiteral("ファイルの選択"),
                                  {kBas, kAll},
                                  1,
                                  QStringLiteral("TXT"),
                                  readme.fileName()};
    // Accepting the preset name must give README back. Had the default suffix been applied
    // regardless, the path would end in README.TXT.
    when_shown<QFileDialog>(
        [](QFileDialog* dialog) { QMetaObject::invokeMethod(dialog, "accept"); });
    EXPECT_EQ(dialogs.open_file(request), std::optional<QString>(readme.fileName()));
}

TEST_F(WidgetDialogsTest, AllFilesListsFilesWithAndWithoutADot) {
    QTemporaryDir folder;
    for (const char* name : {"README", "memo.txt", "prog.BAS"}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QFileDialog dialog;
    WidgetDialogs::configure_file_dialog(
        dialog, OpenFileRequest{QStringLiteral("ファイルの選択"), {kBas, kAll}, 1, {}, {}});
    // The request carries no path, so the folder is set separately after the configuration.
    dialog.setDirectory(folder.path());
    // show() returns at once, unlike the blocking calls, so the test can run the events itself.
    dialog.show();
    // Object name of the list inside Qt's own file dialog. A platform's native dialog has no such
    // child, and the assertion then ends the test before the pointer is used.
    auto* list = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    ASSERT_NE(list, nullptr);
    // Counts rows below the view's root index, which is the folder on display, and sorts them
    // because the model's order is not what is tested.
    const auto shown = [&] {
        QStringList names;
        const QModelIndex root = list->rootIndex();
        for (int row = 0; row < list->model()->rowCount(root); ++row)
            names << list->model()->index(row, 0, root).data().toString();
        names.sort();
        return names;
    };
    // In the order sort() gives: it compares by character code, so the capital R comes before the
    // small m and p.
    const QStringList expected{QStringLiteral("README"), QStringLiteral("memo.txt"),
                               QStringLiteral("prog.BAS")};
    // The file model reads the folder in the background, so the names are awaited for up to three
    // seconds rather than expected right after show().
    EXPECT_TRUE(events_until([&] { return shown() == expected; }, 3000))
        << shown().join(QLatin1Char(' ')).toStdString();
    dialog.close();
}

TEST_F(WidgetDialogsTest, FileDialogListsLowerCaseFilesForUpperCasePatterns) {
    QTemporaryDir folder;
    // Two names fit kZrs in lower case. "prog.ba" and "photo.jpg" fit neither of its patterns and
    // have to stay hidden, which shows that the filter is applied and not just widened.
    for (const char* name : {"sched.zrs", "memo.txt", "prog.ba", "photo.jpg"}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QFileDialog dialog;
    // Index 0 selects kZrs, whose patterns are written in upper case; on a case-sensitive match
    // they would list neither lower-case file.
    WidgetDialogs::configure_file_dialog(
        dialog, OpenFileRequest{QStringLiteral("ファイルの選択"), {kZrs, kAll}, 0, {}, {}});
    dialog.setDirectory(folder.path());
    dialog.show();
    auto* list = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    ASSERT_NE(list, nullptr);
    const auto shown = [&] {
        QStringList names;
        const QModelIndex root = list->rootIndex();
        for (int row = 0; row < list->model()->rowCount(root); ++row)
            names << list->model()->index(row, 0, root).data().toString();
        names.sort();
        return names;
    };
    const QStringList expected{QStringLiteral("memo.txt"), QStringLiteral("sched.zrs")};
    // The comparison is for the exact list, so a state in which the folder is still partly read or
    // not yet filtered keeps the wait going.
    EXPECT_TRUE(events_until([&] { return shown() == expected; }, 3000))
        << shown().join(QLatin1Char(' ')).toStdString();
    dialog.close();
}

} // namespace
} // namespace korinte
