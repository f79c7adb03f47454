// The XML description a running source hands the render engine to make its render object: the
// pieces of it, each written from plain values so that a description can be built and checked
// without an engine, a main dialog or a source. source_engine_object.cpp puts the pieces
// together in their order for each kind.
//
// Values are written by backslash paths into a document whose root is `object`; the last
// component names an attribute, the ones before it elements below the root. Every writer
// answers the first failing write's HRESULT and stops there.
#pragma once

#include <cstdint>
#include <optional>

#include "common/xml/xml_parser2.h"
#include "platform/base/types.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/text/cstring.h"

class CVideoSourcePlace;

namespace haldor::sources {

// A new description: the root `object` with its empty `bitmapinfoheader`, `params`, `audio`
// and `tobii` children, in that order.
HRESULT NewEngineDescription(CJXXMLParser2& description);

// ---- Audio ----

// What the main dialog says about sound routing when the description is written.
struct AudioRouting {
    bool soundControl = false;  // "experimental:sndctrl"
    bool audioEngine = false;   // bit 2 of "experimental:audioengine"
    // The sound-device text of the source (see ChooseSoundDeviceText).
    CString soundDeviceText;
    // The audio proxy's channel text, when the dialog has a proxy that answers one.
    std::optional<CString> proxyChannel;
};

// The index of the dialog's sound-device text a source with this `sounddev` uses: 1 or 2 when
// that text is not empty, else 0.
int ChooseSoundDeviceText(int sounddev, const CString& text1, const CString& text2);

// The level in percent the description carries: the effective volume, but 0 for a source that
// is muted, or that is neither visible in the current scene nor kept audible, unless the audio
// engine mixes it (which does its own muting).
int DescribedAudioLevel(const CVideoSourcePlace& settings, bool audioEngine,
                        bool visibleInCurrentScene, int effectiveVolume);

// `audio\wasapi`, `audio\prxch` and `audio\level` (percent / 100, "%.9e"); with sound control off
// "disable" and "1" whatever the level.
HRESULT WriteAudioKeys(CJXXMLParser2& description, const AudioRouting& routing, int levelPercent);

// ---- Keys every described kind carries ----

// `id` to `event\wParam` in their order: id, mip-maps, YUV conversion, eye tracker, zoom and the
// event keys (window "%I64d", the dialog's source-state message, the source's event id
// "%I64u" from source_event_ids.h).
HRESULT WriteCommonKeys(CJXXMLParser2& description, const CVideoSourcePlace& settings,
                        const CString& objectId, bool usesMipmaps, HWND eventWindow,
                        std::uint64_t eventId);

// `params\deinterlace` and `params\postproc`: deinterlacing mode 3 is done as a post-process.
HRESULT WritePostProcessing(CJXXMLParser2& description, const CVideoSourcePlace& settings);
// The post-process list: "internal:hdr_to_sdr" for HDR, "deinterlace" for mode 3, comma-joined.
CString PostProcessList(const CVideoSourcePlace& settings);

// ---- Screen capture ----

// What the running system and the dialog allow.
struct CaptureSystem {
    DWORD captureMethods = 0;  // bit m set: method m is available
    bool windows8 = true;      // Windows 8 or later
    bool windows10 = true;     // Windows 10 or later
};

// The engine object a screen capture mode makes.
struct ScreenCaptureChoice {
    int mode = 1;  // the settled mode, kept by the source
    CString type;  // "screen", "screenw8", "screenw10" or "video"
    // `params\scrcapmode` for modes 6 to 8 ("3" to "5"); none otherwise.
    std::optional<int> scrcapmode;
};

// The mode a source asking for `requested` starts from: the highest available method not above
// it; 1 for none, and for a request outside 1 to 8.
int StartScreenCaptureMode(int requested, DWORD captureMethods);
// Settles the mode: modes needing Windows 10 fall back to 3 before it; mode 3 becomes 1 when
// `windowDcTarget` (the text names a window that must be captured through its device context),
// else 2; mode 2 needs Windows 8 and is 1 before it.
ScreenCaptureChoice SettleScreenCapture(int mode, const CaptureSystem& system, bool windowDcTarget);
// The window handle a screen source text names (the root's decimal `hwnd`, 0 when absent), or
// the loader's failure for a text that is not XML.
HRESULT ReadScreenTextWindow(const CString& text, INT64& window);
// `data\filename` = the text and the capture switches.
HRESULT WriteScreenKeys(CJXXMLParser2& description, const CVideoSourcePlace& settings,
                        const CString& text, bool windowDc);

// ---- Game capture ----

struct GameCaptureKeys {
    CString pipeName;
    UINT64 handle = 0;
    bool storeApplication = false;  // the handle is followed by ",1"
    int idealWidth = 0;             // the owner's output size, used with surface sharing
    int idealHeight = 0;
    int renderfix = 0;
    CString windowFilter;
};
// `data\filename` to `params\gswndfilter` in their order.
HRESULT WriteGameKeys(CJXXMLParser2& description, const CVideoSourcePlace& settings,
                      const GameCaptureKeys& keys);

// ---- Pictures ----

// `bitmapinfoheader` for a top-down 32-bit picture of that size.
HRESULT WritePictureHeader(CJXXMLParser2& description, int width, int height);

}  // namespace haldor::sources
