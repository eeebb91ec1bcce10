// The index list. Storage grows and shrinks by one slot per insertion and removal; a list emptied by
// `Remove` keeps its last slot, which `FindIndex` and `X` never look at.
#include "boards/ArrayList/ArrayList.h"

#include "platform/LvError.h"

#include <limits>

namespace lv {

namespace {

constexpr Integer kFullUBound = std::numeric_limits<Integer>::max();

[[noreturn]] void outOfRange(int index, int upper)
{
    throw LvError(SubscriptOutOfRange, QStringLiteral("list index %1 of 0..%2").arg(index).arg(upper));
}

// A variant argument as a number: numbers and numeric texts convert, anything else is a type mismatch.
double variantNumber(const QVariant& value)
{
    if (!value.isValid()) // an empty variant counts as 0
        return 0;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        throw LvError(TypeMismatch, QStringLiteral("list value \"%1\"").arg(value.toString()));
    return number;
}

} // namespace

void ArrayList::checkNotFull() const
{
    if (ListUBound == kFullUBound)
        throw LvError(Overflow, QStringLiteral("list holds 32768 elements"));
}

void ArrayList::Add(const QVariant& inMun)
{
    checkNotFull();
    const Integer value = toInteger(variantNumber(inMun));
    MunList.resize(ListUBound + 1);
    MunList.append(value);
    ListUBound = Integer(MunList.size() - 1);
}

void ArrayList::AddB(Integer inMun, Integer Index)
{
    checkNotFull();
    if (Index < 0 || Index > ListUBound + 1)
        outOfRange(Index, ListUBound + 1);
    MunList.resize(ListUBound + 1);
    MunList.insert(Index, inMun);
    ListUBound = Integer(MunList.size() - 1);
}

void ArrayList::SetMun(Integer inMun, Integer Index)
{
    if (Index < 0)
        outOfRange(Index, ListUBound);
    if (Index > ListUBound)
        return;
    MunList[Index] = inMun;
}

void ArrayList::Remove(Integer Index)
{
    if (ListUBound < 1) {
        ListUBound = -1;
        return;
    }
    if (Index < 0 || Index > ListUBound)
        outOfRange(Index, ListUBound);
    MunList.remove(Index);
    ListUBound = Integer(MunList.size() - 1);
}

Integer ArrayList::X(const QVariant& Index) const
{
    const Long at = toLong(variantNumber(Index));
    if (at < 0 || at > ListUBound)
        outOfRange(at, ListUBound);
    return MunList[at];
}

Integer ArrayList::FindIndex(Integer inMun) const
{
    for (Integer i = 0; i <= ListUBound; ++i)
        if (MunList[i] == inMun)
            return i;
    return -1;
}

} // namespace lv
