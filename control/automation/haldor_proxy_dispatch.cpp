// The object's faces besides IHaldor's slots: IDispatch answered from the type library's table
// (every call is checked against the member before anything runs), error info, and the events
// connection point.
#include "control/automation/haldor_proxy.h"

#include "control/automation/failed_call_log.h"
#include "control/automation/haldor_type_library.h"
#include "platform/com/type_library.h"

namespace {

// Hands `text` (owned) to the caller's result, or frees it when the caller wants none.
void GiveText(VARIANT* result, BSTR text) {
    if (result == nullptr) {
        SysFreeString(text);
        return;
    }
    VariantInit(result);
    result->vt = VT_BSTR;
    result->bstrVal = text;
}

// Hands `object` (one reference owned) to the caller's result, or releases it.
void GiveObject(VARIANT* result, IUnknown* object) {
    if (result == nullptr) {
        if (object != nullptr) {
            object->Release();
        }
        return;
    }
    VariantInit(result);
    result->vt = VT_UNKNOWN;
    result->punkVal = object;
}

// An object argument, which a checked call gives as VT_UNKNOWN (possibly null).
IUnknown* ObjectArgument(const DISPPARAMS* parameters, UINT index) {
    return Argument(parameters, index).punkVal;
}

}  // namespace

HRESULT CHaldorProxy::NonDelegatingQueryInterface(REFIID riid, void** out) {
    if (out != nullptr && riid == IID_IDispatch) {
        return GetInterface(static_cast<IHaldor*>(this), out);
    }
    return ComObject::NonDelegatingQueryInterface(riid, out);
}

HRESULT CHaldorProxy::GetTypeInfoCount(UINT* count) {
    return TableTypeInfoCount(count);
}

HRESULT CHaldorProxy::GetTypeInfo(UINT, LCID, ITypeInfo** typeInfo) {
    return TableTypeInfo(typeInfo);
}

HRESULT CHaldorProxy::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    return TableGetIDsOfNames(HaldorInterfaceType(), names, count, ids);
}

HRESULT CHaldorProxy::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters,
                             VARIANT* result, EXCEPINFO*, UINT* argumentError) {
    const TypeLibraryMember* member = nullptr;
    HRESULT hr =
        FindCheckedMember(HaldorInterfaceType(), id, flags, parameters, argumentError, &member);
    if (FAILED(hr)) {
        return hr;
    }
    hr = InvokeMember(*member, parameters, result);
    if (FAILED(hr)) {
        LogFailedAutomationCall(u"studio", *member, parameters, hr);
    }
    return hr;
}

HRESULT CHaldorProxy::InvokeMember(const TypeLibraryMember& member, DISPPARAMS* parameters,
                                   VARIANT* result) {
    const bool put = member.kind == DISPATCH_PROPERTYPUT;
    BSTR text = nullptr;
    IUnknown* object = nullptr;
    HRESULT hr = E_UNEXPECTED;
    switch (member.id) {
        case kDispidProperty: {
            BSTR prop = ArgumentText(Argument(parameters, 0));
            if (!put) {
                hr = get_Property(prop, &text);
                GiveText(result, text);
                return hr;
            }
            const VARIANT& value = Argument(parameters, 1);
            if (value.vt == VT_UNKNOWN) {
                return PutPropertyObject(prop, value.punkVal);
            }
            return put_Property(prop, ArgumentText(value));
        }
        case kDispidCallFunc:
            return CallFunc(ArgumentText(Argument(parameters, 0)),
                            ArgumentText(Argument(parameters, 1)));
        case kDispidVideoItem:
            hr = get_VideoItem(&object);
            break;
        case kDispidVideoMixer:
            hr = get_VideoMixer(&object);
            break;
        case kDispidCreateWatermarkFilter:
            hr = CreateWatermarkFilter(&object);
            break;
        case kDispidStreamDrops:
            hr = get_StreamDrops(ArgumentText(Argument(parameters, 0)), &object);
            break;
        case kDispidVideoMixerEngine:
            hr = get_VideoMixerEngine(&object);
            break;
        case kDispidInterface:
            if (put) {
                return put_Interface(ArgumentText(Argument(parameters, 0)),
                                     ObjectArgument(parameters, 1));
            }
            hr = get_Interface(ArgumentText(Argument(parameters, 0)), &object);
            break;
        case kDispidCallScriptDll:
            hr = CallScriptDll(ArgumentText(Argument(parameters, 0)),
                               Argument(parameters, 1).boolVal, ObjectArgument(parameters, 2),
                               ArgumentText(Argument(parameters, 3)),
                               Argument(parameters, 4).parray, &text);
            GiveText(result, text);
            return hr;
        case kDispidHostContext: {
            if (put) {
                IUnknown* given = ObjectArgument(parameters, 0);
                ComPtr<IHaldorHostContext> context;
                if (given != nullptr && FAILED(given->QueryInterface(
                                            uuidof<IHaldorHostContext>(),
                                            reinterpret_cast<void**>(context.GetAddressOf())))) {
                    return E_INVALIDARG;
                }
                return put_HostContext(context.Get());
            }
            IHaldorHostContext* context = nullptr;
            hr = get_HostContext(&context);
            object = context;
            break;
        }
        default:
            return DISP_E_MEMBERNOTFOUND;
    }
    GiveObject(result, object);
    return hr;
}

HRESULT CHaldorProxy::InterfaceSupportsErrorInfo(REFIID iid) {
    return iid == uuidof<IHaldor>() ? S_OK : S_FALSE;
}

HRESULT CHaldorProxy::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
    if (point == nullptr) {
        return E_POINTER;
    }
    *point = nullptr;
    if (iid != DIID__IHaldorEvents) {
        return CONNECT_E_NOCONNECTION;
    }
    return GetInterface(&m_eventsPoint, reinterpret_cast<void**>(point));
}

HRESULT CHaldorProxy::EventsConnectionPoint::QueryInterface(REFIID riid, void** out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    if (riid == IID_IUnknown || riid == uuidof<IConnectionPoint>()) {
        return GetInterface(this, out);
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG CHaldorProxy::EventsConnectionPoint::AddRef() {
    return m_object.GetOwner()->AddRef();
}

ULONG CHaldorProxy::EventsConnectionPoint::Release() {
    return m_object.GetOwner()->Release();
}

HRESULT CHaldorProxy::EventsConnectionPoint::GetConnectionInterface(IID* iid) {
    if (iid == nullptr) {
        return E_POINTER;
    }
    *iid = DIID__IHaldorEvents;
    return S_OK;
}

HRESULT CHaldorProxy::EventsConnectionPoint::GetConnectionPointContainer(
    IConnectionPointContainer** container) {
    if (container == nullptr) {
        return E_POINTER;
    }
    return GetInterface(static_cast<IConnectionPointContainer*>(&m_object),
                        reinterpret_cast<void**>(container));
}

HRESULT CHaldorProxy::EventsConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
    return m_object.CProxy_IHaldorEvents::Advise(sink, cookie);
}

HRESULT CHaldorProxy::EventsConnectionPoint::Unadvise(DWORD cookie) {
    return m_object.CProxy_IHaldorEvents::Unadvise(cookie);
}
