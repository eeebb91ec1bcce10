/*
 * Picks one language column out of a tab-separated table and files each text under the number its
 * line starts with.
 */
#include "shared/gallery/LanguageTable.h"

#include <QFile>
#include <QStringList>

namespace lv {

LangTextArray languageTableTexts(const QString& tableFile, int column)
{
    LangTextArray texts;
    QFile file(tableFile);
    if (column < 0 || column > 10 || !file.open(QIODevice::ReadOnly))
        return texts;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines.mid(1)) {
        const QStringList fields = QString(line).remove(QLatin1Char('\r')).split(QLatin1Char('\t'));
        bool ok = false;
        const int number = fields.value(0).toInt(&ok);
        // Field 0 is the number, so column 0 lies in field 1; a line too short gives an empty
        // text.
        if (ok && number >= 0 && number < kTextCount)
            texts[size_t(number)] = fields.value(column + 1);
    }
    return texts;
}

} // namespace lv
