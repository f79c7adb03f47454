// A small tree of named text values with a one-line text form:
//   name=value                    a node without children
//   name=value{child,child,...}   a node with children
// No spaces or line breaks are written. Names and values are escaped so that the five characters
// the syntax uses ("&", "=", "{", "}", ",") travel inside them. The form carries the virtual-camera
// pipe messages and the extra game-source configuration, so parsed texts come from other
// processes and pages: parsing never trusts them (see kKvMaxDepth).
#pragma once

#include <vector>

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

// Escapes "&" as "&amp;", "=" as "&eq;", "{" as "&ba;", "}" as "&ea;" and "," as "&sep;".
// `out` may be `text` itself.
void KvEscape(CString& out, const CString& text);
// The reverse: "&eq;", "&ba;", "&ea;" and "&sep;" become their characters and "&amp;" becomes
// "&", so a text that itself holds an escape sequence comes back unchanged. Any other "&" stays.
void KvUnescape(CString& out, const CString& text);

class KvNode {
public:
    // Child lists nested deeper than this below the parsed node are refused: the texts come from
    // outside, and parsing, writing and freeing a tree all recurse once per level.
    static constexpr int kKvMaxDepth = 256;
    // Find with create appends at most up to this index, so a path such as "p 2000000000" cannot
    // make a node allocate two billion children.
    static constexpr int kKvMaxCreatedIndex = 65535;

    CString name;
    CString value;
    // Same-named siblings are allowed; a path picks among them by position.
    std::vector<KvNode> children;

    // Reads one node's text form starting at `pos` into this node, replacing its name, value and
    // children, and moves `pos` past it: onto the "," or "}" that ended a leaf (or the end of the
    // text), or past the "}" that closed the children. The name is trimmed of CR, LF and spaces;
    // the value is kept as written. E_INVALIDARG for a malformed text or a `pos` outside
    // [0, length]; the node then keeps what was read before the error.
    HRESULT Parse(const CString& text, int& pos);
    // The same from the start of the text; what follows the first node is not read.
    HRESULT Parse(const CString& text);

    // The node's text form; always S_OK.
    HRESULT Write(CString& out) const;

    // The descendant a path addresses. Components are separated by "\"; a component is a child
    // name, optionally followed by a space and a decimal index N that picks the N-th (from 0)
    // child of that name. Names compare exactly. A null path addresses this node. Missing
    // children give null, or with `create` are appended (empty value, no children) up to the
    // wanted one. A negative index, or with `create` one above kKvMaxCreatedIndex, gives null.
    KvNode* Find(const WCHAR* path, bool create);
    const KvNode* Find(const WCHAR* path) const;

    // The addressed node's value; when there is none, `out` becomes `defaultText` (empty when
    // null) and the result is false.
    bool GetString(const WCHAR* path, CString& out, const WCHAR* defaultText) const;
    // The addressed node's value as a decimal integer (leading white space and a sign allowed,
    // digits up to the first other character, 0 when there are none, saturated at the 32-bit
    // limits). When there is no such node `out` is left as it was and the result is false.
    bool GetInt(const WCHAR* path, INT& out) const;
    // Sets the addressed node's value, creating the path as Find does; false when the path
    // cannot address a node (a negative or too large index). `text` is taken by value, so it may
    // be a value of this tree that creating the path moves.
    bool SetString(const WCHAR* path, CString text);
    bool SetInt(const WCHAR* path, INT number);
};
