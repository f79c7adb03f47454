// RC4 keystream, the stream cipher under StringCipher. Encryption and decryption are the same
// operation: the keystream is XORed into the data, and the stream runs on from call to call.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

class Rc4Stream {
public:
    // Schedules the key. A key of 1 to 256 bytes is valid; IsKeyed() tells whether it was.
    Rc4Stream(const BYTE* key, std::size_t keyLength);
    ~Rc4Stream();

    Rc4Stream(const Rc4Stream&) = delete;
    Rc4Stream& operator=(const Rc4Stream&) = delete;

    bool IsKeyed() const { return keyed_; }

    // XORs the next `count` keystream bytes into `data`, in place. Does nothing when not keyed.
    void Apply(BYTE* data, std::size_t count);

    // Forgets the key schedule; the stream is unkeyed afterwards.
    void Wipe();

private:
    BYTE permutation_[256];
    BYTE i_ = 0;
    BYTE j_ = 0;
    bool keyed_ = false;
};
