// Pasted or scripted items: item configurations in XML, or a list of files and addresses.
#include <functional>
#include <string_view>

#include "common/xml/serialize_node.h"
#include "items/internet_shortcut.h"
#include "items/item_creation.h"
#include "platform/files/file_exists.h"
#include "scenes/scene_config.h"

namespace item_from_config {

// Each "item" element of the configuration text, in order, in one pass over the document.
HRESULT CreateFromItemElements(CVideoPlaceConfig& scene, const CString& text, const WCHAR* reason,
                               const GUID* firstId, INT share,
                               const std::function<bool(const CString&)>& mayShowFile) {
    CString wrapped;
    wrapped.Format(u"<configuration>%s</configuration>", text.GetString());
    CXMLSerializeNode root(true, 0);
    if (!root.LoadDocument(wrapped, false)) {
        return E_FAIL;
    }
    // A text with no item element made nothing, which is no success.
    HRESULT hr = E_FAIL;
    const haldor::xml::Node configuration = root.node.ChildElement(u"configuration");
    bool first = true;
    INT tried = 0;
    for (haldor::xml::Node element = configuration.ChildElement(u"item");
         element && tried < kMaxItemsPerConfig; element = element.NextSiblingElement(u"item")) {
        ++tried;
        const CString xml = element.Xml();
        if (xml.IsEmpty()) {
            break;
        }
        ItemAddRequest request;
        request.reason = reason != nullptr ? reason : u"";
        if (first && firstId != nullptr) {
            request.id = *firstId;
        }
        request.share = share;
        request.mayShowFile = mayShowFile;
        first = false;
        hr = CreateItemFromSpec(&scene, request, xml.GetString(), nullptr, kItemConfigurationKind,
                                nullptr);
    }
    return hr;
}

// Each line that is an address, or names an existing file that is no folder.
HRESULT CreateFromLines(CVideoPlaceConfig& scene, CString text, const WCHAR* reason,
                        const GUID* firstId,
                        const std::function<bool(const CString&)>& mayShowFile) {
    text.Replace(u"\r\n", u"\n");
    text.Replace(u"\r", u"\n");
    text.TrimRight(u" \t\n");
    HRESULT hr = E_FAIL;
    bool first = true;
    INT tried = 0;
    std::u16string_view rest(text.GetString());
    while (!rest.empty() && tried < kMaxItemsPerConfig) {
        const std::size_t end = rest.find(u'\n');
        const std::u16string_view line = rest.substr(0, end);
        rest = end == std::u16string_view::npos ? std::u16string_view() : rest.substr(end + 1);
        if (!IsUrlText(line) &&
            ((mayShowFile && !mayShowFile(CString(line))) || !haldor::files::FileExists(line))) {
            continue;
        }
        ++tried;
        ItemAddRequest request = InteractiveAddRequest(reason);
        request.mayShowFile = mayShowFile;
        if (first && firstId != nullptr) {
            request.id = *firstId;
        }
        first = false;
        hr = CreateItemFromSpec(&scene, request, CString(line).GetString(), nullptr,
                                SOURCE_KIND_MEDIA_FILE, nullptr);
    }
    return hr;
}

}  // namespace item_from_config

HRESULT CreateItemsFromConfig(CVideoPlaceConfig* scene, const WCHAR* text, const WCHAR* reason,
                              const GUID* firstId, INT share,
                              const std::function<bool(const CString&)>& mayShowFile) {
    if (scene == nullptr || text == nullptr) {
        return E_POINTER;
    }
    if (scene->placeholder) {
        return E_FAIL;
    }
    CString trimmed = text;
    trimmed.TrimLeft(u" \t\r\n");
    if (!trimmed.IsEmpty() && trimmed[0] == u'<') {
        return item_from_config::CreateFromItemElements(*scene, trimmed, reason, firstId, share,
                                                        mayShowFile);
    }
    return item_from_config::CreateFromLines(*scene, trimmed, reason, firstId, mayShowFile);
}
