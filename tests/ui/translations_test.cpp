/*
 * Checks that the Japanese translations install without a missing entry and that a standard Yes/No
 * box then shows Japanese captions.
 */
#include "ui/translations.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace korinte {
namespace {

TEST(Translations, StandardButtonsReadInJapanese) {
    const QStringList missing = install_japanese_translations(*QCoreApplication::instance());
    EXPECT_TRUE(missing.isEmpty()) << missing.join(' ').toStdString();
    // Built after the install, because the buttons take their captions when they are made.
    QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No);
    EXPECT_EQ(box.button(QDialogButtonBox::Yes)->text(), QStringLiteral("はい(&Y)"));
    EXPECT_EQ(box.button(QDialogButtonBox::No)->text(), QStringLiteral("いいえ(&N)"));
}

} // namespace
} // namespace korinte
