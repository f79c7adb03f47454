#include "platform/base/guid_text.h"
#include "platform/base/guid_testing.h"

#include "platform/base/digit_value.h"

#include <emmintrin.h>
#include <openssl/rand.h>
#include <pthread.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

namespace {

constexpr int kHyphenatedLength = 36;

// The registry form's digits; the RPC form writes lower case.
constexpr const char* kUpperDigits = "0123456789ABCDEF";

// Where each of the 16 bytes' two digits start in the hyphenated form, in text order; the
// hyphens stand at 8, 13, 18 and 23. Records save and load GUIDs by the thousand, so the form is
// walked by table rather than tested position by position.
constexpr int kDigitPairPositions[16] = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};
constexpr int kHyphenPositions[] = {8, 13, 18, 23};

// The 16 bytes in text order: Data1..Data3 big-endian as numbers, then Data4 as stored.
void ToTextOrder(const GUID& guid, BYTE bytes[16]) {
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<BYTE>(guid.Data1 >> (24 - 8 * i));
    }
    bytes[4] = static_cast<BYTE>(guid.Data2 >> 8);
    bytes[5] = static_cast<BYTE>(guid.Data2);
    bytes[6] = static_cast<BYTE>(guid.Data3 >> 8);
    bytes[7] = static_cast<BYTE>(guid.Data3);
    for (int i = 0; i < 8; ++i) {
        bytes[8 + i] = guid.Data4[i];
    }
}

GUID FromTextOrder(const BYTE bytes[16]) {
    GUID guid{};
    guid.Data1 = (DWORD{bytes[0]} << 24) | (DWORD{bytes[1]} << 16) | (DWORD{bytes[2]} << 8) |
                 DWORD{bytes[3]};
    guid.Data2 = static_cast<WORD>((bytes[4] << 8) | bytes[5]);
    guid.Data3 = static_cast<WORD>((bytes[6] << 8) | bytes[7]);
    for (int i = 0; i < 8; ++i) {
        guid.Data4[i] = bytes[8 + i];
    }
    return guid;
}

// Writes the 36 characters of the hyphenated form (no NUL).
template <class Char>
void WriteHyphenated(const GUID& guid, const char* digits, Char* out) {
    BYTE bytes[16];
    ToTextOrder(guid, bytes);
    for (int i = 0; i < 16; ++i) {
        out[kDigitPairPositions[i]] = static_cast<Char>(digits[bytes[i] >> 4]);
        out[kDigitPairPositions[i] + 1] = static_cast<Char>(digits[bytes[i] & 0xF]);
    }
    for (int hyphen : kHyphenPositions) {
        out[hyphen] = Char('-');
    }
}

// Reads the 36 characters of the hyphenated form. Stops at the first character out of place, so
// a NUL ends the reading before anything beyond it is touched: the characters are read in text
// order, a digit's partner only after the digit.
template <class Char>
bool ReadHyphenated(const Char* text, GUID* guid) {
    using Unit = std::make_unsigned_t<Char>;
    constexpr int kGroupBytes[] = {4, 2, 2, 2, 6};
    BYTE bytes[16];
    int byteIndex = 0;
    const Char* at = text;
    for (int group = 0; group < 5; ++group) {
        if (group > 0 && *at++ != Char('-')) {
            return false;
        }
        for (int k = 0; k < kGroupBytes[group]; ++k, at += 2) {
            // A digit of a higher radix is no hexadecimal digit.
            const unsigned high = haldor::DigitValue(static_cast<Unit>(at[0]));
            if (high >= 16) {
                return false;
            }
            const unsigned low = haldor::DigitValue(static_cast<Unit>(at[1]));
            if (low >= 16) {
                return false;
            }
            bytes[byteIndex++] = static_cast<BYTE>((high << 4) | low);
        }
    }
    *guid = FromTextOrder(bytes);
    return true;
}

