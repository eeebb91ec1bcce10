#include "boards/gallery/Gallery.h"
#include "boards/gallery/SampleTexts.h"
#include "tests/support/TempProgramFolder.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lv;

TEST(Gallery, RendersEveryBoardAtEachSizeToPng)
{
    test::TempProgramFolder folder;
    QTemporaryDir out;
    const QStringList files = renderGallery(out.path(), QStringLiteral("ja"), {QSize(799, 452), QSize(1000, 600)});
    ASSERT_EQ(files.size(), 8);
    for (const QString& file : files) {
        const QImage image(file);
        ASSERT_FALSE(image.isNull()) << file.toStdString();
        EXPECT_TRUE(image.size() == QSize(799, 452) || image.size() == QSize(1000, 600)) << file.toStdString();
    }
    EXPECT_TRUE(files.first().endsWith(QStringLiteral("total-ja-799x452.png")));
}

TEST(Gallery, SampleFontsFollowTheLanguageTable)
{
    EXPECT_EQ(sampleFontName(QStringLiteral("ja")), japaneseFontName());
    EXPECT_EQ(sampleFontName(QStringLiteral("de")), latinFontName());
    EXPECT_EQ(sampleTexts(QStringLiteral("de"))[0], QStringLiteral("Ausgangsleistung"));
}
