// The choice of event dispatcher, read by Qt when the application object makes its dispatcher.
#include "platform/EventLoop.h"

#include <QByteArray>
#include <QtGlobal>

namespace lv {

void useQtEventLoop()
{
    qputenv("QT_NO_GLIB", QByteArrayLiteral("1"));
}

} // namespace lv
