#include "engines/mediagraph/encoded_delay.h"

#include "engines/mediagraph/av_errors.h"
#include "engines/mediagraph/media_destination.h"

namespace haldor::mediagraph {
namespace {

REFERENCE_TIME TimeOf(const AVPacket& packet) {
    return packet.dts != AV_NOPTS_VALUE ? packet.dts : packet.pts;
}

bool IsKey(const AVPacket& packet) {
    return (packet.flags & AV_PKT_FLAG_KEY) != 0;
}

}  // namespace

void EncodedDelay::SetDelay(REFERENCE_TIME delay) {
    std::lock_guard lock(m_lock);
    m_delay = delay;
    TrimLocked();
}

HRESULT EncodedDelay::Start(const AVCodecContext& codec) {
    CodecParametersPtr parameters(avcodec_parameters_alloc());
    if (!parameters) {
        return E_OUTOFMEMORY;
    }
    const int error = avcodec_parameters_from_context(parameters.get(), &codec);
    if (error < 0) {
        return HresultFromAvError(error);
    }
    std::lock_guard lock(m_lock);
    m_codec = std::move(parameters);
    m_packets.clear();
    m_keys.clear();
    m_bytes = 0;
    return S_OK;
}

HRESULT EncodedDelay::Keep(const AVPacket& packet, AVRational timeBase) {
    PacketPtr copy(av_packet_clone(&packet));
    if (!copy) {
        return E_OUTOFMEMORY;
    }
    av_packet_rescale_ts(copy.get(), timeBase, kReferenceTimeBase);
    std::lock_guard lock(m_lock);
    // Nothing can be decoded before the first key frame.
    if (m_delay <= 0 || !m_codec || (m_packets.empty() && !IsKey(*copy))) {
        return S_FALSE;
    }
    if (IsKey(*copy)) {
        m_keys.push_back(m_nextSequence);
    }
    ++m_nextSequence;
    m_bytes += static_cast<std::size_t>(copy->size);
    m_packets.push_back(std::move(copy));
    TrimLocked();
    return S_OK;
}

void EncodedDelay::DropOldestRunLocked() {
    // The oldest packet is a key frame; the run goes up to the next one, or is all there is.
    const std::size_t end = m_keys.size() > 1
                                ? static_cast<std::size_t>(m_keys[1] - FirstSequenceLocked())
                                : m_packets.size();
    for (std::size_t i = 0; i < end; ++i) {
        m_bytes -= static_cast<std::size_t>(m_packets.front()->size);
        m_packets.pop_front();
    }
    m_keys.pop_front();
}

void EncodedDelay::TrimLocked() {
    if (m_delay <= 0) {
        while (!m_packets.empty()) {
            DropOldestRunLocked();
        }
        return;
    }
    // A run goes once the next key frame still reaches back as far as the delay.
    while (m_keys.size() > 1) {
        const AVPacket& nextKey = *m_packets[m_keys[1] - FirstSequenceLocked()];
        if (TimeOf(*m_packets.back()) - TimeOf(nextKey) < m_delay) {
            break;
        }
        DropOldestRunLocked();
    }
    while (m_bytes > m_byteCap && !m_packets.empty()) {
        DropOldestRunLocked();
    }
}

std::uint64_t EncodedDelay::FirstSequenceLocked() const {
    return m_nextSequence - m_packets.size();
}

HRESULT EncodedDelay::Copy(DelayedPackets* out) const {
    std::lock_guard lock(m_lock);
    out->codec.reset();
    out->packets.clear();
    if (!m_codec || m_packets.empty()) {
        return S_FALSE;
    }
    out->codec.reset(avcodec_parameters_alloc());
    if (!out->codec || avcodec_parameters_copy(out->codec.get(), m_codec.get()) < 0) {
        return E_OUTOFMEMORY;
    }
    out->packets.reserve(m_packets.size());
    for (const PacketPtr& packet : m_packets) {
        PacketPtr copy(av_packet_clone(packet.get()));
        if (!copy) {
            return E_OUTOFMEMORY;
        }
        out->packets.push_back(std::move(copy));
    }
    return S_OK;
}

std::size_t EncodedDelay::Bytes() const {
    std::lock_guard lock(m_lock);
    return m_bytes;
}

}  // namespace haldor::mediagraph
