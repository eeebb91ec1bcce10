// The gallery of the language picker, the About box and the add-component dialog. The picker and the
// dialog can be resized: each is drawn as it opens and larger; the About box keeps its one size.
#include "monitor/gallery/DialogGallery.h"

#include "monitor/Form16.h"
#include "monitor/LanguageForm.h"
#include "monitor/ObjectLIst.h"
#include "monitor/gallery/MonitorGallery.h"
#include "shared/Language.h"
#include "shared/gallery/TextFit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPixmap>

namespace lv {

namespace {

// A device with two sensors that delivers the values of a Modbus inverter.
ComponentDevice sampleDevice()
{
    // This device decides what the add-component dialog can offer, since its lists are built from
    // the flags in HaveInfomation.
    ComponentDevice d;
    // Delivering 20 and 22 gives the first sensor, 25 and 27 the second; 30 and 32 stay unset, so
    // no third sensor is offered.
    for (int v : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 20, 22, 25, 27, 33, 34, 35})
        d.HaveInfomation[size_t(v)] = true;
    d.TableName = QStringLiteral("Inv1");
    d.HumanName = QStringLiteral("Roof east");
    return d;
}

// Appends the path only when the PNG was written, so a failed grab shows up as a missing entry in
// `written`. Clipped texts are reported either way.
bool save(QWidget& window, const QString& path, QStringList& written)
{
    window.show();
    const bool ok = window.grab().save(path);
    if (ok)
        written << path;
    gallery::reportClippedTexts(window, path);
    return ok;
}

} // namespace

QStringList saveAtSizes(QWidget& window, const QString& folder, const QString& name, const QString& language,
                        const QSize& larger)
{
    QStringList written;
    window.show();
    // Both sizes are fixed before the first resize, so window.size() is still the size the window
    // opened with. It has to be read after show().
    for (const QSize& size : {window.size(), larger}) {
        window.resize(size);
        const QString path =
            QStringLiteral("%1/%2-%3-%4x%5.png").arg(folder, name, language).arg(size.width()).arg(size.height());
        if (window.grab().save(path))
            written << path;
        gallery::reportClippedTexts(window, path);
    }
    return written;
}

namespace {

} // namespace

QStringList renderDialogGallery(const QString& folder, const QString& table, const QString& language)
{
    // The texts are loaded before any window is constructed. On failure the result is empty and no
    // window has been shown.
    if (!QDir().mkpath(folder) || !loadGalleryTexts(table, language))
        return {};
    QStringList written;
    {
        // Each window lives in its own block, so it is destroyed before the next one opens.
        LanguageForm picker(QStringLiteral("Quintar"));
        written << saveAtSizes(picker, folder, QStringLiteral("language"), language, QSize(560, 320));
    }
    {
        Form16 about(AboutFacts{QStringLiteral("Quintar"), QStringLiteral("Lumivolta"), false, QString()});
        save(about, QStringLiteral("%1/about-%2.png").arg(folder, language), written);
    }
    {
        Form16 about(AboutFacts{QStringLiteral("Pelda"), QStringLiteral("MIRAVO"), true,
                                QStringLiteral("http://192.168.1.20:81/index.htm")});
        save(about, QStringLiteral("%1/about-web-%2.png").arg(folder, language), written);
    }
    {
        AddComponentRequest request;
        request.caption = QStringLiteral("Roof east");
        ObjectLIst dialog(request, sampleDevice());
        // By the box numbering used in AddComponentRulesTest, boxes 11 and 12 stand for values 35
        // and 20. Four checked boxes stay below the limit of seven, so none is refused.
        for (int k : {0, 4, 11, 12})
            dialog.rowBox(k).click();
        dialog.list(5).setCurrentIndex(3);
        dialog.selectSection(4);
        written << saveAtSizes(dialog, folder, QStringLiteral("objectlist"), language, QSize(900, 720));
    }
    return written;
}

} // namespace lv
