// The edition and model tables of the device rows.
#include "settings/row/Editions.h"

namespace lv {

std::optional<EditionTable> editionTable(const QString& edition)
{
    if (edition == QLatin1String("Tovany"))
        return EditionTable{{"2KW JD 2000", "3KW JD 3000", "4KW JD 4000", "5KW JD 5000"}, 200};
    if (edition == QLatin1String("Quintar"))
        return EditionTable{{"VR1020", "VR1030", "VR1040", "VR1050", "W58A", "W58F", "W69H215M", "W69H215N",
                             "W69H215G", "Hybrid"},
                            200};
    if (edition == QLatin1String("Brightgard"))
        return EditionTable{{"VR1020", "VR1030", "VR1040", "VR1050"}, 200};
    if (edition == QLatin1String("KX-Basic") || edition == QLatin1String("KX-Advance"))
        return EditionTable{{"GMRT21LA", "GMRT31LA", "GMRT41LA", "GMRT41L7A", "GMRT51LA", "GMRT51LB"}, 32};
    if (edition == QLatin1String("Pelda"))
        return EditionTable{{"Miravo 2 TL", "Miravo 3 TL", "Miravo 3.6 TL", "Miravo 4 TL", "Miravo 5 TL"}, 32};
    return std::nullopt;
}

ModelClass modelClass(const QString& model)
{
    static const QStringList withSensors{"VR1020",      "VR1030",      "VR1040",        "VR1050",
                                         "GMRT21LA",    "GMRT31LA",    "GMRT41LA",      "GMRT41L7A",
                                         "GMRT51LA",    "GMRT51LB",    "Miravo 2 TL",   "Miravo 3 TL",
                                         "Miravo 3.6 TL", "Miravo 4 TL", "Miravo 5 TL",  "2KW JD 2000",
                                         "3KW JD 3000", "4KW JD 4000", "5KW JD 5000"};
    static const QStringList withoutSensors{"W58A", "W58F", "W69H215M", "W69H215N", "W69H215G"};
    if (withSensors.contains(model))
        return ModelClass::PvWithSensors;
    if (withoutSensors.contains(model))
        return ModelClass::PvWithoutSensors;
    if (model == QLatin1String("Hybrid"))
        return ModelClass::Hybrid;
    return ModelClass::Unknown;
}

QString serialSettings(const QString& model)
{
    switch (modelClass(model)) {
    case ModelClass::PvWithSensors:
    case ModelClass::Hybrid:
        return QStringLiteral("9600,n,8,1");
    case ModelClass::PvWithoutSensors:
        return QStringLiteral("19200,n,8,1");
    case ModelClass::Unknown:
        break;
    }
    return {};
}

} // namespace lv
