#include "devices/capture_box_encoder.h"

#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

#include "platform/clock/clock.h"
#include "platform/com/com_ptr.h"
#include "platform/dshow/ks_interfaces.h"
#include "sources/device_ids.h"

namespace capture_box_encoder {

// {99100000-A330-11E1-A380-991068640000}
constexpr GUID kCommandSet{
    0x99100000, 0xA330, 0x11E1, {0xA3, 0x80, 0x99, 0x10, 0x68, 0x64, 0x00, 0x00}};
constexpr DWORD kCommandProperty = 0x9910E001;

constexpr ULONG kBlockCapacity = 512;
constexpr ULONG kValueBlock = 28;
constexpr ULONG kAudioBlock = 36;
constexpr ULONG kTableBlock = 76;
constexpr ULONG kTextBlockOverhead = 25;
constexpr size_t kSizeField = 0;
constexpr size_t kStatusField = 12;
constexpr size_t kCommandField = 16;
constexpr size_t kPayload = 24;
// Fields of the encoder table command.
constexpr size_t kSlotField = 24;
constexpr size_t kSelectorField = 28;
constexpr size_t kKindField = 32;
constexpr size_t kWidthField = 36;
constexpr size_t kHeightField = 40;
constexpr size_t kBitrateField = 44;
constexpr size_t kRateField = 56;
constexpr LONG kFormatReadKind = 0;
constexpr LONG kBitrateKind = 2;
constexpr LONG kFormatKind = 9;
constexpr LONG kBitrateSelector = 35;

constexpr int kModeReads = 20;
constexpr DWORD kModeReadIntervalMs = 500;

// One command block: zeroed, with its size and command filled in.
class Block {
public:
    Block(DWORD command, ULONG size) : m_command(command), m_size(size) {
        Put(kSizeField, static_cast<LONG>(size));
        Put(kCommandField, static_cast<LONG>(command));
    }
    void Put(size_t offset, LONG value) { std::memcpy(m_bytes.data() + offset, &value, 4); }
    LONG At(size_t offset) const {
        LONG value = 0;
        std::memcpy(&value, m_bytes.data() + offset, 4);
        return value;
    }
    BYTE* Bytes() { return m_bytes.data(); }
    DWORD Command() const { return m_command; }
    ULONG Size() const { return m_size; }

private:
    std::array<BYTE, kBlockCapacity> m_bytes{};
    DWORD m_command;
    ULONG m_size;
};

ComPtr<IKsPropertySet> PropertiesOf(IBaseFilter* encoder) {
    ComPtr<IKsPropertySet> properties;
    if (encoder != nullptr) {
        encoder->QueryInterface(uuidof<IKsPropertySet>(),
                                reinterpret_cast<void**>(properties.GetAddressOf()));
    }
    return properties;
}

HRESULT Send(IBaseFilter* encoder, Block& block) {
    const ComPtr<IKsPropertySet> properties = PropertiesOf(encoder);
    if (!properties) {
        return E_FAIL;
    }
    DWORD instance[2] = {block.Command(), 0};
    return properties->Set(kCommandSet, kCommandProperty, instance, sizeof(instance), block.Bytes(),
                           block.Size());
}

HRESULT Receive(IBaseFilter* encoder, Block& block) {
    const ComPtr<IKsPropertySet> properties = PropertiesOf(encoder);
    if (!properties) {
        return E_FAIL;
    }
    DWORD instance[2] = {block.Command(), 0};
    DWORD returned = 0;
    const HRESULT hr = properties->Get(kCommandSet, kCommandProperty, instance, sizeof(instance),
                                       block.Bytes(), block.Size(), &returned);
    return hr == S_OK ? S_OK : (FAILED(hr) ? hr : E_FAIL);
}

Block TableBlock(LONG slot, LONG selector, LONG kind) {
    Block block(hdpvr::kEncoderTableCommand, kTableBlock);
    block.Put(kSlotField, slot);
    block.Put(kSelectorField, selector);
    block.Put(kKindField, kind);
    return block;
}

struct Format {
    LONG width;
    LONG height;
    LONG rate;
};

// The table the encoder is programmed with, in the order it is written.
constexpr std::array<std::pair<LONG, Format>, hdpvr::kFormatEntries> kFormatTable{{
    {1, {720, 480, 59}},    {3, {720, 480, 60}},    {2, {720, 480, 59}},    {4, {720, 480, 60}},
    {5, {720, 576, 50}},    {6, {720, 576, 50}},    {7, {1280, 720, 50}},   {8, {1280, 720, 59}},
    {9, {1280, 720, 60}},   {15, {1920, 1080, 50}}, {17, {1920, 1080, 59}}, {19, {1920, 1080, 60}},
    {10, {1920, 1080, 23}}, {11, {1920, 1080, 24}}, {12, {1920, 1080, 25}}, {13, {1920, 1080, 29}},
    {14, {1920, 1080, 30}}, {16, {1920, 1080, 50}}, {18, {1920, 1080, 59}}, {20, {1920, 1080, 60}},
}};
// The order the remembered entries are written back in.
constexpr std::array<LONG, hdpvr::kFormatEntries> kRestoreOrder{
    1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};

// What the box had before it was programmed. A box that refused the mode switch (reduced mode)
// answers neither its bit rates nor its format table, so those are not known then.
struct Remembered {
    bool reduced = false;
    LONG audio[3] = {};
    LONG rateControl = 0;
    LONG input = 0;
    LONG output = 0;
    LONG deviceMode = 0;
    std::optional<std::array<LONG, 4>> bitrates;
    std::optional<std::array<Format, hdpvr::kFormatEntries>> formats;  // by entry - 1
};

struct RememberedBoxes {
    std::mutex lock;
    std::map<CString, Remembered> byDevice;  // keyed by the lower-cased device text
};

RememberedBoxes& TheRememberedBoxes() {
    static RememberedBoxes boxes;
    return boxes;
}

CString DeviceKey(const CString& device) {
    CString key = device;
    key.MakeLower();
    return key;
}

// Waits until the box reports the mode `wanted` (on: non-zero), reading up to 20 times.
bool WaitForMode(IBaseFilter* encoder, bool on) {
    for (int read = 0; read < kModeReads; ++read) {
        if (read > 0) {
            Sleep(kModeReadIntervalMs);
        }
        LONG status = -1;
        LONG mode = 0;
        if (SUCCEEDED(GetHdPvrMode(encoder, &status, &mode)) && status >= 0 && (mode != 0) == on) {
            return true;
        }
    }
    return false;
}

HRESULT WriteFormat(IBaseFilter* encoder, LONG entry, const Format& format, bool reduced) {
    for (const LONG slot : hdpvr::kSlots) {
        if (const HRESULT hr =
                SetHdPvrFormatEntry(encoder, slot, entry, format.width, format.height, format.rate);
            FAILED(hr)) {
            return hr;
        }
        if (reduced) {
            break;
        }
    }
    return S_OK;
}

// Steps 3 and 4 of programming: what the box has, read into `remembered`.
bool ReadWhatTheBoxHas(IBaseFilter* encoder, Remembered& remembered) {
    if (FAILED(GetHdPvrAudio(encoder, &remembered.audio[0], &remembered.audio[1],
                             &remembered.audio[2])) ||
        FAILED(GetHdPvrValue(encoder, hdpvr::kRateControlCommand, &remembered.rateControl)) ||
        FAILED(GetHdPvrValue(encoder, hdpvr::kInputCommand, &remembered.input)) ||
        FAILED(GetHdPvrValue(encoder, hdpvr::kOutputCommand, &remembered.output)) ||
        FAILED(GetHdPvrValue(encoder, hdpvr::kDeviceModeCommand, &remembered.deviceMode))) {
        return false;
    }
    if (remembered.reduced) {
        return true;
    }
    std::array<LONG, 4> bitrates{};
    for (size_t i = 0; i < bitrates.size(); ++i) {
        if (FAILED(GetHdPvrBitrate(encoder, hdpvr::kSlots[i], &bitrates[i]))) {
            return false;
        }
    }
    remembered.bitrates = bitrates;
    std::array<Format, hdpvr::kFormatEntries> formats{};
    for (LONG entry = 1; entry <= hdpvr::kFormatEntries; ++entry) {
        Format& format = formats[entry - 1];
        if (FAILED(
                GetHdPvrFormatEntry(encoder, entry, &format.width, &format.height, &format.rate))) {
            return false;
        }
    }
    remembered.formats = formats;
    return true;
}

}  // namespace capture_box_encoder

