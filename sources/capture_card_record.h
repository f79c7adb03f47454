// The fixed-size records the game capture card's driver fills: the description of one device it
// serves (kCaptureCardDeviceRecordSize bytes) and the record of its current state, and where
// their fields lie. Fields are read by offset and copied out, so any bytes the driver leaves are
// read safely.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/types.h"

// A device description record.
inline constexpr std::size_t kCardDeviceNameOffset = 512;  // UTF-16, NUL-terminated
inline constexpr std::size_t kCardDeviceNameMaxUnits = 256;
inline constexpr std::size_t kCardDeviceTypeOffset = 1024;
inline constexpr std::size_t kCardDeviceBusOffset = 1028;  // 0 USB, 1 PCI
inline constexpr std::size_t kCardDeviceVendorOffset = 1032;
inline constexpr std::size_t kCardDeviceProductOffset = 1034;
inline constexpr std::size_t kCardDeviceSubsystemVendorOffset = 1036;
inline constexpr std::size_t kCardDeviceSubsystemOffset = 1038;
inline constexpr std::size_t kCardDeviceRawOffset = 1040;
inline constexpr std::size_t kCardDeviceCompressedOffset = 1041;
inline constexpr DWORD kCardUsbBus = 0;
inline constexpr DWORD kCardPciBus = 1;
// The state record: the index of the device the filter serves now.
inline constexpr std::size_t kCardStateCurrentDeviceOffset = 568;

class CaptureCardRecord {
public:
    // Zeroed, so a driver that fills less leaves zeros.
    explicit CaptureCardRecord(ULONG size) : m_bytes(size, 0) {}

    BYTE* data() { return m_bytes.data(); }
    ULONG size() const { return static_cast<ULONG>(m_bytes.size()); }

    // The field at `offset`; zero for a field that does not fit in the record.
    template <class T>
    T At(std::size_t offset) const {
        T value{};
        if (offset <= m_bytes.size() && m_bytes.size() - offset >= sizeof value) {
            std::memcpy(&value, m_bytes.data() + offset, sizeof value);
        }
        return value;
    }
    // The UTF-16 text at `offset`, ending at its NUL, after `maxUnits` units or at the record's
    // end, whichever comes first.
    std::u16string TextAt(std::size_t offset, std::size_t maxUnits) const {
        if (offset > m_bytes.size()) {
            return {};
        }
        const std::size_t units = std::min((m_bytes.size() - offset) / sizeof(char16_t), maxUnits);
        std::u16string text(units, u'\0');
        std::memcpy(text.data(), m_bytes.data() + offset, units * sizeof(char16_t));
        text.resize(std::char_traits<char16_t>::length(text.c_str()));
        return text;
    }

private:
    std::vector<BYTE> m_bytes;
};
