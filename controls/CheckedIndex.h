// Checked element access for the arrays the host hands to the display controls: an index outside the
// array fails with error 9 (subscript out of range), as the controls' fixed-bound arrays did.
#pragma once

#include "platform/LvError.h"

#include <QList>

namespace lv {

template <typename T>
const T& checkedAt(const QList<T>& list, qsizetype index)
{
    if (index < 0 || index >= list.size())
        throw LvError(SubscriptOutOfRange, QStringLiteral("index %1 of %2 entries").arg(index).arg(list.size()));
    return list[index];
}

} // namespace lv
