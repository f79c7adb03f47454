#include "platform/text/cstring.h"

#include <algorithm>

#include "platform/text/convert.h"
#include "platform/text/number_text.h"

namespace {

template <class Char>
constexpr Char LowerAscii(Char ch) {
    return (ch >= Char('A') && ch <= Char('Z')) ? static_cast<Char>(ch + ('a' - 'A')) : ch;
}

template <class Char>
constexpr Char UpperAscii(Char ch) {
    return (ch >= Char('a') && ch <= Char('z')) ? static_cast<Char>(ch - ('a' - 'A')) : ch;
}

// Trimming skips the white space the number readers skip, one code unit at a time.
template <class Char>
constexpr bool IsSpaceUnit(Char ch) {
    return haldor::number_text::IsSpace(static_cast<std::make_unsigned_t<Char>>(ch));
}

template <class Char>
int SignOf(std::basic_string_view<Char> a, std::basic_string_view<Char> b, bool fold) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        // Compare as unsigned units so that bytes >= 0x80 sort after ASCII.
        using Unit = std::make_unsigned_t<Char>;
        const Unit x = static_cast<Unit>(fold ? LowerAscii(a[i]) : a[i]);
        const Unit y = static_cast<Unit>(fold ? LowerAscii(b[i]) : b[i]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

int ClampIndex(int index, std::size_t size) {
    if (index < 0) {
        return 0;
    }
    return static_cast<std::size_t>(index) > size ? static_cast<int>(size) : index;
}

}  // namespace

template <class Char, class Derived>
CStringBase<Char, Derived>::CStringBase(const Char* text, int length) {
    if (text != nullptr && length > 0) {
        m_str.assign(text, static_cast<std::size_t>(length));
    }
}

template <class Char, class Derived>
Char CStringBase<Char, Derived>::GetAt(int index) const noexcept {
    return (index >= 0 && static_cast<std::size_t>(index) < m_str.size()) ? m_str[index] : Char(0);
}

template <class Char, class Derived>
void CStringBase<Char, Derived>::SetAt(int index, Char ch) noexcept {
    if (index >= 0 && static_cast<std::size_t>(index) < m_str.size()) {
        m_str[index] = ch;
    }
}

template <class Char, class Derived>
Derived& CStringBase<Char, Derived>::Append(ViewType text) {
    m_str.append(text);
    return Self();
}

template <class Char, class Derived>
Derived CStringBase<Char, Derived>::Concat(ViewType a, ViewType b) {
    StringType joined;
    joined.reserve(a.size() + b.size());
    joined.append(a).append(b);
    return Derived(std::move(joined));
}

template <class Char, class Derived>
int CStringBase<Char, Derived>::Compare(const Char* other) const noexcept {
    return SignOf<Char>(m_str, View(other), false);
}

template <class Char, class Derived>
int CStringBase<Char, Derived>::CompareNoCase(const Char* other) const noexcept {
    return SignOf<Char>(m_str, View(other), true);
}

template <class Char, class Derived>
Derived CStringBase<Char, Derived>::Mid(int first) const {
    return Mid(first, GetLength());
}

template <class Char, class Derived>
Derived CStringBase<Char, Derived>::Mid(int first, int count) const {
    const std::size_t start = static_cast<std::size_t>(ClampIndex(first, m_str.size()));
    const std::size_t length = count > 0 ? static_cast<std::size_t>(count) : 0;
    return Derived(m_str.substr(start, length));
}

template <class Char, class Derived>
Derived CStringBase<Char, Derived>::Left(int count) const {
    return Mid(0, count);
}

template <class Char, class Derived>
Derived CStringBase<Char, Derived>::Right(int count) const {
    const std::size_t length = static_cast<std::size_t>(ClampIndex(count, m_str.size()));
    return Derived(m_str.substr(m_str.size() - length));
}

template <class Char, class Derived>
int CStringBase<Char, Derived>::Find(Char ch, int start) const noexcept {
    if (start < 0 || static_cast<std::size_t>(start) >= m_str.size()) {
        return -1;
    }
    const std::size_t at = m_str.find(ch, static_cast<std::size_t>(start));
    return at == StringType::npos ? -1 : static_cast<int>(at);
}

template <class Char, class Derived>
int CStringBase<Char, Derived>::Find(const Char* text, int start) const noexcept {
    if (text == nullptr || start < 0 || static_cast<std::size_t>(start) > m_str.size()) {
        return -1;
    }
    const std::size_t at = m_str.find(ViewType(text), static_cast<std::size_t>(start));
    return at == StringType::npos ? -1 : static_cast<int>(at);
}

template <class Char, class Derived>
int CStringBase<Char, Derived>::ReverseFind(Char ch) const noexcept {
    const std::size_t at = m_str.rfind(ch);
    return at == StringType::npos ? -1 : static_cast<int>(at);
}

template <class Char, class Derived>
int CStringBase<Char, Derived>::FindOneOf(const Char* chars) const noexcept {
    const ViewType set = View(chars);
    if (set.empty()) {
        return -1;
    }
    const std::size_t at = m_str.find_first_of(set);
    return at == StringType::npos ? -1 : static_cast<int>(at);
}

template <class Char, class Derived>
int CStringBase<Char, Derived>::Replace(Char oldCh, Char newCh) {
    if (oldCh == newCh) {
        return 0;
    }
    int count = 0;
    for (Char& ch : m_str) {
        if (ch == oldCh) {
            ch = newCh;
            ++count;
        }
    }
    return count;
}

template <class Char, class Derived>
int CStringBase<Char, Derived>::Replace(const Char* oldText, const Char* newText) {
    const ViewType from = View(oldText);
    const ViewType to = View(newText);
    if (from.empty()) {
        return 0;
    }
    std::size_t at = m_str.find(from);
    if (at == StringType::npos) {
        return 0;
    }
    StringType result;
    std::size_t copied = 0;
    int count = 0;
    for (; at != StringType::npos; at = m_str.find(from, copied)) {
        result.append(m_str, copied, at - copied).append(to);
        copied = at + from.size();
        ++count;
    }
    result.append(m_str, copied);
    m_str = std::move(result);
    return count;
}

template <class Char, class Derived>
int CStringBase<Char, Derived>::Remove(Char ch) {
    const auto removed = std::erase(m_str, ch);
    return static_cast<int>(removed);
}

template <class Char, class Derived>
int CStringBase<Char, Derived>::Insert(int index, Char ch) {
    m_str.insert(static_cast<std::size_t>(ClampIndex(index, m_str.size())), 1, ch);
    return GetLength();
}

template <class Char, class Derived>
int CStringBase<Char, Derived>::Insert(int index, const Char* text) {
    m_str.insert(static_cast<std::size_t>(ClampIndex(index, m_str.size())), View(text));
    return GetLength();
}

template <class Char, class Derived>
int CStringBase<Char, Derived>::Delete(int index, int count) {
    const std::size_t first = static_cast<std::size_t>(index < 0 ? 0 : index);
    if (first < m_str.size() && count > 0) {
        m_str.erase(first, static_cast<std::size_t>(count));
    }
    return GetLength();
}

template <class Char, class Derived>
Derived& CStringBase<Char, Derived>::TrimLeft() {
    const auto first = std::find_if_not(m_str.begin(), m_str.end(), IsSpaceUnit<Char>);
    m_str.erase(m_str.begin(), first);
    return Self();
}

template <class Char, class Derived>
Derived& CStringBase<Char, Derived>::TrimLeft(Char ch) {
    return TrimLeftOf(ViewType(&ch, 1));
}

template <class Char, class Derived>
Derived& CStringBase<Char, Derived>::TrimLeft(const Char* chars) {
    return TrimLeftOf(View(chars));
}

template <class Char, class Derived>
Derived& CStringBase<Char, Derived>::TrimLeftOf(ViewType set) {
    const std::size_t first = m_str.find_first_not_of(set);
    m_str.erase(0, first == StringType::npos ? m_str.size() : first);
    return Self();
}

template <class Char, class Derived>
Derived& CStringBase<Char, Derived>::TrimRight() {
    const auto last = std::find_if_not(m_str.rbegin(), m_str.rend(), IsSpaceUnit<Char>);
    m_str.erase(last.base(), m_str.end());
    return Self();
}

template <class Char, class Derived>
Derived& CStringBase<Char, Derived>::TrimRight(Char ch) {
    return TrimRightOf(ViewType(&ch, 1));
}

template <class Char, class Derived>
Derived& CStringBase<Char, Derived>::TrimRight(const Char* chars) {
    return TrimRightOf(View(chars));
}

template <class Char, class Derived>
Derived& CStringBase<Char, Derived>::TrimRightOf(ViewType set) {
    const std::size_t last = m_str.find_last_not_of(set);
    m_str.erase(last == StringType::npos ? 0 : last + 1);
    return Self();
}

template <class Char, class Derived>
Derived& CStringBase<Char, Derived>::Trim() {
    TrimRight();
    return TrimLeft();
}

template <class Char, class Derived>
Derived& CStringBase<Char, Derived>::Trim(Char ch) {
    TrimRight(ch);
    return TrimLeft(ch);
}

template <class Char, class Derived>
Derived& CStringBase<Char, Derived>::Trim(const Char* chars) {
    TrimRight(chars);
    return TrimLeft(chars);
}

template <class Char, class Derived>
Derived& CStringBase<Char, Derived>::MakeLower() {
    std::transform(m_str.begin(), m_str.end(), m_str.begin(), LowerAscii<Char>);
    return Self();
}

template <class Char, class Derived>
Derived& CStringBase<Char, Derived>::MakeUpper() {
    std::transform(m_str.begin(), m_str.end(), m_str.begin(), UpperAscii<Char>);
    return Self();
}

template <class Char, class Derived>
Derived CStringBase<Char, Derived>::Tokenize(const Char* delimiters, int& start) const {
    // A negative start means the text was used up already.
    const std::size_t from = start < 0 ? m_str.size() : static_cast<std::size_t>(start);
    if (from < m_str.size()) {
        const ViewType set = View(delimiters);
        if (set.empty()) {
            // The rest is the only token. Move past the end so the next call finishes
            // instead of returning the same rest forever.
            start = GetLength() + 1;
            return Derived(m_str.substr(from));
        }
        const std::size_t tokenStart = m_str.find_first_not_of(set, from);
        if (tokenStart != StringType::npos) {
            std::size_t tokenEnd = m_str.find_first_of(set, tokenStart);
            if (tokenEnd == StringType::npos) {
                tokenEnd = m_str.size();
            }
            start = static_cast<int>(tokenEnd + 1);
            return Derived(m_str.substr(tokenStart, tokenEnd - tokenStart));
        }
    }
    start = -1;
    return Derived();
}

template <class Char, class Derived>
Derived CStringBase<Char, Derived>::SpanIncluding(const Char* chars) const {
    const std::size_t end = m_str.find_first_not_of(View(chars));
    return Derived(m_str.substr(0, end));
}

template <class Char, class Derived>
Derived CStringBase<Char, Derived>::SpanExcluding(const Char* chars) const {
    const ViewType set = View(chars);
    const std::size_t end = set.empty() ? StringType::npos : m_str.find_first_of(set);
    return Derived(m_str.substr(0, end));
}

template <class Char, class Derived>
Char* CStringBase<Char, Derived>::GetBuffer() {
    return m_str.data();
}

template <class Char, class Derived>
Char* CStringBase<Char, Derived>::GetBuffer(int minLength) {
    if (minLength > GetLength()) {
        m_str.resize(static_cast<std::size_t>(minLength));
    }
    return m_str.data();
}

template <class Char, class Derived>
Char* CStringBase<Char, Derived>::GetBufferSetLength(int length) {
    m_str.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    return m_str.data();
}

template <class Char, class Derived>
void CStringBase<Char, Derived>::ReleaseBuffer(int newLength) {
    if (newLength < 0) {
        // The buffer always ends in a NUL, so this search stays inside it.
        newLength = static_cast<int>(std::char_traits<Char>::length(m_str.c_str()));
    }
    m_str.resize(std::min(static_cast<std::size_t>(newLength), m_str.size()));
}

template <class Char, class Derived>
void CStringBase<Char, Derived>::Preallocate(int length) {
    if (length > 0) {
        m_str.reserve(static_cast<std::size_t>(length));
    }
}

template <class Char, class Derived>
void CStringBase<Char, Derived>::Truncate(int length) {
    if (length >= 0 && static_cast<std::size_t>(length) < m_str.size()) {
        m_str.resize(static_cast<std::size_t>(length));
    }
}

template <class Char, class Derived>
std::u16string_view CStringBase<Char, Derived>::AsUtf16(std::u16string& storage) const {
    if constexpr (sizeof(Char) == 1) {
        storage = Utf8ToUtf16(m_str);
        return storage;
    } else {
        return m_str;
    }
}

template <class Char, class Derived>
BSTR CStringBase<Char, Derived>::AllocSysString() const {
    std::u16string storage;
    const std::u16string_view text = AsUtf16(storage);
    return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

template <class Char, class Derived>
BSTR CStringBase<Char, Derived>::SetSysString(BSTR* bstr) const {
    std::u16string storage;
    const std::u16string_view text = AsUtf16(storage);
    if (bstr == nullptr ||
        !SysReAllocStringLen(bstr, text.data(), static_cast<UINT>(text.size()))) {
        return nullptr;
    }
    return *bstr;
}

template <class Char, class Derived>
void CStringBase<Char, Derived>::FormatWith(ViewType format, std::span<const text_format::Arg> args,
                                            bool append) {
    // Formatting into a separate buffer lets the arguments include this string itself.
    text_format::FormatBuffer<Char> out;
    text_format::FormatTo(out, format, args);
    if (append) {
        m_str.append(out.data(), out.size());
    } else {
        m_str.assign(out.data(), out.size());
    }
}

CString::CString(const char* text)
    : CStringBase(Utf8ToUtf16(text != nullptr ? std::string_view(text) : std::string_view())) {}

CString::CString(const CStringA& text) : CStringBase(Utf8ToUtf16(text.str())) {}

CStringA::CStringA(const WCHAR* text)
    : CStringBase(
          Utf16ToUtf8(text != nullptr ? std::u16string_view(text) : std::u16string_view())) {}

CStringA::CStringA(const CString& text) : CStringBase(Utf16ToUtf8(text.str())) {}

template class CStringBase<WCHAR, CString>;
template class CStringBase<char, CStringA>;
