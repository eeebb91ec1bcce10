// TextSender's one window, shown for a test send: a borderless 480 x 65 face (the skin) with the status
// label, the progress bar drawn onto the skin, and the OK button that ends the program. The window is
// dragged by its status label or by the skin.
#pragma once

#include "platform/gui/PictureBox.h"

#include <QImage>
#include <QLabel>
#include <QWidget>

namespace lv {

class TextSenderWindow : public QWidget {
    Q_OBJECT
public:
    explicit TextSenderWindow(QWidget* parent = nullptr);

    // The design captions, shown when the language table cannot be read: the Chinese words for OK (two
    // characters with two blanks between them) and for sending status.
    static QString designOkCaption();
    static QString designStatusCaption();

    // Sets the font name of every control of the window.
    void SetFont(const QString& FontString);
    // Draws the progress bar at `psent` percent (0..100) on the skin.
    void ShowProgress(int psent);
    // Paints onto `Topic` at (`Leftx`, `Topy`) the leftmost `psent` percent of `Srcpic`, at full height,
    // taken from the point (1, 1) of the source.
    static void linepsent(int Leftx, int Topy, int psent, PictureBox& Topic, const QImage& Srcpic);

    // The controls, by their design names.
    PictureBox* Picture6 = nullptr; // the skin: the whole face of the window
    QImage Picture13;               // the full progress bar
    PictureBox* Picture7 = nullptr; // the OK button
    QLabel* Label5 = nullptr;       // the OK button's caption
    QImage Picture8;                // the button's normal picture
    QImage Picture9;                // the button's pressed picture
    QLabel* Label2 = nullptr;       // the status label

signals:
    // The OK button was released on its picture or its caption.
    void okReleased();
    // The window was closed from outside (the window system, the session's end).
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void dragWindow();
};

} // namespace lv
