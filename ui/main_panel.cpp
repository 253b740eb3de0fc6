#include "ui/main_panel.h"

#include "settings/paths.h"
#include "ui/panel_keys.h"
#include "ui/twips.h"
#include "ui/ui_fonts.h"
#include "ui/widget_helpers.h"

#include "ui/program_icon.h"
#include <QDir>

namespace korinte {

namespace {

// A folder as the user knows it: under the home folder it starts with "~".
QString folder_for_display(const QString& folder) {
    const QString home = QDir::homePath() + QLatin1Char('/');
    QString shown = QDir::fromNativeSeparators(folder);
    if (home.size() > 1 && shown.startsWith(home))
        shown = QStringLiteral("~/") + shown.mid(home.size());
    return QDir::toNativeSeparators(shown);
}

} // namespace

MainPanel::MainPanel(QWidget* parent, const Paths& paths)
    : QGroupBox(QStringLiteral("     Advanced Korinte チェックパネル"), parent) {
    setObjectName(QStringLiteral("fr_main"));
    setGeometry(twips_rect(0, 0, 6615, 4635));
    // The caption's leading blanks leave room for the icon; make that room whatever the font.
    setStyleSheet(QStringLiteral("QGroupBox#fr_main::title { padding-left: 26px; }"));

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("img_icon"));
    icon->setGeometry(twips_rect(60, 0, 480, 480));
    icon->setPixmap(program_icon().pixmap(32, 32));
    icon->setAlignment(Qt::AlignCenter);

    QLabel* version =
        make_label(this, QStringLiteral("lbl_version"), QStringLiteral("Beta Test No.5"),
                   twips_rect(1260, 540, 3615, 615), Qt::AlignCenter);
    version->setFont(serif_font(24));
    set_text_colour(version, Qt::red);

    QLabel* feature1 = make_label(this, QStringLiteral("lbl_feature1"),
                                  QStringLiteral("ｵﾌﾟｼｮﾝﾎﾟｰﾄ15　フルスペック完成版"),
                                  twips_rect(120, 1260, 6435, 300), Qt::AlignCenter);
    QLabel* feature2 =
        make_label(this, QStringLiteral("lbl_feature2"), QStringLiteral("光通信　通常通信対応版"),
                   twips_rect(120, 1590, 6435, 300), Qt::AlignCenter);
    for (QLabel* line : {feature1, feature2})
        set_text_colour(line, Qt::blue);

    cmd_check_ = make_button(this, QStringLiteral("cmd_check"), QStringLiteral("環境設定(&E)"),
                             twips_rect(300, 2400, 1875, 585));
    cmd_bench_ = make_button(this, QStringLiteral("cmd_bench"), QStringLiteral("テストベンチ"),
                             twips_rect(300, 3060, 1875, 555));
    cmd_end_ = make_button(this, QStringLiteral("cmd_end"), QStringLiteral("終了(&X)"),
                           twips_rect(300, 3720, 1875, 735));
    new PanelKeys(this); // Enter presses the focused button

    const QStringList info = {
        QStringLiteral("ザウルス（Wiz）とパソコンをシリアルポートで結び、ファイルと"
                       "アプリのデータをやり取りするプログラムです。"),
        QStringLiteral("最新版と説明書：ソースに添付の README.md をご覧下さい。"),
        QStringLiteral("設定フォルダ： ") + folder_for_display(paths.windows_dir) +
            QStringLiteral("\n作業フォルダ： ") + folder_for_display(paths.app_dir),
    };
    const int tops[] = {2340, 3150, 3720};
    const int heights[] = {780, 540, 780};
    for (int i = 0; i < info.size(); ++i) {
        QLabel* text =
            make_label(this, QStringLiteral("lbl_info_%1").arg(i), info[i],
                       twips_rect(2400, tops[i], 4095, heights[i]), Qt::AlignLeft | Qt::AlignTop);
        text->setWordWrap(true);
        text->setFont(gothic_font(8));
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }

    // With a style sheet of its own the panel no longer hands the window's font list down (the
    // kana would come from whatever face has them), so every control gets it here.
    setFont(gothic_font());
    for (QWidget* control : findChildren<QWidget*>())
        if (!control->testAttribute(Qt::WA_SetFont))
            control->setFont(gothic_font());
}

} // namespace korinte