bool IsNotHdPvrDevice(const CString& device) {
    CString text = device;
    text.MakeLower();
    CString vendor;
    CString product;
    if (SUCCEEDED(ParseUsbVidPid(text, vendor, product)) && vendor == u"2040" &&
        product != u"f810") {
        return false;
    }
    return text.Left(30) != u"@device:pnp:\\\\?\\root#hcwd1cap#";
}

HRESULT SetHdPvrMode(IBaseFilter* encoder, LONG on) {
    return SetHdPvrValue(encoder, hdpvr::kModeCommand, on);
}

HRESULT GetHdPvrMode(IBaseFilter* encoder, LONG* status, LONG* mode) {
    using namespace capture_box_encoder;
    if (status == nullptr || mode == nullptr) {
        return E_FAIL;
    }
    Block block(hdpvr::kModeCommand, kBlockCapacity);
    const HRESULT hr = Receive(encoder, block);
    if (SUCCEEDED(hr)) {
        *status = block.At(kStatusField);
        *mode = block.At(kPayload);
    }
    return hr;
}

HRESULT SetHdPvrAudio(IBaseFilter* encoder, LONG mode, LONG bitRate, LONG sampleRate) {
    using namespace capture_box_encoder;
    Block block(hdpvr::kAudioCommand, kAudioBlock);
    block.Put(kPayload, mode);
    block.Put(kPayload + 4, bitRate);
    block.Put(kPayload + 8, sampleRate);
    return Send(encoder, block);
}

