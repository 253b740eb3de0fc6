/*
 * Builds the ENV panel's form and carries the connection settings between its three pick lists and
 * a Settings object. put_settings selects the stored values, take_settings writes the selection
 * back, and cmb_type_Click fits the speed row to the chosen type. The lists are made without items
 * and need them before put_settings, since an index outside a list selects nothing. The port test
 * lies over the form and runs in a fixed order: begin_port_test, add_port_line for the results,
 * port_test_finished, and end_port_test when the user clicks the test button.
 */
#include "ui/env_panel.h"

#include "session/selection_lists.h"
#include "ui/panel_keys.h"
#include "ui/twips.h"
#include "ui/ui_fonts.h"
#include "ui/widget_helpers.h"

#include <QFrame>

namespace korinte {

QString env_help_text() {
    return QStringLiteral("　ｻﾞｳﾙｽ/Wizとの接続方法を指定して下さい。\n\n"
                          "　Wiz は光通信による接続しか利用できません。\n\n"
                          "　使えるシリアルポートがわからない時はシリアルポートテストボタンを"
                          "クリックして下さい。");
}

namespace {

QComboBox* make_pick_list(QWidget* parent, const QString& name, const QString& accessible,
                          const QRect& geometry) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setAccessibleName(accessible);
    list->setEditable(false);
    list->setGeometry(geometry);
    return list;
}

// An index outside the list, such as 5 in a list of four, becomes -1, Qt's value for no selection.
// Together with take_index this lets a stored value the list does not know pass through a load and
// a save unchanged, as long as the user picks nothing.
void select_index(QComboBox* list, int index) {
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

// A selection of none leaves the stored value as it was.
void take_index(const QComboBox* list, qint16& value) {
    if (list->currentIndex() >= 0)
        value = static_cast<qint16>(list->currentIndex());
}

} // namespace

EnvPanel::EnvPanel(QWidget* parent) : QGroupBox(QStringLiteral("通信環境設定"), parent) {
    setObjectName(QStringLiteral("fr_env"));
    setGeometry(twips_rect(0, 0, 6615, 4635));

    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const QString type_caption = QStringLiteral("ｻﾞｳﾙｽ/Wizとの通信方法");
    const QString port_caption = QStringLiteral("接続に使うシリアルポート");
    const QString speed_caption = QStringLiteral("転送スピード");
    QLabel* lbl_type = make_label(this, QStringLiteral("lbl_type"), type_caption,
                                  twips_rect(960, 600, 2715, 255), right);
    cmb_type_ = make_pick_list(this, QStringLiteral("cmb_type"), type_caption,
                               twips_rect(4020, 540, 2115, 390));
    QLabel* lbl_port = make_label(this, QStringLiteral("lbl_port"), port_caption,
                                  twips_rect(600, 1020, 3075, 255), right);
    cmb_port_ = make_pick_list(this, QStringLiteral("cmb_port"), port_caption,
                               twips_rect(4020, 960, 2115, 390));
    QLabel* lbl_speed = make_label(this, QStringLiteral("lbl_speed"), speed_caption,
                                   twips_rect(2100, 1440, 1575, 255), right);
    cmb_speed_ = make_pick_list(this, QStringLiteral("cmb_speed"), speed_caption,
                                twips_rect(4020, 1380, 2115, 390));
    lbl_type->setBuddy(cmb_type_);
    lbl_port->setBuddy(cmb_port_);
    lbl_speed->setBuddy(cmb_speed_);

    lbl_opt_ = make_label(this, QStringLiteral("lbl_opt"),
                          QStringLiteral("光通信の場合は転送スピードは９６００固定です"),
                          twips_rect(420, 1470, 5535, 315), Qt::AlignCenter);
    set_text_colour(lbl_opt_, Qt::red);
    // The notice lies over the speed caption, which is not hidden with the speed list. The filled
    // background keeps the caption from showing through.
    lbl_opt_->setAutoFillBackground(true);
    lbl_opt_->hide();

    lbl_comments_ = make_label(this, QStringLiteral("lbl_comments"), QString(),
                               twips_rect(420, 1920, 5715, 1755), Qt::AlignLeft | Qt::AlignTop);
    lbl_comments_->setWordWrap(true);
    set_text_colour(lbl_comments_, Qt::blue);

    cmd_ports_ = make_button(this, QStringLiteral("cmd_ports"), QStringLiteral("…"),
                             twips_rect(6180, 960, 375, 390));
    cmd_ports_->setToolTip(
        QStringLiteral("COM ポートをこのパソコンのシリアルポートに割り当てます"));
    cmd_ports_->setAccessibleName(QStringLiteral("シリアルポートの割り当て"));
    lbl_port_device_ =
        make_label(this, QStringLiteral("lbl_port_device"), QString(),
                   twips_rect(420, 3570, 3855, 315), Qt::AlignLeft | Qt::AlignVCenter);
    // Tab reaches the line, so a screen reader reads what the chosen COM port opens.
    lbl_port_device_->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                              Qt::TextSelectableByKeyboard);
    lbl_port_device_->setFocusPolicy(Qt::StrongFocus); // selectable text alone takes clicks only
    lbl_port_device_->setAccessibleDescription(QStringLiteral("選んだ COM ポートが開くデバイス"));
    chk_wire_log_ = new QCheckBox(QStringLiteral("通信ログを記録(&L)"), this);
    chk_wire_log_->setObjectName(QStringLiteral("chk_wire_log"));
    chk_wire_log_->setToolTip(
        QStringLiteral("送受信したバイトを ~/.local/state/korinte/korinte.log に記録します"));
    chk_wire_log_->setGeometry(twips_rect(4380, 3570, 2175, 315));
    // Copies the tooltip as it is now, so this must follow setToolTip, and a later change of the
    // tooltip has to be made here as well.
    chk_wire_log_->setAccessibleDescription(chk_wire_log_->toolTip());
    connect(cmd_ports_, &QPushButton::clicked, this, &EnvPanel::cmd_ports_clicked);
    // Unlike clicked, toggled also fires when code changes the check mark, so setting the box from
    // a stored state emits wire_log_toggled too.
    connect(chk_wire_log_, &QCheckBox::toggled, this, &EnvPanel::wire_log_toggled);

