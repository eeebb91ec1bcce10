/*
 * Checks that an index outside the declared bounds throws, and that a preserving resize keeps just
 * the elements whose index lies in both ranges.
 */
#include "platform/BoundedArray.h"

#include <gtest/gtest.h>

using namespace lv;

TEST(BoundedArray, AccessOutsideTheBoundsIsError9)
{
    BoundedArray<int> a(1, 3);
    a[1] = 10;
    a[3] = 30;
    EXPECT_EQ(a.count(), 3);
    for (int bad : {0, 4, -1}) {
        try {
            (void)a[bad];
            ADD_FAILURE() << bad;
        } catch (const LvError& e) {
            EXPECT_EQ(e.number(), SubscriptOutOfRange);
        }
    }
}

TEST(BoundedArray, RedimPreserveKeepsOverlap)
{
    BoundedArray<int> a(0, 2);
    a[0] = 1; a[1] = 2; a[2] = 3;
    // Index 0 falls away, 1 and 2 keep their values under the same numbers, and 3 and 4 are new.
    a.redim(1, 4, true);
    EXPECT_EQ(a[1], 2);
    EXPECT_EQ(a[2], 3);
    EXPECT_EQ(a[4], 0);
    a.redim(0, -1);
    EXPECT_EQ(a.upper(), -1);
    EXPECT_EQ(a.count(), 0);
}
