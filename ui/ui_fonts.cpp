/*
 * Builds each font from a family list, a style hint and a size through one helper, font_of(). The
 * lists run from Windows faces through fonts common on other systems to a generic family name. No
 * font is searched for here: QFont matches the list against the installed fonts when it is used.
 */
#include "ui/ui_fonts.h"

#include <QStringList>

namespace korinte {

namespace {

// The first of the families the system has, else a font of the hinted kind.
QFont font_of(const QStringList& families, QFont::StyleHint hint, int point_size) {
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(hint);
    font.setPointSize(point_size);
    return font;
}

} // namespace

QFont fixed_font(int point_size) {
    // The full-width and the Latin name of the same face are both listed, since a system may know
    // it by either.
    return font_of({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic"),
                    QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("IPAGothic"),
                    QStringLiteral("IPAexGothic"), QStringLiteral("VL Gothic"),
                    QStringLiteral("TakaoGothic"), QStringLiteral("monospace")},
                   QFont::TypeWriter, point_size);
}

QFont gothic_font(int point_size) {
    return font_of({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                    QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAPGothic"),
                    QStringLiteral("IPAexGothic"), QStringLiteral("VL PGothic"),
                    QStringLiteral("TakaoPGothic"), QStringLiteral("sans-serif")},
                   QFont::SansSerif, point_size);
}

QFont serif_font(int point_size) {
    // Times New Roman leads so that Latin text uses it; Japanese characters, which it lacks, are
    // taken from the later families.
    return font_of({QStringLiteral("Times New Roman"), QStringLiteral("ＭＳ 明朝"),
                    QStringLiteral("MS Mincho"), QStringLiteral("Noto Serif CJK JP"),
                    QStringLiteral("IPAMincho"), QStringLiteral("DejaVu Serif"),
                    QStringLiteral("serif")},
                   QFont::Serif, point_size);
}

} // namespace korinte
