// An engine object as the host holds it. Its state lives in ObjectData, filed in the engine's
// table under the engine mutex; the last release takes it out of the table. "video" objects also
// answer the frame sink.
#pragma once

#include <memory>

#include "engines/render/render_engine.h"
#include "engines/render/render_engine_state.h"
#include "engines/render/video_frame_sink.h"
#include "platform/com/com_object.h"

namespace haldor::render {

class RenderObject final : public ComObject<IRenderObject, IVideoFrameSink> {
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
    HRESULT SetObjectProperty(const WCHAR* name, LONG flags, IUnknown* object) override;
    HRESULT FindPart(const WCHAR* name, LONG flags, IUnknown** part) override;
    HRESULT AttachObject(const WCHAR* name, LONG flags, IUnknown* object) override;
    HRESULT ShowPropertyPage(const WCHAR* pageKey, HWND owner, LONG flags) override;

    // Only "video" objects answer the frame sink.
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override;
    HRESULT StartStream(LONG width, LONG height) override;
    HRESULT DeliverFrame(LONGLONG time, const BYTE* pixels, LONG byteCount) override;
    HRESULT EndStream() override;

private:
    explicit RenderObject(std::shared_ptr<EngineState> state);

    // Under the engine mutex: the scripted failure of an operation on this object, journaled.
    HRESULT ScriptedFailure(const char* operation, const std::string& arguments);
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

    std::shared_ptr<EngineState> m_state;
    ObjectData m_data;
    LiveObjectToken m_live;
};

}  // namespace haldor::render
