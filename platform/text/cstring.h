// CString (UTF-16) and CStringA (8-bit, UTF-8) text strings with the familiar operations.
//
// Both are value types over std::basic_string; embedded NULs count in the length. Index and
// count arguments out of range are clamped (a negative start reads as 0, a count past the end
// stops at the end) and never crash. Ordering is by code unit, so ordered maps keyed by CString
// sort by UTF-16 unit. Casing folds only A-Z and a-z, as the runtime's default locale does.
#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/base/types.h"
#include "platform/text/bstr.h"
#include "platform/text/format.h"

// The shared implementation; Derived is CString or CStringA, which add their conversions.
template <class Char, class Derived>
class CStringBase {
public:
    using XCHAR = Char;
    using PCXSTR = const Char*;
    using PXSTR = Char*;
    using StringType = std::basic_string<Char>;
    using ViewType = std::basic_string_view<Char>;

    CStringBase() = default;
    CStringBase(const Char* text) : m_str(text != nullptr ? ViewType(text) : ViewType()) {}
    // `length` units, NULs included; a null text or a negative length gives the empty text.
    CStringBase(const Char* text, int length);
    CStringBase(ViewType text) : m_str(text) {}
    CStringBase(const StringType& text) : m_str(text) {}
    CStringBase(StringType&& text) : m_str(std::move(text)) {}
    // `ch` repeated; a negative count gives the empty text.
    CStringBase(Char ch, int repeat = 1) : m_str(repeat > 0 ? repeat : 0, ch) {}

    const Char* GetString() const noexcept { return m_str.c_str(); }
    operator const Char*() const noexcept { return m_str.c_str(); }
    const StringType& str() const noexcept { return m_str; }
    int GetLength() const noexcept { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const noexcept { return m_str.empty(); }
    void Empty() noexcept { m_str.clear(); }

    // Out of range reads give NUL; out of range writes do nothing.
    Char GetAt(int index) const noexcept;
    Char operator[](int index) const noexcept { return GetAt(index); }
    void SetAt(int index, Char ch) noexcept;

    Derived& operator+=(const Derived& text) { return Append(text.m_str); }
    Derived& operator+=(const Char* text) { return Append(View(text)); }
    Derived& operator+=(Char ch) {
        m_str.push_back(ch);
        return Self();
    }

    // Ordinal, by code unit: negative, zero or positive. Null compares as the empty text.
    int Compare(const Char* other) const noexcept;
    // Ordinal after folding A-Z to a-z.
    int CompareNoCase(const Char* other) const noexcept;

    Derived Mid(int first) const;
    Derived Mid(int first, int count) const;
    Derived Left(int count) const;
    Derived Right(int count) const;

    // -1 when not found or when `start` is outside the text.
    int Find(Char ch, int start = 0) const noexcept;
    int Find(const Char* text, int start = 0) const noexcept;
    int ReverseFind(Char ch) const noexcept;
    int FindOneOf(const Char* chars) const noexcept;

    // The number of replacements / removals; an empty `oldText` replaces nothing.
    int Replace(Char oldCh, Char newCh);
    int Replace(const Char* oldText, const Char* newText);
    int Remove(Char ch);
    // Index clamped into the text; return the new length.
    int Insert(int index, Char ch);
    int Insert(int index, const Char* text);
    int Delete(int index, int count = 1);

    // White space is 0x09-0x0D and the space; the set forms trim any of the given characters.
    Derived& Trim();
    Derived& Trim(Char ch);
    Derived& Trim(const Char* chars);
    Derived& TrimLeft();
    Derived& TrimLeft(Char ch);
    Derived& TrimLeft(const Char* chars);
    Derived& TrimRight();
    Derived& TrimRight(Char ch);
    Derived& TrimRight(const Char* chars);
    Derived& MakeLower();
    Derived& MakeUpper();

    // The next token at or after `start`, skipping leading delimiters; `start` moves past it.
    // When no token is left (or `start` is negative) the result is empty and `start` becomes -1.
    // With no delimiters the rest of the text is the one token.
    Derived Tokenize(const Char* delimiters, int& start) const;
    Derived SpanIncluding(const Char* chars) const;
    Derived SpanExcluding(const Char* chars) const;

    // Direct access to the units. GetBuffer(n) makes room for at least n units (plus a NUL);
    // ReleaseBuffer(-1) takes the length up to the first NUL, ReleaseBuffer(n) sets it to n
    // (clamped to the buffer).
    Char* GetBuffer();
    Char* GetBuffer(int minLength);
    Char* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);
    void Preallocate(int length);
    void Truncate(int length);

