#include "sources/game_source_description.h"

#include <initializer_list>
#include <utility>

#include "app/process_queries.h"
#include "records/source_place.h"

namespace {

// Sets each attribute whose text is not empty, in order; E_FAIL at the first that cannot be set.
HRESULT SetGameSourceAttributes(
    CXMLSerializeNode& node,
    std::initializer_list<std::pair<const WCHAR*, const CString*>> options) {
    for (const auto& [name, value] : options) {
        CString option = *value;
        if (!option.IsEmpty() &&
            !node.GetChild(name, NODE_ATTRIBUTE, false).ExchangeString(option)) {
            return E_FAIL;
        }
    }
    return S_OK;
}

}  // namespace

HRESULT GameSourceEntry::SetRenderFlags(CXMLSerializeNode& node) const {
    return SetGameSourceAttributes(node, {{u"replace", &replace}, {u"gsrenderfix", &renderFix}});
}

void ReadReplaceSettings(GameSourceEntry& settings, const CXMLSerializeNode& root) {
    root.GetChild(u"replace", NODE_ATTRIBUTE, false).ExchangeString(settings.replace);
    root.GetChild(u"gsrenderfix", NODE_ATTRIBUTE, false).ExchangeString(settings.renderFix);
}

HRESULT WriteGameSourceText(CString& text, const CZorvicGameSourceXML_src& target,
                            const CString& imageName, const GameSourceEntry& settings) {
    CXMLSerializeNode document(false, 0);
    if (FAILED(document.NewDocument())) {
        return E_FAIL;
    }
    CXMLSerializeNode root = document.GetChild(u"src", NODE_ELEMENT, false);
    CZorvicGameSourceXML_src written = target;
    if (!root.node || !written.ExchangeXml(root)) {
        return E_FAIL;
    }
    CString image = imageName;
    root.GetChild(u"imagename", NODE_ATTRIBUTE, false).ExchangeString(image);
    if (FAILED(settings.SetRenderFlags(root)) ||
        FAILED(SetGameSourceAttributes(root, {{u"skypeprofile", &settings.skypeProfile},
                                              {u"searchrelated", &settings.searchRelated},
                                              {u"relatedparent", &settings.relatedParent}}))) {
        return E_FAIL;
    }
    text = document.GetDocumentXml();
    return S_OK;
}

HRESULT FormatGameSourceText(const CVideoSourcePlace& settings, CString& text,
                             const CZorvicGameSourceXML_src& target) {
    GameSourceEntry options;
    if (settings.type == SOURCE_KIND_GAME) {
        CXMLSerializeNode document(true, 0);
        if (document.LoadDocument(settings.item, false)) {
            ReadReplaceSettings(options, document.GetChild(u"src", NODE_ELEMENT, false));
        }
    }
    CString imagePath;
    if (!GetProcessImagePath(target.pid, imagePath)) {
        imagePath.Empty();
    }
    return WriteGameSourceText(text, target, imagePath, options);
}
