#include "app/url_history_storage.h"

#include <vector>

#include "common/xml/xml_dom.h"

namespace {

// The URLs worth storing, in history order, each without its stream part. Stops once enough
// are found, so the work is bounded by the history's length whatever it holds.
std::vector<CString> StorableUrls(const haldor::xml::Node& root) {
    std::vector<CString> urls;
    for (haldor::xml::Node child = root.FirstChild(); child && urls.size() < kMaxStoredUrlHistory;
         child = child.NextSibling()) {
        if (!child.IsElement() || child.Name() != u"val") {
            continue;
        }
        CString url = child.Attribute(u"val").Text();
        if (const int plus = url.Find(u'+'); plus >= 0) {
            url = url.Left(plus);
        }
        if (url.IsEmpty()) {
            continue;
        }
        bool seen = false;
        for (const CString& kept : urls) {
            seen = seen || kept.CompareNoCase(url.GetString()) == 0;
        }
        if (!seen) {
            urls.push_back(url);
        }
    }
    return urls;
}

}  // namespace

CString UrlHistoryForStorage(const CString& history) {
    const haldor::xml::DocumentPtr parsed = haldor::xml::Document::Create();
    if (history.IsEmpty() || FAILED(parsed->LoadXml(history.GetString()))) {
        return CString();
    }
    const std::vector<CString> urls = StorableUrls(parsed->DocumentElement());

    const haldor::xml::DocumentPtr stored = haldor::xml::Document::Create();
    haldor::xml::Node root;
    if (FAILED(stored->AppendDeclaration(u"1.0", u"iso-8859-1")) ||
        FAILED(stored->AsNode().AppendElement(u"configuration", &root))) {
        return CString();
    }
    for (const CString& url : urls) {
        haldor::xml::Node entry;
        if (FAILED(root.AppendElement(u"val", &entry)) ||
            FAILED(entry.SetAttribute(u"val", url.GetString()))) {
            return CString();
        }
    }
    return stored->Xml();
}