    // A new BSTR of the text (UTF-16); the caller frees it. Null when out of memory.
    BSTR AllocSysString() const;
    // Replaces *bstr with the text and returns it; null when `bstr` is null or out of memory.
    BSTR SetSysString(BSTR* bstr) const;

    template <class... Args>
    void Format(text_format::BasicFormatString<Char, std::type_identity_t<Args>...> format,
                const Args&... args) {
        FormatWith(format.get(), text_format::MakeArgs(args...), false);
    }
    template <class... Args>
    void AppendFormat(text_format::BasicFormatString<Char, std::type_identity_t<Args>...> format,
                      const Args&... args) {
        FormatWith(format.get(), text_format::MakeArgs(args...), true);
    }

    friend Derived operator+(const Derived& a, const Derived& b) {
        return Concat(a.m_str, b.m_str);
    }
    friend Derived operator+(const Derived& a, const Char* b) { return Concat(a.m_str, View(b)); }
    friend Derived operator+(const Char* a, const Derived& b) { return Concat(View(a), b.m_str); }
    friend Derived operator+(const Derived& a, Char b) { return Concat(a.m_str, ViewType(&b, 1)); }
    friend Derived operator+(Char a, const Derived& b) { return Concat(ViewType(&a, 1), b.m_str); }

    friend bool operator==(const Derived& a, const Derived& b) noexcept {
        return a.m_str == b.m_str;
    }
    friend bool operator==(const Derived& a, const Char* b) noexcept {
        return ViewType(a.m_str) == View(b);
    }
    friend std::strong_ordering operator<=>(const Derived& a, const Derived& b) noexcept {
        return ViewType(a.m_str) <=> ViewType(b.m_str);
    }
    friend std::strong_ordering operator<=>(const Derived& a, const Char* b) noexcept {
        return ViewType(a.m_str) <=> View(b);
    }

protected:
    static ViewType View(const Char* text) noexcept {
        return text != nullptr ? ViewType(text) : ViewType();
    }

private:
    Derived& Self() noexcept { return static_cast<Derived&>(*this); }
    Derived& Append(ViewType text);
    Derived& TrimLeftOf(ViewType set);
    Derived& TrimRightOf(ViewType set);
    // The text as UTF-16, converted into `storage` when it is 8-bit.
    std::u16string_view AsUtf16(std::u16string& storage) const;
    static Derived Concat(ViewType a, ViewType b);
    void FormatWith(ViewType format, std::span<const text_format::Arg> args, bool append);

    StringType m_str;
};

class CStringA;

class CString : public CStringBase<WCHAR, CString> {
public:
    using CStringBase::CStringBase;
    CString() = default;
    // From 8-bit text, read as UTF-8 (the "ANSI" code page here).
    CString(const char* text);
    CString(const CStringA& text);
};

class CStringA : public CStringBase<char, CStringA> {
public:
    using CStringBase::CStringBase;
    CStringA() = default;
    // From UTF-16 text, written as UTF-8.
    CStringA(const WCHAR* text);
    CStringA(const CString& text);
};

extern template class CStringBase<WCHAR, CString>;
extern template class CStringBase<char, CStringA>;

template <>
struct std::hash<CString> {
    std::size_t operator()(const CString& text) const noexcept {
        return std::hash<std::u16string_view>{}(text.str());
    }
};

template <>
struct std::hash<CStringA> {
    std::size_t operator()(const CStringA& text) const noexcept {
        return std::hash<std::string_view>{}(text.str());
    }
};

// A run-time format held in a CString keeps its full length.
inline text_format::RuntimeFormatText<WCHAR> RuntimeFormat(const CString& text) {
    return {text.str()};
}
inline text_format::RuntimeFormatText<char> RuntimeFormat(const CStringA& text) {
    return {text.str()};
}

// A BSTR as text: the empty text for null. A BSTR may hold NULs, so its length counts, not its
// first NUL.
inline CString BstrText(BSTR text) {
    return text == nullptr ? CString() : CString(text, static_cast<int>(SysStringLen(text)));
}
