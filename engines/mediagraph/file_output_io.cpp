#include "engines/mediagraph/file_output_io.h"

#include <cerrno>
#include <cstdio>

#include "platform/clock/clock.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace haldor::mediagraph {
namespace {

// What the muxer gathers before a write reaches the file.
constexpr int kFileOutputBufferBytes = 64 * 1024;

// How often what was written is made durable.
constexpr ULONGLONG kDurableEveryMs = 1000;

}  // namespace

HRESULT FileOutputIo::Create(std::u16string_view path, std::unique_ptr<FileOutputIo>* out) {
    std::unique_ptr<FileOutputIo> output(new FileOutputIo());
    if (const HRESULT hr = output->m_file.Create(path); FAILED(hr)) {
        return hr;
    }
    auto* buffer = static_cast<unsigned char*>(av_malloc(kFileOutputBufferBytes));
    if (buffer == nullptr) {
        return E_OUTOFMEMORY;
    }
    output->m_durableAt = GetTickCount64();
    output->m_context = avio_alloc_context(buffer, kFileOutputBufferBytes, 1, output.get(), nullptr,
                                           WritePacket, Seek);
    if (output->m_context == nullptr) {
        av_free(buffer);
        return E_OUTOFMEMORY;
    }
    *out = std::move(output);
    return S_OK;
}

FileOutputIo::~FileOutputIo() {
    if (m_context != nullptr) {
        avio_flush(m_context);
        av_freep(&m_context->buffer);
        avio_context_free(&m_context);
    }
}

#if LIBAVFORMAT_VERSION_MAJOR >= 61
int FileOutputIo::WritePacket(void* opaque, const std::uint8_t* bytes, int size) {
#else
int FileOutputIo::WritePacket(void* opaque, std::uint8_t* bytes, int size) {
#endif
    auto* output = static_cast<FileOutputIo*>(opaque);
    if (size < 0) {
        return AVERROR(EINVAL);
    }
    const HRESULT hr = output->m_file.WriteAt(output->m_position, bytes, static_cast<size_t>(size));
    if (FAILED(hr)) {
        // The muxer only learns that it failed; the writer reports why.
        output->KeepFailure(hr);
        return AVERROR(EIO);
    }
    output->m_position += static_cast<std::uint64_t>(size);
    output->m_written = true;
    return size;
}

HRESULT FileOutputIo::KeepFailure(HRESULT hr) {
    if (FAILED(hr) && SUCCEEDED(m_failure)) {
        m_failure = hr;
    }
    return hr;
}

HRESULT FileOutputIo::MakeDurableWhenDue() {
    if (!m_written || GetTickCount64() - m_durableAt < kDurableEveryMs) {
        return S_OK;
    }
    return MakeDurable();
}

HRESULT FileOutputIo::MakeDurable() {
    if (FAILED(m_failure)) {
        return m_failure;
    }
    m_durableAt = GetTickCount64();
    m_written = false;
    if (const HRESULT hr = m_file.CheckStillAtPath(); FAILED(hr)) {
        return KeepFailure(hr);
    }
    return KeepFailure(m_file.Sync());
}

std::int64_t FileOutputIo::Seek(void* opaque, std::int64_t offset, int whence) {
    auto* output = static_cast<FileOutputIo*>(opaque);
    const auto size = static_cast<std::int64_t>(output->m_file.Size());
    std::int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return size;
        case SEEK_SET:
            break;
        case SEEK_CUR:
            base = static_cast<std::int64_t>(output->m_position);
            break;
        case SEEK_END:
            base = size;
            break;
        default:
            return AVERROR(EINVAL);
    }
    if (offset < -base || (offset > 0 && base > INT64_MAX - offset)) {
        return AVERROR(EINVAL);
    }
    output->m_position = static_cast<std::uint64_t>(base + offset);
    return static_cast<std::int64_t>(output->m_position);
}

}  // namespace haldor::mediagraph
