// The edition tables of the device rows, and what the model table says of a row's model.
#include "settings/row/Editions.h"

#include "device/ModelTable.h"

namespace lv {

// Looks up fixed tables for the device rows. An edition word picks a model list and the highest
// machine number, while a model text goes through rowFamily to its class or its serial settings.
// Nothing here keeps state, and a word or model that is not found gives an empty result or Unknown
// instead of an error.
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
    const DeviceProtocol* family = rowFamily(model);
    if (!family)
        return ModelClass::Unknown;
    // The UPS part is tested first, so a family that has one is Hybrid whatever it says about
    // sensors.
    if (family->hasUpsPart())
        return ModelClass::Hybrid;
    return family->rowOffersSensors() ? ModelClass::PvWithSensors : ModelClass::PvWithoutSensors;
}

QString serialSettings(const QString& model)
{
    const DeviceProtocol* family = rowFamily(model);
    return family ? family->serialSettings() : QString();
}

} // namespace lv
