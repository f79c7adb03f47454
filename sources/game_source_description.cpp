#include "sources/game_source_description.h"

#include <utility>

#include "app/process_queries.h"
#include "records/source_place.h"

void ReadReplaceSettings(GameSourceReplaceSettings& settings, const CXMLSerializeNode& root) {
    root.GetChild(u"replace", NODE_ATTRIBUTE, false).ExchangeString(settings.replace);
    root.GetChild(u"gsrenderfix", NODE_ATTRIBUTE, false).ExchangeString(settings.renderFix);
}

HRESULT WriteGameSourceText(CString& text, const CZorvicGameSourceXML_src& target,
                            const CString& imageName, const GameSourceReplaceSettings& settings) {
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
    const std::pair<const WCHAR*, const CString*> options[] = {
        {u"replace", &settings.replace},
        {u"skypeprofile", &settings.skypeProfile},
        {u"searchrelated", &settings.searchRelated},
        {u"relatedparent", &settings.relatedParent},
        {u"gsrenderfix", &settings.renderFix},
    };
    for (const auto& [name, value] : options) {
        CString option = *value;
        if (!option.IsEmpty()) {
            root.GetChild(name, NODE_ATTRIBUTE, false).ExchangeString(option);
        }
    }
    text = document.GetDocumentXml();
    return S_OK;
}

HRESULT FormatGameSourceText(const CVideoSourcePlace& settings, CString& text,
                             const CZorvicGameSourceXML_src& target) {
    GameSourceReplaceSettings options;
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
