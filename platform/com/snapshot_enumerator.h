// SnapshotEnumerator: the one implementation of the enumerator contract (Next, Skip, Reset,
// Clone) that the device layer's enumerators share. It walks a list taken when the enumerator
// is made, so later changes to the source neither shift nor invalidate a walk in progress.
//
//   Next(n, items, fetched)  hands out up to n items from the position and moves past them.
//                            S_OK when all n came, S_FALSE when the end came first; *fetched
//                            gets the count. items null, or fetched null with n > 1: E_POINTER.
//   Skip(n)                  moves n on, stopping at the end: S_OK, or S_FALSE past the end.
//   Reset()                  back to the start.
//   Clone(out)               a second enumerator over the same list at the same position; the
//                            two move independently.
//
// `HandOut` turns an element into what Next gives the caller, who owns it: a new reference for
// an interface pointer (HandOutReference), a new allocation for a value. When it fails for an
// element, Next stops there, without moving past it: with items already handed out it answers
// S_FALSE and their count (the caller owns them, and the next call meets the failure again);
// with none it answers the failure.
#pragma once

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"

namespace haldor::com {

// The hand-out of snapshots of interface pointers: a new reference to the same object.
template <class T>
HRESULT HandOutReference(const ComPtr<T>& element, T** out) {
    *out = element.Get();
    (*out)->AddRef();
    return S_OK;
}

template <class Enum, class Item, class Element, HRESULT (*HandOut)(const Element&, Item*)>
class SnapshotEnumerator final : public ComObject<Enum> {
public:
    // A new enumerator at the start of `elements`, as the caller's reference in *out.
    static HRESULT Create(std::vector<Element> elements, Enum** out) {
        if (out == nullptr) {
            return E_POINTER;
        }
        auto snapshot = std::make_shared<const std::vector<Element>>(std::move(elements));
        return GetInterface(static_cast<Enum*>(new SnapshotEnumerator(std::move(snapshot), 0)),
                            reinterpret_cast<void**>(out));
    }

    HRESULT Next(ULONG count, Item* items, ULONG* fetched) override {
        if (items == nullptr || (count > 1 && fetched == nullptr)) {
            return E_POINTER;
        }
        ULONG taken = 0;
        HRESULT failure = S_OK;
        for (; taken < count && m_position < m_elements->size(); ++taken, ++m_position) {
            failure = HandOut((*m_elements)[m_position], &items[taken]);
            if (FAILED(failure)) {
                break;
            }
        }
        if (fetched != nullptr) {
            *fetched = taken;
        }
        if (FAILED(failure) && taken == 0) {
            return failure;
        }
        return taken == count ? S_OK : S_FALSE;
    }

    HRESULT Skip(ULONG count) override {
        const std::size_t left = m_elements->size() - m_position;
        m_position += std::min<std::size_t>(count, left);
        return count <= left ? S_OK : S_FALSE;
    }

    HRESULT Reset() override {
        m_position = 0;
        return S_OK;
    }

    HRESULT Clone(Enum** clone) override {
        if (clone == nullptr) {
            return E_POINTER;
        }
        return GetInterface(static_cast<Enum*>(new SnapshotEnumerator(m_elements, m_position)),
                            reinterpret_cast<void**>(clone));
    }

private:
    using Snapshot = std::shared_ptr<const std::vector<Element>>;

    SnapshotEnumerator(Snapshot elements, std::size_t position)
        : m_elements(std::move(elements)), m_position(position) {}

    // Shared with clones: nobody changes it after Create.
    Snapshot m_elements;
    std::size_t m_position;
};

// The enumerator of a snapshot of interface pointers.
template <class Enum, class T>
using ReferenceEnumerator = SnapshotEnumerator<Enum, T*, ComPtr<T>, HandOutReference<T>>;

}  // namespace haldor::com
