// The design's font names reach installed fonts: Japanese, Chinese and Korean texts render without
// missing glyphs, each in the Noto CJK face of its language. The rendering is kept as a picture.
#include "shared/FontSubstitutes.h"
#include "shared/LanguageTexts.h"

#include <QDir>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace lv;

namespace {

struct Sample {
    const char* name;
    Integer language;
    QString text;
    QString family; // the face that must draw the text
};

// Lays the text out in the font; fails on any missing glyph (glyph 0) and returns the families of the glyph
// runs, in lower case.
QStringList familiesUsed(const QFont& font, const QString& text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        for (const quint32 glyph : run.glyphIndexes())
            EXPECT_NE(glyph, 0u) << "missing glyph in " << run.rawFont().familyName().toStdString();
        families << run.rawFont().familyName().toLower();
    }
    return families;
}

TEST(FontSubstitutes, EachLanguageRendersInItsFaceWithoutMissingGlyphs)
{
    const Sample samples[] = {
        {"japanese", 10, QString::fromUtf8("発電所合計 パワコン警報 A05 蓄電池残量"), QStringLiteral("Noto Sans CJK JP")},
        {"chinese-traditional", 1, QString::fromUtf8("電站總計 逆變器警報 A05 累計發電量"), QStringLiteral("Noto Sans CJK TC")},
        {"chinese-simplified", 2, QString::fromUtf8("电站总计 逆变器告警 A05 累计发电量"), QStringLiteral("Noto Sans CJK SC")},
        {"korean", 3, QString::fromUtf8("발전소 합계 인버터 경보 A05 누적 발전량"), QStringLiteral("Noto Sans CJK KR")},
    };
    // Qt keeps every font it has resolved: a pixel size of its own per sample makes each resolve afresh.
    QImage picture(560, 40 * int(std::size(samples)) + 40, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    int y = 30;
    int pixels = 20;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.name);
        installFontSubstitutes(s.language);
        QFont font(s.language == 10 ? japaneseFontName() : latinFontName());
        font.setPixelSize(pixels++);
        const QStringList families = familiesUsed(font, s.text);
        EXPECT_EQ(families, QStringList(s.family.toLower()));
        painter.setFont(font);
        painter.drawText(10, y, s.text);
        y += 40;
    }
    installFontSubstitutes(0);
    QFont latin(latinFontName());
    latin.setPixelSize(pixels);
    EXPECT_EQ(familiesUsed(latin, QString::fromUtf8("Plant total 12.5 kW Störung")), QStringList(QStringLiteral("dejavu sans")));
    painter.setFont(latin);
    painter.drawText(10, y, QString::fromUtf8("Plant total 12.5 kW · Énergie totale · Störung"));
    painter.end();
    QDir().mkpath(QStringLiteral(LV_SCREENSHOT_DIR));
    EXPECT_TRUE(picture.save(QStringLiteral(LV_SCREENSHOT_DIR "/cjk-texts.png")));
}

} // namespace
