// Items that capture other programs: a running game, a screen region or a window.
#include "app/main_dialog.h"
#include "app/process_queries.h"
#include "app/window_identity.h"
#include "common/xml/serialize_node.h"
#include "items/item_creation.h"
#include "items/video_item.h"
#include "records/game_source_list.h"
#include "scenes/scene_config.h"
#include "sources/game_source_description.h"
#include "sources/process_ancestry.h"
#include "sources/screen_capture_targets.h"

namespace item_from_capture {

// The first element of the loaded document; none when it has none.
haldor::xml::Node RootElement(const CXMLSerializeNode& document) {
    haldor::xml::Node node = document.node.FirstChild();
    while (node && !node.IsElement()) {
        node = node.NextSibling();
    }
    return node;
}

CString AttributeText(const haldor::xml::Node& element, const WCHAR* name) {
    return element ? element.Attribute(name).Text() : CString();
}

// The part of an image path after its last '\'; the whole path when it has none.
CString BaseName(const CString& path) {
    const int slash = path.ReverseFind(u'\\');
    return slash >= 0 ? path.Mid(slash + 1) : path;
}

}  // namespace item_from_capture

HRESULT CreateItemFromProcess(CVideoPlaceConfig* scene, const ItemAddRequest& request,
                              const CZorvicGameSourceXML_src& process, INT trackActive,
                              const WCHAR* options, ComPtr<CVideoItem>* item) {
    if (scene == nullptr) {
        return E_POINTER;
    }
    if (scene->placeholder) {
        return E_FAIL;
    }
    CHaldorDlg* owner = scene->owner;
    if (owner != nullptr && owner->m_settings.m_gameSources == 0) {
        return S_OK;
    }
    CString imageName;
    CString description;
    GameSourceEntry settings;
    if (options != nullptr) {
        CXMLSerializeNode document(true, 0);
        const haldor::xml::Node root = document.LoadDocument(CString(options), false)
                                           ? item_from_capture::RootElement(document)
                                           : haldor::xml::Node();
        imageName = item_from_capture::AttributeText(root, u"imagename");
        description = item_from_capture::AttributeText(root, u"desc");
        settings.replace = item_from_capture::AttributeText(root, u"replace");
        settings.skypeProfile = item_from_capture::AttributeText(root, u"skypeprofile");
        settings.searchRelated = item_from_capture::AttributeText(root, u"searchrelated");
        settings.relatedParent = item_from_capture::AttributeText(root, u"relatedparent");
        settings.renderFix = item_from_capture::AttributeText(root, u"gsrenderfix");
    }
    if (imageName.IsEmpty()) {
        GetProcessImagePath(process.pid, imageName);
    }
    const CString baseName =
        imageName.IsEmpty() ? CString(u"<unknown>") : item_from_capture::BaseName(imageName);
    if (process.pid != 0 && settings.relatedParent.IsEmpty() && owner != nullptr) {
        const DWORD parent = FindAncestorProcessByName(
            process.pid, owner->m_settings.m_gameSourceRelatedParents.GetString());
        if (parent != 0) {
            GetProcessImagePath(parent, settings.relatedParent);
        }
    }
    CString text;
    HRESULT hr = WriteGameSourceText(text, process, imageName, settings);
    if (FAILED(hr)) {
        return hr;
    }
    if (description.IsEmpty()) {
        description.Format(u"%s (PID: %u), handle: %I64u (%s)\n", baseName.GetString(),
                           static_cast<unsigned>(process.pid), process.handle,
                           process.GapiType.GetString());
    }
    ComPtr<CVideoItem> created;
    hr = CreateItemFromSpec(scene, request, text.GetString(), description.GetString(),
                            SOURCE_KIND_GAME, &created);
    if (SUCCEEDED(hr) && created) {
        created->source->GameCapTrackActive = trackActive;
        if (item != nullptr) {
            *item = created;
        }
    }
    return hr;
}

HRESULT ScreenItemDefault(CVideoPlaceConfig* scene, const ItemAddRequest& request,
                          const WCHAR* text, ComPtr<CVideoItem>* item) {
    // The creation refuses a missing scene or text and a scene that takes no items.
    CString name = u"Screen";
    if (text != nullptr) {
        DescribeScreenSource(CString(text), name);
    }
    return CreateItemFromSpec(scene, request, text, name.GetString(), SOURCE_KIND_SCREEN, item);
}

HRESULT ScreenItemFromWindow(CVideoPlaceConfig* scene, const ItemAddRequest& request, HWND window,
                             const RECT& rect, BOOL clientArea, const WCHAR* desktop,
                             ComPtr<CVideoItem>* item) {
    if (scene == nullptr) {
        return E_POINTER;
    }
    if (scene->placeholder) {
        return E_FAIL;
    }
    CString identity;
    CString title;
    CString className;
    if (window != nullptr) {
        GetWindowAppIdentity(window, identity);
        GetWindowTextString(window, title);
        GetWindowClassName(window, className);
    }
    CXMLSerializeNode document(true, 0);
    if (!document.LoadDocument(CString(u"<screen />"), false)) {
        return E_FAIL;
    }
    const haldor::xml::Node root = item_from_capture::RootElement(document);
    const auto number = [](LONG value) {
        CString text;
        text.Format(u"%d", static_cast<int>(value));
        return text;
    };
    CString handle;
    handle.Format(u"%I64d", static_cast<INT64>(reinterpret_cast<INT_PTR>(window)));
    const std::pair<const WCHAR*, CString> attributes[] = {
        {u"module", identity},
        {u"window", title},
        {u"class", className},
        {u"desktop", CString(desktop != nullptr ? desktop : u"")},
        {u"hwnd", handle},
        {u"wclient", CString(clientArea ? u"1" : u"0")},
        {u"left", number(rect.left)},
        {u"top", number(rect.top)},
        {u"width",
         number(static_cast<LONG>(static_cast<ULONG>(rect.right) - static_cast<ULONG>(rect.left)))},
        {u"height",
         number(static_cast<LONG>(static_cast<ULONG>(rect.bottom) - static_cast<ULONG>(rect.top)))},
    };
    for (const auto& [name, value] : attributes) {
        const HRESULT hr = root.SetAttribute(name, value.str());
        if (FAILED(hr)) {
            return hr;
        }
    }
    return ScreenItemDefault(scene, request, document.GetDocumentXml().GetString(), item);
}
