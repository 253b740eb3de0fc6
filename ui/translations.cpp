/*
 * Each catalogue gets its own translator with the application as parent, so an installed one lives
 * as long as the application; one that fails to load is deleted and the loop goes on.
 */
#include "ui/translations.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace korinte {

QStringList install_japanese_translations(QCoreApplication& app) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    QStringList missing;
    for (const char* catalogue : {"qtbase_ja", "qtserialport_ja"}) {
        auto* translator = new QTranslator(&app);
        if (translator->load(QString::fromLatin1(catalogue), folder)) {
            app.installTranslator(translator);
        } else {
            missing << QString::fromLatin1(catalogue);
            delete translator;
        }
    }
    return missing;
}

} // namespace korinte
