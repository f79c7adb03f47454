#include "common/xml/xml_parser.h"

#include <algorithm>
#include <new>
#include <string_view>

using haldor::xml::Document;
using haldor::xml::DocumentPtr;
using haldor::xml::FindXmlPathAttribute;
using haldor::xml::FindXmlPathElement;
using haldor::xml::ParseXmlPathStep;
using haldor::xml::SplitXmlPath;
using haldor::xml::XmlPath;
using haldor::xml::XmlPathStep;

namespace {

std::u16string_view View(const WCHAR* text) {
    return text != nullptr ? std::u16string_view(text) : std::u16string_view();
}

BSTR CopyToBstr(std::u16string_view text) {
    BSTR copy = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (copy == nullptr) {
        throw std::bad_alloc();
    }
    return copy;
}

BSTR CopyToBstr(const CString& text) {
    return CopyToBstr(std::u16string_view(text.str()));
}

// The S_FALSE answer: a copy of the default, null for a null default.
HRESULT GiveDefault(const WCHAR* defaultText, BSTR* out) {
    *out = defaultText != nullptr ? CopyToBstr(View(defaultText)) : nullptr;
    return S_FALSE;
}

// A scratch document holding the parsed text: E_INVALIDARG for empty or not well-formed text.
HRESULT ParseScratch(const WCHAR* xml, DocumentPtr* scratch) {
    if (*xml == 0) {
        return E_INVALIDARG;
    }
    try {
        *scratch = Document::Create();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return (*scratch)->LoadXml(View(xml));
}

}  // namespace

CJXXMLParser::~CJXXMLParser() = default;

HRESULT CJXXMLParser::CreateDocument() {
    document.reset();
    try {
        document = Document::Create();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CJXXMLParser::CreateNew(const WCHAR* rootName, const WCHAR* encoding) {
    if (const HRESULT hr = CreateDocument(); FAILED(hr)) {
        return hr;
    }
    if (rootName == nullptr || *rootName == 0) {
        return E_INVALIDARG;
    }
    const std::u16string_view declared =
        encoding != nullptr && *encoding != 0 ? View(encoding) : std::u16string_view(u"UTF-8");
    if (const HRESULT hr = document->AppendDeclaration(u"1.0", declared); FAILED(hr)) {
        return hr;
    }
    return document->AsNode().AppendElement(View(rootName));
}

HRESULT CJXXMLParser::Load(const WCHAR* text, bool isFile) {
    if (text == nullptr) {
        return E_POINTER;
    }
    if (*text == 0) {
        return E_INVALIDARG;
    }
    if (const HRESULT hr = CreateDocument(); FAILED(hr)) {
        return hr;
    }
    if (!isFile) {
        return document->LoadXml(View(text));
    }
    // A file that cannot be read or parsed leaves a document without root element; only a
    // failure of the machinery itself keeps its own code.
    if (document->LoadFile(View(text)) == E_OUTOFMEMORY) {
        return E_OUTOFMEMORY;
    }
    return document->DocumentElement() ? S_OK : E_ACCESSDENIED;
}

HRESULT CJXXMLParser::SaveToFile(const WCHAR* path) {
    if (path == nullptr) {
        return E_POINTER;
    }
    if (*path == 0) {
        return E_INVALIDARG;
    }
    if (document == nullptr) {
        return E_UNEXPECTED;
    }
    return document->SaveToFile(View(path));
}

HRESULT CJXXMLParser::GetXml(BSTR* xml) {
    if (xml == nullptr) {
        return E_POINTER;
    }
    *xml = nullptr;
    if (document == nullptr) {
        return E_UNEXPECTED;
    }
    *xml = CopyToBstr(document->Xml());
    return S_OK;
}

CJXXMLParser::Node CJXXMLParser::GetRootElement() const {
    return document != nullptr ? document->DocumentElement() : Node();
}

HRESULT CJXXMLParser::GetRootName(BSTR* name) {
    if (name == nullptr) {
        return E_POINTER;
    }
    *name = nullptr;
    const Node root = GetRootElement();
    if (!root) {
        return E_UNEXPECTED;
    }
    *name = CopyToBstr(root.Name());
    return S_OK;
}

CJXXMLParser::Node CJXXMLParser::FindElement(const XmlPath& components, bool leaveLast) const {
    return FindXmlPathElement(GetRootElement(), components, leaveLast);
}

CJXXMLParser::Node CJXXMLParser::CreateElementPath(const XmlPath& components, bool includeLast) {
    Node element = GetRootElement();
    const std::size_t steps =
        !includeLast && !components.empty() ? components.size() - 1 : components.size();
    for (std::size_t i = 0; i < steps && element; ++i) {
        if (components[i].empty()) {
            continue;
        }
        const XmlPathStep step = ParseXmlPathStep(components[i]);
        if (const Node found = element.ChildElement(step.name, step.index)) {
            element = found;
            continue;
        }
        // Not found: the element has fewer than index + 1 children of the name, so appending
        // the difference makes the last new one the index-th.
        const int existing = element.ChildElementCount(step.name);
        if (step.index > kMaxCreatedIndex ||
            FAILED(AppendNamedElements(step.name, {}, element, step.index - existing, &element))) {
            return Node();
        }
    }
    return element;
}

HRESULT CJXXMLParser::AppendElements(const WCHAR* name, const WCHAR* text, Node parent, int count,
                                     Node* last) {
    if (document == nullptr) {
        return E_UNEXPECTED;
    }
    if (name == nullptr || !parent) {
        return E_POINTER;
    }
    if (*name == 0) {
        return E_INVALIDARG;
    }
    return AppendNamedElements(View(name), View(text), parent, count, last);
}

HRESULT CJXXMLParser::AppendNamedElements(std::u16string_view name, std::u16string_view text,
                                          Node parent, int count, Node* last) {
    if (count > kMaxCreatedIndex) {
        return E_INVALIDARG;
    }
    for (int i = 0; i <= std::max(count, 0); ++i) {
        Node element;
        if (const HRESULT hr = parent.AppendElement(name, &element); FAILED(hr)) {
            return hr;
        }
        if (const HRESULT hr = element.AppendText(text); FAILED(hr)) {
            return hr;
        }
        if (last != nullptr) {
            *last = element;
        }
    }
    return S_OK;
}

HRESULT CJXXMLParser::EnsureElementAt(const WCHAR* path, Node* element) {
    const XmlPath components = SplitXmlPath(path);
    if (components.empty()) {
        return E_FAIL;
    }
    *element = CreateElementPath(components, true);
    return *element ? S_OK : E_FAIL;
}

HRESULT CJXXMLParser::EnsureElement(const WCHAR* path) {
    if (path == nullptr) {
        return E_POINTER;
    }
    Node element;
    return EnsureElementAt(path, &element);
}

HRESULT CJXXMLParser::GetAttribute(const WCHAR* path, BSTR* value, const WCHAR* defaultValue) {
    if (path == nullptr || value == nullptr) {
        return E_POINTER;
    }
    *value = nullptr;
    const Node attribute = FindXmlPathAttribute(GetRootElement(), View(path));
    if (!attribute) {
        return GiveDefault(defaultValue, value);
    }
    *value = CopyToBstr(attribute.Text());
    return S_OK;
}

HRESULT CJXXMLParser::GetAttributeOf(Node element, const WCHAR* name, BSTR* value) {
    if (value == nullptr) {
        return E_POINTER;
    }
    *value = nullptr;
    if (!element || name == nullptr) {
        return E_POINTER;
    }
    if (*name == 0) {
        return E_INVALIDARG;
    }
    const Node attribute = element.Attribute(View(name));
    if (!attribute) {
        return DISP_E_TYPEMISMATCH;
    }
    *value = CopyToBstr(attribute.Text());
    return S_OK;
}

HRESULT CJXXMLParser::SetAttribute(const WCHAR* path, const WCHAR* value) {
    if (path == nullptr || value == nullptr) {
        return E_POINTER;
    }
    const XmlPath components = SplitXmlPath(path);
    if (components.empty()) {
        return E_FAIL;
    }
    const Node element = CreateElementPath(components, false);
    if (!element) {
        return E_FAIL;
    }
    if (components.back().empty()) {
        return E_INVALIDARG;
    }
    return element.SetAttribute(components.back(), View(value));
}

HRESULT CJXXMLParser::GetText(const WCHAR* path, BSTR* text, const WCHAR* defaultText) {
    if (path == nullptr || text == nullptr) {
        return E_POINTER;
    }
    *text = nullptr;
    const Node element = FindElement(SplitXmlPath(path), false);
    if (!element) {
        return GiveDefault(defaultText, text);
    }
    *text = CopyToBstr(element.Text());
    return S_OK;
}

HRESULT CJXXMLParser::SetText(const WCHAR* path, const WCHAR* text) {
    if (path == nullptr || text == nullptr) {
        return E_POINTER;
    }
    Node element;
    if (const HRESULT hr = EnsureElementAt(path, &element); FAILED(hr)) {
        return hr;
    }
    return element.SetText(View(text));
}

UINT CJXXMLParser::CountElements(const WCHAR* path) {
    const XmlPath components = SplitXmlPath(path);
    if (components.empty()) {
        return 0;
    }
    const Node element = FindElement(components, true);
    return element ? static_cast<UINT>(element.ChildElementCount(components.back())) : 0;
}

HRESULT CJXXMLParser::GetNodeXml(const WCHAR* path, bool deep, BSTR* xml, const WCHAR* defaultXml) {
    if (path == nullptr || xml == nullptr) {
        return E_POINTER;
    }
    *xml = nullptr;
    const XmlPath components = SplitXmlPath(path);
    if (components.empty()) {
        return GiveDefault(defaultXml, xml);
    }
    const Node element = FindElement(components, false);
    DocumentPtr copy;
    if (element) {
        try {
            copy = Document::CopyOf(element, deep);
        } catch (const std::bad_alloc&) {
        }
    }
    if (copy == nullptr) {
        return GiveDefault(defaultXml, xml);
    }
    *xml = CopyToBstr(copy->Xml());
    return S_OK;
}

HRESULT CJXXMLParser::AppendXml(const WCHAR* path, const WCHAR* xml) {
    if (path == nullptr || xml == nullptr) {
        return E_POINTER;
    }
    Node element;
    if (const HRESULT hr = EnsureElementAt(path, &element); FAILED(hr)) {
        return hr;
    }
    DocumentPtr scratch;
    if (const HRESULT hr = ParseScratch(xml, &scratch); FAILED(hr)) {
        return hr;
    }
    return element.AppendCopyOfRoot(*scratch);
}

HRESULT CJXXMLParser::ReplaceXml(const WCHAR* path, const WCHAR* xml) {
    if (path == nullptr || xml == nullptr) {
        return E_POINTER;
    }
    const XmlPath components = SplitXmlPath(path);
    if (components.empty()) {
        return E_FAIL;
    }
    const Node element = FindElement(components, false);
    if (!element) {
        return E_FAIL;
    }
    DocumentPtr scratch;
    if (const HRESULT hr = ParseScratch(xml, &scratch); FAILED(hr)) {
        return hr;
    }
    return element.ReplaceWithCopyOfRoot(*scratch);
}
