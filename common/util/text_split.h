// Cutting texts at a separator character: into a head and a tail, into pieces, into key-value
// maps. Every separator ends a piece, so empty pieces are kept, also the one after a last
// separator. Maps are ordered by exact code-unit comparison of their keys.
#pragma once

#include <cstddef>
#include <list>
#include <map>
#include <string_view>
#include <vector>

#include "platform/base/types.h"
#include "platform/text/cstring.h"

// `head` gets the text before the first separator and `tail` the text after it; without a
// separator the whole text is the head and the tail is empty. A null text gives two empty
// parts. The text may be one of the outputs.
void SplitAtChar(CString& head, CString& tail, const WCHAR* text, WCHAR separator);

// Calls `visit` with each piece of `text` in order, as a view into the text, until `visit`
// answers false; answers whether every piece was visited. Nothing is copied, so a caller that
// keeps little of a long text spends one walk over it. An empty text is one empty piece.
template <class Visit>
bool ForEachPiece(std::u16string_view text, WCHAR separator, Visit&& visit) {
    for (;;) {
        const std::size_t at = text.find(separator);
        if (!visit(text.substr(0, at))) {
            return false;
        }
        if (at == std::u16string_view::npos) {
            return true;
        }
        text.remove_prefix(at + 1);
    }
}

// Appends the pieces of `text`, in order, after what the container holds: "a,b," gives "a", "b"
// and ""; an empty text gives one empty piece; a null text adds nothing.
void SplitStringToList(std::list<CString>& pieces, const WCHAR* text, WCHAR separator);
void SplitStringToVector(std::vector<CString>& pieces, const WCHAR* text, WCHAR separator);

// For each text in order: the key is the part before the first separator and the value the part
// after it (the whole text and an empty value without a separator), and map[key] = value, so of
// two texts with the same key the later one wins. The map is not cleared first.
void SplitPairsToMap(std::map<CString, CString>& map, const std::vector<CString>& texts,
                     WCHAR separator);
void SplitPairListToMap(std::map<CString, CString>& map, const std::list<CString>& texts,
                        WCHAR separator);
