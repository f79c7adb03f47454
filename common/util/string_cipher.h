// StringCipher: encrypts and decrypts wide texts for the page-script bridges. RC4 with a 128-bit
// key that is the MD5 digest of the pass phrase (the caller's part followed by the key piece).
//
// The format is fixed by the texts already stored and exchanged, weaknesses included: only the
// first half of the pass phrase's UTF-16LE bytes is hashed, and there is no nonce, so one pass
// phrase always gives the same keystream. Use it for compatibility only, never for new secrets.
#pragma once

#include <optional>

#include "common/util/md5.h"
#include "common/util/rc4.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/bstr.h"
#include "platform/text/cstring.h"

constexpr int kStringCipherKeyPieceLength = 25;

// The second part of every pass phrase, a process-wide setting that the application sets from
// its configuration; every party that exchanges texts must use the same one. Until set it is the
// program's built-in value. Set takes exactly 25 characters: E_POINTER for null, E_INVALIDARG for
// another length (the setting is then unchanged). The key piece is a secret: never log it.
HRESULT SetStringCipherKeyPiece(const WCHAR* keyPiece);
CString GetStringCipherKeyPiece();

// Serialises encryption across the process.
CCritSec& StringCipherLock();

class StringCipher {
public:
    // Takes the current key piece and acquires the cipher provider.
    StringCipher();

    StringCipher(const StringCipher&) = delete;
    StringCipher& operator=(const StringCipher&) = delete;

    // Whether the provider was acquired; when not, Encrypt and Decrypt give E_UNEXPECTED.
    bool IsReady() const { return ready_; }

    // Encrypts `text` up to its first zero unit. `*out` receives a new BSTR of as many units as
    // the text (any of them may be zero); the caller frees it. E_UNEXPECTED when not ready,
    // E_POINTER for a null argument, E_FAIL when no key can be made, E_OUTOFMEMORY. `*out` is
    // untouched on failure.
    HRESULT Encrypt(const WCHAR* text, const WCHAR* callerPart, BSTR* out);

    // Decrypts all SysStringLen(cipherText) units of `cipherText`, zero units included. Results
    // as for Encrypt.
    HRESULT Decrypt(BSTR cipherText, const WCHAR* callerPart, BSTR* out);

private:
    // The hash and the key of one encryption or decryption.
    struct SessionKey {
        Md5Context hash;
        std::optional<Rc4Stream> key;
    };

    // Hashes the first L bytes of the UTF-16LE pass phrase (L = its length in characters) and
    // keys RC4 with the digest. 0, or a system error code.
    DWORD DeriveKey(const WCHAR* callerPart, SessionKey& session) const;
    // Wipes the hash and the key.
    void ReleaseKey(SessionKey& session) const;

    HRESULT Transform(const WCHAR* units, SIZE_T unitCount, const WCHAR* callerPart, bool holdLock,
                      BSTR* out);

    CString keyPiece_;
    bool ready_ = false;
};
