// The two encoders of a recording: pictures to H.264 through libx264 (converted from BGRA to the
// encoder's YUV on the way, and scaled when their size is not the recording's), and interleaved
// float sound to AAC. Each hands its packets, with times in its own time base, to a sink as they
// come out. A picture of the recording's size that other writers record too is converted once
// for all of them (shared_conversion.h); the converted pictures come from a pool of the
// recording's size, so that the steady state allocates no picture memory.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engines/mediagraph/writer_backend.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/buffer.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace haldor::mediagraph {

// Takes one encoded packet, times in `timeBase`. A failure ends nothing here; the sink decides.
using PacketSink = std::function<void(const AVPacket& packet, AVRational timeBase)>;

// The pictures the video encoders of this process converted from BGRA (scaled or not), for the
// benchmarks and tests that count what a frame costs.
std::uint64_t ConvertedPictureCount();

// The format the encoders record `requested` in: the encoder's colour planes are half the size
// each way, so an odd side loses a line. The codec's failure when `encoding` names codecs they do
// not make (kUnsupportedVideoCodec, kUnsupportedAudioCodec), E_INVALIDARG for a format too small
// to encode.
HRESULT EncodableFormat(const EncodingSettings& encoding, const MediaFormat& requested,
                        MediaFormat* format);

// The frame threads the video encoder takes for `format` on `cores` cores: as many as its picture
// rate needs, one for each 1280 x 720 at 30 a second, or 0 (the encoder's own choice, one and a
// half a core) when that is as many. Each thread holds pictures of its own, its look-ahead's and
// its reconstruction's (at 720p some 10 MiB, which fresh pages take long to fill), so a small
// recording on a machine of many cores does not pay for threads it cannot keep busy.
int FrameThreadsFor(const MediaFormat& format, int cores);

class VideoStreamEncoder {
public:
    VideoStreamEncoder() = default;
    ~VideoStreamEncoder();
    VideoStreamEncoder(const VideoStreamEncoder&) = delete;
    VideoStreamEncoder& operator=(const VideoStreamEncoder&) = delete;

    // `globalHeader`: the containers keep the codec's set-up apart from its packets. The frame
    // threads follow FrameThreadsFor on the cores this process may run on, unless the host's
    // options name them.
    HRESULT Open(const EncodingSettings& encoding, const MediaFormat& format, bool globalHeader);
    // Encodes the picture as frame `index` of the recording (frame times are the format's).
    // A key frame when `key`.
    HRESULT Encode(const VideoPicture& picture, LONGLONG index, bool key, const PacketSink& sink);
    // Hands out what the encoder still holds.
    void Flush(const PacketSink& sink);
    // The bit rate (and the rate's ceiling) of the pictures encoded from now on.
    void SetBitrate(LONG bitsPerSecond);
    const AVCodecContext& Context() const { return *m_context; }

private:
    // A picture of the recording's size, converted into the frame, or the conversion another
    // writer made of it referenced there.
    HRESULT Convert(const VideoPicture& picture);
    // A picture of another size than the recording's, scaled and converted into the frame.
    HRESULT Scale(const VideoPicture& picture);
    // Makes `frame` a picture of the recording's format whose memory only it holds: its own
    // again once the encoder and the other writers have let go of it, else memory of the pool.
    HRESULT WritableFrame(AVFrame* frame);
    HRESULT Drain(const PacketSink& sink);

    AVCodecContext* m_context = nullptr;
    SwsContext* m_scaler = nullptr;
    AVBufferPool* m_pool = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
};

class AudioStreamEncoder {
public:
    AudioStreamEncoder() = default;
    ~AudioStreamEncoder();
    AudioStreamEncoder(const AudioStreamEncoder&) = delete;
    AudioStreamEncoder& operator=(const AudioStreamEncoder&) = delete;

    HRESULT Open(const EncodingSettings& encoding, const MediaFormat& format, bool globalHeader);
    // Encodes the samples, the first being sample `position` of the recording. A gap since the
    // last samples is filled with silence (at most a second per call) and samples before the end
    // of the last ones are left out, so the sound stays where the graph's clock puts it.
    HRESULT Encode(const AudioSamples& samples, LONGLONG position, const PacketSink& sink);
    void Flush(const PacketSink& sink);
    const AVCodecContext& Context() const { return *m_context; }

private:
    HRESULT Queue(const float* samples, LONG frames);
    HRESULT EncodeQueued(const PacketSink& sink);
    HRESULT Drain(const PacketSink& sink);

    AVCodecContext* m_context = nullptr;
    SwrContext* m_converter = nullptr;
    AVAudioFifo* m_queue = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    std::vector<float> m_silence;
    LONGLONG m_queueStart = -1;  // the recording's sample position of the queue's first sample
};

}  // namespace haldor::mediagraph
