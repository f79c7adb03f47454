#include "control/automation/external_workspace.h"

#include <functional>
#include <vector>

#include "app/main_dialog.h"
#include "control/automation/duplication_context.h"
#include "control/automation/duplication_context_internal.h"
#include "control/automation/view_item_paths.h"
#include "control/automation/workspace_description.h"
#include "items/video_item.h"
#include "platform/base/guid_text.h"
#include "platform/kernel/critical_section.h"
#include "platform/picture/decoded_picture.h"
#include "platform/text/number_parse.h"
#include "platform/ui/window_functions.h"
#include "scenes/haldor_view.h"
#include "scenes/scene_config.h"
#include "scenes/video_dlg.h"
#include "sources/video_source.h"

namespace external_workspace {

using haldor::automation::WorkspaceDescription;

// What the copy draws: the duplicated object's child text, and how the context is registered
// with the item or source it follows once the copy exists.
struct DuplicatedPicture {
    CString objectId;
    CString childText;
    ComPtr<IUnknown> remixRemover;
    std::function<void()> follow;
};

// The render element ("hwnd") and the shared texture element ("d3dhandle") of the copy.
CString DrawingTargetText(const WorkspaceDescription& parsed) {
    CString text;
    const bool sharedTexture = parsed.Has(u"d3dhandle");
    if (parsed.Has(u"hwnd")) {
        const INT64 handle = ParseInt64(parsed.options.at(u"hwnd").str(), 10);
        const HWND window = reinterpret_cast<HWND>(static_cast<INT_PTR>(handle));
        RECT client{};
        if (IsWindow(window) && GetClientRect(window, &client)) {
            text.AppendFormat(
                u"<render left=\"%d\" top=\"%d\" right=\"%d\" bottom=\"%d\" "
                u"hwnd=\"%I64d\" mode=\"%d\" fit=\"%d\" />\r\n",
                static_cast<INT>(client.left), static_cast<INT>(client.top),
                static_cast<INT>(client.right), static_cast<INT>(client.bottom), handle,
                static_cast<INT>(parsed.Number(u"rendermode")),
                sharedTexture ? 0 : static_cast<INT>(parsed.Number(u"fitwnd")));
        }
    }
    if (sharedTexture) {
        text.AppendFormat(
            u"<data filename=\"targethandle:%I64d\" />\r\n",
            haldor::automation::ParseSharedTextureHandle(parsed.options.at(u"d3dhandle")));
    }
    return text;
}

// The target's parts, split at every ':'.
std::vector<CString> TargetParts(const CString& target) {
    std::vector<CString> parts;
    for (int start = 0;;) {
        const int colon = target.Find(u':', start);
        parts.push_back(colon < 0 ? target.Mid(start) : target.Mid(start, colon - start));
        if (colon < 0) {
            return parts;
        }
        start = colon + 1;
    }
}

HRESULT ChooseItemOrSource(CHaldorDlg& dialog, const CString& target, bool wholeItem,
                           CDuplicationCtxInternal& part, DuplicatedPicture& picture) {
    ComPtr<CVideoItem> item;
    HRESULT hr = haldor::automation::FindItemByPath(dialog, target, item);
    if (FAILED(hr)) {
        return hr;
    }
    ComPtr<CDuplicationCtxInternal> listener(&part);
    if (wholeItem) {
        CString configuration;
        {
            CAutoLock itemLock(item->GetRenderLock());
            configuration = item->placementText;
        }
        hr = part.NormalizeDuplicateConfig(picture.childText, configuration);
        if (FAILED(hr)) {
            return hr;
        }
        picture.childText += u"\r\n";
        picture.follow = [item, listener] {
            CAutoLock itemLock(item->GetRenderLock());
            item->frameCallbacks.emplace_back(
                static_cast<IVideoItemFrameCallback*>(listener.Get()));
        };
        return S_OK;
    }
    ComPtr<CVideoSource> source = item->source;
    if (!source) {
        return E_INVALIDARG;
    }
    {
        CAutoLock sourceLock(source->GetRenderLock());
        picture.objectId = source->objectId;
    }
    picture.follow = [source, listener] {
        CAutoLock sourceLock(source->GetRenderLock());
        source->duplicationCallbacks.emplace_back(
            static_cast<IVideoSourceDuplicationCB*>(listener.Get()));
    };
    return S_OK;
}

HRESULT ChooseScene(CHaldorDlg& dialog, const std::vector<CString>& parts,
                    CDuplicationCtxInternal& part, DuplicatedPicture& picture) {
    if (parts.size() < 2) {
        return E_INVALIDARG;
    }
    ComPtr<CVideoPlaceConfig> scene;
    const HRESULT hr = dialog.presentation.GetSceneByRef(scene, parts[1].GetString(), false);
    if (FAILED(hr)) {
        return hr;
    }
    if (!scene) {
        return E_FAIL;
    }
    part.m_shownScene.Assign(scene.Get(), 1);
    picture.objectId = scene->GetEngineId();
    return S_OK;
}

HRESULT ChooseWorkspace(CHaldorDlg& dialog, const std::vector<CString>& parts, bool watermark,
                        const WorkspaceDescription& parsed, UINT width, UINT height,
                        INT64 sceneFrameTime, UINT compression, DuplicatedPicture& picture) {
    const LONG index = parts.size() > 1 ? ParseLong(parts[1].str(), 10) : 0;
    CHaldorView* view = haldor::automation::ViewAt(dialog, index);
    if (view == nullptr || !view->m_videoDlg) {
        return E_INVALIDARG;
    }
    if (parsed.Number(u"remix") != 0) {
        return view->m_videoDlg->CreateRemixRemover(picture.remixRemover.GetAddressOf(),
                                                    &picture.objectId, width, height,
                                                    sceneFrameTime, compression, watermark ? 1 : 0);
    }
    if (watermark) {
        picture.objectId.Format(u"workspace_wm-%u", static_cast<UINT>(index));
    } else {
        picture.objectId.Format(u"workspace-%u", static_cast<UINT>(index));
    }
    return S_OK;
}

// The copy's scene object: its picture header and parameters, the duplicated child and where
// it is drawn.
CString CopyObjectText(const CString& id, const WorkspaceDescription& parsed, LONG width,
                       LONG height, LONG sceneFrameTime, LONG compression, bool compose,
                       bool premultiplied, const CString& childText, const CString& targetText) {
    CString text;
    text.Format(
        u"<object id=\"%s\" type=\"scene\">\r\n"
        u"\t<bitmapinfoheader biWidth=\"%d\" biHeight=\"%d\" biCompression=\"%d\" "
        u"biBitCount=\"%d\" argb=\"%u\" premul=\"%u\" />\r\n"
        u"\t<params composition=\"%d\" sceneftime=\"%I64d\" />\r\n"
        u"%s%s</object>",
        id.GetString(), static_cast<INT>(width), static_cast<INT>(height),
        static_cast<INT>(compression), 0, static_cast<UINT>(parsed.UnsignedNumber(u"argb")),
        premultiplied ? 1u : 0u, compose ? 1 : 0, static_cast<INT64>(sceneFrameTime),
        childText.GetString(), targetText.GetString());
    return text;
}

}  // namespace external_workspace

