// The four values of register 0 of the random-noise shader, shared by the views' noise overlays
// and the outputs' noise compositions: one drawn once for the run, one the render thread draws
// anew before every frame, an unused one and the clock. The render thread writes while the UI
// thread builds overlay texts, so every value is read and written atomically.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

#include "platform/text/cstring.h"

class RandomNoiseValues {
public:
    // The first two drawn, the others 0.
    RandomNoiseValues();
    RandomNoiseValues(const RandomNoiseValues&) = delete;
    RandomNoiseValues& operator=(const RandomNoiseValues&) = delete;

    // The render thread, before each frame: the second value anew.
    void DrawFrameValue();
    float Get(std::size_t index) const { return m_values.at(index).load(); }
    void Set(std::size_t index, float value) { m_values.at(index).store(value); }
    // The shader's register text: "0," and the four values "%.9e", comma-separated.
    CString FormatRegisters() const;

private:
    std::array<std::atomic<float>, 4> m_values;
};
