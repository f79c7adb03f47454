#include "sources/device_ids.h"

#include <optional>
#include <string_view>

#include "common/util/text_split.h"

namespace {

constexpr std::u16string_view kPnpMonikerPrefix = u"@device:pnp:\\\\?\\";
constexpr std::size_t kIdLength = 4;

// The characters after the first `mark` in `text`, at most four; none without the mark.
std::optional<CString> IdAfter(std::u16string_view text, std::u16string_view mark) {
    const std::size_t at = text.find(mark);
    if (at == std::u16string_view::npos) {
        return std::nullopt;
    }
    return CString(text.substr(at + mark.size(), kIdLength));
}

// The two ids of a bus moniker "@device:pnp:\\?\<bus>#...".
HRESULT ParseBusIds(const CString& moniker, std::u16string_view bus, std::u16string_view firstMark,
                    std::u16string_view secondMark, CString& first, CString& second) {
    CString lower = moniker;
    lower.MakeLower();
    const std::u16string_view text = lower.str();
    if (!text.starts_with(kPnpMonikerPrefix) ||
        !text.substr(kPnpMonikerPrefix.size()).starts_with(bus)) {
        return E_FAIL;
    }
    const std::optional<CString> firstId = IdAfter(text, firstMark);
    const std::optional<CString> secondId = IdAfter(text, secondMark);
    if (!firstId || !secondId) {
        return E_FAIL;
    }
    first = *firstId;
    second = *secondId;
    return S_OK;
}

}  // namespace

HRESULT ParseUsbVidPid(const CString& moniker, CString& vendor, CString& product) {
    return ParseBusIds(moniker, u"usb#", u"vid_", u"pid_", vendor, product);
}

HRESULT ParsePciVenDev(const CString& moniker, CString& vendor, CString& device) {
    return ParseBusIds(moniker, u"pci#", u"ven_", u"dev_", vendor, device);
}

HRESULT ParseDeviceInstancePath(const CString& moniker, CString& path) {
    CString lower = moniker;
    lower.MakeLower();
    const std::u16string_view text = lower.str();
    if (!text.starts_with(kPnpMonikerPrefix)) {
        return E_FAIL;
    }
    const std::size_t end = text.find(u"#{", kPnpMonikerPrefix.size());
    if (end == std::u16string_view::npos) {
        return E_FAIL;
    }
    std::u16string instance(text.substr(kPnpMonikerPrefix.size(), end - kPnpMonikerPrefix.size()));
    for (char16_t& ch : instance) {
        if (ch == u'#') {
            ch = u'\\';
        }
    }
    path = CString(instance);
    return S_OK;
}

HRESULT ParseUsbDeviceIds(const CString& path, UsbDeviceIds& ids) {
    std::vector<CString> parts;
    SplitStringToVector(parts, path.GetString(), u'\\');
    if (parts.size() != 3 || parts[0].CompareNoCase(u"usb") != 0) {
        return E_INVALIDARG;
    }
    UsbDeviceIds parsed;
    parts[1].MakeLower();
    ForEachPiece(parts[1].str(), u'&', [&](std::u16string_view piece) {
        const std::size_t underscore = piece.find(u'_');
        const std::u16string_view name = piece.substr(0, underscore);
        const std::u16string_view value = underscore == std::u16string_view::npos
                                              ? std::u16string_view()
                                              : piece.substr(underscore + 1);
        parsed.ids.try_emplace(CString(name), CString(value));
        return true;
    });
    parts[2].MakeLower();
    SplitStringToVector(parsed.instanceParts, parts[2].GetString(), u'&');
    ids = std::move(parsed);
    return S_OK;
}
