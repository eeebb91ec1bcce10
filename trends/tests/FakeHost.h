// A stand-in for the trend viewer's window in tests of the loaders and the animation: a scroll bar that
// takes every value exactly, and counters of what was asked of the window.
#pragma once

#include "trends/TrendHost.h"

#include <algorithm>
#include <vector>

#include <functional>

namespace lv::test {

class FakeHost : public trend::TrendHost {
public:
    Long ValueLeft() const override { return valueLeft; }
    void WriteValueLeft(Long value) override { valueLeft = value; }
    void SetValue(Long max, Long width) override
    {
        valueMax = std::max<Long>(max, 1);
        valueWidth = std::min(width, valueMax);
        if (valueLeft + width > valueMax && valueMax - width > 0) {
            valueLeft = valueMax - width;
            changed();
        }
    }
    void MoveToValue(Long value) override
    {
        valueLeft = grain > 1 ? value / grain * grain : value;
        changed();
    }
    void DrawScene() override { ++scenes; }
    void DrawBrowseMap() override { ++maps; }
    void SetAnimationTimer(bool on) override { timer = on; }
    void TurnEnded(bool to3D) override { turnsEnded.push_back(to3D); }
    void DatabaseOpened(const QString&, const QString& problem) override { databaseProblems.push_back(problem); }

    void changed()
    {
        ++changes;
        if (onChange)
            onChange();
    }

    Long valueLeft = 0, valueMax = 0, valueWidth = 0;
    Long grain = 1; // a coarse bar: only multiples of this value are reached
    int scenes = 0, maps = 0, changes = 0;
    bool timer = false;
    std::vector<bool> turnsEnded;
    std::vector<QString> databaseProblems; // one per opening, empty when it opened
    std::function<void()> onChange;
};

} // namespace lv::test
