// Streams of bytes as filters save their state into them (IPersistStream), and a growable
// stream in memory to save into, in place of the system's shell utility stream.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/com/com_ptr.h"
#include "platform/com/unknown.h"
#include "platform/dshow/filter_interfaces.h"

constexpr DWORD STREAM_SEEK_SET = 0;
constexpr DWORD STREAM_SEEK_CUR = 1;
constexpr DWORD STREAM_SEEK_END = 2;

struct ISequentialStream : IUnknown {
    static constexpr InterfaceId<ISequentialStream> iid{
        {0x0C733A30, 0x2A1C, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}}};

    // Up to `count` bytes from the position; `*read` (may be null) gets how many. S_FALSE when
    // fewer than asked were there.
    virtual HRESULT Read(void* bytes, ULONG count, ULONG* read) = 0;
    // `count` bytes at the position, growing the stream as needed.
    virtual HRESULT Write(const void* bytes, ULONG count, ULONG* written) = 0;
};

struct IStream : ISequentialStream {
    static constexpr InterfaceId<IStream> iid{
        {0x0000000C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}}};

    // Moves the position; `*position` (may be null) gets the new one. STG_E_INVALIDFUNCTION for an
    // unknown origin, STG_E_SEEKERROR before the start.
    virtual HRESULT Seek(LONGLONG move, DWORD origin, ULONGLONG* position) = 0;
    virtual HRESULT SetSize(ULONGLONG size) = 0;
    virtual HRESULT Commit(DWORD flags) = 0;
    // The stream's size in bytes.
    virtual HRESULT GetSize(ULONGLONG* size) = 0;
};

struct IPersistStream : IPersist {
    static constexpr InterfaceId<IPersistStream> iid{
        {0x00000109, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}}};

    // S_OK when changed since it was last saved, S_FALSE when not.
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(IStream* stream) = 0;
    virtual HRESULT Save(IStream* stream, BOOL clearDirty) = 0;
    virtual HRESULT GetSizeMax(ULONGLONG* size) = 0;
};

constexpr HRESULT STG_E_INVALIDFUNCTION = MakeHresult(0x80030001);
constexpr HRESULT STG_E_SEEKERROR = MakeHresult(0x80030019);
constexpr HRESULT STG_E_MEDIUMFULL = MakeHresult(0x80030070);

// A new empty stream in memory. It grows as it is written, up to `limit` bytes (STG_E_MEDIUMFULL
// beyond; E_OUTOFMEMORY when memory runs out first).
ComPtr<IStream> CreateMemoryStream(ULONGLONG limit);
