// Groups 3 to 6: the output size ("resolution"), the view settings ("viewport", "client", ...,
// "displayview"), the keys that start with "view" and "showbottompanel". A key that takes a view
// number reads it after its first ':', view 0 without one.
#include <optional>
#include <string_view>

#include "app/main_dialog.h"
#include "common/util/text_helpers.h"
#include "control/properties/key_groups.h"
#include "dialogs/native_dialog_pending_calls.h"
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

// The settings keys of one view; the caller checked the levels.
HRESULT ViewSettingKey(CHaldorDlg& dialog, PropertyCall& call, CHaldorView& view,
                       std::u16string_view name) {
    CVideoDlg& window = *view.m_videoDlg;
    if (name == u"viewport") {
        return ViewportKey(dialog, call, view);
    }
    if (name == u"client") {
        return ClientKey(dialog, call, view);
    }
    if (name == u"enhancescalingvp") {
        ReadWriteSwitch(call, view.m_enhancedScaling);
        if (!call.read && dialog.m_hWnd != nullptr) {
            window.UpdateViewport();
        }
        return S_OK;
    }
    if (name == u"preview" || name == u"previewconfig") {
        ReadWriteText(call, name == u"preview" ? view.m_previewText : view.m_previewConfig);
        if (!call.read) {
            window.ApplyPreviewConfig();
        }
        return S_OK;
    }
    if (name == u"enableview") {
        ReadWriteSwitch(call, view.m_enabled);
        if (!call.read) {
            window.EnableView();
            window.UpdateViewport();
        }
        return S_OK;
    }
    // "displayview"
    ReadWriteSwitch(call, view.m_displayed);
    if (!call.read) {
        window.RebuildWorkspace();
        window.UpdateViewport();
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

// The keys of one numbered view's scene panel and picture ("viewlayout:" to
// "viewitemselected:"); the caller checked the levels.
HRESULT NumberedViewKey(PropertyCall& call, CHaldorView& view, std::u16string_view name) {
    CVideoDlg& window = *view.m_videoDlg;
    if (name == u"viewitemhighlighted:") {
        return call.read ? HighlightedItemKey(call, window) : E_NOTIMPL;
    }
    if (name == u"viewitemselected:") {
        return call.read ? SelectedItemsKey(call, window) : E_NOTIMPL;
    }
    if (name == u"viewsplitscene:") {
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
    if (name == u"viewrendermode:") {
        if (call.read) {
            call.value.Format(u"%d", view.m_renderMode);
            return S_OK;
        }
        view.m_renderMode = ParseLong(call.value.str(), 10);
        window.RebuildWorkspace();
        window.UpdateViewport();
        return S_OK;
    }
    UINT& mode = name == u"viewlayout:" ? view.m_layoutMode : view.m_layoutPresetsMode;
    if (call.read) {
        call.value.Format(u"%u", mode);
        return S_OK;
    }
    mode = ParseULong(call.value.str(), 10);
    LayoutPanelControls(*view.m_scenePanel);
    return S_OK;
}

// The current frame of the view's workspace as a Base64 JPEG. The frame's memory is freed
// whatever the encoding answers.
HRESULT ViewShotKey(CHaldorDlg& dialog, PropertyCall& call) {
    if (!call.read) {
        return E_NOTIMPL;
    }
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

// A key's name and the level its read needs; every write needs full trust.
struct ViewKeyName {
    std::u16string_view name;
    UINT readLevel;
};

// The view settings, each taking the view number after a ':'.
constexpr ViewKeyName kViewSettingKeys[] = {
    {u"viewport", kTrustLowest},         {u"client", kTrustLowest},
    {u"enhancescalingvp", kTrustLowest}, {u"preview", kTrustFull},
    {u"previewconfig", kTrustFull},      {u"enableview", kTrustFull},
    {u"displayview", kTrustFull},
};

// The keys of a view's scene panel and picture, which need the view number after their ':'.
constexpr std::u16string_view kNumberedViewKeys[] = {u"viewlayout:",          u"viewlayoutpresets:",
                                                     u"viewsplitscene:",      u"viewrendermode:",
                                                     u"viewitemhighlighted:", u"viewitemselected:"};

// The numbered key `key` starts with; empty for none.
std::u16string_view NumberedViewKeyOf(std::u16string_view key) {
    for (const std::u16string_view name : kNumberedViewKeys) {
        if (key.starts_with(name)) {
            return name;
        }
    }
    return {};
}

}  // namespace

HRESULT DispatchResolutionKey(CHaldorDlg& dialog, PropertyCall& call) {
    if (call.read) {
        call.value.Format(u"%d,%d", static_cast<INT>(dialog.OutputWidth()),
                          static_cast<INT>(dialog.OutputHeight()));
        return S_OK;
    }
    if (call.level < kTrustFull) {
        return E_ACCESSDENIED;
    }
    const auto pair = SplitPair(call.value);
    if (!pair) {
        return E_INVALIDARG;
    }
    dialog.ApplyOutputSize(ParseLong(pair->first, 10), ParseLong(pair->second, 10));
    return S_OK;
}

HRESULT DispatchViewGeometryKeys(CHaldorDlg& dialog, PropertyCall& call) {
    const std::u16string_view key = call.key.str();
    const std::u16string_view name = key.substr(0, key.find(u':'));
    UINT readLevel = kTrustFull;
    for (const ViewKeyName& setting : kViewSettingKeys) {
        if (setting.name == name) {
            readLevel = setting.readLevel;
        }
    }
    if (!LevelAllows(call, readLevel, kTrustFull)) {
        return E_ACCESSDENIED;
    }
    CHaldorView* view = nullptr;
    const HRESULT hr = FindNumberedView(dialog, ViewNumberOfKey(call.key), view);
    return FAILED(hr) ? hr : ViewSettingKey(dialog, call, *view, name);
}

HRESULT DispatchViewKeys(CHaldorDlg& dialog, PropertyCall& call) {
    const std::u16string_view key = call.key.str();
    const bool readAtAnyLevel = key.starts_with(u"viewshot:") ||
                                key.starts_with(u"viewitemhighlighted:") ||
                                key.starts_with(u"viewitemselected:");
    const std::u16string_view numbered = NumberedViewKeyOf(key);
    const bool known = readAtAnyLevel || !numbered.empty() || key == u"viewscount" ||
                       key == u"viewhotkeys" || key == u"viewcomposition" ||
                       key.starts_with(u"viewcomposition:") || key.starts_with(u"viewhtml:");
    if (!known) {
        return call.read || call.level >= kTrustFull ? E_NOTIMPL : E_ACCESSDENIED;
    }
    if (!LevelAllows(call, readAtAnyLevel ? kTrustLowest : kTrustFull, kTrustFull)) {
        return E_ACCESSDENIED;
    }
    if (key == u"viewcomposition" || key.starts_with(u"viewcomposition:")) {
        CHaldorView* view = nullptr;
        const HRESULT hr = FindNumberedView(dialog, ViewNumberOfKey(call.key), view);
        if (FAILED(hr)) {
            return hr;
        }
        ReadWriteSwitch(call, view->m_composition);
        if (!call.read) {
            view->m_videoDlg->RebuildWorkspace();
        }
        return S_OK;
    }
    if (key == u"viewscount") {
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
    if (key.starts_with(u"viewhtml:")) {
        return ViewHtmlKey(dialog, call);
    }
    if (key == u"viewhotkeys") {
        DWORD& mode = dialog.m_settings.m_viewHotKeys;
        if (call.read) {
            call.value.Format(u"%d", static_cast<INT>(mode));
        } else {
            mode = static_cast<DWORD>(ParseLong(call.value.str(), 10));
        }
        return S_OK;
    }
    if (key.starts_with(u"viewshot:")) {
        return ViewShotKey(dialog, call);
    }
    CHaldorView* view = nullptr;
    const HRESULT hr = FindNumberedView(dialog, ViewNumberOfKey(call.key), view);
    return FAILED(hr) ? hr : NumberedViewKey(call, *view, numbered);
}

HRESULT DispatchBottomPanelKey(CHaldorDlg& dialog, PropertyCall& call) {
    if (call.level < kTrustFull) {
        return E_ACCESSDENIED;
    }
    CHaldorView* view = nullptr;
    const HRESULT hr = FindNumberedView(dialog, ViewNumberOfKey(call.key), view);
    if (FAILED(hr)) {
        return hr;
    }
    ReadWriteSwitch(call, view->m_panelShown);
    if (!call.read) {
        dialog.LayoutView(*view);
    }
    return S_OK;
}
