// A scene rendered once into a JPEG picture, for thumbnails and the snapshots pages ask for,
// whether or not the scene is on screen.
#include <memory>

#include "app/main_dialog.h"
#include "common/util/text_helpers.h"
#include "common/xml/xml_dom.h"
#include "htmlui/frame_image_encoding.h"
#include "htmlui/wait_with_message_pump.h"
#include "platform/base/guid_text.h"
#include "platform/clock/clock.h"
#include "platform/com/task_mem.h"
#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"
#include "scenes/scene_config.h"
#include "scenes/scene_use_ref.h"

namespace scene_snapshot {

constexpr INT kThumbnailWidth = 320;
constexpr INT kThumbnailHeight = 180;
constexpr ULONGLONG kFirstFrameWaitMs = 1100;
constexpr DWORD kFramePollMs = 10;

CString SnapshotHeader(INT width, INT height) {
    CString header;
    header.Format(
        u"\t<bitmapinfoheader biWidth=\"%d\" biHeight=\"%d\" biCompression=\"0\" "
        u"biBitCount=\"0\" />\r\n"
        u"\t<params composition=\"1\" msaasample=\"1\" msaaquality=\"0\" mlaa=\"0\" "
        u"mipmaps=\"0\" />\r\n",
        width, height);
    return header;
}

CString SnapshotObjectXml(const WCHAR* kind, const CString& guid, const CString& items,
                          const CString& header) {
    CString xml;
    xml.Format(u"<object id=\"workspace-%s%s-%I64u\" type=\"scene\">\r\n%s%s</object>", kind,
               guid.GetString(), static_cast<ULONGLONG>(NextUniqueCounter()), items.GetString(),
               header.GetString());
    return xml;
}

// No item snaps to whole pixels at the small size: every item object gets sizealign="0".
HRESULT ClearSizeAlignment(CString& xml) {
    const haldor::xml::DocumentPtr document = haldor::xml::Document::Create();
    HRESULT hr = document->LoadXml(std::u16string_view(xml.GetString(), xml.GetLength()));
    if (FAILED(hr)) {
        return hr;
    }
    for (haldor::xml::Node child = document->DocumentElement().ChildElement(u"object"); child;
         child = child.NextSiblingElement(u"object")) {
        hr = child.SetAttribute(u"sizealign", u"0");
        if (FAILED(hr)) {
            return hr;
        }
    }
    xml = document->Xml();
    return S_OK;
}

struct HandleCloser {
    void operator()(void* handle) const { CloseHandle(handle); }
};

// Waits for the object's first composed frame; with `serveMessages` the thread dispatches its
// messages meanwhile.
HRESULT WaitForFirstFrame(IRenderObject& object, bool serveMessages) {
    LONGLONG frames = 0;
    HRESULT hr = object.GetInt64(u"stats\\frames", &frames);
    const ULONGLONG start = GetTickCount64();
    // Never signalled: the pause between polls, during which messages are served.
    const std::unique_ptr<void, HandleCloser> pause(
        serveMessages ? CreateEventW(nullptr, TRUE, FALSE, nullptr) : nullptr);
    while (SUCCEEDED(hr) && frames == 0 && GetTickCount64() - start < kFirstFrameWaitMs) {
        if (pause) {
            WaitWithMessagePump(pause.get(), kFramePollMs);
        } else {
            Sleep(kFramePollMs);
        }
        hr = object.GetInt64(u"stats\\frames", &frames);
    }
    if (FAILED(hr)) {
        return hr;
    }
    return frames == 0 ? VFW_E_TIMEOUT : S_OK;
}

bool ShownInAnyView(const CVideoPlaceConfig& scene) {
    for (const std::unique_ptr<CHaldorView>& view : scene.owner->m_views) {
        if (view->m_active != 0 && view->ShowsScene(scene)) {
            return true;
        }
    }
    return false;
}

}  // namespace scene_snapshot

HRESULT CVideoPlaceConfig::TakeSnapshot(CString& text, INT width, INT height) {
    return TakeSnapshotServing(text, width, height, true);
}

HRESULT CVideoPlaceConfig::TakeSnapshotServing(CString& text, INT width, INT height,
                                               bool serveMessages) {
    using namespace scene_snapshot;
    if (owner == nullptr) {
        return E_UNEXPECTED;
    }
    if (width < 1 || height < 1 || width > kMaxSnapshotSide || height > kMaxSnapshotSide) {
        return E_INVALIDARG;
    }
    const ComPtr<IRenderEngine> engine = owner->GetRenderEngine();
    if (!engine) {
        return E_UNEXPECTED;
    }
    // Messages served during the wait may let go of the scene.
    const ComPtr<CVideoPlaceConfig> self(this);
    GUID guid = GUID_NULL;
    HRESULT hr = CoCreateGuid(&guid);
    if (FAILED(hr)) {
        return hr;
    }
    CString guidText;
    GuidToString(guidText, guid);
    const CString items = BuildItemObjects();
    CString description =
        SnapshotObjectXml(u"thumbnail-", guidText, items, SnapshotHeader(width, height));
    hr = ClearSizeAlignment(description);
    if (FAILED(hr)) {
        return hr;
    }
    // Items lay themselves out for the output size: without a view showing the scene, an
    // output-sized composition of it makes them do so.
    ComPtr<IRenderObject> outputSized;
    if (!ShownInAnyView(*this)) {
        const CString resize =
            SnapshotObjectXml(u"thumbnail-resize-", guidText, items,
                              SnapshotHeader(static_cast<INT>(owner->OutputWidth()),
                                             static_cast<INT>(owner->OutputHeight())));
        hr = engine->CreateObject(resize.GetString(), nullptr, outputSized.GetAddressOf());
        if (FAILED(hr)) {
            return hr;
        }
    }
    ComPtr<IRenderObject> snapshot;
    hr = engine->CreateObject(description.GetString(), nullptr, snapshot.GetAddressOf());
    if (FAILED(hr)) {
        return hr;
    }
    hr = WaitForFirstFrame(*snapshot, serveMessages);
    if (FAILED(hr)) {
        return hr;
    }
    BYTE* block = nullptr;
    hr = snapshot->GrabPicture(&block);
    const TaskMemBlock frame(block);
    if (FAILED(hr)) {
        return hr;
    }
    CString encoded;
    hr = EncodeFrameToBase64Image(encoded, frame.get(), u"jpeg", 30);
    if (SUCCEEDED(hr)) {
        text = encoded;
    }
    return hr;
}

CString CVideoPlaceConfig::GetThumbnail() {
    using namespace scene_snapshot;
    if (shownUses > 0 || hiddenUses > 0) {
        TakeSnapshot(thumbnail, kThumbnailWidth, kThumbnailHeight);
    } else if (thumbnail.IsEmpty()) {
        SceneUseRef holder;
        holder.Assign(this, 0);
        TakeSnapshot(thumbnail, kThumbnailWidth, kThumbnailHeight);
    }
    return thumbnail;
}

HRESULT CVideoPlaceConfig::RefreshThumbnail(INT flag) {
    if (flag != 0 && (owner == nullptr || owner->m_settings.m_sceneThumbnails == 0)) {
        return S_FALSE;
    }
    // With the flag the scene is going idle inside a holder's change of scene: messages served
    // now could change holders half-way, so that wait serves none.
    return TakeSnapshotServing(thumbnail, scene_snapshot::kThumbnailWidth,
                               scene_snapshot::kThumbnailHeight, flag == 0);
}
