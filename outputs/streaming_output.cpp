#include "outputs/streaming_output.h"

#include <utility>

#include "app/main_dialog.h"
#include "app/member_factory.h"
#include "common/util/text_helpers.h"
#include "outputs/composition_layout.h"
#include "platform/base/guid_text.h"
#include "platform/kernel/critical_section.h"
#include "scenes/scene_config.h"
#include "sources/video_source.h"

CZorvicStreamingOutput::CZorvicStreamingOutput(HRESULT* result) {
    WCHAR guidText[GUID_STRING_BUFFER] = {};
    GUID guid{};
    const HRESULT made = CoCreateGuid(&guid);
    if (SUCCEEDED(made)) {
        StringFromGUID2(guid, guidText, GUID_STRING_BUFFER);
    } else {
        *result = made;
    }
    m_id.Format(u"workspace-resize-%s-%I64u", guidText, NextUniqueCounter());
}

HRESULT CreateStreamingOutput(CZorvicStreamingOutput** slot) {
    return CreateMemberObject<CZorvicStreamingOutput>(slot);
}

void CompositionRef::Reset(CZorvicStreamingOutput* composition) {
    // The new one is counted before the old one lets go, so holding what is held stays counted.
    if (composition != nullptr) {
        ++composition->m_shareCount;
    }
    const ComPtr<CZorvicStreamingOutput> previous = std::exchange(m_composition, composition);
    if (previous && --previous->m_shareCount == 0) {
        previous->OnLastHolderGone();
    }
}

namespace {

// What GetNativeSize knows of the source's picture; 0 by 0 without a source or a known size.
SIZE NativeSizeOf(const CVideoSource* source) {
    SIZE size{0, 0};
    if (source == nullptr || !source->GetNativeSize(size, false)) {
        return SIZE{0, 0};
    }
    return size;
}

}  // namespace

HRESULT CZorvicStreamingOutput::OnItemFrame(const CString& placementText, CVideoItem* item) {
    if (m_shareCount < 1) {
        return RPC_E_DISCONNECTED;
    }
    const SIZE nativeSize = NativeSizeOf(item != nullptr ? item->source.Get() : nullptr);
    {
        CAutoLock reported(&m_reportLock);
        m_itemDescription = placementText;
        m_nativeSize = nativeSize;
    }
    if (CHaldorDlg* dialog = item != nullptr ? item->GetOwner() : nullptr) {
        RebuildSceneObject(*dialog);
    }
    return S_OK;
}

HRESULT CZorvicStreamingOutput::OnSourceDuplicated(const CString& objectId, CVideoSource* source) {
    if (m_shareCount < 1) {
        return RPC_E_DISCONNECTED;
    }
    const SIZE nativeSize = NativeSizeOf(source);
    {
        CAutoLock reported(&m_reportLock);
        m_sourceIdText = objectId;
        m_nativeSize = nativeSize;
    }
    if (CHaldorDlg* dialog = source != nullptr ? source->owner : nullptr) {
        RebuildSceneObject(*dialog);
    }
    return S_OK;
}

HRESULT CZorvicStreamingOutput::BuildCompositionObject(CHaldorDlg& dialog, CString& description) {
    CAutoLock renderLock(&dialog.m_renderLock);
    HRESULT hr = Attach(dialog);
    if (FAILED(hr)) {
        return hr;
    }
    // The settings keep the size asked for, so that a later output asking the same odd size
    // shares this composition; only the engine sees it rounded.
    const SIZE frame{EvenFrameSize(width), EvenFrameSize(height)};
    CString padList;
    CString objectList;
    if (noise != 0) {
        objectList = FormatNoiseObject(m_id, dialog.m_noiseValues.FormatRegisters());
    } else {
        CString pictureId;
        CString pixelShaderXml;
        SIZE sourceSize{0, 0};
        hr = DescribePicture(dialog, pictureId, pixelShaderXml, sourceSize);
        if (FAILED(hr)) {
            return hr;
        }
        const CompositionLayout layout = LayOutPicture(*this, frame, sourceSize);
        padList = FormatPadBands(padColour, layout);
        if (HasPicture(layout)) {
            hr = FormatPictureObject(objectList, pictureId, mipmap, layout, pixelShaderXml);
            if (FAILED(hr)) {
                return hr;
            }
        }
    }
    description = FormatCompositionDescription(m_id, frame, *this, padList, objectList);
    return S_OK;
}

