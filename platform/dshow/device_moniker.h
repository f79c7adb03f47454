// The moniker of a capture device and the property bag behind it: how device enumeration reads a
// device's named properties ("FriendlyName", "WaveInId", ...), and how a device's filter is
// made. Only the operations the host calls are declared.
#pragma once

#include "platform/com/unknown.h"
#include "platform/com/variant.h"

using LPOLESTR = WCHAR*;
using LPCOLESTR = const WCHAR*;

// Bind contexts and error logs are never supplied by the host; callers pass null.
struct IBindCtx;
struct IErrorLog;

struct IPropertyBag : IUnknown {
    static constexpr InterfaceId<IPropertyBag> iid{
        {0x55272A00, 0x42CB, 0x11CE, {0x81, 0x35, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}}};

    // Reads the named property into *value, which the caller passes empty (VariantInit) and
    // later clears. A missing property is a failure (E_INVALIDARG), with *value untouched.
    virtual HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog* errorLog) = 0;
};

struct IMoniker : IUnknown {
    static constexpr InterfaceId<IMoniker> iid{
        {0x0000000F, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}}};

    // The storage of the object the moniker names, as interface riid (for a device: its
    // IPropertyBag). *out is null on failure.
    virtual HRESULT BindToStorage(IBindCtx* bindContext, IMoniker* left, REFIID riid,
                                  void** out) = 0;

    // The object the moniker names, as interface riid (for a device: its IBaseFilter). A moniker
    // that names only storage answers E_NOTIMPL, as the defaults below do.
    virtual HRESULT BindToObject(IBindCtx* bindContext, IMoniker* left, REFIID riid, void** out) {
        (void)bindContext, (void)left, (void)riid;
        if (out != nullptr) {
            *out = nullptr;
        }
        return E_NOTIMPL;
    }
    // The display name as task memory the caller frees (CoTaskMemFree).
    virtual HRESULT GetDisplayName(IBindCtx* bindContext, IMoniker* left, LPOLESTR* name) {
        (void)bindContext, (void)left;
        if (name != nullptr) {
            *name = nullptr;
        }
        return E_NOTIMPL;
    }
};
