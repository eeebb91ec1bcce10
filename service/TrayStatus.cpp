// The tray icon's status: Timer3, the picture and tip of a level, and removal at shutdown.
#include "service/TrayStatus.h"

#include "shared/Language.h"
#include "shared/LanguageListeners.h"
#include "platform/LvError.h"
#include "platform/ProgramFolder.h"
#include "platform/system/TrayIcon.h"

namespace lv {

namespace {

// The status level is the index, so the range check in GetStatusText must match the number of
// entries here.
constexpr int kStatusTexts[] = {272, 218, 219};
constexpr int kOpenCaption = 426;
constexpr int kCloseCaption = 427;

} // namespace

QString GetStatusText(Integer level)
{
    if (level < 0 || level > 2)
        return {};
    return language().LangText[size_t(kStatusTexts[level])];
}

TrayStatus::TrayStatus(const QString& programName, const Integer& statusLevel, QObject* parent)
    : QObject(parent), programName_(programName), statusLevel_(statusLevel)
{
    connect(&Timer3, &LvTimer::tick, this, [this] { guardBoundary("Timer3", [this] { Timer3Tick(); }); });
}

TrayStatus::~TrayStatus()
{
    // The listener set in attachIcon holds this object's address; left in place, the next language
    // change would call into a destroyed object.
    if (icon_)
        LanguageListeners::clear(LanguageListeners::Listener::TrayMenu);
}

void TrayStatus::attachIcon(TrayIcon* icon)
{
    icon_ = icon;
    // The label and the handler are copied into the slot, because the connections outlive this
    // call.
    auto guarded = [](const char* where, auto handler) { return [=] { guardBoundary(where, handler); }; };
    connect(icon_, &TrayIcon::doubleClicked, this, guarded("tray double click", [this] { emit openRequested(); }));
    connect(icon_, &TrayIcon::openChosen, this, guarded("tray menu Open", [this] { emit openRequested(); }));
    connect(icon_, &TrayIcon::closeChosen, this, guarded("tray menu Close", [this] { emit closeRequested(); }));
    applyMenuCaptions();
    LanguageListeners::set(LanguageListeners::Listener::TrayMenu, [this] { applyMenuCaptions(); });
}

void TrayStatus::applyMenuCaptions()
{
    // Runs only once attachIcon has stored the icon, which therefore must not be null.
    const auto& texts = language().LangText;
    icon_->setMenuCaptions(texts[kOpenCaption], texts[kCloseCaption]);
}

QString TrayStatus::pictureFile(Integer level)
{
    return ProgramFolder::file(QStringLiteral("\\Image\\Ico%1.ico").arg(level));
}

QString TrayStatus::tip(Integer level) const
{
    // The level is not checked here: level 3 gives the program name followed by empty brackets.
    return programName_ + QLatin1Char('(') + GetStatusText(level) + QLatin1Char(')');
}

void TrayStatus::Timer3Tick()
{
    // The tick that adds the icon leaves the timer running; the next one comes here and stops it.
    if (TrayIconId != 0) {
        Timer3.setInterval(0);
        Timer3.setEnabled(false);
        return;
    }
    if (!icon_)
        return;
    TrayIconPicture = pictureFile(statusLevel_);
    // Adding fails while there is no notification area; the next tick tries again.
    if (icon_->add(TrayIconPicture, tip(statusLevel_)))
        TrayIconId = 1;
}

void TrayStatus::SetTrayStatus(Integer level)
{
    TrayIconPicture = pictureFile(level);
    if (TrayIconId != 0 && icon_)
        icon_->modify(TrayIconPicture, tip(level));
}

void TrayStatus::DeleteTrayIcon()
{
    if (TrayIconId == 0)
        return;
    if (icon_)
        icon_->remove();
    // With the id at 0 a second call does nothing, but a tick of Timer3 would add the icon again,
    // so the timer has to be stopped before, as Main::ShutdownProgram does.
    TrayIconId = 0;
}

} // namespace lv
