// The object model's root: IUnknown, interface ids, and CUnknown, the reference-counted base of
// every object the system hands out by interface.
#pragma once

#include <atomic>
#include <type_traits>

#include "platform/base/guid.h"
#include "platform/base/hresult.h"

// An interface id bound to its interface type. uuidof<T>() insists on InterfaceId<T>, so an
// interface that forgot to declare its own id cannot silently answer with the one it inherited.
template <class Interface>
struct InterfaceId {
    IID value;
};

// The id of interface T, declared in T as `static constexpr InterfaceId<T> iid{{...}};`.
template <class T>
constexpr const IID& uuidof() {
    static_assert(std::is_same_v<std::remove_cv_t<decltype(T::iid)>, InterfaceId<T>>,
                  "declare static constexpr InterfaceId<T> iid in the interface itself");
    return T::iid.value;
}

struct IUnknown {
    static constexpr InterfaceId<IUnknown> iid{
        {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}}};

    virtual HRESULT QueryInterface(REFIID riid, void** out) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    // Objects are deleted by their last Release, never through an interface pointer.
    ~IUnknown() = default;
};

inline constexpr const IID& IID_IUnknown = uuidof<IUnknown>();

// Hands out an interface pointer with a new reference: stores it in *out and AddRefs it.
inline HRESULT GetInterface(IUnknown* unknown, void** out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = unknown;
    unknown->AddRef();
    return S_OK;
}

// The non-delegating base. Its count starts at 0: whoever creates an object takes the first
// reference, and the last release deletes it. An object made as part of an aggregate gets its
// outer object; its interfaces then forward to that outer object (GetOwner), while the outer
// holds the object through its non-delegating IUnknown, the one NonDelegatingQueryInterface
// answers for IID_IUnknown.
//
// A class usually derives from ComObject<Interfaces...> (com_object.h), which adds the forwarding
// IUnknown methods and answers its interfaces.
class CUnknown {
public:
    explicit CUnknown(IUnknown* outer = nullptr);
    virtual ~CUnknown();

    CUnknown(const CUnknown&) = delete;
    CUnknown& operator=(const CUnknown&) = delete;

    // Answers IID_IUnknown with the non-delegating IUnknown; anything else is E_NOINTERFACE with
    // *out set to null. A null out pointer gives E_POINTER. Derived classes answer their own
    // interfaces first and pass the rest here.
    virtual HRESULT NonDelegatingQueryInterface(REFIID riid, void** out);
    virtual ULONG NonDelegatingAddRef();
    // Deletes the object when the count reaches 0. A release of an object nobody holds is a
    // caller's fault: it asserts in the test build and is otherwise ignored.
    virtual ULONG NonDelegatingRelease();

    // Where this object's interfaces send their IUnknown calls: the outer object of an aggregate,
    // otherwise this object's own non-delegating IUnknown.
    IUnknown* GetOwner() const { return m_owner; }

    // Objects alive in the process, for leak checks.
    static LONG ObjectsActive();

protected:
    // Counts one reference off unless it is the last, which is left for NonDelegatingRelease:
    // for a class whose last release must first close something its other releases need not
    // wait for. Gives whether it counted one off, with the count left in `remaining`.
    bool ReleaseUnlessLast(ULONG& remaining);

private:
    // The IUnknown that never forwards to an outer object.
    class NonDelegatingUnknown final : public IUnknown {
    public:
        explicit NonDelegatingUnknown(CUnknown& object) : m_object(object) {}
        HRESULT QueryInterface(REFIID riid, void** out) override {
            return m_object.NonDelegatingQueryInterface(riid, out);
        }
        ULONG AddRef() override { return m_object.NonDelegatingAddRef(); }
        ULONG Release() override { return m_object.NonDelegatingRelease(); }

    private:
        CUnknown& m_object;
    };

    std::atomic<LONG> m_refCount{0};
    NonDelegatingUnknown m_nonDelegating{*this};
    IUnknown* m_owner;
};
