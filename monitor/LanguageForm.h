// LanguageForm: the language picker that the monitor window's first toolbar button opens. One picture
// button per language of the language table, each showing that language's own name; a click makes the
// language current for the whole program (the open windows take its texts and this window closes) and
// writes Set.qcf. Which buttons show depends on the edition. Closing it by its close box changes nothing.
#pragma once

#include "monitor/DialogRules.h"
#include "platform/gui/PictureBox.h"

#include <array>

namespace lv {

class LanguageForm : public PictureBox {
    Q_OBJECT
public:
    // The window registry's name of the picker.
    static QString registryName() { return QStringLiteral("LanguageForm"); }
    static constexpr int kDesignWidth = 368;
    static constexpr int kDesignHeight = 216;
    static constexpr int kBandHeight = 65;

    // Loads the picker for the edition word `edition`: an unknown edition is said in a message box and
    // shows every button.
    explicit LanguageForm(const QString& edition, QWidget* parent = nullptr);

    // A click on button i: language i becomes current, the windows take its texts, Set.qcf is written.
    void Picture1_Click(int i);

    PictureBox& languageButton(int i) { return *Picture1.at(size_t(i)); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void paintBand();

    QImage BackPic;
    std::array<PictureBox*, kLanguageButtons> Picture1{};
};

} // namespace lv
