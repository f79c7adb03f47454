#include "common/util/text_split.h"

#include <iterator>
#include <string_view>
#include <utility>

namespace {

std::u16string_view ViewOf(const WCHAR* text) {
    return text != nullptr ? std::u16string_view(text) : std::u16string_view();
}

// The parts before and after the first separator; all of it and nothing without one.
std::pair<std::u16string_view, std::u16string_view> CutAtFirst(std::u16string_view text,
                                                               WCHAR separator) {
    const std::size_t at = text.find(separator);
    if (at == std::u16string_view::npos) {
        return {text, {}};
    }
    return {text.substr(0, at), text.substr(at + 1)};
}

template <class Container>
void AppendPieces(Container& pieces, std::u16string_view text, WCHAR separator) {
    ForEachPiece(text, separator, [&pieces](std::u16string_view piece) {
        pieces.emplace_back(piece);
        return true;
    });
}

template <class Texts>
void AddPairs(std::map<CString, CString>& map, const Texts& texts, WCHAR separator) {
    for (const CString& text : texts) {
        const auto [key, value] = CutAtFirst(text.str(), separator);
        map.insert_or_assign(CString(key), CString(value));
    }
}

}  // namespace

void SplitAtChar(CString& head, CString& tail, const WCHAR* text, WCHAR separator) {
    const auto [before, after] = CutAtFirst(ViewOf(text), separator);
    // Both parts are copied before either output changes, since the text may live in one.
    CString newHead(before);
    CString newTail(after);
    head = std::move(newHead);
    tail = std::move(newTail);
}

void SplitStringToList(std::list<CString>& pieces, const WCHAR* text, WCHAR separator) {
    if (text == nullptr) {
        return;
    }
    // Appending to a list moves no element, so a text held by the list stays valid.
    AppendPieces(pieces, text, separator);
}

void SplitStringToVector(std::vector<CString>& pieces, const WCHAR* text, WCHAR separator) {
    if (text == nullptr) {
        return;
    }
    // Collected apart first: growing the vector would move a text the vector itself holds.
    std::vector<CString> found;
    AppendPieces(found, text, separator);
    pieces.insert(pieces.end(), std::make_move_iterator(found.begin()),
                  std::make_move_iterator(found.end()));
}

void SplitPairsToMap(std::map<CString, CString>& map, const std::vector<CString>& texts,
                     WCHAR separator) {
    AddPairs(map, texts, separator);
}

void SplitPairListToMap(std::map<CString, CString>& map, const std::list<CString>& texts,
                        WCHAR separator) {
    AddPairs(map, texts, separator);
}