    fr_test_ = make_box(this, QStringLiteral("fr_test"), QStringLiteral("ｼﾘｱﾙﾎﾟｰﾄﾃｽﾄ"),
                        twips_rect(60, 1920, 6495, 1935));
    // The frame runs from 1920 to 3855, over the help text and most of the device line and log
    // switch, so it needs a background of its own. It ends above the button bar, which starts at
    // 3900.
    fr_test_->setAutoFillBackground(true);
    // The six result lines are read without scrolling: the list takes the frame's whole height
    // in a face a point smaller, and the note stands beside it, over the button.
    QLabel* lbl_test = make_label(fr_test_, QStringLiteral("lbl_test"),
                                  QStringLiteral("ポートが存在するか、利用可能かのチェック"),
                                  twips_rect(5100, 345, 1275, 930), Qt::AlignLeft | Qt::AlignTop);
    lbl_test->setWordWrap(true);
    set_text_colour(lbl_test, Qt::blue);
    lst_port_ = new QListWidget(fr_test_);
    lst_port_->setObjectName(QStringLiteral("lst_port"));
    lst_port_->setAccessibleName(lbl_test->text());
    lbl_test->setBuddy(lst_port_);
    lst_port_->setGeometry(twips_rect(60, 345, 4995, 1530));
    lst_port_->setFont(gothic_font(8));
    lst_port_->setUniformItemSizes(true);
    cmd_test_ = make_button(fr_test_, QStringLiteral("cmd_test"), QStringLiteral("ﾃｽﾄ完了(&X)"),
                            twips_rect(5100, 1320, 1275, 435));
    // A child hidden explicitly stays hidden when the panel is shown. Tab also passes over its
    // list and button, although both stand in the tab chain below.
    fr_test_->hide();
    connect(cmd_test_, &QPushButton::clicked, this, &EnvPanel::end_port_test);

    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("p_env_buttons"));
    bar->setFrameShape(QFrame::Panel);
    bar->setFrameShadow(QFrame::Raised);
    bar->setGeometry(twips_rect(60, 3900, 6495, 675));
    // The row number is the index sent by cmd_env_clicked: 0 help, 1 port test, 2 save, 3 cancel.
    // Moving a row changes that meaning and the buttons given to PanelKeys below. The gaps are 105
    // wide, for example 120 + 1155 = 1275 up to 1380, and the last button ends at 6375, leaving
    // 120 of the bar's 6495.
    const struct {
        int left, width;
        const char* caption;
    } buttons[] = {{120, 1155, "ﾍﾙﾌﾟ(&H)"},
                   {1380, 1875, "ｼﾘｱﾙﾎﾟｰﾄﾃｽﾄ(&T)"},
                   {3360, 1455, "設定保存(&S)"},
                   {4920, 1455, "ｷｬﾝｾﾙ"}};
    for (int i = 0; i < 4; ++i) {
        QPushButton* button = make_indexed_button(
            bar, QStringLiteral("cmd_env"), i, QString::fromUtf8(buttons[i].caption),
            twips_rect(buttons[i].left, 120, buttons[i].width, 435));
        cmd_env_[static_cast<size_t>(i)] = button;
        connect(button, &QPushButton::clicked, this, [this, i] { emit cmd_env_clicked(i); });
    }
    // Enter saves and Esc cancels, unless the focus is on another button, which Enter presses.
    auto* keys = new PanelKeys(this);
    // Needs the loop above to have filled cmd_env_ first.
    keys->set_default_button(cmd_env(2));
    keys->set_cancel_button(cmd_env(3));

    // Tab goes down the form as it reads: the ports button right after the port list beside it,
    // the line of what the port opens and the log switch below the form, then the buttons.
    set_tab_chain({cmb_type_, cmb_port_, cmd_ports_, cmb_speed_, lbl_port_device_, chk_wire_log_,
                   lst_port_, cmd_test_, cmd_env(0)});

    // Fires for a change made by code as well as by the user, but not when the same index is set
    // again; put_settings allows for both.
    connect(cmb_type_, &QComboBox::currentIndexChanged, this, &EnvPanel::cmb_type_Click);
}

