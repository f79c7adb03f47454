#include "scenes/random_noise_values.h"

#include "items/unit_random.h"

RandomNoiseValues::RandomNoiseValues()
    : m_values{haldor::items::UnitRandom(), haldor::items::UnitRandom(), 0.0f, 0.0f} {}

void RandomNoiseValues::DrawFrameValue() {
    m_values[1].store(haldor::items::UnitRandom());
}

CString RandomNoiseValues::FormatRegisters() const {
    CString registers;
    registers.Format(u"0,%.9e,%.9e,%.9e,%.9e", static_cast<double>(Get(0)),
                     static_cast<double>(Get(1)), static_cast<double>(Get(2)),
                     static_cast<double>(Get(3)));
    return registers;
}
