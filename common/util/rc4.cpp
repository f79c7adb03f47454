#include "common/util/rc4.h"

#include <utility>

Rc4Stream::Rc4Stream(const BYTE* key, std::size_t keyLength) {
    for (int n = 0; n < 256; ++n) {
        permutation_[n] = static_cast<BYTE>(n);
    }
    if (key == nullptr || keyLength == 0 || keyLength > 256) {
        return;
    }
    BYTE j = 0;
    for (int n = 0; n < 256; ++n) {
        j = static_cast<BYTE>(j + permutation_[n] + key[n % keyLength]);
        std::swap(permutation_[n], permutation_[j]);
    }
    keyed_ = true;
}

Rc4Stream::~Rc4Stream() {
    Wipe();
}

void Rc4Stream::Apply(BYTE* data, std::size_t count) {
    if (!keyed_ || data == nullptr) {
        return;
    }
    BYTE i = i_;
    BYTE j = j_;
    for (std::size_t n = 0; n < count; ++n) {
        i = static_cast<BYTE>(i + 1);
        const BYTE si = permutation_[i];
        j = static_cast<BYTE>(j + si);
        const BYTE sj = permutation_[j];
        permutation_[i] = sj;
        permutation_[j] = si;
        data[n] ^= permutation_[static_cast<BYTE>(si + sj)];
    }
    i_ = i;
    j_ = j;
}

void Rc4Stream::Wipe() {
    // Volatile stores so the wipe of key material is not optimised away.
    volatile BYTE* state = permutation_;
    for (int n = 0; n < 256; ++n) {
        state[n] = 0;
    }
    i_ = 0;
    j_ = 0;
    keyed_ = false;
}
