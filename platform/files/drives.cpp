#include "platform/files/drives.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/files/drives_testing.h"
#include "platform/kernel/root_volume.h"

namespace {

constexpr int kLetterCount = 26;

using DriveTable = std::array<std::optional<std::vector<std::u16string>>, kLetterCount>;

DriveTable DefaultTable() {
    DriveTable table;
    table[u'C' - u'A'] = std::vector<std::u16string>{kRootVolumeDevice};
    return table;
}

struct DriveState {
    std::mutex mutex;
    DriveTable table = DefaultTable();
};

DriveState& State() {
    static DriveState state;
    return state;
}

// The table index of "X:" (either case), or -1.
int DriveIndexOf(const WCHAR* deviceName) {
    WCHAR letter = deviceName[0];
    if (letter >= u'a' && letter <= u'z') {
        letter = static_cast<WCHAR>(letter - (u'a' - u'A'));
    }
    if (letter < u'A' || letter > u'Z' || deviceName[1] != u':' || deviceName[2] != 0) {
        return -1;
    }
    return letter - u'A';
}

DWORD Fail(DWORD error) {
    SetLastError(error);
    return 0;
}

}  // namespace

DWORD GetLogicalDrives() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    DWORD mask = 0;
    for (int i = 0; i < kLetterCount; ++i) {
        if (state.table[i].has_value()) {
            mask |= DWORD{1} << i;
        }
    }
    return mask;
}

DWORD QueryDosDeviceW(const WCHAR* deviceName, WCHAR* targetPath, DWORD max) {
    if (deviceName == nullptr || targetPath == nullptr) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    const int index = DriveIndexOf(deviceName);
    if (index < 0) {
        return Fail(ERROR_FILE_NOT_FOUND);
    }
    auto& state = State();
    std::lock_guard lock(state.mutex);
    const auto& targets = state.table[index];
    if (!targets.has_value() || targets->empty()) {
        return Fail(ERROR_FILE_NOT_FOUND);
    }
    std::size_t needed = 1;  // the NUL that ends the list
    for (const auto& target : *targets) {
        needed += target.size() + 1;
    }
    if (needed > max) {
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    WCHAR* out = targetPath;
    for (const auto& target : *targets) {
        out = std::copy(target.begin(), target.end(), out);
        *out++ = 0;
    }
    *out = 0;
    return static_cast<DWORD>(needed);
}

namespace drives_testing {

bool SetDrives(const std::vector<Drive>& drives) {
    DriveTable table;
    for (const Drive& drive : drives) {
        if (drive.letter < u'A' || drive.letter > u'Z') {
            return false;
        }
        auto& slot = table[drive.letter - u'A'];
        if (slot.has_value()) {
            return false;
        }
        for (const auto& target : drive.targets) {
            if (target.find(u'\0') != std::u16string::npos) {
                return false;
            }
        }
        slot = drive.targets;
    }
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.table = std::move(table);
    return true;
}

void ResetDrives() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.table = DefaultTable();
}

}  // namespace drives_testing
