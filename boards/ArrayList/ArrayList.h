// The index list: a small ordered list of 16-bit integers that reports its upper index rather than a count
// (-1 when empty). The array map keeps one per row of panels, holding the panels' serials left to right;
// the settings editor's row list uses it as well. Duplicates are allowed and nothing is sorted.
#pragma once

#include "platform/Values.h"

#include <QList>
#include <QVariant>

namespace lv {

class ArrayList {
public:
    // Appends `inMun` converted to a 16-bit integer (rounded, halves to even). Fails with error 6 on a full
    // list (32768 elements) or a value outside the 16-bit range, with error 13 on a value that is no number;
    // the list is unchanged then.
    void Add(const QVariant& inMun);
    // Inserts `inMun` at `Index`, moving the elements from `Index` up one place; `Index` = `UBoundA` + 1
    // appends. Fails with error 6 on a full list and with error 9 on an index outside 0..`UBoundA` + 1.
    void AddB(Integer inMun, Integer Index);
    // Overwrites the element at `Index`; an index above `UBoundA` does nothing. Error 9 on a negative index.
    void SetMun(Integer inMun, Integer Index);
    // Removes the element at `Index`, moving the ones above it down. A list of one element (or none) becomes
    // empty whatever `Index` says. Otherwise error 9 on an index outside 0..`UBoundA`.
    void Remove(Integer Index);
    // The element at `Index` (converted to a whole number, halves to even). Error 9 outside 0..`UBoundA`,
    // error 6 or 13 when `Index` does not convert.
    Integer X(const QVariant& Index) const;
    // The index of the last element; -1 when empty.
    Integer UBoundA() const { return ListUBound; }
    // The lowest position holding `inMun`, or -1.
    Integer FindIndex(Integer inMun) const;

private:
    void checkNotFull() const;

    QList<Integer> MunList;
    Integer ListUBound = -1;
};

} // namespace lv
