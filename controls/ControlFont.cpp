// The font setter shared by the windows and controls.
#include "controls/ControlFont.h"

#include "platform/gui/ClassicFont.h"
#include "platform/LvError.h"

namespace lv {

void setChildFontNames(QWidget& control, const QString& FontString)
{
    for (QWidget* child : control.findChildren<QWidget*>()) {
        passOver([&] {
            QFont font = child->font();
            setFontName(font, FontString);
            child->setFont(font);
        });
    }
}

} // namespace lv
