// textsendergallery: renders TextSender's shown window in a few states per language to PNG files, with the
// texts of the language table, for a look.
//
//   textsendergallery <program folder> <output folder> [language...]   languages: en de ja zh-hant zh-hans
#include "platform/ProgramFolder.h"
#include "shared/FontSubstitutes.h"
#include "shared/LanguageTexts.h"
#include "tools/textsender/TextSenderRun.h"
#include "tools/textsender/TextSenderWindow.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <cstdio>
#include <map>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const std::map<QString, lv::Integer> columns{
        {QStringLiteral("en"), 0}, {QStringLiteral("de"), 7}, {QStringLiteral("ja"), 10},
        {QStringLiteral("zh-hant"), 1}, {QStringLiteral("zh-hans"), 2}};
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: textsendergallery <program folder> <output folder> [en de ja zh-hant zh-hans]\n");
        return 2;
    }
    lv::ProgramFolder::setPath(args.takeFirst());
    const QString out = args.takeFirst();
    QDir().mkpath(out);
    QStringList languages = args;
    if (languages.isEmpty())
        for (const auto& [name, column] : columns)
            languages << name;

    int written = 0;
    for (const QString& name : languages) {
        const auto found = columns.find(name);
        if (found == columns.end())
            continue;
        const lv::Integer column = found->second;
        lv::installFontSubstitutes(column);
        const lv::TextSenderTexts texts = lv::loadTextSenderTexts(column);
        // The longest gateway error shows whether every outcome fits the status label.
        QString longest;
        for (const QString& text : texts.sms.ErrorTexts)
            if (text.size() > longest.size())
                longest = text;
        const struct {
            const char* state;
            QString label;
            int progress;
        } states[] = {
            {"start", texts.statusCaption.value_or(QString()), 0},
            {"waiting", texts.sms.StatusTexts[5], 50},
            {"sent", texts.sms.ResultTexts[0], 100},
            {"timeout", texts.sms.StatusTexts[6] + QLatin1Char('-') + texts.sms.StatusTexts[3], 100},
            {"noreply", texts.sms.StatusTexts[5] + QLatin1Char('-') + texts.sms.StatusTexts[3], 100},
            {"error", longest, 100},
        };
        for (const auto& state : states) {
            lv::TextSenderWindow window;
            window.SetFont(column == 10 ? lv::japaneseFontName() : lv::latinFontName());
            window.Label5->setText(texts.okCaption.value_or(QString()));
            window.Label2->setText(state.label);
            window.ShowProgress(10);
            if (state.progress > 10)
                window.ShowProgress(state.progress);
            window.show();
            const QString file = QStringLiteral("%1/textsender-%2-%3.png").arg(out, name, QLatin1String(state.state));
            if (window.grab().save(file)) {
                std::printf("%s\n", qPrintable(file));
                ++written;
            }
        }
    }
    return written > 0 ? 0 : 1;
}
