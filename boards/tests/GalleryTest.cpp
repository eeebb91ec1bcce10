/*
 * Checks that the gallery renders the boards into PNG files and that its texts and fonts fit the
 * chosen language. LV_LANG_TABLE has to be defined by the build as the path of the language table.
 */
#include "boards/gallery/Gallery.h"
#include "boards/gallery/GalleryTexts.h"
#include "tests/support/TempProgramFolder.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lv;

TEST(Gallery, RendersEveryBoardAtEachSizeToPng)
{
    test::TempProgramFolder folder;
    QTemporaryDir out;
    const QStringList files = renderGallery(out.path(), QStringLiteral("ja"),
                                            languageTableTexts(QStringLiteral(LV_LANG_TABLE), 10),
                                            {QSize(799, 452), QSize(1000, 600)});
    // Two sizes give eight files, so four for each size. The assertion stops the test before
    // first() could be called on an empty list.
    ASSERT_EQ(files.size(), 8);
    for (const QString& file : files) {
        const QImage image(file);
        // QImage reports a missing or unreadable file only by being null, so this proves that the
        // picture was really written.
        ASSERT_FALSE(image.isNull()) << file.toStdString();
        EXPECT_TRUE(image.size() == QSize(799, 452) || image.size() == QSize(1000, 600)) << file.toStdString();
    }
    EXPECT_TRUE(files.first().endsWith(QStringLiteral("total-ja-799x452.png")));
}

TEST(Gallery, TextsAndFontsFollowTheLanguageTable)
{
    EXPECT_EQ(sampleFontName(QStringLiteral("ja")), japaneseFontName());
    EXPECT_EQ(sampleFontName(QStringLiteral("de")), latinFontName());
    const QString table = QStringLiteral(LV_LANG_TABLE);
    EXPECT_EQ(languageTableTexts(table, 7)[0], QStringLiteral("AC-Leistung"));
    EXPECT_EQ(languageTableTexts(table, 0)[342], QStringLiteral("Plant total"));
    // A language number without texts, like a missing table, gives empty texts and no error.
    EXPECT_EQ(languageTableTexts(table, 11)[0], QString());
    EXPECT_EQ(languageTableTexts(table + QStringLiteral(".missing"), 0)[0], QString());
}
