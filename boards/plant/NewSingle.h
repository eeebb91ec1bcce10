// The single-inverter board: one inverter's values over the plant chain under an evening sky, with its
// energy (17) and CO2 saving (34) in the right column, the clock and the message frame. Unlike the
// plant-total board its resize step ends at the first failing step, and a language change re-texts the
// names without laying them out again (the next resize does).
#pragma once

#include "boards/plant/ChainBoard.h"

namespace lv {

class NewSingle : public ChainBoard {
    Q_OBJECT
public:
    explicit NewSingle(QWidget* parent = nullptr);

    // Keeps the texts and sets name label i to text i for i = 0..40; names 41..49 keep their design
    // captions (they lie below the face).
    void InitLanguage(const LangTextArray& Language) override;
};

} // namespace lv
