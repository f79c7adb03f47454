// Groups 3 to 6: the output size ("resolution"), the view settings ("viewport", "client", ...,
// "displayview"), the keys that start with "view" and "showbottompanel". A key that takes a view
// number reads it after its first ':', view 0 without one.
#include <optional>
#include <string_view>

#include "app/main_dialog.h"
#include "common/util/text_helpers.h"
#include "control/properties/key_groups.h"
#include "dialogs/props_dlg.h"
#include "htmlui/frame_image_encoding.h"
#include "items/video_item.h"
#include "platform/com/task_mem.h"
#include "platform/text/number_parse.h"
#include "scenes/video_dlg.h"

namespace {

// The image view shots are given as.
constexpr const WCHAR* kViewShotImageType = u"jpeg";
constexpr LONG kViewShotQuality = 30;

// The number after the key's first ':'; 0 without one.
LONG ViewNumberOfKey(const CString& key) {
    const int colon = key.Find(u':');
    return colon < 0 ? 0 : ParseLong(key.str().substr(static_cast<std::size_t>(colon) + 1), 10);
}

// The view the number names, or the failure: E_INVALIDARG out of the views, E_FAIL for an empty
// slot.
HRESULT FindNumberedView(CHaldorDlg& dialog, LONG number, CHaldorView*& view) {
    if (number < 0 || static_cast<std::size_t>(number) >= dialog.m_views.size()) {
        return E_INVALIDARG;
    }
    view = dialog.m_views[static_cast<std::size_t>(number)].get();
    return view != nullptr ? S_OK : E_FAIL;
}

// Two numbers separated by ','; none without the ','.
std::optional<std::pair<std::u16string_view, std::u16string_view>> SplitPair(const CString& value) {
    const std::u16string_view text = value.str();
    const std::size_t comma = text.find(u',');
    if (comma == std::u16string_view::npos) {
        return std::nullopt;
    }
    return std::pair{text.substr(0, comma), text.substr(comma + 1)};
}

HRESULT ReadWriteText(PropertyCall& call, CString& text) {
    if (call.read) {
        call.value = text;
    } else {
        text = call.value;
    }
    return S_OK;
}

HRESULT ViewportKey(CHaldorDlg& dialog, PropertyCall& call, CHaldorView& view) {
    if (call.read) {
        call.value.Format(u"%d,%d", view.m_viewportWidth, view.m_viewportHeight);
        return S_OK;
    }
    const auto pair = SplitPair(call.value);
    if (!pair) {
        return E_INVALIDARG;
    }
    view.m_viewportWidth = ParseLong(pair->first, 10);
    view.m_viewportHeight = ParseLong(pair->second, 10);
    if (view.m_viewportWidth == 0 || view.m_viewportHeight == 0) {
        view.m_viewportWidth = 0;
        view.m_viewportHeight = 0;
        view.m_clientWidth = 0;
        view.m_clientHeight = 0;
    }
    view.m_fit = 0;
    dialog.LayoutView(view);
    view.m_videoDlg->UpdateViewport();
    return S_OK;
}

HRESULT ClientKey(CHaldorDlg& dialog, PropertyCall& call, CHaldorView& view) {
    if (call.read) {
        call.value.Format(u"%d,%d", static_cast<INT>(view.m_clientWidth),
                          static_cast<INT>(view.m_clientHeight));
        return S_OK;
    }
    const auto pair = SplitPair(call.value);
    if (!pair) {
        return E_INVALIDARG;
    }
    view.m_clientWidth = ParseULong(pair->first, 10);
    view.m_clientHeight = ParseULong(pair->second, 10);
    if (view.m_clientWidth != 0 && view.m_clientHeight != 0) {
        view.m_fit = 1;
    } else {
        view.m_viewportWidth = 0;
        view.m_viewportHeight = 0;
        view.m_clientWidth = 0;
        view.m_clientHeight = 0;
        view.m_fit = 0;
    }
    dialog.LayoutView(view);
    return S_OK;
}

HRESULT EnhancedScalingKey(CHaldorDlg& dialog, PropertyCall& call, CHaldorView& view) {
    ReadWriteSwitch(call, view.m_enhancedScaling);
    if (!call.read && dialog.m_hWnd != nullptr) {
        view.m_videoDlg->UpdateViewport();
    }
    return S_OK;
}

template <CString CHaldorView::*text>
HRESULT PreviewTextKey(CHaldorDlg&, PropertyCall& call, CHaldorView& view) {
    ReadWriteText(call, view.*text);
    if (!call.read) {
        view.m_videoDlg->ApplyPreviewConfig();
    }
    return S_OK;
}

HRESULT EnableViewKey(CHaldorDlg&, PropertyCall& call, CHaldorView& view) {
    ReadWriteSwitch(call, view.m_enabled);
    if (!call.read) {
        view.m_videoDlg->EnableView();
        view.m_videoDlg->UpdateViewport();
    }
    return S_OK;
}

HRESULT DisplayViewKey(CHaldorDlg&, PropertyCall& call, CHaldorView& view) {
    ReadWriteSwitch(call, view.m_displayed);
    if (!call.read) {
        view.m_videoDlg->RebuildWorkspace();
        view.m_videoDlg->UpdateViewport();
    }
    return S_OK;
}

HRESULT CompositionKey(CHaldorDlg&, PropertyCall& call, CHaldorView& view) {
    ReadWriteSwitch(call, view.m_composition);
    if (!call.read) {
        view.m_videoDlg->RebuildWorkspace();
    }
    return S_OK;
}

HRESULT BottomPanelKey(CHaldorDlg& dialog, PropertyCall& call, CHaldorView& view) {
    ReadWriteSwitch(call, view.m_panelShown);
    if (!call.read) {
        dialog.LayoutView(view);
    }
    return S_OK;
}

// "viewhtml:" n (from 1): the view's bottom panel flags; writing makes the view anew.
HRESULT ViewHtmlKey(CHaldorDlg& dialog, PropertyCall& call) {
    const LONG number = ViewNumberOfKey(call.key);
    if (number < 1) {
        return E_INVALIDARG;
    }
    const auto index = static_cast<UINT>(number);
    if (call.read) {
        const auto entry = dialog.m_viewHtmlPages.find(index);
        if (entry == dialog.m_viewHtmlPages.end()) {
            call.value.Empty();
        } else {
            call.value.Format(u"%u", static_cast<UINT>(entry->second));
        }
        return S_OK;
    }
    if (call.value.IsEmpty()) {
        dialog.m_viewHtmlPages.erase(index);
    } else {
        dialog.m_viewHtmlPages[index] = ParseLong(call.value.str(), 10);
    }
    if (static_cast<std::size_t>(number) >= dialog.m_views.size()) {
        return S_OK;
    }
    return dialog.RecreateView(number);
}

CString ItemIdText(const CVideoItem& item) {
    CString text;
    GuidToString(text, item.id);
    return text;
}

// The highlighted item's id; HRESULT_FROM_WIN32(ERROR_NOT_FOUND) without one.
HRESULT HighlightedItemKey(PropertyCall& call, const CVideoDlg& window) {
    if (!window.m_highlightedItem) {
        return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    }
    call.value = ItemIdText(*window.m_highlightedItem);
    return S_OK;
}

// The selected items' ids joined by ',' in selection order; HRESULT_FROM_WIN32(ERROR_NOT_FOUND)
// when there are none.
HRESULT SelectedItemsKey(PropertyCall& call, const CVideoDlg& window) {
    CString ids;
    for (const ComPtr<CVideoItem>& item : window.m_selection) {
        if (!item) {
            continue;
        }
        if (!ids.IsEmpty()) {
            ids += u",";
        }
        ids += ItemIdText(*item);
    }
    if (ids.IsEmpty()) {
        return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    }
    call.value = ids;
    return S_OK;
}

HRESULT HighlightedItemOfViewKey(CHaldorDlg&, PropertyCall& call, CHaldorView& view) {
    return HighlightedItemKey(call, *view.m_videoDlg);
}

HRESULT SelectedItemsOfViewKey(CHaldorDlg&, PropertyCall& call, CHaldorView& view) {
    return SelectedItemsKey(call, *view.m_videoDlg);
}

HRESULT SplitSceneKey(CHaldorDlg&, PropertyCall& call, CHaldorView& view) {
    if (call.read) {
        call.value = FormatSceneRefText(view.m_splitSceneRef);
        return S_OK;
    }
    SceneRef split;
    if (FAILED(ParseSceneRefText(split, call.value.GetString()))) {
        return E_INVALIDARG;
    }
    view.m_splitSceneRef = split;
    view.m_scenePanel->UpdateSceneButtonStates();
    return S_OK;
}

HRESULT RenderModeKey(CHaldorDlg&, PropertyCall& call, CHaldorView& view) {
    if (call.read) {
        call.value.Format(u"%d", view.m_renderMode);
        return S_OK;
    }
    view.m_renderMode = ParseLong(call.value.str(), 10);
    view.m_videoDlg->RebuildWorkspace();
    view.m_videoDlg->UpdateViewport();
    return S_OK;
}

template <UINT CHaldorView::*mode>
HRESULT LayoutModeKey(CHaldorDlg&, PropertyCall& call, CHaldorView& view) {
    if (call.read) {
        call.value.Format(u"%u", view.*mode);
        return S_OK;
    }
    view.*mode = ParseULong(call.value.str(), 10);
    view.m_scenePanel->LayoutControls();
    return S_OK;
}

// A key of one view, which the number after the key's first ':' names (view 0 without one).
template <HRESULT (*handle)(CHaldorDlg&, PropertyCall&, CHaldorView&)>
HRESULT OnNumberedView(CHaldorDlg& dialog, PropertyCall& call) {
    CHaldorView* view = nullptr;
    const HRESULT hr = FindNumberedView(dialog, ViewNumberOfKey(call.key), view);
    return FAILED(hr) ? hr : handle(dialog, call, *view);
}

// The current frame of the view's workspace as a Base64 JPEG. The frame's memory is freed
// whatever the encoding answers.
HRESULT ViewShotKey(CHaldorDlg& dialog, PropertyCall& call) {
    CHaldorView* view = nullptr;
    if (FAILED(FindNumberedView(dialog, ViewNumberOfKey(call.key), view)) ||
        !view->m_videoDlg->m_workspace) {
        return E_INVALIDARG;
    }
    BYTE* grabbed = nullptr;
    HRESULT hr = view->m_videoDlg->m_workspace->GrabPicture(&grabbed);
    const TaskMemBlock frame(grabbed);
    if (FAILED(hr)) {
        return hr;
    }
    CString text;
    hr = EncodeFrameToBase64Image(text, frame.get(), kViewShotImageType, kViewShotQuality);
    if (SUCCEEDED(hr)) {
        call.value = text;
    }
    return hr;
}

HRESULT ResolutionKey(CHaldorDlg& dialog, PropertyCall& call) {
    if (call.read) {
        call.value.Format(u"%d,%d", static_cast<INT>(dialog.OutputWidth()),
                          static_cast<INT>(dialog.OutputHeight()));
        return S_OK;
    }
    const auto pair = SplitPair(call.value);
    if (!pair) {
        return E_INVALIDARG;
    }
    dialog.ApplyOutputSize(ParseLong(pair->first, 10), ParseLong(pair->second, 10));
    return S_OK;
}

HRESULT ViewCountKey(CHaldorDlg& dialog, PropertyCall& call) {
    if (call.read) {
        call.value.Format(u"%d", static_cast<INT>(dialog.m_views.size()));
        return S_OK;
    }
    const LONG count = ParseLong(call.value.str(), 10);
    if (count < 1 || count > CHaldorDlg::kMaxViewCount) {
        return E_INVALIDARG;
    }
    return dialog.SetViewCount(count);
}

HRESULT ViewHotKeysKey(CHaldorDlg& dialog, PropertyCall& call) {
    DWORD& mode = dialog.m_settings.m_viewHotKeys;
    if (call.read) {
        call.value.Format(u"%d", static_cast<INT>(mode));
    } else {
        mode = static_cast<DWORD>(ParseLong(call.value.str(), 10));
    }
    return S_OK;
}

constexpr KeyRow kResolutionRows[] = {
    {u"resolution", KeyMatch::kWhole, kAnyLevel, kTrustFull, ResolutionKey,
     u"the output picture size: width,height"},
};

// Each takes the view number after a ':' (view 0 without one).
constexpr KeyRow kViewGeometryRows[] = {
    {u"viewport", KeyMatch::kWholeOrArgument, kTrustLowest, kTrustFull, OnNumberedView<ViewportKey>,
     u"the view's viewport size: width,height (0,0 fits)"},
    {u"client", KeyMatch::kWholeOrArgument, kTrustLowest, kTrustFull, OnNumberedView<ClientKey>,
     u"the view's client size: width,height"},
    {u"enhancescalingvp", KeyMatch::kWholeOrArgument, kTrustLowest, kTrustFull,
     OnNumberedView<EnhancedScalingKey>, u"1: the view scales with the better filter"},
    {u"preview", KeyMatch::kWholeOrArgument, kTrustFull, kTrustFull,
     OnNumberedView<PreviewTextKey<&CHaldorView::m_previewText>>, u"the view's preview text"},
    {u"previewconfig", KeyMatch::kWholeOrArgument, kTrustFull, kTrustFull,
     OnNumberedView<PreviewTextKey<&CHaldorView::m_previewConfig>>,
     u"the view's preview configuration"},
    {u"enableview", KeyMatch::kWholeOrArgument, kTrustFull, kTrustFull,
     OnNumberedView<EnableViewKey>, u"1: the view renders"},
    {u"displayview", KeyMatch::kWholeOrArgument, kTrustFull, kTrustFull,
     OnNumberedView<DisplayViewKey>, u"1: the view's picture is shown"},
};

constexpr KeyRow kViewRows[] = {
    {u"viewshot:", KeyMatch::kPrefix, kAnyLevel, kNoDirection, ViewShotKey,
     u"viewshot:N: view N's current picture as a Base64 JPEG"},
    {u"viewitemhighlighted:", KeyMatch::kPrefix, kAnyLevel, kNoDirection,
     OnNumberedView<HighlightedItemOfViewKey>, u"the id of the item highlighted in view N"},
    {u"viewitemselected:", KeyMatch::kPrefix, kAnyLevel, kNoDirection,
     OnNumberedView<SelectedItemsOfViewKey>, u"the ids of the items selected in view N"},
    {u"viewlayout:", KeyMatch::kPrefix, kTrustFull, kTrustFull,
     OnNumberedView<LayoutModeKey<&CHaldorView::m_layoutMode>>,
     u"the layout mode of view N's scene panel"},
    {u"viewlayoutpresets:", KeyMatch::kPrefix, kTrustFull, kTrustFull,
     OnNumberedView<LayoutModeKey<&CHaldorView::m_layoutPresetsMode>>,
     u"the preset layout mode of view N's scene panel"},
    {u"viewsplitscene:", KeyMatch::kPrefix, kTrustFull, kTrustFull, OnNumberedView<SplitSceneKey>,
     u"the scene shown beside view N's own"},
    {u"viewrendermode:", KeyMatch::kPrefix, kTrustFull, kTrustFull, OnNumberedView<RenderModeKey>,
     u"view N's render mode"},
    {u"viewscount", KeyMatch::kWhole, kTrustFull, kTrustFull, ViewCountKey,
     u"how many views the studio has"},
    {u"viewhotkeys", KeyMatch::kWhole, kTrustFull, kTrustFull, ViewHotKeysKey,
     u"which views the scene hot keys switch"},
    {u"viewcomposition", KeyMatch::kWholeOrArgument, kTrustFull, kTrustFull,
     OnNumberedView<CompositionKey>, u"1: the view shows the composition"},
    {u"viewhtml:", KeyMatch::kPrefix, kTrustFull, kTrustFull, ViewHtmlKey,
     u"viewhtml:N (from 1): view N's bottom panel flags; writing makes the view anew"},
};

constexpr KeyRow kBottomPanelRows[] = {
    {u"showbottompanel", KeyMatch::kWholeOrArgument, kTrustFull, kTrustFull,
     OnNumberedView<BottomPanelKey>, u"1: the view's bottom panel is shown"},
};

}  // namespace

