// The notification settings windows in the gallery, filled from sample settings.
#include "events/gallery/GalleryWindows.h"

#include "events/MailSettingsWindow.h"
#include "events/SmsSettingsWindow.h"
#include "shared/SettingsGlobals.h"
#include "shared/gallery/TextFit.h"

namespace lv {

// Fills the global settings with sample values, then renders the mail and the SMS window at two
// sizes each. The settings must be set before the windows are constructed, because the SMS window
// reads them in its constructor; they stay changed after the return. Each window lives in its own
// block and is destroyed before the next one opens.
QStringList renderNotificationWindows(const QString& folder, const QString& code)
{
    SettingsGlobals& s = settings();
    s.MailFields = {QStringLiteral("smtp.example.org"), QStringLiteral("Lumivolta plant"), QStringLiteral("plant@example.org"),
                    QStringLiteral("Operator"), QStringLiteral("operator@example.org"), QStringLiteral("Plant alarm")};
    s.SmsFields = {1, QStringLiteral("plant-account"), QStringLiteral("secret"), QStringLiteral("+49 170 1234567"), QStringLiteral("3512345")};
    for (int i : {0, 2, 3, 32, 35})
        s.MailAlarmFlags[size_t(i)] = s.SmsAlarmFlags[size_t(i)] = true;
    QStringList written;
    for (const QSize size : {QSize(845, 600), QSize(1100, 760)}) {
        // Code "en" at the first size gives "en-845x600.png", so sizes and languages don't
        // overwrite each other.
        const QString suffix = QStringLiteral("%1-%2x%3.png").arg(code).arg(size.width()).arg(size.height());
        {
            MailSettingsWindow mail;
            mail.setWindowState(Qt::WindowNoState);
            mail.resize(size);
            mail.show();
            const QString path = folder + QStringLiteral("/mailsettings-") + suffix;
            // A failed save adds an empty string, so the list keeps one entry per picture.
            written << (mail.grab().save(path) ? path : QString());
            gallery::reportClippedTexts(mail, path);
        }
        {
            SmsSettingsWindow sms;
            sms.resize(size);
            sms.show();
            const QString path = folder + QStringLiteral("/smssettings-") + suffix;
            written << (sms.grab().save(path) ? path : QString());
            gallery::reportClippedTexts(sms, path);
        }
    }
    return written;
}

} // namespace lv