HRESULT CreateExternalWorkspace(CHaldorDlg& dialog, const CString& description,
                                CDuplicationCtx** context) {
    using namespace external_workspace;
    if (context == nullptr) {
        return E_POINTER;
    }
    *context = nullptr;
    ComPtr<CDuplicationCtx> made;
    HRESULT hr = CreateDuplicationCtx(made.GetAddressOf());
    if (FAILED(hr)) {
        return hr;
    }
    if (!made->m_internal) {
        return E_UNEXPECTED;
    }
    CDuplicationCtxInternal& part = *made->m_internal;
    part.m_dialog = &dialog;
    part.m_description = description;

    const WorkspaceDescription parsed = haldor::automation::ParseWorkspaceDescription(description);
    if (parsed.head.size() < 3) {
        return E_INVALIDARG;
    }
    const CString targetText = DrawingTargetText(parsed);
    const bool compose = parsed.Number(u"compose") != 0;
    const bool premultiplied = parsed.Number(u"premul") != 0 && !compose;
    part.m_mipmap = parsed.Number(u"mipmap") != 0 ? 1 : 0;

    const LONG width = ParseLong(parsed.head[1].str(), 10);
    const LONG height = ParseLong(parsed.head[2].str(), 10);
    // The engine allocates the copy's picture at this size: it stays within what any picture of
    // the program may take.
    if (width < 1 || height < 1 ||
        FAILED(haldor::picture::CheckPictureSize(static_cast<std::uint64_t>(width),
                                                 static_cast<std::uint64_t>(height)))) {
        return E_INVALIDARG;
    }
    const LONG sceneFrameTime = parsed.head.size() > 3 ? ParseLong(parsed.head[3].str(), 10) : 0;
    const LONG compression = parsed.head.size() > 4 ? ParseLong(parsed.head[4].str(), 10) : 0;
    const std::vector<CString> parts = TargetParts(parsed.head[0]);

    DuplicatedPicture picture;
    const CString& kind = parts[0];
    if (kind == u"dupvideoitem" || kind == u"dupvideosource") {
        hr = ChooseItemOrSource(dialog, parsed.head[0], kind == u"dupvideoitem", part, picture);
    } else if (kind == u"dupscene") {
        hr = ChooseScene(dialog, parts, part, picture);
    } else {
        hr = ChooseWorkspace(dialog, parts, kind == u"dupworkspace_wm", parsed,
                             static_cast<UINT>(width), static_cast<UINT>(height), sceneFrameTime,
                             static_cast<UINT>(compression), picture);
    }
    if (FAILED(hr)) {
        return hr;
    }
    if (picture.childText.IsEmpty() && !picture.objectId.IsEmpty()) {
        part.m_pixelShaderText =
            premultiplied ? u"\t\t<pixshader text=\"internal:premulalpha\" />\r\n" : u"";
        part.FormatDuplicateObject(picture.childText, picture.objectId);
    }

    GUID guid{};
    hr = UuidCreate(&guid);
    if (FAILED(hr)) {
        return hr;
    }
    CString id;
    id.Format(u"dup-%s", CString(UuidToStringW(guid)).GetString());
    const CString objectText =
        CopyObjectText(id, parsed, width, height, sceneFrameTime, compression, compose,
                       premultiplied, picture.childText, targetText);
    const ComPtr<IRenderEngine> engine = dialog.GetRenderEngine();
    if (!engine) {
        return E_UNEXPECTED;
    }
    ComPtr<IRenderObject> copy;
    {
        CAutoLock renderLock(&dialog.m_renderLock);
        hr = engine->CreateObject(objectText.GetString(), nullptr, copy.GetAddressOf());
        if (SUCCEEDED(hr) && picture.remixRemover) {
            hr = copy->SetObjectProperty(u"remixremover", 0, picture.remixRemover.Get());
        }
    }
    if (FAILED(hr)) {
        return hr;
    }
    part.Connect(copy.Get());
    made->m_attached = copy;
    if (picture.follow) {
        picture.follow();
    }
    *context = made.Detach();
    return S_OK;
}