std::span<const KeyRow> ResolutionKeyRows() {
    return kResolutionRows;
}
std::span<const KeyRow> ViewGeometryKeyRows() {
    return kViewGeometryRows;
}
std::span<const KeyRow> ViewKeyRows() {
    return kViewRows;
}
std::span<const KeyRow> BottomPanelKeyRows() {
    return kBottomPanelRows;
}

HRESULT DispatchResolutionKey(CHaldorDlg& dialog, PropertyCall& call) {
    return DispatchKeyTable(kResolutionRows, dialog, call);
}

HRESULT DispatchViewGeometryKeys(CHaldorDlg& dialog, PropertyCall& call) {
    return DispatchKeyTable(kViewGeometryRows, dialog, call);
}

// The group owns every "view" key, and every write of one needs full trust: a writer below it is
// refused before the key is looked at.
HRESULT DispatchViewKeys(CHaldorDlg& dialog, PropertyCall& call) {
    if (!call.read && call.level < kTrustFull) {
        return E_ACCESSDENIED;
    }
    return DispatchKeyTable(kViewRows, dialog, call);
}

HRESULT DispatchBottomPanelKey(CHaldorDlg& dialog, PropertyCall& call) {
    return DispatchKeyTable(kBottomPanelRows, dialog, call);
}
