// An engine object as the host holds it. Its state lives in ObjectData, filed in the engine's
// table under the engine mutex; the last release takes it out of the table. "video" objects also
// answer the frame sink; "cef" and "3ds" objects answer the browser whose frames they show.
#pragma once

#include <memory>
#include <optional>

#include "engines/browser/browser_component.h"
#include "engines/render/browser_frame_receiver.h"
#include "engines/render/object_events.h"
#include "engines/render/picture_copy.h"
#include "engines/render/render_engine.h"
#include "engines/render/render_engine_state.h"
#include "engines/render/video_frame_sink.h"
#include "platform/com/com_object.h"

namespace haldor::render {

class RenderObject final
    : public ComObject<IRenderObject, IVideoFrameSink, ICefBrowser, IRenderPictureCopy> {
public:
    // Builds the object from a description; E_INVALIDARG for one the engine cannot use. The
    // object is filed in the engine's table only on success.
    static HRESULT Create(std::shared_ptr<EngineState> state, const WCHAR* xml, const BYTE* data,
                          IRenderObject** out);
    ~RenderObject() override;

    HRESULT GetInt(const WCHAR* path, LONG* value) override;
    HRESULT SetInt(const WCHAR* path, LONG value) override;
    HRESULT SetUInt(const WCHAR* path, ULONG value) override;
    HRESULT GetInt64(const WCHAR* path, LONGLONG* value) override;
    HRESULT SetInt64(const WCHAR* path, LONGLONG value) override;
    HRESULT GetText(const WCHAR* path, BSTR* text) override;
    HRESULT SetText(const WCHAR* path, const WCHAR* text) override;
    HRESULT GetPair(const WCHAR* path, LONG* first, LONG* second) override;
    HRESULT SetCompanion(IUnknown* companion) override;
    HRESULT Update(const WCHAR* xml, const BYTE* data) override;
    HRESULT GrabPicture(BYTE** block) override;
    // IRenderPictureCopy
    HRESULT CopyPicture(BYTE* pixels, LONGLONG capacity, LONG* width, LONG* height,
                        ULONGLONG* serial) override;
    HRESULT SetObjectProperty(const WCHAR* name, LONG flags, IUnknown* object) override;
    HRESULT FindPart(const WCHAR* name, LONG flags, IUnknown** part) override;
    HRESULT AttachObject(const WCHAR* name, LONG flags, IUnknown* object) override;
    HRESULT ShowPropertyPage(const WCHAR* pageKey, HWND owner, LONG flags) override;

    // Only "video" objects answer the frame sink, only "cef" and "3ds" objects the browser,
    // only "activex" objects the web-browser control (IWebBrowser2 and its in-place object).
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override;
    HRESULT StartStream(LONG width, LONG height) override;
    HRESULT DeliverFrame(LONGLONG time, const BYTE* pixels, LONG byteCount) override;
    HRESULT EndStream() override;

    // The held browser, as the host drives it (render_browser_object.cpp). Create makes it an
    // offscreen browser of the object's size with software frames, whatever the configuration
    // says otherwise: its frames are the object's picture. The frame callback is the object's
    // own, so SetRenderCallback answers E_ACCESSDENIED.
    HRESULT Create(BSTR configuration) override;
    HRESULT GetConfiguration(BSTR* configuration) override;
    HRESULT SetCallback(ICefBrowserCB* callback) override;
    HRESULT SetRenderCallback(ICefBrowserRenderCB* callback) override;
    HRESULT Navigate(BSTR url) override;
    HRESULT LoadString(BSTR baseUrl, BSTR text) override;
    HRESULT Resize(LONG width, LONG height) override;
    HRESULT SendInput(DWORD messageTime, UINT message, WPARAM wParam, LPARAM lParam,
                      LONG reserved) override;
    HRESULT ExecuteScript(BSTR script) override;
    HRESULT ExecuteScriptInFrame(BSTR script, BSTR frame) override;
    HRESULT GetRenderProcessId(DWORD* processId) override;
    HRESULT GetWindowHandle(HWND* window) override;
    HRESULT SetZoom(float zoom) override;
    HRESULT GetZoom(float* zoom) override;
    HRESULT SetHidden(LONG hidden) override;
    HRESULT SendProcessMessage(BSTR name, BSTR subName, SAFEARRAY* arguments) override;

    // A software frame of the held browser: top-down BGRA rows, straight alpha, stride width * 4.
    HRESULT TakeBrowserFrame(const BYTE* pixels, LONG width, LONG height);

private:
    explicit RenderObject(std::shared_ptr<EngineState> state);

    // Under the engine mutex: the scripted failure of an operation on this object, journaled.
    HRESULT ScriptedFailure(const char* operation, const std::string& arguments);
    // The same for an operation on a path (those read every frame), spelled only on failure.
    HRESULT ScriptedFailureOnPath(const char* operation, const WCHAR* path);
    template <class Spell>
    HRESULT ScriptedFailureOf(const char* operation, Spell&& spell);
    void Record(const char* operation, const std::string& arguments, HRESULT result);
    // Reads a description attribute; HRESULT_FROM_WIN32(ERROR_NOT_FOUND) when the path names
    // nothing.
    HRESULT ReadValue(const WCHAR* path, std::u16string& value);
    // Writes a description attribute and re-reads the description; the old text stays when the
    // new one is unusable.
    HRESULT WriteValue(const WCHAR* path, std::u16string_view value);
    HRESULT SetValueText(const char* operation, const WCHAR* path, std::u16string_view value);
    HRESULT ReplaceChildren(const WCHAR* xml);
    // Makes sure a scene has a composition to answer with.
    void ComposeOnDemand();
    // Under the engine mutex: what GrabPicture and CopyPicture give; null when nothing.
    const Picture* PictureToGrab();
    // Under the engine mutex: the memory of the frame shown before the last, for the next one.
    Picture TakeSpareFrame();
    // A delivered frame, straight BGRA, as a premultiplied picture into `frame` (its memory
    // reused). Runs outside the mutex.
    static void FramePicture(const BYTE* pixels, int width, int height, Picture& frame);
    // Under the engine mutex: the frame becomes the object's picture (the one it replaces is
    // kept for its memory); the first one makes the object ready, and the notice to post after
    // unlocking is returned.
    std::optional<ObjectNotice> ShowFrame(Picture& frame);
    // "cef" and "3ds" objects: hooks the frames of `source` (the host's browser, whose page
    // callback stays the host's), or of an offscreen browser made for the object, to the object.
    HRESULT OpenBrowser(ICefBrowser* source);
    // Unhooks and releases the browser; a frame being delivered is waited for.
    void CloseBrowser();
    // The object's size from its description, for the browser.
    SIZE BrowserSize();
    // After `path` was written: a new width or height of the object resizes its browser.
    void FollowSizeChange(const WCHAR* path);
    // "activex" objects: makes the web-browser control, a part of this object
    // (render_activex_object.cpp).
    HRESULT OpenWebBrowser();
    // The control's interfaces; E_NOINTERFACE for an object without one.
    HRESULT QueryWebBrowser(REFIID riid, void** out);

    std::shared_ptr<EngineState> m_state;
    ObjectData m_data;
    LiveObjectToken m_live;
    // Set once before the object is handed out and cleared in its destructor, so read without
    // the engine mutex; the mutex is never held while calling the browser.
    ComPtr<ICefBrowser> m_browser;
    ComPtr<BrowserFrameReceiver> m_frameReceiver;
    bool m_browserIsSource = false;
    // "activex" objects: the web-browser control's own IUnknown. Set once before the object is
    // handed out; declared after m_data, which the control reads, so it goes first.
    ComPtr<IUnknown> m_webBrowser;
};

}  // namespace haldor::render
