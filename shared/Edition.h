// The edition word compiled into the program and the program name it selects. The name is the single
// instance's application name, the autostart value's name, the start of the tray tip and the service's
// display name.
#pragma once

#include <QString>

namespace lv {

// The edition of this build.
inline const QString OEMVersion = QStringLiteral("Quintar");

// The program name of an edition, compared exactly; the empty text for an edition the program does not know.
inline QString programNameForEdition(const QString& edition)
{
    if (edition == QLatin1String("Quintar") || edition == QLatin1String("DORVALE"))
        return QStringLiteral("Lumivolta");
    if (edition == QLatin1String("KX-Basic") || edition == QLatin1String("KX-Advance"))
        return QStringLiteral("QLN");
    if (edition == QLatin1String("Pelda"))
        return QStringLiteral("MIRAVO");
    return {};
}

} // namespace lv
