#include "common/util/hash_with_tag.h"

#include <cstring>

#include "common/util/md5.h"
#include "common/util/md5_text.h"

namespace {

void Digest(const BYTE* bytes, std::size_t length, BYTE digest[kMd5DigestSize]) {
    Md5Context context;
    Md5Init(&context);
    Md5Update(&context, bytes, length);
    Md5Final(&context, digest);
}

}  // namespace

CString HashWithTag(const CString& text, const char* tag) {
    BYTE digests[2 * kMd5DigestSize] = {};
    Md5OfText(text, digests);
    if (tag != nullptr) {
        Digest(reinterpret_cast<const BYTE*>(tag), std::strlen(tag), digests + kMd5DigestSize);
    }
    BYTE result[kMd5DigestSize];
    Digest(digests, sizeof digests, result);
    CString hashed;
    for (const BYTE byte : result) {
        hashed += static_cast<WCHAR>(byte);
    }
    return hashed;
}
