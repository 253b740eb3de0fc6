// Enter and Esc on a panel: only the plain keys (or the keypad's Enter) press its default and
// cancel buttons; with Ctrl, Shift, Alt or Meta held they are left to whatever wants them.
#include "ui/panel_keys.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace korinte {
namespace {

// A small panel with a text field and two buttons. The widgets belong to the panel as its
// children, so they go when it does.
class PanelKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&panel);
        field = new QLineEdit(&panel);
        ok = new QPushButton(QStringLiteral("OK"), &panel);
        cancel = new QPushButton(QStringLiteral("Cancel"), &panel);
        layout->addWidget(field);
        layout->addWidget(ok);
        layout->addWidget(cancel);
        keys.set_default_button(ok);
        keys.set_cancel_button(cancel);
        panel.show();
        QApplication::setActiveWindow(&panel);
        // The focus sits in the field and not on a button, so a button can be pressed only through
        // the panel's key handling.
        field->setFocus();
    }

    QWidget panel;
    // Declared after the panel because it is built from its address, and it is destroyed before
    // it.
    PanelKeys keys{&panel};
    QLineEdit* field = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};

struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int default_presses;
    int cancel_presses;
};

// GoogleTest finds this by the type's namespace and prints the case's name in place of its raw
// bytes.
void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

// PanelKeysTest already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class PanelKeyCaseTest : public PanelKeysTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PanelKeyCaseTest, PressesTheButtonOnlyForThePlainKey) {
    const KeyCase& c = GetParam();
    QSignalSpy ok_clicks(ok, &QPushButton::clicked);
    QSignalSpy cancel_clicks(cancel, &QPushButton::clicked);
    QTest::keyClick(field, c.key, c.modifiers);
    EXPECT_EQ(ok_clicks.count(), c.default_presses);
    EXPECT_EQ(cancel_clicks.count(), c.cancel_presses);
}

// The keypad's Enter arrives with KeypadModifier set, so that flag alone must still count as a
// plain key. Together with Ctrl it presses nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, PanelKeyCaseTest,
    ::testing::Values(KeyCase{"Return", Qt::Key_Return, Qt::NoModifier, 1, 0},
                      KeyCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, 1, 0},
                      KeyCase{"Escape", Qt::Key_Escape, Qt::NoModifier, 0, 1},
                      KeyCase{"CtrlReturn", Qt::Key_Return, Qt::ControlModifier, 0, 0},
                      KeyCase{"ShiftReturn", Qt::Key_Return, Qt::ShiftModifier, 0, 0},
                      KeyCase{"AltReturn", Qt::Key_Return, Qt::AltModifier, 0, 0},
                      KeyCase{"MetaReturn", Qt::Key_Return, Qt::MetaModifier, 0, 0},
                      KeyCase{"CtrlKeypadEnter", Qt::Key_Enter,
                              Qt::ControlModifier | Qt::KeypadModifier, 0, 0},
                      KeyCase{"CtrlEscape", Qt::Key_Escape, Qt::ControlModifier, 0, 0},
                      KeyCase{"ShiftEscape", Qt::Key_Escape, Qt::ShiftModifier, 0, 0},
                      KeyCase{"AltEscape", Qt::Key_Escape, Qt::AltModifier, 0, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& param_info) {
        return std::string(param_info.param.name);
    });

} // namespace
} // namespace korinte
