// One pass over the waiting events of the GUI thread.
#include "platform/WaitingEvents.h"

#include <QCoreApplication>

namespace lv {

void letWaitingEventsRun()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void letWaitingEventsRunWithoutUserInput()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace lv
