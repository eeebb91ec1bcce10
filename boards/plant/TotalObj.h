// The plant-total board: the plant chain with the plant's sums and averages laid over it, the clock, and
// the message frame. The long names of the plant energy (47) and CO2 saving (49) wrap at blanks when
// their one-line form would reach the column to their left.
#pragma once

#include "boards/plant/ChainBoard.h"

namespace lv {

class TotalObj : public ChainBoard {
    Q_OBJECT
public:
    explicit TotalObj(QWidget* parent = nullptr);

    // Keeps the texts, sets name label i to text i (0..49), then lays the board out again.
    void InitLanguage(const LangTextArray& Language) override;

    // `Mystr` wrapped at single blanks into lines of at most `MaxChar` characters joined by CR LF; words
    // are never cut and the first word never moves. `RetLineNum` receives the number of line breaks.
    // Fails with error 9 for an empty text (there is no first word).
    QString SplitLine(const QString& Mystr, Integer MaxChar, Integer& RetLineNum);

protected:
    void restoreOneLineNames() override;
    void wrapLongNames(const LayoutScale& scale) override;
};

} // namespace lv
