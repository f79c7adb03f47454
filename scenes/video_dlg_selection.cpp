// Which items of the view are selected and which one is under the pointer, kept in step with the
// scene panel's rows and the pages that show the view's sources list.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "app/main_dialog.h"
#include "common/util/text_escape.h"
#include "common/util/text_helpers.h"
#include "common/util/text_split.h"
#include "common/xml/serialize_node.h"
#include "dialogs/props_dlg.h"
#include "htmlui/control_html_dlg.h"
#include "htmlui/find_scene_item_by_id_text.h"
#include "items/video_item.h"
#include "platform/base/guid_text.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"

namespace {

// Whether `entry` is `item` itself or an item that `item`'s nested scene holds directly.
bool IsItemOrHeldBy(const CVideoItem* entry, CVideoItem* item) {
    if (entry == item) {
        return true;
    }
    const CVideoPlaceConfig* nested = item != nullptr ? item->GetGroupScene() : nullptr;
    return nested != nullptr && entry != nullptr && entry->scene == nested;
}

CString BracedId(const CVideoItem& item) {
    CString text;
    GuidToString(text, item.id);
    return text;
}

// The scene as a document whose "placement" element holds the scene's exchange.
CString SerializeScene(CVideoPlaceConfig& scene) {
    CXMLSerializeNode root(false, 0);
    if (FAILED(root.NewDocument())) {
        return CString();
    }
    CXMLSerializeNode placement = root.GetChild(u"placement", NODE_ELEMENT, false);
    placement.ExchangeCounted(&scene);
    return root.GetDocumentXml();
}

}  // namespace

template <class Build>
HRESULT CVideoDlg::DeliverPageText(const WCHAR* function, Build&& buildArgument) {
    CControlHtmlDlg* page =
        m_viewHtmlWindow != nullptr && m_viewHtmlWindow->GetSafeHwnd() != nullptr ? m_viewHtmlWindow
                                                                                  : nullptr;
    if (page == nullptr && m_view->m_eventHandlers.HasHandlers(u"") == FALSE) {
        return S_FALSE;
    }
    CString text;
    text.Format(u"%s(%u, \"%s\");", function, static_cast<UINT>(m_view->m_number),
                buildArgument().GetString());
    if (page != nullptr) {
        page->ExecuteScript(text.GetString());
    }
    m_view->m_eventHandlers.RunScript(text.GetString(), u"");
    return S_OK;
}

HRESULT CVideoDlg::PostSourcesListHighlight() {
    return DeliverPageText(u"SourcesListHighlight", [this] {
        return m_highlightedItem ? BracedId(*m_highlightedItem) : CString();
    });
}

HRESULT CVideoDlg::PostSourcesListSelect() {
    return DeliverPageText(u"SourcesListSelect", [this] {
        CString ids;
        for (const ComPtr<CVideoItem>& item : m_selection) {
            if (!ids.IsEmpty()) {
                ids += u",";
            }
            if (item) {
                ids += BracedId(*item);
            }
        }
        return ids;
    });
}

HRESULT CVideoDlg::PostSourcesListUpdate() {
    return DeliverPageText(u"SourcesListUpdate", [this] {
        CString escaped;
        if (CVideoPlaceConfig* scene = m_shownScene.Get()) {
            EscapeUrlText(SerializeScene(*scene).GetString(), escaped);
        }
        return escaped;
    });
}

HRESULT CVideoDlg::PostShowSourceSettings(const CVideoItem& item) {
    return DeliverPageText(u"AppOnShowSourceSettings", [&item] { return BracedId(item); });
}

void CVideoDlg::FinishSelectionChange() {
    PostSourcesListSelect();
    if (m_scenePanel != nullptr) {
        m_scenePanel->SelectItems(m_selection);
    }
    if (m_shownScene) {
        m_shownScene->NotifyChanged();
    }
}

void CVideoDlg::SelectSingleItem(CVideoItem* item) {
    const bool unchanged = item == nullptr
                               ? m_selection.empty()
                               : m_selection.size() == 1 && m_selection.front().Get() == item;
    if (unchanged) {
        return;
    }
    std::vector<ComPtr<CVideoItem>> selection;
    if (item != nullptr) {
        selection.emplace_back(item);
    }
    ReplaceSelection(std::move(selection));
    FinishSelectionChange();
}

void CVideoDlg::ReplaceSelection(std::vector<ComPtr<CVideoItem>> selection) {
    {
        CAutoLock renderLock(GetRenderLock());
        m_selection.swap(selection);
    }
    // The items let go here, outside the lock.
}

