#include "app/meter_levels.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/text/number_parse.h"

namespace haldor::meters {
namespace {

constexpr DWORD kOnlyForListener = 0x80000000u;
constexpr double kFullScale = 32767.0;
constexpr double kFoldIn = 0.7071;  // -3 dB: the share of a centre channel on each side

DWORD LowHalf(DWORD word) {
    return word & 0xFFFF;
}
DWORD HighHalf(DWORD word) {
    return word >> 16;
}

double PageFraction(DWORD half) {
    return half == kNoLevel ? -1.0 : static_cast<double>(half) / kFullScale;
}

// Each comma-separated piece read as its leading number, in one pass over the text.
std::vector<double> SplitLevels(std::u16string_view text) {
    std::vector<double> levels;
    if (text.empty()) {
        return levels;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(u',', start);
        levels.push_back(ParseDouble(text.substr(start, comma - start)));
        if (comma == std::u16string_view::npos) {
            return levels;
        }
        start = comma + 1;
    }
}

// A level is an amplitude: below 0, and NaN, read as silence rather than as a number no meter
// could show.
INT ToMeterScale(double level) {
    if (!(level > 0.0)) {
        return 0;
    }
    return static_cast<INT>(std::min(level, 1.0) * 128.0);
}

}  // namespace

bool IsKeptLevelWord(DWORD word) {
    return (word & kOnlyForListener) == 0 || HighHalf(word) == kNoLevel;
}

MeterPair LevelWordToMeterPair(DWORD word) {
    const DWORD first = LowHalf(word) == kNoLevel ? 0 : LowHalf(word);
    const DWORD second = HighHalf(word) == kNoLevel ? first : HighHalf(word);
    return MeterPair{static_cast<INT>(first >> 8), static_cast<INT>(second >> 8)};
}

INT64 PackedPageLevel(DWORD word) {
    return static_cast<INT64>(((word >> 16) & 0xFF00) | ((word >> 8) & 0xFF));
}

CString MetersUpdateCall(INT meterId, DWORD word, INT audioButtons) {
    CString call;
    call.Format(u"OnMetersUpdate(%d, %I64d, %d);", meterId, PackedPageLevel(word), audioButtons);
    return call;
}

CString MetersUpdate2Call(INT meterId, DWORD word, INT audioButtons) {
    CString call;
    call.Format(u"OnMetersUpdate2(%d, '%f,%f', %d);", meterId, PageFraction(LowHalf(word)),
                PageFraction(HighHalf(word)), audioButtons);
    return call;
}

MeterPair AudioEngineMeterPair(const CString& data) {
    std::vector<double> levels = SplitLevels(data.str());
    if (levels.size() == 6 || levels.size() == 8) {
        double& left = levels[0];
        double& right = levels[1];
        left += kFoldIn * levels[2];
        right += kFoldIn * levels[2];
        left += kFoldIn * levels[3];
        right += kFoldIn * levels[3];
        left += levels[4];
        right += levels[5];
        if (levels.size() == 8) {
            left += levels[6];
            right += levels[7];
        }
    }
    if (levels.empty()) {
        return MeterPair{};
    }
    const INT left = ToMeterScale(levels[0]);
    const INT right = levels.size() > 1 ? ToMeterScale(levels[1]) : left;
    return MeterPair{left, right};
}

}  // namespace haldor::meters
