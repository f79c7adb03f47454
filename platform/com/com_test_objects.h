// Small interfaces and objects the object-model tests share.
#pragma once

#include "platform/com/com_object.h"

struct ICounter : IUnknown {
    static constexpr InterfaceId<ICounter> iid{
        {0x6A1D3C10, 0x2B4E, 0x4F5A, {0x9C, 0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x01}}};
    virtual int Next() = 0;
};

struct INamed : IUnknown {
    static constexpr InterfaceId<INamed> iid{
        {0x6A1D3C10, 0x2B4E, 0x4F5A, {0x9C, 0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x02}}};
    virtual const char* Name() = 0;
};

// An interface no test object implements.
struct IMissing : IUnknown {
    static constexpr InterfaceId<IMissing> iid{
        {0x6A1D3C10, 0x2B4E, 0x4F5A, {0x9C, 0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x03}}};
};

class CounterObject : public ComObject<ICounter, INamed> {
public:
    explicit CounterObject(IUnknown* outer = nullptr) : ComObject(outer) {}
    int Next() override { return ++m_value; }
    const char* Name() override { return "counter"; }

private:
    int m_value = 0;
};

// Stored in an out pointer before a call that must fail, to show that the call cleared it.
inline void* const kUnclearedOut = reinterpret_cast<void*>(0x1234);

// The reference count of the object behind p, read through an AddRef/Release pair.
inline ULONG RefCount(IUnknown* p) {
    p->AddRef();
    return p->Release();
}
