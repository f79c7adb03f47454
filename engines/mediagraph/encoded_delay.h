// What a stream delay keeps of one stream: its last `delay` of encoded packets (pictures are
// kept encoded, as a replay's raw pictures would take gigabytes), read back by a dump. Packets
// arrive in decoding order with their times in 100 ns. The oldest go as newer ones come: a
// picture stream is kept from a key frame on, so that what is kept can always be decoded, and
// never by more than one key-frame interval beyond the delay; a byte cap bounds it too, whatever
// the delay and the bit rate. Thread-safe: the writer's thread keeps, a dump reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/base/types.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace haldor::mediagraph {

struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;

struct CodecParametersFree {
    void operator()(AVCodecParameters* parameters) const { avcodec_parameters_free(&parameters); }
};
using CodecParametersPtr = std::unique_ptr<AVCodecParameters, CodecParametersFree>;

// What a delay held at one moment: the codec's set-up and the packets, times in 100 ns, the first
// a key frame. Empty when nothing was kept.
struct DelayedPackets {
    CodecParametersPtr codec;
    std::vector<PacketPtr> packets;
};

class EncodedDelay {
public:
    // A default cap on one stream's bytes: a 300 s replay at 6 Mbit/s.
    static constexpr std::size_t kDefaultByteCap = 256u << 20;

    explicit EncodedDelay(std::size_t byteCap = kDefaultByteCap) : m_byteCap(byteCap) {}

    // How much the delay keeps (100 ns); a negative one keeps nothing.
    void SetDelay(REFERENCE_TIME delay);
    // A new recording: forgets what was kept, which the new codec set-up could not decode.
    HRESULT Start(const AVCodecContext& codec);
    // Keeps a copy of `packet` (times in `timeBase`) and lets the oldest go.
    HRESULT Keep(const AVPacket& packet, AVRational timeBase);
    // A copy of what is kept now (packets share their data with the kept ones).
    HRESULT Copy(DelayedPackets* out) const;
    std::size_t Bytes() const;

private:
    // Under m_lock: drops the oldest packets up to the next key frame.
    void DropOldestRunLocked();
    void TrimLocked();
    std::uint64_t FirstSequenceLocked() const;

    const std::size_t m_byteCap;
    mutable std::mutex m_lock;  // guards what follows
    REFERENCE_TIME m_delay = 0;
    CodecParametersPtr m_codec;
    std::deque<PacketPtr> m_packets;   // the first a key frame
    std::deque<std::uint64_t> m_keys;  // the sequence numbers of the key frames kept
    std::uint64_t m_nextSequence = 0;  // of the next packet kept
    std::size_t m_bytes = 0;
};

}  // namespace haldor::mediagraph
