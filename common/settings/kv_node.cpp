#include "common/settings/kv_node.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/text/number_parse.h"
#include "platform/text/wide_chars.h"

namespace {

using View = std::u16string_view;

// Escaping in one pass gives the same text as replacing "&" first and the other four after it.
void AppendEscaped(std::u16string& out, View text) {
    for (WCHAR ch : text) {
        switch (ch) {
            case u'&':
                out += u"&amp;";
                break;
            case u'=':
                out += u"&eq;";
                break;
            case u'{':
                out += u"&ba;";
                break;
            case u'}':
                out += u"&ea;";
                break;
            case u',':
                out += u"&sep;";
                break;
            default:
                out += ch;
        }
    }
}

struct Escape {
    View sequence;
    WCHAR ch;
};
constexpr Escape kEscapes[] = {
    {u"&amp;", u'&'}, {u"&eq;", u'='}, {u"&ba;", u'{'}, {u"&ea;", u'}'}, {u"&sep;", u','},
};

// One left-to-right pass. It equals replacing the four structural sequences first and "&amp;"
// last: no replacement yields a character of any sequence, and every sequence starts at its
// only "&", so no two matches overlap and none is made or broken by an earlier replacement.
void AppendUnescaped(std::u16string& out, View text) {
    std::size_t copied = 0;
    for (std::size_t amp = text.find(u'&'); amp != View::npos; amp = text.find(u'&', copied)) {
        out.append(text.substr(copied, amp - copied));
        copied = amp + 1;
        out += u'&';
        for (const Escape& escape : kEscapes) {
            if (text.substr(amp).starts_with(escape.sequence)) {
                out.back() = escape.ch;
                copied = amp + escape.sequence.size();
                break;
            }
        }
    }
    out.append(text.substr(copied));
}

CString Unescaped(View text) {
    std::u16string out;
    out.reserve(text.size());
    AppendUnescaped(out, text);
    return CString(std::move(out));
}

bool IsSpaceOrLineBreak(WCHAR ch) {
    return ch == u' ' || ch == u'\r' || ch == u'\n';
}

// `depth` counts the child lists above `node` within the text being parsed.
HRESULT ParseNode(KvNode& node, View text, int& pos, int depth) {
    node.name.Empty();
    node.value.Empty();
    node.children.clear();
    if (pos < 0 || static_cast<std::size_t>(pos) > text.size()) {
        return E_INVALIDARG;
    }
    // The name ends at the first "="; a "{", "}" or "," before it is malformed.
    const std::size_t equals = text.find_first_of(u"={},", pos);
    if (equals == View::npos || text[equals] != u'=') {
        return E_INVALIDARG;
    }
    std::size_t valueEnd = text.find_first_of(u"{},", equals + 1);
    if (valueEnd == View::npos) {
        valueEnd = text.size();
    }
    node.name = Unescaped(text.substr(pos, equals - pos));
    node.name.Trim(u"\r\n ");
    node.value = Unescaped(text.substr(equals + 1, valueEnd - equals - 1));
    pos = static_cast<int>(valueEnd);
    if (valueEnd == text.size() || text[valueEnd] != u'{') {
        return S_OK;
    }
    if (depth >= KvNode::kKvMaxDepth) {
        return E_INVALIDARG;
    }
    ++pos;
    for (;;) {
        KvNode child;
        const HRESULT hr = ParseNode(child, text, pos, depth + 1);
        if (FAILED(hr)) {
            return hr;
        }
        node.children.push_back(std::move(child));
        WCHAR separator;
        do {
            if (static_cast<std::size_t>(pos) >= text.size()) {
                return E_INVALIDARG;  // the list is not closed
            }
            separator = text[pos++];
        } while (IsSpaceOrLineBreak(separator));
        if (separator == u'}') {
            return S_OK;
        }
        if (separator != u',') {
            return E_INVALIDARG;
        }
    }
}

void AppendText(const KvNode& node, std::u16string& out) {
    AppendEscaped(out, node.name.str());
    out += u'=';
    AppendEscaped(out, node.value.str());
    if (node.children.empty()) {
        return;
    }
    out += u'{';
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        if (i != 0) {
            out += u',';
        }
        AppendText(node.children[i], out);
    }
    out += u'}';
}

