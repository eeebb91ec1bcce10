/*
 * Checks how the old font names resolve to installed families; the expected names hold only on a
 * machine that has DejaVu Sans, DejaVu Serif and Noto Sans CJK JP.
 */
#include "platform/gui/ClassicFont.h"

#include <QFontInfo>
#include <QLabel>
#include <gtest/gtest.h>

using namespace lv;

namespace {

const QString kJapaneseGothic = QString::fromUtf16(u"\uFF2D\uFF33\u0020\uFF30\u30B4\u30B7\u30C3\u30AF");

} // namespace

TEST(ClassicFont, ClassicNamesMapToInstalledFamilies)
{
    // QFontInfo names the family Qt really matched, not the one asked for, so a substitute that is
    // not installed fails here.
    EXPECT_EQ(QFontInfo(classicFont(QStringLiteral("MS Sans Serif"), 10)).family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(QFontInfo(classicFont(QStringLiteral("MS Reference Sans Serif"), 10)).family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(QFontInfo(classicFont(kJapaneseGothic, 10)).family(), QStringLiteral("Noto Sans CJK JP"));
    EXPECT_EQ(fontFamilies(QStringLiteral("DejaVu Serif")), QStringList{QStringLiteral("DejaVu Serif")});
}

TEST(ClassicFont, LatinFontFindsChineseGlyphsThroughItsFallback)
{
    ASSERT_GE(fontFamilies(QStringLiteral("MS Sans Serif")).size(), 2);
    // The font gets the second family alone, so the glyph cannot be credited to the Latin one.
    QFont cjk;
    cjk.setFamilies({fontFamilies(QStringLiteral("MS Sans Serif")).at(1)});
    EXPECT_TRUE(QFontMetrics(cjk).inFont(QChar(0x8F93))); // a Han character
}

TEST(ClassicFont, SetFontNameKeepsSizeAndWeight)
{
    QFont font = classicFont(QStringLiteral("MS Sans Serif"), 12.5, true);
    setFontName(font, kJapaneseGothic);
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 12.5);
    EXPECT_TRUE(font.bold());
    EXPECT_EQ(font.families().first(), QStringLiteral("Noto Sans CJK JP"));
}
