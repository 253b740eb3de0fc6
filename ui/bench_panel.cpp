/*
 * Builds the test bench at fixed positions given in twips, then lets its owner fill and read it. A
 * click on a button made by add_command leaves as one signal carrying that button's index, so the
 * panel carries out no command itself. Results come back through the show, add and clear methods,
 * which write to the response box or to lst_file_. That one list holds device listing lines and PC
 * paths alike: a device's raw bytes travel beside the line's text under kDeviceBytesRole, and
 * entry_of reads both back.
 */
#include "ui/bench_panel.h"

#include "ui/bench_response_text.h"
#include "ui/panel_keys.h"
#include "ui/twips.h"
#include "ui/ui_fonts.h"
#include "ui/widget_helpers.h"

namespace korinte {

namespace {

// With NoInsert, a name typed and confirmed with Enter stays in the edit field and does not join
// the list; entries come only from code that adds them. The parent owns the box and deletes it.
QComboBox* make_editable_list(QWidget* parent, const QString& name, const QString& accessible,
                              const QRect& geometry) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setAccessibleName(accessible);
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    list->setGeometry(geometry);
    return list;
}

} // namespace

BenchPanel::BenchPanel(QWidget* parent)
    : QGroupBox(QStringLiteral("Advanced Korinte テストベンチ"), parent) {
    setObjectName(QStringLiteral("fr_bench"));
    setGeometry(twips_rect(0, 0, 9435, 4635));

    // Makes one command button and files it under its index, so that cmd_cmd() finds it and its
    // click can name it. button_index must stay below kCommandButtonCount, since the array is
    // written here without a range check.
    const auto add_command = [this](QWidget* box, CommandButton command, const char* caption,
                                    const QRect& geometry) {
        const int index = button_index(command);
        QPushButton* button = make_indexed_button(box, QStringLiteral("cmd_cmd"), index,
                                                  QString::fromUtf8(caption), geometry);
        cmd_cmd_[static_cast<size_t>(index)] = button;
        // The lambda copies index: the local variable is gone by the time the button is clicked.
        connect(button, &QPushButton::clicked, this,
                [this, index] { emit cmd_cmd_clicked(index); });
    };

    QGroupBox* requests =
        make_box(this, QStringLiteral("fr_request"), QStringLiteral("ｺﾏﾝﾄﾞ送信後ﾘｸｴｽﾄ送信"),
                 twips_rect(120, 420, 3735, 2925));
    // Lines in the request box lie 435 twips apart, so row(2) starts at 300 + 870 = 1170. The
    // sixth and last, row(5), ends at 2475 + 375 = 2850, within the box's height of 2925.
    const auto row = [](int i, int width = 3495) {
        return twips_rect(120, 300 + i * 435, width, 375);
    };
    add_command(requests, CommandButton::kCheck, "【ﾌｧｲﾙﾁｪｯｸ】 RFV + ﾌｧｲﾙ名", row(0));
    add_command(requests, CommandButton::kList, "【ﾌｧｲﾙ情報取得】RFF + ﾌｧｲﾙ名", row(1));
    add_command(requests, CommandButton::kDownload, "【ﾀﾞｳﾝﾛｰﾄﾞ】RFD", row(2, 1725));
    cmd_select_file_ =
        make_button(requests, QStringLiteral("cmd_select_file"), QStringLiteral("転送ﾌｧｲﾙ選択"),
                    twips_rect(1890, 300 + 2 * 435, 1725, 375));
    add_command(requests, CommandButton::kDelete, "【ﾌｧｲﾙ削除】RFC + ﾌｧｲﾙ名", row(3));
    add_command(requests, CommandButton::kUpload, "【ｱｯﾌﾟﾛｰﾄﾞ】RFU + ﾌｧｲﾙ名", row(4));
    add_command(requests, CommandButton::kCle, "【ﾊﾟｿｺﾝﾘﾝｸ解除】CLE", row(5));

    const QString drive_caption = QStringLiteral("ｻﾞｳﾙｽﾄﾞﾗｲﾌﾞ");
    const QString file_caption = QStringLiteral("RFF,RFVﾌｧｲﾙ名");
    const QString status_caption = QStringLiteral("ｽﾃｰﾀｽ");
    QLabel* drive_label = make_label(this, QStringLiteral("lbl_drive"), drive_caption,
                                     twips_rect(3900, 420, 1455, 255));
    cmb_drive_ = make_editable_list(this, QStringLiteral("cmb_drive"), drive_caption,
                                    twips_rect(3900, 675, 1455, 345));
    drive_label->setBuddy(cmb_drive_);
    QLabel* file_label = make_label(this, QStringLiteral("lbl_file"), file_caption,
                                    twips_rect(3900, 1095, 1455, 255));
    cmb_file_ = make_editable_list(this, QStringLiteral("cmb_file"), file_caption,
                                   twips_rect(3900, 1350, 1455, 345));
    file_label->setBuddy(cmb_file_);
    cmb_file_->setFont(fixed_font());
    QLabel* status_label = make_label(this, QStringLiteral("lbl_status_caption"), status_caption,
                                      twips_rect(3900, 1770, 1455, 255));
    lbl_response_ =
        make_eliding_label(this, QStringLiteral("lbl_response"), QString(),
                           twips_rect(3900, 2025, 1455, 675), Qt::AlignLeft | Qt::AlignTop);
    lbl_response_->setFrameShape(QFrame::Box);
    lbl_response_->setWordWrap(true);
    // A screen reader reads what the box says as its name; the caption labels it.
    lbl_response_->setAccessibleDescription(status_caption);
    status_label->setBuddy(lbl_response_);
    add_command(this, CommandButton::kClose, "閉じる(&C)", twips_rect(3900, 2775, 1455, 450));

    const QString list_caption = QStringLiteral("RFC,RFU用ﾌｧｲﾙ名");
    QLabel* list_label = make_label(this, QStringLiteral("lbl_lst_file"), list_caption,
                                    twips_rect(5460, 420, 3855, 255));
    lst_file_ =
        make_sorted_list(this, QStringLiteral("lst_file"), twips_rect(5460, 675, 3855, 2190));
    // Several lines can be selected at once, so code that acts on the selection must expect none,
    // one or many.
    lst_file_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // One line per entry: a long listing is laid out without measuring every line again.
    lst_file_->setUniformItemSizes(true);
    lst_file_->setFont(fixed_font());
    lst_file_->setAccessibleName(list_caption);
    list_label->setBuddy(lst_file_);
    cmd_lst_File_ = make_button(this, QStringLiteral("cmd_lst_File"), QStringLiteral("ﾘｽﾄｸﾘｱ"),
                                twips_rect(5460, 2895, 1890, 375));
    cmd_disp_ = make_button(this, QStringLiteral("cmd_disp"), QStringLiteral("取得ﾌｧｲﾙ情報詳細"),
                            twips_rect(7425, 2895, 1890, 375));

    QGroupBox* macros =
        make_box(this, QStringLiteral("fr_macro"), QStringLiteral("パソコンリンク時のマクロ"),
                 twips_rect(120, 3300, 6375, 1215));
    // Three columns by two lines: macro(2, 1) starts at 120 + 4140 = 4260 and ends at 6255, inside
    // the box's width of 6375.
    const auto macro = [](int column, int line) {
        return twips_rect(120 + column * 2070, 300 + line * 435, 1995, 375);
    };
    add_command(macros, CommandButton::kListEveryDrive, "ﾌｧｲﾙ情報取得", macro(0, 0));
    add_command(macros, CommandButton::kSelectAndDownload, "PC->ZAU", macro(1, 0));
    add_command(macros, CommandButton::kFullBackup, "完全ﾊﾞｯｸｱｯﾌﾟ", macro(2, 0));
    add_command(macros, CommandButton::kKaraZaurusOpening, "ｶﾗｻﾞｳｵｰﾌﾟﾆﾝｸﾞ", macro(0, 1));
    add_command(macros, CommandButton::kCopyDrive, "ZAU->PC", macro(1, 1));
    add_command(macros, CommandButton::kFullRestore, "完全ﾚｽﾄｱ", macro(2, 1));

    QGroupBox* datacomm =
        make_box(this, QStringLiteral("fr_datacomm"), QStringLiteral("機能別通信"),
                 twips_rect(6660, 3300, 2655, 1215));
    add_command(datacomm, CommandButton::kDataSend, "PC->ZAU", twips_rect(120, 300, 2415, 375));
    add_command(datacomm, CommandButton::kDataReceive, "ZAU->PC", twips_rect(120, 735, 2415, 375));

    // The left edge at 9420 leaves 15 twips of the panel's 9435. The buttons start 120 further in,
    // at 9540, and so fall wholly outside.
    command_box_ = make_box(this, QStringLiteral("fr_command"), QStringLiteral("コマンド"),
                            twips_rect(9420, 870, 2055, 2895));
    const struct {
        CommandButton button;
        const char* caption;
    } singles[] = {
        {CommandButton::kCfv, "CFV(存在確認) "}, {CommandButton::kCff, "CFF(情報取得)"},
        {CommandButton::kCfd, "CFD(ﾀﾞｳﾝﾛｰﾄﾞ)"},  {CommandButton::kCfc, "CFC(ﾌｧｲﾙｸﾘｱ)"},
        {CommandButton::kCfu, "CFU(ｱｯﾌﾟﾛｰﾄﾞ)"},  {CommandButton::kSendCancel, "送信ｷｬﾝｾﾙ"}};
    // The bound must match the number of entries in singles. The sixth button ends at 300 + 2100 +
    // 375 = 2775 of the box's 2895, so a seventh would need a taller box.
    for (int i = 0; i < 6; ++i) {
        add_command(command_box_, singles[i].button, singles[i].caption,
                    twips_rect(120, 300 + i * 420, 1815, 375));
        // The box is out of view: Tab must not land on a button nobody can see.
        cmd_cmd(singles[i].button)->setFocusPolicy(Qt::NoFocus);
    }
    // Has to follow the last add_command: cmd_cmd() returns null for a button not made yet, and
    // setEnabled would be called on it.
    for (const ButtonRow& command : kCommandButtons)
        if (command.action == ButtonAction::kNone)
            cmd_cmd(command.button)->setEnabled(false);
    // A disabled button takes no focus: the reason it is off is its description too, for a
    // screen reader that reads it in the panel's review.
    const QString unknown = QStringLiteral("この機能の働きは分かっていないため、使えません");
    cmd_cmd(CommandButton::kKaraZaurusOpening)->setToolTip(unknown);
    cmd_cmd(CommandButton::kKaraZaurusOpening)->setAccessibleDescription(unknown);

    new PanelKeys(this); // Enter presses the focused button; the bench has no default button

    connect(cmd_select_file_, &QPushButton::clicked, this, &BenchPanel::cmd_select_file_clicked);
    // Clearing is wired straight to the list and emits no signal of the panel, while the other two
    // buttons are passed on for the owner to act on.
    connect(cmd_lst_File_, &QPushButton::clicked, lst_file_, &QListWidget::clear);
    connect(cmd_disp_, &QPushButton::clicked, this, &BenchPanel::cmd_disp_clicked);
}

