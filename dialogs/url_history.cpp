#include "dialogs/url_history.h"

#include "common/xml/xml_dom.h"

bool ForEachUrlHistoryEntry(const CString& history,
                            const std::function<bool(const CString&)>& take) {
    const haldor::xml::DocumentPtr parsed = haldor::xml::Document::Create();
    if (history.IsEmpty() || FAILED(parsed->LoadXml(history.GetString()))) {
        return false;
    }
    // One walk over the root's children, which the taker may end early: the work is bounded by
    // the text's length whatever a stored history holds.
    const haldor::xml::Node root = parsed->DocumentElement();
    for (haldor::xml::Node child = root.FirstChild(); child; child = child.NextSibling()) {
        if (!child.IsElement() || child.Name() != u"val") {
            continue;
        }
        const haldor::xml::Node value = child.Attribute(u"val");
        if (value && !take(value.Text())) {
            break;
        }
    }
    return true;
}

std::vector<CString> ReadUrlHistory(const CString& history, std::size_t limit) {
    std::vector<CString> urls;
    if (limit > 0) {
        ForEachUrlHistoryEntry(history, [&](const CString& url) {
            urls.push_back(url);
            return urls.size() < limit;
        });
    }
    return urls;
}

std::optional<CString> WriteUrlHistory(const std::vector<CString>& urls) {
    const haldor::xml::DocumentPtr document = haldor::xml::Document::Create();
    haldor::xml::Node root;
    if (FAILED(document->AppendDeclaration(u"1.0", u"iso-8859-1")) ||
        FAILED(document->AsNode().AppendElement(u"configuration", &root))) {
        return std::nullopt;
    }
    for (const CString& url : urls) {
        haldor::xml::Node entry;
        if (FAILED(root.AppendElement(u"val", &entry)) ||
            FAILED(entry.SetAttribute(u"val", url.GetString()))) {
            return std::nullopt;
        }
    }
    return document->Xml();
}

CString UrlHistoryEntry(const CString& url) {
    const int plus = url.Find(u'+');
    return plus >= 0 ? url.Left(plus) : url;
}
