#include "items/item_creation.h"

#include <iterator>

#include "app/main_dialog.h"
#include "common/util/text_helpers.h"
#include "devices/audio_detection.h"
#include "items/internet_shortcut.h"
#include "items/item_creation_sharing.h"
#include "items/item_event_notice.h"
#include "items/video_item.h"
#include "platform/base/guid_text.h"
#include "platform/kernel/critical_section.h"
#include "scenes/haldor_view.h"
#include "scenes/scene_config.h"
#include "scenes/video_dlg.h"
#include "sources/source_text.h"

namespace item_creation {

// The boxes new items take in turn: the four quarters, then the centre.
constexpr RectF kDefaultPlaces[] = {
    {0.0f, 0.0f, 0.5f, 0.5f}, {0.5f, 0.0f, 1.0f, 0.5f},     {0.0f, 0.5f, 0.5f, 1.0f},
    {0.5f, 0.5f, 1.0f, 1.0f}, {0.25f, 0.25f, 0.75f, 0.75f},
};
constexpr INT kDefaultPlaceCount = static_cast<INT>(std::size(kDefaultPlaces));

// The scene's default-placement counter as a slot; a counter read from a file may hold anything.
INT DefaultPlaceSlot(const CVideoPlaceConfig& scene) {
    return scene.defpos >= 0 ? scene.defpos % kDefaultPlaceCount : 0;
}

// The kinds whose text may name an Internet shortcut or a page.
bool IsFileLikeKind(SourceKind kind) {
    return kind == SOURCE_KIND_MEDIA_FILE || kind == SOURCE_KIND_PICTURE ||
           kind == SOURCE_KIND_ACTIVEX || kind == SOURCE_KIND_WEB_PAGE;
}

// Whether the request's gate lets the caller show what a source text of `kind` names: anything
// but a file of this machine passes (an address, markup, a device).
bool MayShow(const ItemAddRequest& request, const CString& text, SourceKind kind) {
    if (!request.mayShowFile || (kind != kItemConfigurationKind && !IsFileLikeSourceKind(kind))) {
        return true;
    }
    CString main;
    CString extra;
    SplitSourceText(main, extra, text);
    const bool address = IsUrlText(main.str()) && main.Left(5).CompareNoCase(u"file:") != 0;
    return main.IsEmpty() || main[0] == u'<' || address || request.mayShowFile(main);
}

bool EndsWithNoCase(const CString& text, const WCHAR* suffix) {
    CString lower = text;
    lower.MakeLower();
    return EndsWith(lower.GetString(), suffix);
}

// A page's name loses its extra data after '*', or its query when the '?' comes first.
void CutPageName(CString& name) {
    const int star = name.Find(u'*');
    if (star < 0) {
        return;
    }
    const int question = name.Find(u'?');
    name = name.Left(question >= 0 && question < star ? question : star);
}

// Every item of the group scene `scene` and of the groups inside it takes a new id, so that a
// pasted group never repeats the ids of the group it was copied from. Groups nest no deeper
// than their exchange reads.
void RenewNestedItemIds(CVideoPlaceConfig& scene, int depth) {
    if (depth > kMaxSceneNesting) {
        return;
    }
    for (const ComPtr<CVideoItem>& nested : scene.items) {
        UuidCreate(&nested->id);
        if (CVideoPlaceConfig* inner = nested->GetGroupScene()) {
            RenewNestedItemIds(*inner, depth + 1);
        }
    }
}

// The item reads itself, its source and presets from the "item" element `text`; it keeps its
// own id and its source its own sync group. E_FAIL when the text does not load or read.
HRESULT ReadItemConfiguration(CVideoItem& item, const WCHAR* text) {
    CXMLSerializeNode root(true, 0);
    if (!root.LoadDocument(CString(text), false)) {
        return E_FAIL;
    }
    CXMLSerializeNode element = root.GetChild(u"item", NODE_ELEMENT, false);
    if (!element.node) {
        return E_FAIL;
    }
    const GUID ownId = item.id;
    const GUID ownSyncGroup = item.source ? item.source->syncGroupId : GUID_NULL;
    const bool read = element.ExchangeObject(item);
    item.id = ownId;
    if (item.source) {
        item.source->syncGroupId = ownSyncGroup;
    }
    if (!read || !item.source) {
        return E_FAIL;
    }
    if (CVideoPlaceConfig* group = item.GetGroupScene()) {
        RenewNestedItemIds(*group, 1);
    }
    return S_OK;
}

// The name, web-browser mark, screen-capture defaults and sound device of a new source.
void PrepareNewSource(CVideoSource& source, CVideoPlaceConfig& scene, const CString& text,
                      CString name, SourceKind kind) {
    if (IsFileLikeKind(kind) && !name.IsEmpty() && name[0] != u'<') {
        INT animated = 0;
        if (ClassifySourceText(text, animated) == SOURCE_KIND_WEB_PAGE) {
            CutPageName(name);
            if (EndsWithNoCase(name, u".ie.htm") || EndsWithNoCase(name, u".ie.html") ||
                EndsWithNoCase(name, u".ie.mht")) {
                source.systemWebBrowser = 1;
            }
        }
    }
    scene.MakeUniqueItemName(source.name, name.GetString());
    if (scene.owner != nullptr) {
        const CSettingsScrCap& defaults = scene.owner->m_settings.m_screenCapture;
        source.ScrCapLayered = defaults.m_captureLayered;
        source.ScrCapShowMouse = defaults.m_showMouse;
        source.ScrCapShowClicks = defaults.m_showMouseClicks;
    }
    if (kind == SOURCE_KIND_CAPTURE_DEVICE && DetectBuiltinAudioDevice(text) == S_OK) {
        CString audio;
        if (SUCCEEDED(DetectAssociatedAudioDevice(text, audio))) {
            source.itemaudio = audio;
        }
    }
}

// The requested box, or the scene's next default place (the whole canvas for a group).
RectF ChoosePlace(const CVideoPlaceConfig& scene, const ItemAddRequest& request, SourceKind kind) {
    if (request.position) {
        return *request.position;
    }
    if (kind == SOURCE_KIND_GROUP) {
        return RectF{0.0f, 0.0f, 1.0f, 1.0f};
    }
    return kDefaultPlaces[DefaultPlaceSlot(scene)];
}

// Whether an active view shows `scene` as its current scene; with `firstOnly`, the first view.
bool SceneIsCurrentInView(const CVideoPlaceConfig& scene, bool firstOnly) {
    if (scene.owner == nullptr) {
        return false;
    }
    for (const std::unique_ptr<CHaldorView>& view : scene.owner->m_views) {
        ComPtr<CVideoPlaceConfig> current;
        if (view && (firstOnly || view->m_active != 0) &&
            SUCCEEDED(view->GetScene(current, false)) && current.Get() == &scene) {
            return true;
        }
        if (firstOnly) {
            return false;
        }
    }
    return false;
}

// Starts the new item's source while its scene is seen (or the source keeps itself loaded),
// then the source's sync group follows the scene. The activation's failure, the item counted
// no more.
HRESULT ActivateNewItem(CVideoItem& item, CVideoPlaceConfig& scene) {
    CVideoSource& source = *item.source;
    scene.UpdateItemHiddenHold(&item);
    // A scene in use shows its items also where no view shows it (a group's own scene).
    const bool seen =
        SceneIsCurrentInView(scene, false) || scene.shownUses > 0 || scene.hiddenUses > 0;
    if (!seen && source.keeploaded == 0) {
        return S_OK;
    }
    const HRESULT hr = item.Activate(false);
    if (FAILED(hr)) {
        item.ResetActivation();
        return hr;
    }
    if (source.HasPlaybackSync() && source.items.size() == 1) {
        if (SceneIsCurrentInView(scene, true) && source.StartOnLoad != 0) {
            source.syncGroup->RunAll();
        } else {
            source.syncGroup->PauseAll();
        }
    }
    source.ReapplySettings();
    return S_OK;
}

// The views that show the scene list the new item and select it; the pages and automation
// clients hear of it.
void AnnounceNewItem(CVideoItem& item, CVideoPlaceConfig& scene, const CString& reason) {
    CHaldorDlg* owner = scene.owner;
    if (owner == nullptr) {
        return;
    }
    for (const std::unique_ptr<CHaldorView>& view : owner->m_views) {
        ComPtr<CVideoPlaceConfig> current;
        if (!view || view->m_active == 0 || !view->m_videoDlg ||
            FAILED(view->GetScene(current, false)) || current.Get() != &scene) {
            continue;
        }
        view->m_videoDlg->UpdateEmptySceneHint();
        view->m_videoDlg->RefreshSourceList();
        view->m_videoDlg->SelectSingleItem(&item);
    }
    CString id;
    GuidToString(id, item.id);
    PostItemEvent(owner->m_appEventQueue, &item);
    owner->m_appEventQueue.NotifyItemAdded(reason.GetString(), id.GetString());
    PostItemEvent(owner->m_appEventQueue, nullptr);
}

}  // namespace item_creation