void BenchPanel::show_response(const BenchResponse& response) {
    set_response(bench_response_text(response));
}

// Replaces the whole text, so the empty string of a cleared response empties the box.
void BenchPanel::set_response(const QString& text) {
    lbl_response_->setText(text);
}

// The line goes in like a listed file but without device bytes, so entry_of gives it an empty
// device_bytes.
void BenchPanel::add_not_found_line() {
    add_file_list_line({not_found_line_text(), {}});
}

// Deletes the items themselves: a QListWidgetItem pointer taken earlier must not be used
// afterwards.
void BenchPanel::clear_file_list() {
    lst_file_->clear();
}

void BenchPanel::add_file_list_line(const FileListEntry& entry) {
    // The bytes are attached through the returned item and not through a row number, since sorting
    // decides where the line lands.
    QListWidgetItem* item = add_sorted_item(lst_file_, entry.text);
    if (!entry.device_bytes.isEmpty())
        item->setData(kDeviceBytesRole, entry.device_bytes);
}

void BenchPanel::add_send_path(const QString& path) {
    add_sorted_item(lst_file_, path);
}

// item must not be null. A role that was not set yields an invalid QVariant, whose toByteArray()
// is empty, so PC paths and the not-found line need no case of their own.
FileListEntry BenchPanel::entry_of(const QListWidgetItem* item) {
    return FileListEntry{item->text(), item->data(kDeviceBytesRole).toByteArray()};
}

} // namespace korinte
