// textsendergallery: renders TextSender's shown window in a few states per language to PNG files, with the
// texts of the language table, for a look.
//
//   textsendergallery <folder> [language...]     languages: en tw zh ko fr es pt de it nl ja (all when none is given)
//
// The texts come from the staged program folder's language table.
#include "platform/ProgramFolder.h"
#include "shared/FontSubstitutes.h"
#include "shared/LanguageTexts.h"
#include "tools/textsender/TextSenderRun.h"
#include "tools/textsender/TextSenderWindow.h"
#include "shared/gallery/GalleryRun.h"

#include <cstdio>

int main(int argc, char** argv)
{
    lv::gallery::GalleryRun run(argc, argv, "textsendergallery");
    if (!run.ok())
        return run.usage();
    lv::ProgramFolder::setPath(QStringLiteral(LV_PROGRAM_DIR));
    const QString out = run.folder();

    for (const lv::gallery::GalleryLanguage& language : run.languages()) {
        const QString name = language.code;
        const lv::Integer column = language.column;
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
            run.save(window, file);
        }
    }
    return run.finish();
}
