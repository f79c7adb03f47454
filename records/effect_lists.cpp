#include "records/effect_lists.h"

#include "platform/module/executable_folder.h"

bool CJXEffectTransition::ExchangeXml(CXMLSerializeNode& node) {
    node.ExchangeField(u"id", NODE_ATTRIBUTE, id, CString());
    node.ExchangeField(u"name", NODE_ATTRIBUTE, name, CString());
    node.ExchangeField(u"pixelshader", NODE_ELEMENT, pixelshader, CString());
    node.ExchangeField(u"vertexshader", NODE_ELEMENT, vertexshader, CString());
    if (node.loading) {
        id.Trim(u' ');
        name.Trim(u' ');
    }
    return true;
}

bool CJXEffectTransitionList::ExchangeXml(CXMLSerializeNode& node) {
    if (node.loading) {
        entry_list.clear();
    }
    const bool exchanged = node.ExchangeList(element_name, entry_list);
    if (node.loading) {
        entries.clear();
        for (const CJXEffectTransition& entry : entry_list) {
            entries.insert_or_assign(entry.id, entry);
        }
    }
    return exchanged;
}

CString EffectListFilePath(const CString& elementName) {
    static constexpr struct {
        const WCHAR* elementName;
        const WCHAR* fileName;
    } kFiles[] = {
        {u"transition", u"transitions.re3"},
        {u"edgeeffect", u"edgeeffects.re3"},
        {u"effect", u"effects.re3"},
    };
    for (const auto& file : kFiles) {
        if (elementName == file.elementName) {
            CString path;
            path.Format(u"%s\\Haldor\\%s", GetExecutableFolder(), file.fileName);
            return path;
        }
    }
    return CString();
}

EffectListDocument ReadEffectListDocument(CJXEffectTransitionList& list, const CString& source,
                                          bool isFile) {
    EffectListDocument document;
    CXMLSerializeNode root(true, 0);
    document.loaded = root.LoadDocument(source, isFile);
    if (!document.loaded) {
        return document;
    }
    document.text = root.GetDocumentXml();
    CXMLSerializeNode configuration = root.GetChild(u"configuration", NODE_ELEMENT, true);
    document.exchanged = configuration.node && list.ExchangeXml(configuration);
    return document;
}
