/*
 * Exercises ArrayList, a list of Integer values indexed from zero whose upper index is -1 when it
 * is empty. The tests build a list with listOf, which goes through Add, read it back with items,
 * which goes through X up to UBoundA, and use errorOf to compare the number of a refusal. Several
 * of them read the list again after a refused call, because a failed insert or removal has to
 * leave the contents as they were.
 */
#include "boards/ArrayList/ArrayList.h"
#include "platform/LvError.h"

#include <gtest/gtest.h>
#include <vector>

using namespace lv;

namespace {

std::vector<Integer> items(const ArrayList& list)
{
    std::vector<Integer> out;
    for (Integer i = 0; i <= list.UBoundA(); ++i)
        out.push_back(list.X(i));
    return out;
}

ArrayList listOf(std::initializer_list<Integer> values)
{
    ArrayList list;
    for (Integer v : values)
        list.Add(v);
    return list;
}

// Gives 0 when the call throws nothing, so comparing with an error number also proves that the
// call was refused. Exceptions other than LvError pass through and fail the test.
int errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const LvError& e) {
        return e.number();
    }
    return 0;
}

} // namespace

TEST(ArrayList, NewListIsEmptyWithUpperIndexMinusOne)
{
    const ArrayList list;
    EXPECT_EQ(list.UBoundA(), -1);
    EXPECT_EQ(list.FindIndex(0), -1);
    EXPECT_EQ(errorOf([&] { list.X(0); }), SubscriptOutOfRange);
}

TEST(ArrayList, InsertAtFrontMiddleAndEnd)
{
    ArrayList empty;
    empty.AddB(4, 0);
    EXPECT_EQ(items(empty), (std::vector<Integer>{4}));

    ArrayList front = listOf({5, 7});
    front.AddB(1, 0);
    EXPECT_EQ(items(front), (std::vector<Integer>{1, 5, 7}));

    ArrayList middle = listOf({5, 7});
    middle.AddB(6, 1);
    EXPECT_EQ(items(middle), (std::vector<Integer>{5, 6, 7}));

    ArrayList end = listOf({5, 7});
    // Index 2 is one past the last element, the highest place an insert may name here. The list
    // then holds three elements, so 3 would be the next such place and 4 is refused.
    end.AddB(9, 2);
    EXPECT_EQ(items(end), (std::vector<Integer>{5, 7, 9}));
    EXPECT_EQ(end.UBoundA(), 2);

    // Beyond the end is refused and changes nothing.
    EXPECT_EQ(errorOf([&] { end.AddB(1, 4); }), SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { end.AddB(1, -1); }), SubscriptOutOfRange);
    EXPECT_EQ(items(end), (std::vector<Integer>{5, 7, 9}));
}

TEST(ArrayList, RemoveShiftsDownAndOneElementListsEmptyWhateverTheIndex)
{
    ArrayList last = listOf({5, 7, 9});
    last.Remove(2);
    EXPECT_EQ(items(last), (std::vector<Integer>{5, 7}));

    ArrayList first = listOf({5, 7, 9});
    first.Remove(0);
    EXPECT_EQ(items(first), (std::vector<Integer>{7, 9}));

    ArrayList one = listOf({5});
    one.Remove(3);
    EXPECT_EQ(one.UBoundA(), -1);
    EXPECT_EQ(one.FindIndex(5), -1); // the spare slot is not looked at
    one.Remove(0);                   // removing from an empty list is no error
    EXPECT_EQ(one.UBoundA(), -1);
    one.Add(8);
    EXPECT_EQ(items(one), (std::vector<Integer>{8}));

    ArrayList two = listOf({5, 7});
    // With two elements the index counts again, unlike in the one-element list above: 0 and 1 are
    // valid, -1 and 2 are refused.
    EXPECT_EQ(errorOf([&] { two.Remove(-1); }), SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { two.Remove(2); }), SubscriptOutOfRange);
    EXPECT_EQ(items(two), (std::vector<Integer>{5, 7}));
}

TEST(ArrayList, SetMunFindIndexAndVariantArguments)
{
    ArrayList list = listOf({4, 9, 4});
    // The value 4 stands at 0 and at 2; the lowest index is the answer.
    EXPECT_EQ(list.FindIndex(4), 0);
    EXPECT_EQ(list.FindIndex(9), 1);
    list.SetMun(3, 2);
    list.SetMun(1, 3); // above the upper index: nothing, no error
    EXPECT_EQ(items(list), (std::vector<Integer>{4, 9, 3}));

    list.Add(QStringLiteral("2.5")); // converted, halves to even
    EXPECT_EQ(list.X(3), 2);
    EXPECT_EQ(list.X(QVariant(1.5)), 3); // index 1.5 rounds to 2
    // Both calls fail before anything is appended, so the upper index stays at 3 for the elements
    // 4, 9, 3, 2.
    EXPECT_EQ(errorOf([&] { list.Add(QStringLiteral("seven")); }), TypeMismatch);
    EXPECT_EQ(errorOf([&] { list.Add(40000); }), Overflow);
    EXPECT_EQ(list.UBoundA(), 3);
}

TEST(ArrayList, FullListRefusesMoreWithOverflow)
{
    ArrayList list;
    for (int i = 0; i < 32768; ++i)
        list.Add(Integer(i % 100));
    EXPECT_EQ(list.UBoundA(), 32767);
    EXPECT_EQ(errorOf([&] { list.Add(1); }), Overflow);
    EXPECT_EQ(errorOf([&] { list.AddB(1, 0); }), Overflow);
    EXPECT_EQ(list.UBoundA(), 32767);
    // A front insert that had gone through would show 1 here.
    EXPECT_EQ(list.X(0), 0);
}
