// The render engine: composes every scene, preview, output layer and thumbnail from objects
// described in XML, and presents scenes into windows.
//
// There is no GPU here: composition runs in software on BGRA premultiplied pictures, pixel
// shaders given as HLSL are replaced by CPU functions for the built-in ones and by a cross-fade
// for effect shaders, and device loss is simulated (render_engine_testing.h scripts it).
//
// Property names are backslash-separated element paths ending in an attribute
// ("params\mipmaps"); a path that names nothing fails. Texts come in as wide strings and go out
// as new BSTRs the caller frees. Where two callers name one operation differently, the other
// name is an inline alias of the declared one.
#pragma once

#include "engines/render/reference_clock.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/text/bstr.h"

// The largest side, in pixels, of a picture or canvas the engine composes (8K outputs fit): an
// object asking for more is refused.
inline constexpr int kLargestComposedSide = 8192;

// {947725DA-7341-4824-A8F1-BAD8BE437871}
inline constexpr CLSID CLSID_RenderEngine{
    0x947725DA, 0x7341, 0x4824, {0xA8, 0xF1, 0xBA, 0xD8, 0xBE, 0x43, 0x78, 0x71}};

// An object of the engine, made by IRenderEngine::CreateObject. The last release removes it.
// "video" objects also answer the frame sink of video_frame_sink.h, and objects post the state
// notices of object_events.h to the window their `event` element names.
struct IRenderObject : IUnknown {
    // {CE19786A-CC2D-46FD-8985-F50F17E278EA}: the id automation clients ask sources and remix
    // removers for.
    static constexpr InterfaceId<IRenderObject> iid{
        {0xCE19786A, 0xCC2D, 0x46FD, {0x89, 0x85, 0xF5, 0x0F, 0x17, 0xE2, 0x78, 0xEA}}};

    // Slot 3. A 32-bit value: a run-time value ("params\surfacesharingcurrent") or a
    // description attribute.
    virtual HRESULT GetInt(const WCHAR* path, LONG* value) = 0;
    // Slot 4. "clear", switches, sizes ("bitmapinfoheader\biWidth"), "init".
    virtual HRESULT SetInt(const WCHAR* path, LONG value) = 0;
    HRESULT SetBoolProperty(const WCHAR* path, LONG value) { return SetInt(path, value); }
    // Slot 5. Colours.
    virtual HRESULT SetUInt(const WCHAR* path, ULONG value) = 0;
    // Slot 6. Counters: "stats\frames" (compositions), "stats\framespresent" (presentations).
    virtual HRESULT GetInt64(const WCHAR* path, LONGLONG* value) = 0;
    HRESULT GetInt64Property(const WCHAR* path, LONGLONG* value) { return GetInt64(path, value); }
    // Slot 7.
    virtual HRESULT SetInt64(const WCHAR* path, LONGLONG value) = 0;
    // Slot 8. "opt", the texture rectangle "fx", "fy", "fu", "fv", or a description attribute.
    virtual HRESULT GetText(const WCHAR* path, BSTR* text) = 0;
    HRESULT GetTextProperty(const WCHAR* path, BSTR* text) { return GetText(path, text); }
    // Slot 9. "objects" replaces the children with the `object` children of the text's root;
    // "opt"; "state\state"; "objectpsregs:" + a child's name sets that child's registers; any
    // other path sets a description attribute.
    virtual HRESULT SetText(const WCHAR* path, const WCHAR* text) = 0;
    HRESULT SetTextProperty(const WCHAR* path, const WCHAR* text) { return SetText(path, text); }
    // Slot 10. "NativeSize", "AspectRatio": success means known.
    virtual HRESULT GetPair(const WCHAR* path, LONG* first, LONG* second) = 0;
    HRESULT GetSizeProperty(const WCHAR* path, LONG* first, LONG* second) {
        return GetPair(path, first, second);
    }
    // Slot 11. A companion parameter object, held until replaced (null clears it).
    virtual HRESULT SetCompanion(IUnknown* companion) = 0;
    // Slot 12. Rebuilds the object from a new description, keeping the object and its id.
    virtual HRESULT Update(const WCHAR* xml, const BYTE* data) = 0;
    HRESULT UpdateFromXml(const WCHAR* xml, const BYTE* data) { return Update(xml, data); }
    // Slot 13. The last composition as one CoTaskMem block: a BITMAPINFOHEADER (top-down,
    // 32 bits) followed by the pixels. The caller frees it with CoTaskMemFree.
    virtual HRESULT GrabPicture(BYTE** block) = 0;
    // Slot 14. A named object reference ("remixremover"); null clears it.
    virtual HRESULT SetObjectProperty(const WCHAR* name, LONG flags, IUnknown* object) = 0;
    // Slot 15. A part attached under that name, with a new reference; E_FAIL when none.
    virtual HRESULT FindPart(const WCHAR* name, LONG flags, IUnknown** part) = 0;
    // Slot 16. Attaches an object under a name ("Graph:Clock", "Cef:Callback"); null detaches.
    virtual HRESULT AttachObject(const WCHAR* name, LONG flags, IUnknown* object) = 0;
    // Slot 17. No object here has a property page: S_FALSE ("none") for every key.
    virtual HRESULT ShowPropertyPage(const WCHAR* pageKey, HWND owner, LONG flags) = 0;
};

