// The thirty named easing curves that shape an item's animated progress, and the read-only table
// that finds a curve by its name.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

// A curve maps a progress t (0 to 1; not clamped) to a value that is 0 at t = 0 and 1 at t = 1.
using EasingCurve = double (*)(double t);

// Ordered map from an exact, case-sensitive 8-bit name ("easeInQuad" ...) to its curve. Filled
// once by its constructor and never changed, so any thread may read it without a lock.
class EasingFunctionTable {
public:
    EasingFunctionTable();

    // The curve registered under exactly `name`, or null: an unknown name is no error, the
    // caller keeps its progress unchanged.
    EasingCurve Find(std::string_view name) const;

    std::size_t size() const { return curves_.size(); }

private:
    std::map<std::string, EasingCurve, std::less<>> curves_;
};

// The process-wide table, built on first use.
const EasingFunctionTable& GetEasingFunctionTable();
