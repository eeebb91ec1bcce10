// The placeholder frame.
#include "outside/panel/PlaceholderCard.h"

namespace lv {

PlaceholderCard::PlaceholderCard(const QString& setupString, int width, QWidget* parent)
    : Card(parent), setup_(setupString)
{
    setBackColor(QColor(236, 244, 252));
    // The size has to be set before drawFrame, which takes the corners of the frame from width()
    // and height().
    setCardSize(width, kHeight);
    drawFrame();
}

void PlaceholderCard::drawFrame()
{
    clear();
    box(0, 0, width() - 1, height() - 1, QColor(150, 160, 180));
}

} // namespace lv