struct IRenderEngine : IUnknown {
    // {2A6A1E16-2E87-464A-A1EF-ECFC9ACFEFFB}
    static constexpr InterfaceId<IRenderEngine> iid{
        {0x2A6A1E16, 0x2E87, 0x464A, {0xA1, 0xEF, 0xEC, 0xFC, 0x9A, 0xCF, 0xEF, 0xFB}}};

    // Slot 3. "swgfx", "texfilter", and other adapter capabilities.
    virtual HRESULT GetIntProperty(const WCHAR* name, LONG* value) = 0;
    // Slot 4. Switches ("objtype\screenw8\mipmaps", "slicrossfire", "objtype\tobii\active").
    virtual HRESULT SetBoolProperty(const WCHAR* name, LONG value) = 0;
    // Slot 5. "adapter", "objtype\screen\frametime".
    virtual HRESULT SetInt64Property(const WCHAR* name, LONGLONG value) = 0;
    // Slot 6. "error" (the last set-up failure, empty when none), "msaacaps".
    virtual HRESULT GetTextProperty(const WCHAR* name, BSTR* text) = 0;
    // Slot 7. "objtype\screen\magfilter"; a null text removes the value.
    virtual HRESULT SetTextProperty(const WCHAR* name, const WCHAR* text) = 0;
    // Slot 8. "objtype\tobii\pos".
    virtual HRESULT SetPairProperty(const WCHAR* name, LONG first, LONG second) = 0;
    // Slot 9. Prepares the (simulated) device for the window.
    virtual HRESULT Initialize(HWND window) = 0;
    // Slot 10. Builds an object from an `object` description. `data` is the pixels of a
    // "bitmap" object (32-bit rows as its bitmapinfoheader says; null gives a blank picture)
    // and, for a "cef" or "3ds" object, the host's `ICefBrowser` whose frames the object shows
    // (null makes the object a browser of its own); other types ignore it. E_INVALIDARG for a
    // description that is not an `object` element with a known type and a non-empty id, or a
    // picture whose header is unusable.
    virtual HRESULT CreateObject(const WCHAR* xml, const BYTE* data, IRenderObject** object) = 0;
    // Slot 11. Recreates the device after a loss; RenderFrame works again afterwards.
    virtual HRESULT ResetDevice(HWND window) = 0;
    // Slot 12. Composes and presents one frame due at `due` (reference-clock time), waiting for
    // it in real time. A device-loss code while the device is lost.
    virtual HRESULT RenderFrame(REFERENCE_TIME due) = 0;
    // Slot 13. The output frame period, 100 ns.
    virtual HRESULT SetFrameTime(REFERENCE_TIME period) = 0;
};

// Adds the engine's factory to the class table; part of the program's start-up.
HRESULT RegisterRenderEngineClass();
// Whether render engines made from now on keep their call journal (a test hook; kept by
// default). The program's start-up turns it off: nothing reads it there, and the calls of every
// frame would make it allocate and grow for as long as the program runs.
void SetRenderEngineJournal(bool kept);
