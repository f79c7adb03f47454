// The hardware encoder of the HD PVR family of capture boxes, reached through its vendor property
// set: one command layer, the sequence that programs the encoder when a device graph is built
// (remembering what the box had) and the one that writes the remembered values back when the
// graph is torn down. What was read is kept per device, so two boxes never restore each other's
// values, and a restore writes only values that were read.
#pragma once

#include "platform/base/hresult.h"
#include "platform/dshow/filter_interfaces.h"
#include "platform/text/cstring.h"

// The vendor commands; each travels as the first field of the instance data and again in the
// block.
namespace hdpvr {
inline constexpr DWORD kModeCommand = 0x38384001;
inline constexpr DWORD kAudioCommand = 0x38383004;
inline constexpr DWORD kRateControlCommand = 0x38384002;
inline constexpr DWORD kInputCommand = 0x38384003;
inline constexpr DWORD kOutputCommand = 0x3838400E;
inline constexpr DWORD kDeviceModeCommand = 0x38382007;
inline constexpr DWORD kEncoderTableCommand = 0x38382008;
inline constexpr DWORD kProductTextCommand = 0x38381001;
inline constexpr DWORD kMakerTextCommand = 0x38381002;
inline constexpr DWORD kVendorIdCommand = 0x38381005;
inline constexpr DWORD kProductIdCommand = 0x38381006;
inline constexpr DWORD kTimingCommand = 0x3838400D;
inline constexpr DWORD kCommitCommand = 0x38384010;
// The slots of the encoder table, in the order they are written.
inline constexpr LONG kSlots[] = {5, 3, 2, 1};
inline constexpr int kFormatEntries = 20;
}  // namespace hdpvr

// False (the settings apply) for USB vendor 2040 with a product other than f810 and for the
// root-enumerated "hcwd1cap" device; true for every other device text.
bool IsNotHdPvrDevice(const CString& device);

// Programs the encoder of `device`, caching what the box had: 1 when completed, 0 otherwise.
INT InitHdPvrEncoder(IBaseFilter* encoder, const CString& device);
// Writes back what InitHdPvrEncoder read from `device`: 1 when completed, 0 otherwise (also when
// nothing was read from that device).
INT RestoreHdPvrEncoder(IBaseFilter* encoder, const CString& device);
// RestoreHdPvrEncoder for the entry's teardown: E_POINTER without encoder, E_FAIL when it gave 0.
HRESULT RestoreHwEncoderSettings(IBaseFilter* encoder, const CString& device);
// What a device graph build does for a matching box: InitHdPvrEncoder, then bit rates of 11 Mbit/s,
// the audio values and the output, input and rate-control values, results ignored.
void ApplyHdPvrEncoderSettings(IBaseFilter* encoder, const CString& device);

// The command layer. Each obtains the property interface (E_FAIL without it or without an output
// variable) and gives the driver's result; a read succeeds only with S_OK.
HRESULT SetHdPvrMode(IBaseFilter* encoder, LONG on);
HRESULT GetHdPvrMode(IBaseFilter* encoder, LONG* status, LONG* mode);
HRESULT SetHdPvrAudio(IBaseFilter* encoder, LONG mode, LONG bitRate, LONG sampleRate);
HRESULT GetHdPvrAudio(IBaseFilter* encoder, LONG* mode, LONG* bitRate, LONG* sampleRate);
// The one-value commands (rate control, input, output, device mode, ids, timing, commit).
HRESULT SetHdPvrValue(IBaseFilter* encoder, DWORD command, LONG value);
HRESULT GetHdPvrValue(IBaseFilter* encoder, DWORD command, LONG* value);
// The product and maker texts.
HRESULT SetHdPvrText(IBaseFilter* encoder, DWORD command, const CStringA& text);
// Bit rates in bit/s; the box takes kbit/s.
HRESULT SetHdPvrBitrate(IBaseFilter* encoder, LONG slot, LONG bitsPerSecond);
HRESULT GetHdPvrBitrate(IBaseFilter* encoder, LONG slot, LONG* bitsPerSecond);
// The four slots' bit rates (in kSlots order): slot 5, then, unless `reduced`, the others while
// the writes succeed.
HRESULT SetHdPvrBitrates(IBaseFilter* encoder, const LONG (&bitsPerSecond)[4], bool reduced);
HRESULT SetHdPvrFormatEntry(IBaseFilter* encoder, LONG slot, LONG entry, LONG width, LONG height,
                            LONG rate);
HRESULT GetHdPvrFormatEntry(IBaseFilter* encoder, LONG entry, LONG* width, LONG* height,
                            LONG* rate);
