// Conversions between UTF-16 and 8-bit text. The "ANSI" code pages (CP_ACP, CP_THREAD_ACP) are
// UTF-8 here; CP_OEMCP is code page 437 from a built-in table.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/types.h"

// Invalid input (bad UTF-8 sequences, lone surrogates) becomes U+FFFD, one per maximal invalid
// subpart as Unicode recommends. Runs of ASCII, which markup and numbers are made of, are copied
// in blocks, so large documents convert at memory speed.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

// The conversion appended to what `out` already holds.
void AppendUtf8(std::u16string_view text, std::string& out);

// The length of the text's UTF-8 form, and that form written to `out`, which has room for that
// many bytes: for a buffer that must be sized before it is filled. WriteUtf8 gives the length.
std::size_t Utf8Length(std::u16string_view text);
std::size_t WriteUtf8(std::u16string_view text, char* out);
// The UTF-16 form of UTF-8 text written to `out`, which has room for text.size() units (the most
// it can take); gives the units written. For a buffer of the caller's, whose memory is reused.
std::size_t WriteUtf16(std::string_view text, char16_t* out);

// Converts UTF-8 that arrives in pieces cut anywhere, even inside a character, as a writer hands
// out a serialised document; the result is that of converting the whole text at once.
class Utf16Appender {
public:
    explicit Utf16Appender(std::u16string& out) : m_out(out) {}

    void Append(std::string_view piece);
    // Converts what is still held back; call once after the last piece.
    void Finish();

private:
    std::u16string& m_out;
    std::string m_pending;  // a last character that may continue in the next piece
};

constexpr DWORD MB_PRECOMPOSED = 0x00000001;
constexpr DWORD MB_COMPOSITE = 0x00000002;
constexpr DWORD MB_USEGLYPHCHARS = 0x00000004;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;

constexpr DWORD WC_COMPOSITECHECK = 0x00000200;
constexpr DWORD WC_DEFAULTCHAR = 0x00000040;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x00000080;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x00000400;

constexpr DWORD ERROR_INVALID_FLAGS = 1004;
constexpr DWORD ERROR_NO_UNICODE_TRANSLATION = 1113;

// The platform's calls. A length of -1 means "up to and including the NUL"; an output size of 0
// asks for the needed size. Failures return 0 and set the last error (ERROR_INVALID_PARAMETER,
// ERROR_INSUFFICIENT_BUFFER, ERROR_NO_UNICODE_TRANSLATION with the *_ERR_INVALID_CHARS flags).
//
// CP_OEMCP: bytes 0x01-0x1F and 0x7F are control codes unless MB_USEGLYPHCHARS asks for their
// glyphs. Characters page 437 lacks become the default character ('?' unless given) and set
// *usedDefaultChar. For UTF-8, defaultChar is ignored and *usedDefaultChar reports whether a
// lone surrogate was replaced.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* multiByte, int multiByteLength,
                        WCHAR* wide, int wideLength);
int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* wide, int wideLength,
                        char* multiByte, int multiByteLength, const char* defaultChar,
                        BOOL* usedDefaultChar);