void EnvPanel::put_settings(const Settings& settings) {
    {
        // With the signal blocked, cmb_type_Click runs exactly once, through the direct call
        // below. Leaving it to the signal would skip it when the type is already selected, and the
        // speed row might then not match.
        const QSignalBlocker quiet(cmb_type_);
        select_index(cmb_type_, settings.TYPE);
    }
    cmb_type_Click();
    select_index(cmb_port_, settings.PORT);
    select_index(cmb_speed_, settings.SPEED);
    lbl_comments_->setText(env_help_text());
}

// Changes only the three values shown in the lists and leaves the rest of settings alone, so the
// caller should pass the current settings, not a fresh object.
void EnvPanel::take_settings(Settings& settings) const {
    take_index(cmb_type_, settings.TYPE);
    take_index(cmb_port_, settings.PORT);
    take_index(cmb_speed_, settings.SPEED);
}

// For infrared the speed list is hidden, but its selection still counts: it is moved to
// kInfraredSpeedIndex because take_settings reads the list whether it is in view or not. For the
// other types only the visibility changes and the selected speed stays as it is.
void EnvPanel::cmb_type_Click() {
    if (cmb_type_->currentIndex() == kInfraredType) {
        cmb_speed_->setCurrentIndex(kInfraredSpeedIndex);
        cmb_speed_->hide();
        lbl_opt_->show();
    } else {
        cmb_speed_->show();
        lbl_opt_->hide();
    }
}

// Turns off the four bottom buttons and the ports button, so the user cannot save, cancel or start
// another test from them while this one is on screen. Lines of an earlier run are dropped here,
// not when the test ends.
void EnvPanel::begin_port_test() {
    for (QPushButton* button : cmd_env_)
        button->setEnabled(false);
    cmd_ports_->setEnabled(false);
    fr_test_->show();
    fr_test_->raise();
    lst_port_->clear();
    // Stays off until port_test_finished, so the user cannot close the frame while results are
    // still being added.
    cmd_test_->setEnabled(false);
}

void EnvPanel::add_port_line(const QString& line) {
    lst_port_->addItem(line);
}

void EnvPanel::port_test_finished() {
    cmd_test_->setEnabled(true);
    // Must follow setEnabled, since a disabled widget does not take the focus. With the focus
    // here, Enter closes the test.
    cmd_test_->setFocus();
}

// Undoes begin_port_test. It enables the buttons outright instead of restoring earlier states, so
// one switched off for another reason would come back on. If begin_port_test gains another
// disabled control, it has to be enabled again here.
void EnvPanel::end_port_test() {
    for (QPushButton* button : cmd_env_)
        button->setEnabled(true);
    cmd_ports_->setEnabled(true);
    fr_test_->hide();
}

} // namespace korinte