ItemAddRequest InteractiveAddRequest(const WCHAR* reason) {
    ItemAddRequest request;
    request.reason = reason != nullptr ? reason : u"";
    request.userAdded = 1;
    request.fit = 1;
    return request;
}

HRESULT CreateItemFromSpec(CVideoPlaceConfig* scene, const ItemAddRequest& request,
                           const WCHAR* text, const WCHAR* displayName, SourceKind kind,
                           ComPtr<CVideoItem>* item) {
    if (scene == nullptr) {
        return E_POINTER;
    }
    if (scene->placeholder) {
        return E_FAIL;
    }
    if (text == nullptr) {
        return E_POINTER;
    }
    CHaldorDlg* const owner = scene->owner;
    CString sourceText = text;
    if (!item_creation::MayShow(request, sourceText, kind)) {
        return E_ACCESSDENIED;
    }
    if (item_creation::IsFileLikeKind(kind) && item_creation::EndsWithNoCase(sourceText, u".url")) {
        const CString address = ReadInternetShortcutUrl(sourceText);
        if (!address.IsEmpty()) {
            sourceText = address;
        }
    }
    CString name = displayName != nullptr ? CString(displayName) : sourceText;
    if (kind == SOURCE_KIND_SCENE_REFERENCE && owner != nullptr) {
        owner->presentation.FormatSceneTitleByRef(name, sourceText.GetString());
    }
    const INT count = static_cast<INT>(scene->items.size());
    const INT fromEnd =
        request.listPosition >= 0 && request.listPosition <= count ? request.listPosition : 0;
    if (request.id && owner != nullptr && owner->FindItemById(*request.id)) {
        return E_INVALIDARG;
    }

    ComPtr<CVideoItem> created;
    HRESULT hr = CreateVideoItem(created);
    if (FAILED(hr)) {
        return hr;
    }
    created->SetSceneConfig(scene);
    // Dropped on any failure from here: a group read from a configuration leaves the
    // presentation's nested scenes with it.
    NewItemGuard guard(*created);
    const bool configuration = kind == kItemConfigurationKind;
    if (configuration) {
        hr = item_creation::ReadItemConfiguration(*created, sourceText.GetString());
        if (FAILED(hr)) {
            return hr;
        }
        kind = created->source->type;
        sourceText = created->source->item;
        if (!item_creation::MayShow(request, sourceText, kind)) {
            return E_ACCESSDENIED;
        }
    } else {
        item_creation::PrepareNewSource(*created->source, *scene, sourceText, name, kind);
    }
    if (!configuration || request.replace != 0) {
        created->SetEffectiveRect(item_creation::ChoosePlace(*scene, request, kind));
        const RectF placed = created->GetPosRect().Get();
        created->pos_left = placed.left;
        created->pos_top = placed.top;
        created->pos_right = placed.right;
        created->pos_bottom = placed.bottom;
    }
    if (request.id) {
        created->id = *request.id;
    }
    created->zorder = count - fromEnd;
    hr = created->source->SetSourceText(sourceText.GetString(), kind);
    if (FAILED(hr)) {
        return hr;
    }
    ShareOrRegisterSource(*created, request, guard);
    created->source->newlyAdded = request.userAdded;
    created->fitOnce = request.fit;

    hr = item_creation::ActivateNewItem(*created, *scene);
    if (FAILED(hr)) {
        return hr;
    }
    {
        CAutoLock lock(scene->GetRenderLock());
        scene->items.insert(std::next(scene->items.begin(), count - fromEnd), created);
    }
    guard.Keep();
    scene->NotifyChanged();
    scene->defpos =
        (item_creation::DefaultPlaceSlot(*scene) + 1) % item_creation::kDefaultPlaceCount;
    item_creation::AnnounceNewItem(*created, *scene, request.reason);
    if (item != nullptr) {
        *item = created;
    }
    return S_OK;
}