struct PathComponent {
    View name;
    INT index;
};

// Calls `visit` with each backslash-separated component until it returns false; returns
// whether every component was visited.
template <class Visit>
bool ForEachComponent(View path, Visit visit) {
    for (std::size_t start = 0;;) {
        const std::size_t end = path.find(u'\\', start);
        const View part = path.substr(start, end == View::npos ? View::npos : end - start);
        const std::size_t space = part.find(u' ');
        const PathComponent component =
            space == View::npos
                ? PathComponent{part, 0}
                : PathComponent{part.substr(0, space), ParseLong(part.substr(space + 1), 10)};
        if (!visit(component)) {
            return false;
        }
        if (end == View::npos) {
            return true;
        }
        start = end + 1;
    }
}

// The child a component picks; with `create` the missing same-named children are appended.
template <class Node>
Node* FindChild(Node& parent, const PathComponent& component, bool create) {
    INT seen = 0;
    for (Node& child : parent.children) {
        if (child.name.str() == component.name && seen++ == component.index) {
            return &child;
        }
    }
    if constexpr (std::is_const_v<Node>) {
        return nullptr;
    } else {
        if (!create) {
            return nullptr;
        }
        for (; seen <= component.index; ++seen) {
            KvNode& added = parent.children.emplace_back();
            added.name = CString(component.name);
        }
        return &parent.children.back();
    }
}

template <class Node>
Node* FindNode(Node& root, const WCHAR* path, bool create) {
    if (path == nullptr) {
        return &root;
    }
    const View components(path);
    // Every index is checked before anything is created, so a refused path changes nothing.
    const bool valid = ForEachComponent(components, [create](const PathComponent& component) {
        return component.index >= 0 && (!create || component.index <= KvNode::kKvMaxCreatedIndex);
    });
    if (!valid) {
        return nullptr;
    }
    Node* current = &root;
    ForEachComponent(components, [&](const PathComponent& component) {
        current = FindChild(*current, component, create);
        return current != nullptr;
    });
    return current;
}

}  // namespace

void KvEscape(CString& out, const CString& text) {
    std::u16string escaped;
    escaped.reserve(text.str().size());
    AppendEscaped(escaped, text.str());
    out = CString(std::move(escaped));
}

void KvUnescape(CString& out, const CString& text) {
    out = Unescaped(text.str());
}

HRESULT KvNode::Parse(const CString& text, int& pos) {
    // Parsed apart and moved in at the end, so `text` may be one of this tree's own values.
    KvNode parsed;
    const HRESULT hr = text.str().size() > static_cast<std::size_t>(std::numeric_limits<int>::max())
                           ? E_INVALIDARG
                           : ParseNode(parsed, text.str(), pos, 0);
    *this = std::move(parsed);
    return hr;
}

HRESULT KvNode::Parse(const CString& text) {
    int pos = 0;
    return Parse(text, pos);
}

HRESULT KvNode::Write(CString& out) const {
    std::u16string text;
    AppendText(*this, text);
    out = CString(std::move(text));
    return S_OK;
}

KvNode* KvNode::Find(const WCHAR* path, bool create) {
    return FindNode(*this, path, create);
}

const KvNode* KvNode::Find(const WCHAR* path) const {
    return FindNode(*this, path, false);
}

bool KvNode::GetString(const WCHAR* path, CString& out, const WCHAR* defaultText) const {
    const KvNode* found = Find(path);
    if (found == nullptr) {
        out = CString(defaultText);
        return false;
    }
    out = found->value;
    return true;
}

bool KvNode::GetInt(const WCHAR* path, INT& out) const {
    const KvNode* found = Find(path);
    if (found == nullptr) {
        return false;
    }
    out = ParseLong(found->value.str(), 10);
    return true;
}

bool KvNode::SetString(const WCHAR* path, CString text) {
    KvNode* found = Find(path, true);
    if (found == nullptr) {
        return false;
    }
    found->value = std::move(text);
    return true;
}

bool KvNode::SetInt(const WCHAR* path, INT number) {
    CString text;
    text.Format(u"%d", number);
    return SetString(path, std::move(text));
}
