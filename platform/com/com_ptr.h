// ComPtr<T>: holds one reference to a counted interface or object (anything with AddRef and
// Release), released when the holder lets go.
#pragma once

#include <concepts>
#include <cstddef>
#include <utility>

#include "platform/com/unknown.h"

template <class T>
class ComPtr {
public:
    ComPtr() noexcept = default;
    ComPtr(std::nullptr_t) noexcept {}
    // Takes a new reference to p.
    ComPtr(T* p) : m_ptr(p) { AddRefHeld(); }
    ComPtr(const ComPtr& other) : m_ptr(other.m_ptr) { AddRefHeld(); }
    template <class U>
    requires std::convertible_to<U*, T*> ComPtr(const ComPtr<U>& other) : m_ptr(other.Get()) {
        AddRefHeld();
    }
    ComPtr(ComPtr&& other) noexcept : m_ptr(std::exchange(other.m_ptr, nullptr)) {}
    template <class U>
    requires std::convertible_to<U*, T*> ComPtr(ComPtr<U>&& other)
    noexcept : m_ptr(other.Detach()) {}
    ~ComPtr() { Reset(); }

    ComPtr& operator=(const ComPtr& other) {
        ComPtr(other).Swap(*this);
        return *this;
    }
    ComPtr& operator=(ComPtr&& other) noexcept {
        ComPtr(std::move(other)).Swap(*this);
        return *this;
    }
    ComPtr& operator=(T* p) {
        ComPtr(p).Swap(*this);
        return *this;
    }
    ComPtr& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }

    T* Get() const noexcept { return m_ptr; }
    T* operator->() const noexcept { return m_ptr; }
    T& operator*() const noexcept { return *m_ptr; }
    explicit operator bool() const noexcept { return m_ptr != nullptr; }

    // For an out parameter that must start empty: releases what is held first.
    T** ReleaseAndGetAddressOf() {
        Reset();
        return &m_ptr;
    }
    // The address of the held pointer, for a call that reads it or fills an empty holder.
    T** GetAddressOf() noexcept { return &m_ptr; }
    T* const* GetAddressOf() const noexcept { return &m_ptr; }

    // Takes over a reference the caller owns, releasing what was held.
    void Attach(T* p) {
        T* old = std::exchange(m_ptr, p);
        if (old != nullptr) {
            old->Release();
        }
    }
    // Hands the held reference to the caller, leaving this empty.
    T* Detach() noexcept { return std::exchange(m_ptr, nullptr); }

    void Reset() { Attach(nullptr); }

    void Swap(ComPtr& other) noexcept { std::swap(m_ptr, other.m_ptr); }

    // QueryInterface for U into *out (emptied first). E_POINTER when out or this is empty.
    template <class U>
    HRESULT As(ComPtr<U>* out) const {
        if (out == nullptr) {
            return E_POINTER;
        }
        U** target = out->ReleaseAndGetAddressOf();
        if (m_ptr == nullptr) {
            return E_POINTER;
        }
        return m_ptr->QueryInterface(uuidof<U>(), reinterpret_cast<void**>(target));
    }

private:
    void AddRefHeld() {
        if (m_ptr != nullptr) {
            m_ptr->AddRef();
        }
    }

    T* m_ptr = nullptr;
};

template <class T, class U>
bool operator==(const ComPtr<T>& a, const ComPtr<U>& b) noexcept {
    return a.Get() == b.Get();
}
template <class T>
bool operator==(const ComPtr<T>& a, std::nullptr_t) noexcept {
    return a.Get() == nullptr;
}
template <class T>
bool operator==(const ComPtr<T>& a, const T* b) noexcept {
    return a.Get() == b;
}
