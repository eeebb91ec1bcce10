// What the e-mail and the SMS settings windows share: the top band with its strip, title picture and test
// button, the captions on their backdrops, the line, the alarm flag grid and the OK button, the start of a
// sending program with one message when it cannot be started, and the window's own unload.
#pragma once

#include "events/AlarmFlagGrid.h"
#include "platform/system/Processes.h"

#include <QImage>
#include <QWidget>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace lv {

class PictureBox;

class NotificationWindow : public QWidget {
    Q_OBJECT
public:
    AlarmFlagGrid* grid() const { return grid_; }
    QPushButton* okButton() const { return ok_; }
    PictureBox* testButton() const { return testButton_; }
    QLabel* testCaption() const { return testCaption_; }
    QLabel* label(int index) const { return labels_[size_t(index)]; }

    // Closes the window: through the window registry when it loaded the window under `registryName`,
    // else directly.
    void unloadSelf();

protected:
    struct Design {
        QString registryName;
        QString titlePicture;   // resource name of the title picture
        int testButtonLeft;     // twips
        bool captionTakesClicks; // the test button's caption passes its clicks to the button
        int labelCount;
        int lineTop;            // twips
        int gridTop;            // twips
        QSize size;             // design size in twips
    };
    NotificationWindow(const Design& design, QWidget* parent);

    // A caption on its backdrop at (left, top) twips, 2415 by 300.
    QLabel* placeLabel(int index, int left, int top);
    // A text box at (left, top) twips, `width` wide and 270 high.
    QLineEdit* placeBox(const QString& name, int left, int top, int width);

    // Starts the program; when it cannot be started, one message names it and the window stays as it was.
    bool startProgram(const ProcessStart& request, const QString& name);

    // The grid, the line, the OK button and the band after a resize; `titleLeft` is where the title picture
    // is drawn in the band, in pixels.
    void layOutCommon(int titleLeft, int gridLeftTwips);
    // The band: strip stretched, title picture at `titleLeft`, the grey and the white line at its bottom.
    void paintBand(int titleLeft);

    virtual void testSend() = 0;
    virtual void confirm() = 0;

    void paintEvent(QPaintEvent* event) override;

    Design design_;
    PictureBox* band_;
    PictureBox* testButton_;
    QLabel* testCaption_;
    std::vector<PictureBox*> backdrops_;
    std::vector<QLabel*> labels_;
    AlarmFlagGrid* grid_;
    QPushButton* ok_;
    QImage strip_, title_, backdrop_, buttonUp_, buttonDown_;
    int gridTopRecorded_ = 0; // pixels, recorded at the load
    int lineRight_ = 0;       // pixels

private:
    void pressTest(bool pressed);
};

// The notification windows' pictures, drawn at build time (":/events/<name>.png").
QImage notificationPicture(const QString& name);

} // namespace lv