// The GUID of the braced form's 38 bytes, read 16 digits at a time with SSE2: the digits are
// gathered without the hyphens into two vectors, each byte turned into its value, and neighbours
// joined into the 16 bytes in text order. False when a character is out of place.
bool ReadBracedText(const char* text, GUID& guid) {
    if (text[0] != '{' || text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-' ||
        text[37] != '}') {
        return false;
    }
    const auto load64 = [text](int at) {
        std::uint64_t word;
        std::memcpy(&word, text + at, sizeof word);
        return word;
    };
    const auto load32 = [text](int at) {
        std::uint32_t word;
        std::memcpy(&word, text + at, sizeof word);
        return std::uint64_t{word};
    };
    // Digits 1-8 | 10-13 15-18, then 20-23 25-28 | 29-36.
    const __m128i first = _mm_set_epi64x(static_cast<long long>(load32(10) | (load32(15) << 32)),
                                         static_cast<long long>(load64(1)));
    const __m128i second = _mm_set_epi64x(static_cast<long long>(load64(29)),
                                          static_cast<long long>(load32(20) | (load32(25) << 32)));
    const auto values = [](__m128i digits, bool& valid) {
        // '0'-'9' give 0-9; letters folded to lower case, 'a'-'f' give 10-15.
        const __m128i decimal = _mm_sub_epi8(digits, _mm_set1_epi8('0'));
        const __m128i isDecimal = _mm_cmpeq_epi8(_mm_min_epu8(decimal, _mm_set1_epi8(9)), decimal);
        const __m128i letter =
            _mm_sub_epi8(_mm_or_si128(digits, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
        const __m128i isLetter = _mm_cmpeq_epi8(_mm_min_epu8(letter, _mm_set1_epi8(5)), letter);
        valid = valid && _mm_movemask_epi8(_mm_or_si128(isDecimal, isLetter)) == 0xFFFF;
        const __m128i value =
            _mm_or_si128(_mm_and_si128(isDecimal, decimal),
                         _mm_and_si128(isLetter, _mm_add_epi8(letter, _mm_set1_epi8(10))));
        // Each 16-bit lane holds a pair, its first digit low: high nibble first, then low.
        return _mm_and_si128(_mm_or_si128(_mm_slli_epi16(value, 4), _mm_srli_epi16(value, 8)),
                             _mm_set1_epi16(0x00FF));
    };
    bool valid = true;
    const __m128i pairs = _mm_packus_epi16(values(first, valid), values(second, valid));
    if (!valid) {
        return false;
    }
    // Text order is the GUID's memory order but for the three numbers, which the text writes
    // most significant byte first.
    static_assert(sizeof(GUID) == 16 && std::endian::native == std::endian::little);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&guid), pairs);
    guid.Data1 = __builtin_bswap32(guid.Data1);
    guid.Data2 = __builtin_bswap16(guid.Data2);
    guid.Data3 = __builtin_bswap16(guid.Data3);
    return true;
}

HRESULT ReadBraced(const WCHAR* text, GUID* out, HRESULT malformed) {
    if (text == nullptr || out == nullptr) {
        return E_INVALIDARG;
    }
    GUID guid;
    // Each test runs only when the characters before it were in place, so none reads past a NUL.
    if (text[0] != u'{' || !ReadHyphenated(text + 1, &guid) ||
        text[GUID_STRING_LENGTH - 1] != u'}' || text[GUID_STRING_LENGTH] != 0) {
        *out = GUID_NULL;
        return malformed;
    }
    *out = guid;
    return S_OK;
}

}  // namespace

int StringFromGUID2(REFGUID guid, WCHAR* buffer, int size) {
    if (buffer == nullptr || size < GUID_STRING_BUFFER) {
        return 0;
    }
    buffer[0] = u'{';
    WriteHyphenated(guid, kUpperDigits, buffer + 1);
    buffer[GUID_STRING_LENGTH - 1] = u'}';
    buffer[GUID_STRING_LENGTH] = 0;
    return GUID_STRING_BUFFER;
}

HRESULT IIDFromString(const WCHAR* text, IID* iid) {
    return ReadBraced(text, iid, E_INVALIDARG);
}

HRESULT CLSIDFromString(const WCHAR* text, CLSID* clsid) {
    return ReadBraced(text, clsid, CO_E_CLASSSTRING);
}

bool ParseBracedGuid(std::string_view text, GUID* guid) {
    if (text.size() != GUID_STRING_LENGTH || !ReadBracedText(text.data(), *guid)) {
        *guid = GUID_NULL;
        return false;
    }
    return true;
}

