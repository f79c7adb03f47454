// ComObject<Interfaces...>: a CUnknown that implements the listed interfaces' IUnknown methods
// once for all of them and answers QueryInterface for each listed interface.
//
//   class Engine : public ComObject<IEngine, IEngineStats> {
//   public:
//       explicit Engine(IUnknown* outer = nullptr) : ComObject(outer) {}
//       ...
//   };
//
// Only the listed interfaces are answered (and IUnknown). A class that must also answer a base
// of a listed interface overrides NonDelegatingQueryInterface, answers it with GetInterface and
// passes everything else to ComObject::NonDelegatingQueryInterface. ComObject<IUnknown> gives a
// plain counted object that can be held by ComPtr.
#pragma once

#include <type_traits>

#include "platform/com/unknown.h"

template <class... Interfaces>
class ComObject : public CUnknown, public Interfaces... {
public:
    explicit ComObject(IUnknown* outer = nullptr) : CUnknown(outer) {}

    // One definition overrides the IUnknown methods of every listed interface.
    HRESULT QueryInterface(REFIID riid, void** out) override {
        return GetOwner()->QueryInterface(riid, out);
    }
    ULONG AddRef() override { return GetOwner()->AddRef(); }
    ULONG Release() override { return GetOwner()->Release(); }

    HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override {
        if (out != nullptr && (AnswerIfAsked<Interfaces>(riid, out) || ...)) {
            return S_OK;
        }
        return CUnknown::NonDelegatingQueryInterface(riid, out);
    }

private:
    template <class Interface>
    bool AnswerIfAsked(REFIID riid, void** out) {
        // IUnknown itself is answered by CUnknown, with the non-delegating IUnknown.
        if constexpr (std::is_same_v<Interface, IUnknown>) {
            return false;
        } else {
            if (riid != uuidof<Interface>()) {
                return false;
            }
            Interface* answer = this;
            answer->AddRef();
            *out = answer;
            return true;
        }
    }
};
