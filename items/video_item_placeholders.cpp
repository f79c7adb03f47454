// Children an item shows in its place while its source cannot show a picture: pages for devices
// without a signal, external sources and missing scenes, and the replacement picture of a game.
#include "app/main_dialog.h"
#include "common/xml/xml_parser2.h"
#include "items/placeholder_pages.h"
#include "items/video_item.h"
#include "platform/files/file_exists.h"
#include "platform/module/executable_folder.h"
#include "records/object_id.h"
#include "sources/source_text.h"

const WCHAR* DevicePlaceholderPage(BYTE sharedState) {
    switch (sharedState) {
        case 1:
        case 5:
            return nullptr;
        case 3:
            return u"nosignal";
        case 4:
            return u"devrestart";
        default:
            return u"nocam";
    }
}

bool IsRootedPath(const CString& path) {
    return path.Find(u":\\") >= 0 || path.str().starts_with(u"/") || path.str().starts_with(u"\\");
}

CString JoinToFolder(const CString& folder, const CString& path) {
    if (IsRootedPath(path)) {
        return path;
    }
    CString joined;
    joined.Format(u"%s\\%s", folder.GetString(), path.GetString());
    return joined;
}

namespace {

// Without an owner the pages come from the program's folder.
CString ResourceFolderOf(const CHaldorDlg* owner) {
    return owner != nullptr ? owner->ResourceFolder() : CString(GetExecutableFolder());
}

CString PlaceholderPage(CHaldorDlg* owner, const WCHAR* name) {
    CString defaultFile;
    defaultFile.Format(u"%s\\%s.html", ResourceFolderOf(owner).GetString(), name);
    return owner != nullptr ? owner->ResolveHtmlPageUrl(name, defaultFile.GetString()).address
                            : defaultFile;
}

bool ShowsPlaceholder(SourceKind kind, INT animated) {
    return kind == SOURCE_KIND_PICTURE || (kind == SOURCE_KIND_MEDIA_FILE && animated != 0) ||
           kind == SOURCE_KIND_ACTIVEX || kind == SOURCE_KIND_WEB_PAGE;
}

}  // namespace

HRESULT CVideoItem::CreateChildFromSource(const WCHAR* text) {
    if (text == nullptr) {
        return E_POINTER;
    }
    const CString childText(text);
    INT animated = 0;
    if (!ShowsPlaceholder(ClassifySourceText(childText, animated), animated)) {
        return E_INVALIDARG;
    }
    ComPtr<CVideoItem> child;
    const HRESULT made = CreateVideoItem(child);
    if (FAILED(made)) {
        return made;
    }
    child->scene = scene;
    child->owner = scene != nullptr && scene->owner != nullptr ? scene->owner : GetOwner();
    child->PropagateOwnerToSource();
    child->SetHiddenHold(1);
    SyncChildPlacement(*this, *child);
    if (IsRootedPath(childText) && !haldor::files::FileExists(childText.str())) {
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    }
    child->source->SetSourceText(text, SOURCE_KIND_MEDIA_FILE);
    const HRESULT activated = child->Activate(true);
    if (SUCCEEDED(activated)) {
        childItems.push_back(child);
    }
    return activated;
}

HRESULT CVideoItem::ChoosePlaceholderChildren() {
    CHaldorDlg* const dialog = GetOwner();
    // Shown when the source has no picture of its own: the first child, when there is one.
    auto showChildOrNothing = [this] {
        activeChildIndex = childItems.empty() ? 0 : 1;
        source->available = childItems.empty() ? 0 : 1;
    };
    const CString sharingKey = GetItemSourceKind(source->type, source->item);
    if (sharingKey.IsEmpty()) {
        if (source->type == SOURCE_KIND_GAME) {
            CJXXMLParser2 game;
            const HRESULT parsed = game.LoadXml(source->item);
            if (FAILED(parsed)) {
                return parsed;
            }
            const CString replace = game.GetValueString(u"replace", u"");
            if (!replace.IsEmpty()) {
                CreateChildFromSource(JoinToFolder(ResourceFolderOf(dialog), replace).GetString());
            }
            if (source->matchScore != 0) {
                activeChildIndex = 0;
                source->available = 1;
            } else {
                showChildOrNothing();
            }
        } else if (source->type == SOURCE_KIND_SCENE_REFERENCE) {
            ComPtr<CVideoPlaceConfig> shown;
            if (dialog != nullptr &&
                SUCCEEDED(dialog->presentation.GetSceneByRef(shown, source->item.GetString())) &&
                shown) {
                activeChildIndex = 0;
                source->available = 1;
            } else {
                CreateChildFromSource(PlaceholderPage(dialog, u"noscene").GetString());
                showChildOrNothing();
            }
        }
        return S_OK;
    }
    BYTE sharedState = 0;
    CString externalSourcePage;
    if (dialog == nullptr ||
        !FindPreloadedEntry(*dialog, *source, sharedState, externalSourcePage)) {
        return S_OK;
    }
    if (sharedState == 1) {
        childItems.clear();
    } else if (sharingKey == CString(u"moniker")) {
        if (const WCHAR* page = DevicePlaceholderPage(sharedState)) {
            CreateChildFromSource(PlaceholderPage(dialog, page).GetString());
        }
    } else if (!externalSourcePage.IsEmpty()) {
        const INT folderEnd = source->item.ReverseFind(u'\\');
        const CString folder = folderEnd >= 0 ? source->item.Left(folderEnd) : CString();
        CreateChildFromSource(JoinToFolder(folder, externalSourcePage).GetString());
    }
    activeChildIndex = childItems.empty() ? 0 : 1;
    return S_OK;
}