HRESULT GetHdPvrAudio(IBaseFilter* encoder, LONG* mode, LONG* bitRate, LONG* sampleRate) {
    using namespace capture_box_encoder;
    if (mode == nullptr || bitRate == nullptr || sampleRate == nullptr) {
        return E_FAIL;
    }
    Block block(hdpvr::kAudioCommand, kAudioBlock);
    const HRESULT hr = Receive(encoder, block);
    if (SUCCEEDED(hr)) {
        *mode = block.At(kPayload);
        *bitRate = block.At(kPayload + 4);
        *sampleRate = block.At(kPayload + 8);
    }
    return hr;
}

HRESULT SetHdPvrValue(IBaseFilter* encoder, DWORD command, LONG value) {
    using namespace capture_box_encoder;
    Block block(command, kValueBlock);
    block.Put(kPayload, value);
    return Send(encoder, block);
}

HRESULT GetHdPvrValue(IBaseFilter* encoder, DWORD command, LONG* value) {
    using namespace capture_box_encoder;
    if (value == nullptr) {
        return E_FAIL;
    }
    Block block(command, kValueBlock);
    const HRESULT hr = Receive(encoder, block);
    if (SUCCEEDED(hr)) {
        *value = block.At(kPayload);
    }
    return hr;
}

HRESULT SetHdPvrText(IBaseFilter* encoder, DWORD command, const CStringA& text) {
    using namespace capture_box_encoder;
    const auto length = static_cast<ULONG>(text.GetLength());
    if (length + kTextBlockOverhead > kBlockCapacity) {
        return E_INVALIDARG;
    }
    Block block(command, length + kTextBlockOverhead);
    std::memcpy(block.Bytes() + kPayload, text.GetString(), length);
    return Send(encoder, block);
}

