#include "common/util/text_helpers.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <iterator>
#include <string_view>
#include <vector>

#include "platform/base/guid_text.h"
#include "platform/files/drives.h"
#include "platform/text/wide_chars.h"

namespace {

// What the system answers about a drive's device; the longest answer read.
constexpr DWORD kDeviceTargetBuffer = 2048;
constexpr int kDriveLetters = 26;

struct DriveTarget {
    WCHAR letter;
    CString target;  // the first device of the drive
};

// The drives in letter order that have a device; drives whose answer is empty are left out.
std::vector<DriveTarget> ReadDriveTargets() {
    std::vector<DriveTarget> drives;
    const DWORD mask = GetLogicalDrives();
    WCHAR buffer[kDeviceTargetBuffer];
    for (int i = 0; i < kDriveLetters; ++i) {
        if ((mask & (DWORD{1} << i)) == 0) {
            continue;
        }
        const WCHAR letter = static_cast<WCHAR>(u'A' + i);
        const WCHAR name[] = {letter, u':', 0};
        if (QueryDosDeviceW(name, buffer, kDeviceTargetBuffer) == 0 || buffer[0] == 0) {
            continue;
        }
        // The answer lists the devices one after another; the first is the one that counts.
        drives.push_back({letter, CString(buffer)});
    }
    return drives;
}

}  // namespace

bool EndsWith(const WCHAR* text, const WCHAR* suffix) {
    if (suffix == nullptr) {
        return false;
    }
    const std::u16string_view whole = text != nullptr ? text : u"";
    return whole.ends_with(std::u16string_view(suffix));
}

bool StartsWithNoCase(const WCHAR* text, const WCHAR* prefix) {
    if (prefix == nullptr) {
        return false;
    }
    // A shorter text meets its NUL against a character of the prefix and so differs.
    return _wcsnicmp(text, prefix, wcslen(prefix)) == 0;
}

void GuidToString(CString& out, REFGUID guid) {
    WCHAR buffer[GUID_STRING_BUFFER];
    if (StringFromGUID2(guid, buffer, GUID_STRING_BUFFER) == 0) {
        out.Empty();
        return;
    }
    out = buffer;
}

bool DevicePathToDosPath(CString& path) {
    const std::u16string_view whole = path.str();
    for (const DriveTarget& drive : ReadDriveTargets()) {
        const std::u16string_view target = drive.target.str();
        if (!whole.starts_with(target)) {
            continue;
        }
        // "\Device\HarddiskVolume1" must not claim "\Device\HarddiskVolume10\...".
        if (whole.size() > target.size() && whole[target.size()] != u'\\') {
            continue;
        }
        CString rewritten(drive.letter);
        rewritten += u':';
        rewritten += CString(whole.substr(target.size()));
        path = std::move(rewritten);
        return true;
    }
    return false;
}

ULONGLONG NextUniqueCounter() {
    static std::atomic<ULONGLONG> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

void AppendDecimal(CString& text, LONGLONG value) {
    char digits[20];  // "-9223372036854775808"
    const char* const end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    WCHAR wide[std::size(digits) + 1];
    *std::copy(static_cast<const char*>(digits), end, wide) = u'\0';
    text += wide;
}
