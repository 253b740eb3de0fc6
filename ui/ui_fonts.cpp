#include "ui/ui_fonts.h"

#include <QStringList>

namespace korinte {

QFont fixed_font(int point_size) {
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic"),
                      QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("IPAGothic"),
                      QStringLiteral("IPAexGothic"), QStringLiteral("VL Gothic"),
                      QStringLiteral("TakaoGothic"), QStringLiteral("monospace")});
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(point_size);
    return font;
}

QFont gothic_font(int point_size) {
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                      QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAPGothic"),
                      QStringLiteral("IPAexGothic"), QStringLiteral("VL PGothic"),
                      QStringLiteral("TakaoPGothic"), QStringLiteral("sans-serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(point_size);
    return font;
}

QFont serif_font(int point_size) {
    QFont font;
    font.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("ＭＳ 明朝"),
                      QStringLiteral("MS Mincho"), QStringLiteral("Noto Serif CJK JP"),
                      QStringLiteral("IPAMincho"), QStringLiteral("DejaVu Serif"),
                      QStringLiteral("serif")});
    font.setStyleHint(QFont::Serif);
    font.setPointSize(point_size);
    return font;
}

} // namespace korinte