HRESULT SetHdPvrBitrate(IBaseFilter* encoder, LONG slot, LONG bitsPerSecond) {
    using namespace capture_box_encoder;
    Block block = TableBlock(slot, kBitrateSelector, kBitrateKind);
    block.Put(kBitrateField, bitsPerSecond / 1000);
    return Send(encoder, block);
}

HRESULT GetHdPvrBitrate(IBaseFilter* encoder, LONG slot, LONG* bitsPerSecond) {
    using namespace capture_box_encoder;
    if (bitsPerSecond == nullptr) {
        return E_FAIL;
    }
    Block block = TableBlock(slot, kBitrateSelector, kBitrateKind);
    const HRESULT hr = Receive(encoder, block);
    if (SUCCEEDED(hr)) {
        *bitsPerSecond = block.At(kBitrateField) * 1000;
    }
    return hr;
}

HRESULT SetHdPvrBitrates(IBaseFilter* encoder, const LONG (&bitsPerSecond)[4], bool reduced) {
    HRESULT hr = S_OK;
    for (size_t i = 0; i < 4 && SUCCEEDED(hr); ++i) {
        hr = SetHdPvrBitrate(encoder, hdpvr::kSlots[i], bitsPerSecond[i]);
        if (reduced) {
            break;
        }
    }
    return hr;
}

HRESULT SetHdPvrFormatEntry(IBaseFilter* encoder, LONG slot, LONG entry, LONG width, LONG height,
                            LONG rate) {
    using namespace capture_box_encoder;
    Block block = TableBlock(slot, entry, kFormatKind);
    block.Put(kWidthField, width);
    block.Put(kHeightField, height);
    block.Put(kRateField, rate);
    return Send(encoder, block);
}

HRESULT GetHdPvrFormatEntry(IBaseFilter* encoder, LONG entry, LONG* width, LONG* height,
                            LONG* rate) {
    using namespace capture_box_encoder;
    if (width == nullptr || height == nullptr || rate == nullptr) {
        return E_FAIL;
    }
    // The box answers the entry a read request names.
    Block block = TableBlock(hdpvr::kSlots[0], entry, kFormatReadKind);
    HRESULT hr = Send(encoder, block);
    if (SUCCEEDED(hr)) {
        hr = Receive(encoder, block);
    }
    if (SUCCEEDED(hr)) {
        *width = block.At(kWidthField);
        *height = block.At(kHeightField);
        *rate = block.At(kRateField);
    }
    return hr;
}

INT InitHdPvrEncoder(IBaseFilter* encoder, const CString& device) {
    using namespace capture_box_encoder;
    {
        // What an earlier build read is not what the box has now.
        RememberedBoxes& boxes = TheRememberedBoxes();
        std::lock_guard guard(boxes.lock);
        boxes.byDevice.erase(DeviceKey(device));
    }
    Remembered remembered;
    if (FAILED(SetHdPvrMode(encoder, 1))) {
        remembered.reduced = true;
    } else if (!WaitForMode(encoder, true)) {
        return 0;
    }
    if (!ReadWhatTheBoxHas(encoder, remembered)) {
        return 0;
    }
    const bool reduced = remembered.reduced;
    {
        RememberedBoxes& boxes = TheRememberedBoxes();
        std::lock_guard guard(boxes.lock);
        boxes.byDevice[DeviceKey(device)] = remembered;
    }
    if (!reduced &&
        (FAILED(SetHdPvrText(encoder, hdpvr::kProductTextCommand, CStringA("HD PVR Rocket"))) ||
         FAILED(SetHdPvrText(encoder, hdpvr::kMakerTextCommand,
                             CStringA("Hauppauge Computer Works"))) ||
         FAILED(SetHdPvrValue(encoder, hdpvr::kVendorIdCommand, 4352)) ||
         FAILED(SetHdPvrValue(encoder, hdpvr::kProductIdCommand, 4113)) ||
         FAILED(SetHdPvrValue(encoder, hdpvr::kDeviceModeCommand, 0)))) {
        return 0;
    }
    for (const auto& [entry, format] : kFormatTable) {
        if (FAILED(WriteFormat(encoder, entry, format, reduced))) {
            return 0;
        }
    }
    SetHdPvrValue(encoder, hdpvr::kTimingCommand, 0);
    SetHdPvrValue(encoder, hdpvr::kCommitCommand, 1);
    return 1;
}

