#include "main_panel.h"

#include "paths.h"
#include "twips.h"
#include "ui_fonts.h"
#include "widget_helpers.h"

#include "program_icon.h"
#include <QDir>

namespace korinte {

MainPanel::MainPanel(QWidget* parent, const Paths& paths)
    : QGroupBox(QStringLiteral("     Advanced Korinte チェックパネル"), parent) {
    setObjectName(QStringLiteral("fr_main"));
    setGeometry(twips_rect(0, 0, 6615, 4635));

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

    const QStringList info = {
        QStringLiteral("Advanced Korinte は、ザウルス（Wiz）とパソコンをシリアルポートで結び、"
                       "ファイルとアプリケーションのデータをやり取りするプログラムです。"),
        QStringLiteral("最新版と説明書は、このプログラムのソースに添付の README.md をご覧下さい。"),
        QStringLiteral("設定フォルダ： ") + QDir::toNativeSeparators(paths.windows_dir) +
            QStringLiteral("\n作業フォルダ： ") + QDir::toNativeSeparators(paths.app_dir),
    };
    const int tops[] = {2400, 3060, 3600};
    const int heights[] = {645, 525, 915};
    for (int i = 0; i < info.size(); ++i) {
        QLabel* text =
            make_label(this, QStringLiteral("lbl_info_%1").arg(i), info[i],
                       twips_rect(2400, tops[i], 4095, heights[i]), Qt::AlignLeft | Qt::AlignTop);
        text->setWordWrap(true);
        text->setFont(gothic_font(8));
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
}

} // namespace korinte
