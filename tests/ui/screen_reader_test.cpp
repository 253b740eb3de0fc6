/*
 * Reads the window the way assistive software does, by walking the accessible tree from the window
 * down and comparing names with the text on screen. Panels are shown one at a time, and the tree
 * is collected again after each switch because it is only a snapshot. The status tests query the
 * label directly and also send it a hover event, so that its name, its description and its tooltip
 * are checked against the same text.
 */
#include "tests/ui/window_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QHash>
#include <QHelpEvent>

namespace korinte::testing {
namespace {

// What a screen reader gets through AT-SPI: the accessible tree from the window down.
class ScreenReaderTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        open_window();
    }
    // Maps each widget to its accessible node, holding only nodes reachable from the window.
    // Querying a widget directly would give an interface even if no parent listed it, so a lookup
    // here also proves that a reader can get to it. The interfaces belong to Qt and must not be
    // deleted.
    QHash<QObject*, QAccessibleInterface*> reader_tree() {
        QHash<QObject*, QAccessibleInterface*> nodes;
        collect(QAccessible::queryAccessibleInterface(window.get()), nodes);
        return nodes;
    }
    // Walks depth first, entering a parent before its children. A null node ends that branch.
    static void collect(QAccessibleInterface* node, QHash<QObject*, QAccessibleInterface*>& nodes) {
        if (!node)
            return;
        nodes.insert(node->object(), node);
        for (int i = 0; i < node->childCount(); ++i)
            collect(node->child(i), nodes);
    }
    // Hovering: the tooltip the label offers now.
    static QString tooltip_of(QWidget* widget) {
        // The event is delivered synchronously, so a label that sets its tooltip on hover has done
        // so before the tooltip is read.
        QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(widget, &hover);
        return widget->toolTip();
    }
};

TEST_F(ScreenReaderTest, EveryTextAndCaptionInViewIsReadAsItStands) {
    // Fills labels before the panels are visited, since empty ones are skipped by the loop and
    // would go unchecked.
    window->pclink_view().set_response(QStringLiteral("取得完了"));
    window->monitor_panel()->lbl_file_name()->setText(QStringLiteral("送信ファイル名：A.BAS"));
    window->monitor_panel()->lbl_status()->setText(QStringLiteral("転送は正常に終了しました"));
    window->dispatch_panel()->p_message()->setText(
        QStringLiteral("１．ザウルスの画面を【スケジュール】にして下さい。"));
    qint32 bytes = 0;
    window->monitor_view().update_monitor(MonitorMode::kSendStart, bytes, 1000, 0,
                                          3); // the boxes' send captions

    for (const char* name : {"MAIN", "ENV", "BENCH", "MON", "DISPATCH"}) {
        window->show_panel(QString::fromLatin1(name));
        const QHash<QObject*, QAccessibleInterface*> tree = reader_tree();
        int texts = 0;
        for (QLabel* label : window->findChildren<QLabel*>()) {
            // Labels on the panels not being shown are invisible, so each pass covers the current
            // panel only.
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            // Has to stop the test on failure: looking up a missing key in the constant hash gives
            // a null pointer, which the next check would dereference.
            ASSERT_TRUE(tree.contains(label)) << name << " " << label->objectName().toStdString();
            EXPECT_EQ(tree[label]->text(QAccessible::Name), label->text())
                << name << " " << label->objectName().toStdString();
            ++texts;
        }
        for (QGroupBox* box : window->findChildren<QGroupBox*>()) {
            if (!box->isVisible())
                continue;
            ASSERT_TRUE(tree.contains(box)) << name << " " << box->objectName().toStdString();
            EXPECT_EQ(tree[box]->text(QAccessible::Name), box->title())
                << name << " " << box->objectName().toStdString();
        }
        // Guards against a pass in which every label was skipped and nothing was compared.
        EXPECT_GT(texts, 0) << name;
    }
    // The count boxes' captions follow the transfer's direction.
    window->monitor_view().update_monitor(MonitorMode::kReceiveStart, bytes, 0, 0, 0);
    window->show_panel(QStringLiteral("MON"));
    // Collected afresh after the switch to receiving, so the caption must be the new one and not
    // the send caption set earlier.
    EXPECT_EQ(reader_tree()[window->monitor_panel()->p_guage_num()]->text(QAccessible::Name),
              QStringLiteral("受信データ件数"));
}

// The name has to be the status itself, or a reader would announce only the fixed caption. The
// caption is offered in two other ways, as the description and through the label relation.
TEST_F(ScreenReaderTest, TheBenchStatusIsReadByItsTextWithTheCaptionBesideIt) {
    window->show_panel(QStringLiteral("BENCH"));
    BenchPanel* bench = window->bench_panel();
    for (const char* said : {"取得完了", "Not Found", "OK"}) {
        bench->set_response(QString::fromUtf8(said));
        QAccessibleInterface* status = QAccessible::queryAccessibleInterface(bench->lbl_response());
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->text(QAccessible::Name), QString::fromUtf8(said));
        EXPECT_EQ(status->text(QAccessible::Description), QStringLiteral("ｽﾃｰﾀｽ"));
        QStringList labelled_by;
        // Each relation pairs an interface with its kind, and the first half is the labelling
        // object whose name is wanted.
        for (const auto& relation : status->relations(QAccessible::Label))
            labelled_by << relation.first->text(QAccessible::Name);
        EXPECT_TRUE(labelled_by.contains(QStringLiteral("ｽﾃｰﾀｽ"))) << said;
        EXPECT_TRUE(bench->lbl_response()->fits()) << said;
        // A text that fits is fully visible, so no tooltip may repeat it.
        EXPECT_EQ(tooltip_of(bench->lbl_response()), QString()) << said;
    }
}

// The box shows a shortened text, but both the tooltip and the accessible name must carry the
// whole of it. The long text comes first so that the short one after it can show the tooltip being
// cleared.
TEST_F(ScreenReaderTest, AStatusLongerThanItsBoxIsInTheTooltipAndTheName) {
    window->show_panel(QStringLiteral("BENCH"));
    ElidingLabel* status = window->bench_panel()->lbl_response();
    const QString refused = QStringLiteral("■ザウルスが要求を受け付けませんでした");
    window->bench_panel()->set_response(refused);
    EXPECT_FALSE(status->fits());
    EXPECT_EQ(tooltip_of(status), refused);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(status)->text(QAccessible::Name), refused);

    // A short text again: no tooltip left over.
    window->bench_panel()->set_response(QStringLiteral("OK"));
    EXPECT_EQ(tooltip_of(status), QString());
}

} // namespace
} // namespace korinte::testing
