// A one-dimensional array with the caller's lower and upper bounds, whose checked access fails with
// error 9 (subscript out of range) as the fixed-bound arrays of the design do. An empty array has upper
// bound lower - 1.
#pragma once

#include "platform/LvError.h"

#include <vector>

namespace lv {

template <typename T>
class BoundedArray {
public:
    BoundedArray() = default;
    BoundedArray(int lower, int upper) { redim(lower, upper); }

    // Sizes the array to lower..upper; with `preserve` the elements whose index stays in range keep their
    // values, new ones are default values.
    void redim(int lower, int upper, bool preserve = false)
    {
        std::vector<T> next(upper >= lower ? size_t(upper - lower + 1) : 0);
        if (preserve)
            for (int i = std::max(lower, lower_); i <= std::min(upper, this->upper()); ++i)
                next[size_t(i - lower)] = items_[size_t(i - lower_)];
        items_ = std::move(next);
        lower_ = lower;
    }

    int lower() const { return lower_; }
    int upper() const { return lower_ + int(items_.size()) - 1; }
    int count() const { return int(items_.size()); }
    bool contains(int index) const { return index >= lower_ && index <= upper(); }

    T& operator[](int index) { return items_[slot(index)]; }
    const T& operator[](int index) const { return items_[slot(index)]; }

    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    size_t slot(int index) const
    {
        if (!contains(index))
            throw LvError(SubscriptOutOfRange, QStringLiteral("index %1 outside %2..%3").arg(index).arg(lower_).arg(upper()));
        return size_t(index - lower_);
    }

    std::vector<T> items_;
    int lower_ = 0;
};

} // namespace lv