void CVideoDlg::AddToSelection(CVideoItem* item) {
    if (item == nullptr) {
        return;
    }
    const ComPtr<CVideoItem> held(item);
    std::vector<ComPtr<CVideoItem>> selection = m_selection;
    std::erase(selection, held);
    selection.push_back(held);
    ReplaceSelection(std::move(selection));
    FinishSelectionChange();
}

void CVideoDlg::RemoveFromSelection(CVideoItem* item) {
    std::vector<ComPtr<CVideoItem>> selection = m_selection;
    std::erase_if(selection, [item](const ComPtr<CVideoItem>& entry) { return entry == item; });
    ReplaceSelection(std::move(selection));
    FinishSelectionChange();
}

HRESULT CVideoDlg::SelectItemsByIds(const WCHAR* list, INT recurse) {
    std::vector<ComPtr<CVideoItem>> found;
    if (list != nullptr && list[0] != u'\0') {
        const CVideoPlaceConfig* scene = m_shownScene.Get();
        if (scene == nullptr) {
            return E_INVALIDARG;
        }
        // One look-up table, so that a long list costs one pass over it.
        const std::unordered_map<GUID, CVideoItem*> byId = scene->MapItemsById(recurse != 0);
        std::vector<CString> ids;
        SplitStringToVector(ids, list, u',');
        for (const CString& id : ids) {
            GUID guid = GUID_NULL;
            const auto item =
                SUCCEEDED(IIDFromString(id.GetString(), &guid)) ? byId.find(guid) : byId.end();
            if (item == byId.end()) {
                return E_INVALIDARG;
            }
            found.emplace_back(item->second);
        }
        // An item named twice is selected once, where it was first named.
        std::vector<ComPtr<CVideoItem>> unique;
        for (ComPtr<CVideoItem>& item : found) {
            if (std::find(unique.begin(), unique.end(), item) == unique.end()) {
                unique.push_back(std::move(item));
            }
        }
        found = std::move(unique);
    }
    ReplaceSelection(std::move(found));
    FinishSelectionChange();
    return S_OK;
}

void CVideoDlg::OnSourceListSelectionChanged() {
    FinishSelectionChange();
}

void CVideoDlg::DeselectItem(CVideoItem* item) {
    if (item == nullptr) {
        if (!m_selection.empty()) {
            ReplaceSelection({});
            FinishSelectionChange();
        }
        SetHighlightedItem(nullptr);
        m_hoveredSelectedItem.Reset();
        m_captureItem.Reset();
        return;
    }
    const ComPtr<CVideoItem> held(item);
    // A group leaving takes every selected item of its scene with it: they left the view too.
    std::vector<ComPtr<CVideoItem>> selection = m_selection;
    if (std::erase_if(selection, [item](const ComPtr<CVideoItem>& entry) {
            return IsItemOrHeldBy(entry.Get(), item);
        }) != 0) {
        ReplaceSelection(std::move(selection));
        FinishSelectionChange();
    }
    if (IsItemOrHeldBy(m_highlightedItem.Get(), item)) {
        SetHighlightedItem(nullptr);
    }
    for (ComPtr<CVideoItem>* kept : {&m_hoveredSelectedItem, &m_captureItem}) {
        if (IsItemOrHeldBy(kept->Get(), item)) {
            kept->Reset();
        }
    }
}

INT CVideoDlg::SetHighlightedItem(CVideoItem* item) {
    if (item == m_highlightedItem.Get()) {
        return 1;
    }
    m_wheelPick = 0;
    if (m_highlightedItem) {
        m_highlightedItem->SetHighlight(0);
    }
    m_dragging = 0;
    // The render thread frames the highlighted item: it changes under the render lock.
    ComPtr<CVideoItem> previous(item);
    {
        CAutoLock renderLock(GetRenderLock());
        m_highlightedItem.Swap(previous);
    }
    if (item != nullptr && m_owner->m_settings.m_highlightSources != 0 &&
        item != m_tutorialItem.Get()) {
        item->SetHighlight(1);
    }
    PostSourcesListHighlight();
    if (m_scenePanel != nullptr && m_scenePanel->m_sourceList.GetSafeHwnd() != nullptr) {
        m_scenePanel->m_sourceList.Invalidate(TRUE);
    }
    if (m_shownScene) {
        m_shownScene->NotifyChanged();
    }
    return 0;
}

INT CVideoDlg::HighlightItemById(const WCHAR* id) {
    const ComPtr<CVideoItem> item = FindSceneItemByIdText(this, id, true);
    return SetHighlightedItem(item.Get());
}

void CVideoDlg::SetHoveredSelectedItem(CVideoItem* item) {
    m_hoveredSelectedItem = item;
}
