#include "common/util/string_cipher.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <limits>
#include <new>
#include <string>

#include "common/util/fixed_length_text_setting.h"
#include "common/util/string_cipher_testing.h"

namespace {

// The program's built-in key piece, used until the application sets its configured one.
constexpr WCHAR kBuiltInKeyPiece[] = u"hQ7vLm2xR9tK4wZc8NpB3sYdE";
static_assert(std::size(kBuiltInKeyPiece) == kStringCipherKeyPieceLength + 1);

// RC4 with a 128-bit key: the key length in bits sits in the upper 16 bits of the key flags.
constexpr DWORD kKeyFlags = 0x00800000;
constexpr std::size_t kKeyBytes = (kKeyFlags >> 16) / 8;
static_assert(kKeyBytes <= kMd5DigestSize, "the key is taken from the digest");

// The text is processed in chunks of whole cipher blocks; RC4's stream runs on across them.
constexpr std::size_t kBlockLength = 8;
constexpr std::size_t kChunkLength = 1000 - 1000 % kBlockLength;
static_assert(kChunkLength % 2 == 0, "a chunk holds whole UTF-16 units");

std::atomic<bool> g_providerAvailable{true};

FixedLengthTextSetting& KeyPiece() {
    static auto* setting = new FixedLengthTextSetting(kBuiltInKeyPiece, false);
    return *setting;
}

void WipeBytes(void* bytes, std::size_t count) {
    volatile BYTE* p = static_cast<BYTE*>(bytes);
    for (std::size_t i = 0; i < count; ++i) {
        p[i] = 0;
    }
}

}  // namespace

HRESULT SetStringCipherKeyPiece(const WCHAR* keyPiece) {
    return KeyPiece().Set(keyPiece);
}

CString GetStringCipherKeyPiece() {
    return KeyPiece().Get();
}

void SetStringCipherProviderAvailableForTesting(bool available) {
    g_providerAvailable.store(available);
}

void ResetStringCipherKeyPieceForTesting() {
    KeyPiece().Set(kBuiltInKeyPiece);
}

CCritSec& StringCipherLock() {
    static CCritSec lock;
    return lock;
}

StringCipher::StringCipher()
    : keyPiece_(GetStringCipherKeyPiece()), ready_(g_providerAvailable.load()) {}

DWORD StringCipher::DeriveKey(const WCHAR* callerPart, SessionKey& session) const {
    std::u16string passPhrase;
    std::string phraseBytes;
    try {
        passPhrase = std::u16string(callerPart) + keyPiece_.str();
        phraseBytes.resize(2 * passPhrase.size());
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    for (std::size_t i = 0; i < passPhrase.size(); ++i) {
        phraseBytes[2 * i] = static_cast<char>(passPhrase[i]);
        phraseBytes[2 * i + 1] = static_cast<char>(passPhrase[i] >> 8);
    }
    // As many bytes as the phrase has characters: the first half of its UTF-16LE form.
    Md5Init(&session.hash);
    Md5Update(&session.hash, phraseBytes.data(), passPhrase.size());
    BYTE digest[kMd5DigestSize];
    Md5Final(&session.hash, digest);
    session.key.emplace(digest, kKeyBytes);

    WipeBytes(digest, sizeof digest);
    WipeBytes(phraseBytes.data(), phraseBytes.size());
    WipeBytes(passPhrase.data(), passPhrase.size() * sizeof(WCHAR));
    return 0;
}

void StringCipher::ReleaseKey(SessionKey& session) const {
    WipeBytes(&session.hash, sizeof session.hash);
    session.key.reset();  // the stream wipes its schedule when destroyed
}

HRESULT StringCipher::Encrypt(const WCHAR* text, const WCHAR* callerPart, BSTR* out) {
    if (!ready_) {
        return E_UNEXPECTED;
    }
    if (text == nullptr || callerPart == nullptr || out == nullptr) {
        return E_POINTER;
    }
    return Transform(text, std::char_traits<WCHAR>::length(text), callerPart, true, out);
}

HRESULT StringCipher::Decrypt(BSTR cipherText, const WCHAR* callerPart, BSTR* out) {
    if (!ready_) {
        return E_UNEXPECTED;
    }
    if (cipherText == nullptr || callerPart == nullptr || out == nullptr) {
        return E_POINTER;
    }
    // The whole counted text: a cipher unit of zero is data, not an end.
    return Transform(cipherText, SysStringLen(cipherText), callerPart, false, out);
}

HRESULT StringCipher::Transform(const WCHAR* units, SIZE_T unitCount, const WCHAR* callerPart,
                                bool holdLock, BSTR* out) {
    // A BSTR counts its length in bytes in 32 bits.
    if (unitCount > std::numeric_limits<UINT>::max() / sizeof(WCHAR)) {
        return E_OUTOFMEMORY;
    }
    SessionKey session;
    if (DeriveKey(callerPart, session) != 0) {
        return E_FAIL;
    }

    std::u16string result;
    try {
        result.resize(unitCount);
    } catch (const std::bad_alloc&) {
        ReleaseKey(session);
        return E_OUTOFMEMORY;
    }
    BYTE work[kChunkLength + kBlockLength];
    const std::size_t unitsPerChunk = kChunkLength / 2;
    for (std::size_t first = 0; first < unitCount; first += unitsPerChunk) {
        const std::size_t count = std::min(unitsPerChunk, unitCount - first);
        for (std::size_t i = 0; i < count; ++i) {
            work[2 * i] = static_cast<BYTE>(units[first + i]);
            work[2 * i + 1] = static_cast<BYTE>(units[first + i] >> 8);
        }
        if (holdLock) {
            CAutoLock lock(&StringCipherLock());
            session.key->Apply(work, 2 * count);
        } else {
            session.key->Apply(work, 2 * count);
        }
        for (std::size_t i = 0; i < count; ++i) {
            result[first + i] = static_cast<WCHAR>(work[2 * i] | (work[2 * i + 1] << 8));
        }
    }
    ReleaseKey(session);

    BSTR cipher = SysAllocStringLen(result.data(), static_cast<UINT>(unitCount));
    if (cipher == nullptr) {
        return E_OUTOFMEMORY;
    }
    *out = cipher;
    return S_OK;
}