HRESULT CZorvicStreamingOutput::RebuildSceneObject(CHaldorDlg& dialog) {
    CAutoLock renderLock(&dialog.m_renderLock);
    if (!m_sceneObject) {
        return S_FALSE;
    }
    CString description;
    const HRESULT hr = BuildCompositionObject(dialog, description);
    if (hr != S_OK) {
        return hr;
    }
    return m_sceneObject->SetText(u"objects", description);
}

void CZorvicStreamingOutput::OnLastHolderGone() {
    CAutoLock renderLock(m_owner != nullptr ? &m_owner->m_renderLock : nullptr);
    m_sceneObject.Reset();
    m_noiseBitmap.Reset();
    m_sceneUse.Assign(nullptr, 0);
}

HRESULT CZorvicStreamingOutput::Attach(CHaldorDlg& dialog) {
    if (noise != 0) {
        if (m_noiseBitmap) {
            return S_OK;
        }
        const ComPtr<IRenderEngine> engine = dialog.GetRenderEngine();
        if (!engine) {
            return E_UNEXPECTED;
        }
        const HRESULT hr = engine->CreateObject(FormatNoiseBitmap(m_id, width, height), nullptr,
                                                m_noiseBitmap.ReleaseAndGetAddressOf());
        return FAILED(hr) ? hr : S_OK;
    }
    if (m_registered != 0) {
        return S_OK;
    }
    switch (sourceKind) {
        case kOutputSourceItem:
        case kOutputSourceItemSource:
            return AttachToItem(dialog);
        case kOutputSourceScene:
            return AttachToScene(dialog);
        default:
            return S_OK;
    }
}

HRESULT CZorvicStreamingOutput::AttachToItem(CHaldorDlg& dialog) {
    const ComPtr<CVideoItem> item = dialog.FindItemByIdString(sourceId);
    if (!item || !item->source) {
        return E_INVALIDARG;
    }
    CVideoSource& source = *item->source;
    const SIZE nativeSize = NativeSizeOf(&source);
    if (sourceKind == kOutputSourceItem) {
        CAutoLock itemRenderLock(item->GetRenderLock());
        CAutoLock reported(&m_reportLock);
        m_itemDescription = item->placementText;
        m_nativeSize = nativeSize;
        item->frameCallbacks.emplace_back(static_cast<IVideoItemFrameCallback*>(this));
    } else {
        CAutoLock reported(&m_reportLock);
        m_sourceIdText = source.objectId;
        m_nativeSize = nativeSize;
        source.duplicationCallbacks.emplace_back(static_cast<IVideoSourceDuplicationCB*>(this));
    }
    m_registered = 1;
    return S_OK;
}

HRESULT CZorvicStreamingOutput::AttachToScene(CHaldorDlg& dialog) {
    ComPtr<CVideoPlaceConfig> scene;
    const HRESULT hr = dialog.presentation.GetSceneByRef(scene, sourceId, false);
    if (FAILED(hr)) {
        return hr;
    }
    // A reference that names no scene ("-1") would leave nothing to draw.
    if (!scene) {
        return E_INVALIDARG;
    }
    m_sceneUse.Assign(scene.Get(), 1);
    m_registered = 1;
    return S_OK;
}

HRESULT CZorvicStreamingOutput::DescribePicture(CHaldorDlg& dialog, CString& pictureId,
                                                CString& pixelShaderXml, SIZE& sourceSize) {
    sourceSize =
        SIZE{static_cast<LONG>(dialog.OutputWidth()), static_cast<LONG>(dialog.OutputHeight())};
    CString itemDescription;
    CString sourceIdText;
    SIZE nativeSize{0, 0};
    {
        CAutoLock reported(&m_reportLock);
        itemDescription = m_itemDescription;
        sourceIdText = m_sourceIdText;
        nativeSize = m_nativeSize;
    }
    switch (sourceKind) {
        case kOutputSourceItem: {
            const HRESULT hr = ReadItemPicture(itemDescription, pictureId, pixelShaderXml);
            if (FAILED(hr)) {
                return hr;
            }
            break;
        }
        case kOutputSourceItemSource:
            pictureId = sourceIdText;
            break;
        case kOutputSourceScene:
            // Let go with the last output (OnLastHolderGone): nothing is left to draw.
            if (!m_sceneUse) {
                return E_UNEXPECTED;
            }
            pictureId = m_sceneUse->GetEngineId();
            return S_OK;
        default:
            pictureId = sourceId;
            return S_OK;
    }
    // An item or a source is drawn at its own size once that is known.
    if (nativeSize.cx > 0 && nativeSize.cy > 0) {
        sourceSize = nativeSize;
    }
    return S_OK;
}