void WriteBracedGuid(REFGUID guid, char (&text)[GUID_STRING_LENGTH]) {
    text[0] = '{';
    WriteHyphenated(guid, kUpperDigits, text + 1);
    text[GUID_STRING_LENGTH - 1] = '}';
}

std::u16string UuidToStringW(REFGUID guid) {
    std::u16string text(kHyphenatedLength, u'\0');
    WriteHyphenated(guid, "0123456789abcdef", text.data());
    return text;
}

HRESULT UuidFromStringW(const WCHAR* text, GUID* guid) {
    if (text == nullptr || guid == nullptr) {
        return E_INVALIDARG;
    }
    GUID parsed;
    if (!ReadHyphenated(text, &parsed) || text[kHyphenatedLength] != 0) {
        *guid = GUID_NULL;
        return HRESULT_FROM_WIN32(RPC_S_INVALID_STRING_UUID);
    }
    *guid = parsed;
    return S_OK;
}

namespace {

std::atomic<int> g_failingGuids{0};

// True when a test asked this request to fail; counts the request off.
bool TakeScriptedFailure() {
    int left = g_failingGuids.load();
    while (left > 0 && !g_failingGuids.compare_exchange_weak(left, left - 1)) {
    }
    return left > 0;
}

// Random bytes drawn a batch at a time from OpenSSL's generator, which seeds itself from the
// kernel's and reseeds after a fork: every new record takes a GUID, and loading a presentation
// makes thousands of them. On these machines a system call for random bytes costs microseconds
// before its first byte, and the kernel makes its bytes several times slower than the library.
// Each thread keeps its own batch, taken from the heap when it first makes a GUID; a forked child
// drops the batch it inherited, so that it never hands out the GUIDs its parent hands out next.
class RandomBatch {
public:
    static RandomBatch& ThisThreadsBatch() {
        thread_local RandomBatch batch;
        return batch;
    }

    bool Take(BYTE (&out)[sizeof(GUID)]) {
        if (m_left < sizeof out && !Refill()) {
            return false;
        }
        std::memcpy(out, m_bytes.get() + kBytes - m_left, sizeof out);
        m_left -= sizeof out;
        return true;
    }

private:
    static constexpr std::size_t kBytes = 1024 * sizeof(GUID);

    bool Refill() {
        static const bool dropsInForkedChildren = [] {
            return pthread_atfork(nullptr, nullptr, [] { ThisThreadsBatch().m_left = 0; }) == 0;
        }();
        if (!m_bytes) {
            m_bytes.reset(new (std::nothrow) BYTE[kBytes]);
            if (!m_bytes) {
                return false;
            }
        }
        // Without the fork handler a batch could be handed out twice: then one GUID at a time.
        const std::size_t size = dropsInForkedChildren ? kBytes : sizeof(GUID);
        if (RAND_bytes(m_bytes.get() + kBytes - size, static_cast<int>(size)) != 1) {
            return false;
        }
        m_left = size;
        return true;
    }

    std::unique_ptr<BYTE[]> m_bytes;
    std::size_t m_left = 0;  // unused bytes at the end of m_bytes
};

bool TakeRandomBytes(BYTE (&out)[sizeof(GUID)]) {
    return RandomBatch::ThisThreadsBatch().Take(out);
}

}  // namespace

void guid_testing::FailNextGuids(int count) {
    g_failingGuids.store(count);
}

HRESULT CoCreateGuid(GUID* guid) {
    if (guid == nullptr) {
        return E_POINTER;
    }
    if (TakeScriptedFailure()) {
        return E_FAIL;
    }
    BYTE bytes[sizeof(GUID)];
    if (!TakeRandomBytes(bytes)) {
        return E_FAIL;
    }
    GUID fresh = FromTextOrder(bytes);
    fresh.Data3 = static_cast<WORD>((fresh.Data3 & 0x0FFF) | 0x4000);    // version 4
    fresh.Data4[0] = static_cast<BYTE>((fresh.Data4[0] & 0x3F) | 0x80);  // variant 10xx
    *guid = fresh;
    return S_OK;
}

HRESULT UuidCreate(GUID* guid) {
    return CoCreateGuid(guid);
}
