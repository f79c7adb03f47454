// The class table behind CoCreateInstance.
//
// Classes are registered by class id through an explicit call made in the program's start-up
// order (no static initialisers). Class objects registered with CoRegisterClassObject are found
// first, when their context matches the request; then the registered classes. Every request's
// class context is recorded per class id (com_testing.h reads it). Initialising COM on the
// calling thread is not required here.
#pragma once

#include <functional>
#include <new>

#include "platform/com/unknown.h"

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
constexpr DWORD CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
constexpr DWORD CLSCTX_ALL = CLSCTX_INPROC | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

constexpr DWORD REGCLS_SINGLEUSE = 0;
constexpr DWORD REGCLS_MULTIPLEUSE = 1;
constexpr DWORD REGCLS_MULTI_SEPARATE = 2;

struct IClassFactory : IUnknown {
    static constexpr InterfaceId<IClassFactory> iid{
        {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}}};

    virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** out) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;
};

// Makes one object of a class: answers riid from it into *out. The outer object is null unless
// the class was registered as supporting aggregation.
using ClassFactoryFunction = std::function<HRESULT(IUnknown* outer, REFIID riid, void** out)>;

enum class Aggregation { NotSupported, Supported };

// Registers (or replaces) the class's factory: S_OK, S_FALSE when it replaced one,
// E_INVALIDARG for an empty function.
HRESULT RegisterComClass(REFCLSID clsid, ClassFactoryFunction create,
                         Aggregation aggregation = Aggregation::NotSupported);

// The usual factory: a new T made from the outer object, asked for riid through its
// non-delegating IUnknown (so an aggregate gets the inner object's own IUnknown).
//   RegisterComClass(CLSID_Engine, CreateInstanceOf<Engine>);
template <class T>
HRESULT CreateInstanceOf(IUnknown* outer, REFIID riid, void** out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = nullptr;
    T* object = new (std::nothrow) T(outer);
    if (object == nullptr) {
        return E_OUTOFMEMORY;
    }
    object->NonDelegatingAddRef();
    HRESULT hr = object->NonDelegatingQueryInterface(riid, out);
    object->NonDelegatingRelease();
    return hr;
}

// E_POINTER for a null out; REGDB_E_CLASSNOTREG for an unknown class; CLASS_E_NOAGGREGATION for
// an outer object when the class does not support aggregation or riid is not IID_IUnknown (an
// aggregate's creator must hold the inner object by its own IUnknown). Otherwise the factory's
// result. *out is null on failure.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD clsctx, REFIID riid, void** out);

// Publishes a class object (which answers IClassFactory) for clsid in the contexts given, holding
// a reference until it is revoked. Every registration serves any number of activations;
// REGCLS_SINGLEUSE and flags beyond REGCLS_MULTI_SEPARATE are not supported (E_NOTIMPL).
// E_INVALIDARG for a null object or a zero context, E_POINTER for a null cookie.
HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD clsctx, DWORD flags,
                              DWORD* cookie);
// Withdraws a registration and releases its object; E_INVALIDARG for an unknown cookie.
HRESULT CoRevokeClassObject(DWORD cookie);
