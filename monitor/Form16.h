// Form16: the About box that the monitor window's toolbar opens. It shows the edition's picture with the
// program's version over it; while the web server is switched on its title bar shows the address under
// which browsers reach the server. Its outer size stays 514 x 300 pixels.
#pragma once

#include "platform/gui/PictureBox.h"

#include <QLabel>
#include <array>

namespace lv {

struct AboutFacts {
    QString edition;     // the edition word compiled into the program
    QString programName; // the title of the message about an unknown edition
    bool webEnabled = false;
    QString webUrl;      // empty while the web server has not started listening
};

class Form16 : public PictureBox {
    Q_OBJECT
public:
    // The window registry's name of the About box.
    static QString registryName() { return QStringLiteral("Form16"); }
    static constexpr QSize kOuterSize{514, 300};
    static constexpr QSize kPictureSize{508, 276};
    static constexpr const char* kVersion = " 1.8.9VX";

    explicit Form16(const AboutFacts& facts, QWidget* parent = nullptr);

    // The edition's picture, 0..2; -1 for an edition the box does not know (nothing is painted).
    int pictureIndex() const { return pictureIndex_; }
    QLabel& versionLabel() { return *Label1; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void paintEditionPicture();
    // True when it changed the size (the resize that follows paints).
    bool holdOuterSize();

    std::array<QImage, 3> Picture1;
    QLabel* Label1 = nullptr;
    int pictureIndex_ = -1;
};

} // namespace lv
