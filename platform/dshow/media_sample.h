// Samples and the input side of a pin: how a graph hands a filter one buffer of media. Only the
// operations the graphs and filters here call are declared.
#pragma once

#include "platform/com/com_object.h"
#include "platform/dshow/media_type.h"

struct IMediaSample : IUnknown {
    // {56A8689A-0AD4-11CE-B03A-0020AF0BA770}
    static constexpr InterfaceId<IMediaSample> iid{
        {0x56A8689A, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}}};

    // The sample's buffer, valid while the sample lives. E_POINTER for a null out pointer.
    virtual HRESULT GetPointer(BYTE** buffer) = 0;
    // The buffer's size in bytes.
    virtual LONG GetSize() = 0;
    // The bytes at the buffer's start that hold data.
    virtual LONG GetActualDataLength() = 0;
    // E_INVALIDARG for a length below 0 or beyond the buffer.
    virtual HRESULT SetActualDataLength(LONG length) = 0;
    // S_OK with a new copy of the media type the stream changed to with this sample (the caller
    // frees it with DeleteMediaType); S_FALSE and null when the type did not change.
    virtual HRESULT GetMediaType(AM_MEDIA_TYPE** type) = 0;
    // The stream changes to `type` (copied) with this sample; null: no change.
    virtual HRESULT SetMediaType(AM_MEDIA_TYPE* type) = 0;

protected:
    ~IMediaSample() = default;
};

struct IMemInputPin : IUnknown {
    // {56A8689D-0AD4-11CE-B03A-0020AF0BA770}
    static constexpr InterfaceId<IMemInputPin> iid{
        {0x56A8689D, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}}};

    // One sample for the pin's filter. The sample stays the caller's.
    virtual HRESULT Receive(IMediaSample* sample) = 0;

protected:
    ~IMemInputPin() = default;
};

// A sample over a buffer its creator owns and keeps alive while the sample is used.
class CMediaSample final : public ComObject<IMediaSample> {
public:
    // All `size` bytes hold data until SetActualDataLength says otherwise.
    CMediaSample(BYTE* buffer, LONG size);
    ~CMediaSample() override;

    HRESULT GetPointer(BYTE** buffer) override;
    LONG GetSize() override;
    LONG GetActualDataLength() override;
    HRESULT SetActualDataLength(LONG length) override;
    HRESULT GetMediaType(AM_MEDIA_TYPE** type) override;
    HRESULT SetMediaType(AM_MEDIA_TYPE* type) override;

private:
    BYTE* m_buffer;
    LONG m_size;
    LONG m_length;
    AM_MEDIA_TYPE* m_type = nullptr;  // task memory; set only when the type changes
};