INT RestoreHdPvrEncoder(IBaseFilter* encoder, const CString& device) {
    using namespace capture_box_encoder;
    Remembered remembered;
    {
        RememberedBoxes& boxes = TheRememberedBoxes();
        std::lock_guard guard(boxes.lock);
        const auto found = boxes.byDevice.find(DeviceKey(device));
        if (found == boxes.byDevice.end()) {
            return 0;
        }
        remembered = found->second;
    }
    if (FAILED(SetHdPvrAudio(encoder, remembered.audio[0], remembered.audio[1],
                             remembered.audio[2])) ||
        FAILED(SetHdPvrValue(encoder, hdpvr::kRateControlCommand, remembered.rateControl)) ||
        FAILED(SetHdPvrValue(encoder, hdpvr::kInputCommand, remembered.input)) ||
        FAILED(SetHdPvrValue(encoder, hdpvr::kOutputCommand, remembered.output)) ||
        FAILED(SetHdPvrValue(encoder, hdpvr::kDeviceModeCommand, remembered.deviceMode))) {
        return 0;
    }
    if (remembered.bitrates) {
        const std::array<LONG, 4>& kept = *remembered.bitrates;
        const LONG bitrates[4] = {kept[0], kept[1], kept[2], kept[3]};
        if (FAILED(SetHdPvrBitrates(encoder, bitrates, remembered.reduced))) {
            return 0;
        }
    }
    if (remembered.formats) {
        for (const LONG entry : kRestoreOrder) {
            if (FAILED(WriteFormat(encoder, entry, (*remembered.formats)[entry - 1],
                                   remembered.reduced))) {
                return 0;
            }
        }
    }
    if (FAILED(SetHdPvrMode(encoder, 0))) {
        return 0;
    }
    return WaitForMode(encoder, false) ? 1 : 0;
}

HRESULT RestoreHwEncoderSettings(IBaseFilter* encoder, const CString& device) {
    if (encoder == nullptr) {
        return E_POINTER;
    }
    return RestoreHdPvrEncoder(encoder, device) != 0 ? S_OK : E_FAIL;
}

void ApplyHdPvrEncoderSettings(IBaseFilter* encoder, const CString& device) {
    InitHdPvrEncoder(encoder, device);
    bool reduced = false;
    {
        capture_box_encoder::RememberedBoxes& boxes = capture_box_encoder::TheRememberedBoxes();
        std::lock_guard guard(boxes.lock);
        const auto found = boxes.byDevice.find(capture_box_encoder::DeviceKey(device));
        reduced = found != boxes.byDevice.end() && found->second.reduced;
    }
    const LONG bitrates[4] = {11000000, 11000000, 11000000, 11000000};
    SetHdPvrBitrates(encoder, bitrates, reduced);
    SetHdPvrAudio(encoder, 1, 256000, 48000);
    SetHdPvrValue(encoder, hdpvr::kOutputCommand, 3);
    SetHdPvrValue(encoder, hdpvr::kInputCommand, 1);
    SetHdPvrValue(encoder, hdpvr::kRateControlCommand, 35);
}
