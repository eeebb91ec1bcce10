// The shared start-up of the gallery programs.
#include "shared/gallery/GalleryRun.h"

#include "platform/Messages.h"
#include "shared/gallery/TextFit.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>
#include <cstdio>

namespace lv::gallery {

const std::vector<GalleryLanguage>& tableLanguages()
{
    // Built once, on the first call, and held in column order, so an entry's index equals its
    // column: "ja" is at index 10.
    static const std::vector<GalleryLanguage> languages = {
        {QStringLiteral("en"), 0}, {QStringLiteral("tw"), 1}, {QStringLiteral("zh"), 2}, {QStringLiteral("ko"), 3},
        {QStringLiteral("fr"), 4}, {QStringLiteral("es"), 5}, {QStringLiteral("pt"), 6}, {QStringLiteral("de"), 7},
        {QStringLiteral("it"), 8}, {QStringLiteral("nl"), 9}, {QStringLiteral("ja"), 10}};
    return languages;
}

QList<QSize> gallerySizes()
{
    return {QSize(1024, 768), QSize(1920, 1080)};
}

namespace {
// Qt reads QT_QPA_PLATFORM when the application is made: set it first.
int& offscreenFirst(int& argc)
{
    // The call stands in the argument list of the QApplication constructor, so it runs before Qt
    // looks at the variable. argc passes through as a reference because QApplication keeps that
    // reference. A variable set to an empty text counts as unset.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return argc;
}
} // namespace

GalleryRun::GalleryRun(int& argc, char** argv, const char* program, const QString& usage)
    : app_(std::make_unique<QApplication>(offscreenFirst(argc), argv)),
      program_(QString::fromUtf8(program)),
      usage_(usage.isEmpty() ? QStringLiteral("<folder> [language...]") : usage)
{
    Messages::setMode(Messages::Mode::Headless);
    // Qt has already taken out the switches it knows itself. The rest is kept even when ok() stays
    // false, so a gallery can still look for its own switches.
    arguments_ = QApplication::arguments().mid(1);
    if (arguments_.isEmpty() || arguments_.first().startsWith(QLatin1Char('-')))
        return;
    QStringList args = arguments_;
    folder_ = QDir(args.takeFirst()).absolutePath();
    if (!QDir().mkpath(folder_)) {
        std::fprintf(stderr, "%s: cannot make the folder %s\n", program, qPrintable(folder_));
        return;
    }
    for (const QString& code : args) {
        bool known = false;
        for (const GalleryLanguage& language : tableLanguages())
            if (language.code == code) {
                languages_.push_back(language);
                known = true;
            }
        if (!known)
            std::fprintf(stderr, "%s: no language %s (en tw zh ko fr es pt de it nl ja)\n", program, qPrintable(code));
    }
    // This tests the codes asked for, not those found: a command line naming only unknown codes
    // leaves the list empty instead of falling back to all eleven.
    if (args.isEmpty())
        languages_ = tableLanguages();
    ok_ = true;
}

int GalleryRun::usage() const
{
    std::fprintf(stderr, "usage: %s %s (languages: en tw zh ko fr es pt de it nl ja; all when none is given)\n", qPrintable(program_),
                 qPrintable(usage_));
    // Differs from the 1 of finish(), so a wrong command line can be told from a run without
    // pictures.
    return 2;
}

QString GalleryRun::file(const QString& name) const
{
    return folder_ + QLatin1Char('/') + name;
}

bool GalleryRun::save(QWidget& widget, const QString& path)
{
    if (!widget.grab().save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    // Cut-off texts are only reported: the picture is already saved and still counts as written.
    reportClippedTexts(widget, path);
    written(path);
    return true;
}

void GalleryRun::written(const QString& path)
{
    if (path.isEmpty())
        return;
    std::printf("%s\n", qPrintable(path));
    // Output to a pipe is usually buffered in blocks; the flush hands each path over at once, in
    // step with the messages on stderr.
    std::fflush(stdout);
    ++count_;
}

void GalleryRun::written(const QStringList& paths)
{
    for (const QString& path : paths)
        written(path);
}

int GalleryRun::finish() const
{
    return count_ > 0 ? 0 : 1;
}

} // namespace lv::gallery
