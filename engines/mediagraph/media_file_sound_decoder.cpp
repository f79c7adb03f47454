#include "engines/mediagraph/media_file_sound_decoder.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "engines/audio/audio_engine.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace haldor::mediagraph {
namespace media_file_sound_decoder {

// A read further than this beyond what is decoded is reached by seeking.
constexpr LONGLONG kSeekAheadFrames = kMixSampleRate * 2;
// The longest a read waits for sound that is due but not decoded yet (real time).
constexpr auto kLateWait = std::chrono::milliseconds(100);

}  // namespace media_file_sound_decoder

std::unique_ptr<MediaFileSoundDecoder> MediaFileSoundDecoder::Open(std::u16string_view path,
                                                                   std::string* error) {
    std::unique_ptr<MediaFileSoundDecoder> decoder(new MediaFileSoundDecoder());
    decoder->m_path = std::u16string(path);
    if (FAILED(decoder->OpenInput(error))) {
        return nullptr;
    }
    decoder->m_alignTo = 0;
    decoder->m_thread = std::thread([raw = decoder.get()] { raw->Run(); });
    return decoder;
}

MediaFileSoundDecoder::~MediaFileSoundDecoder() {
    {
        std::lock_guard lock(m_lock);
        m_ending = true;
    }
    m_decoder.Interrupt();
    m_changed.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    swr_free(&m_convert);
}

HRESULT MediaFileSoundDecoder::OpenInput(std::string* error) {
    swr_free(&m_convert);
    m_convertFormat = -1;
    return m_decoder.Open(m_path, AVMEDIA_TYPE_AUDIO, 0, error);
}

bool MediaFileSoundDecoder::Convert(std::vector<float>* block) {
    const AVFrame* frame = m_decoder.Frame();
    const int channels = frame->ch_layout.nb_channels;
    const int rate = frame->sample_rate;
    if (channels < 1 || channels > kMaxSoundChannels || rate < 1 || rate > kMaxSoundRate ||
        frame->nb_samples < 0) {
        return false;
    }
    // A stream may change its format as it goes; the converter follows it.
    if (m_convert == nullptr || frame->format != m_convertFormat || rate != m_convertRate ||
        channels != m_convertChannels) {
        swr_free(&m_convert);
        AVChannelLayout from{};
        if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
            av_channel_layout_default(&from, channels);
        } else if (av_channel_layout_copy(&from, &frame->ch_layout) < 0) {
            return false;
        }
        // A single channel is converted as it is and then sounds at its full level on both
        // sides, as the audio engine plays a mono stream (a converter would share it between
        // the two as a centre speaker, 3 dB down).
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        AVChannelLayout& to = channels == 1 ? mono : stereo;
        const bool placesUnknown = from.order == AV_CHANNEL_ORDER_UNSPEC;
        const int made =
            swr_alloc_set_opts2(&m_convert, &to, AV_SAMPLE_FMT_FLT, kMixSampleRate, &from,
                                static_cast<AVSampleFormat>(frame->format), rate, 0, nullptr);
        av_channel_layout_uninit(&from);
        // Channels whose places neither the file nor a usual layout of their count names cannot
        // be mixed down by place: each side hears an even mix of them all, rather than the file
        // playing silent.
        const std::vector<double> evenMix(static_cast<std::size_t>(to.nb_channels) * channels,
                                          1.0 / channels);
        if (made >= 0 && placesUnknown && channels > 1 &&
            swr_set_matrix(m_convert, evenMix.data(), channels) < 0) {
            swr_free(&m_convert);
            return false;
        }
        if (made < 0 || swr_init(m_convert) < 0) {
            swr_free(&m_convert);
            return false;
        }
        m_convertFormat = frame->format;
        m_convertRate = rate;
        m_convertChannels = channels;
    }
    const int capacity = swr_get_out_samples(m_convert, frame->nb_samples);
    if (capacity < 0 || static_cast<std::size_t>(capacity) > kMaxConvertedFrames) {
        return false;
    }
    block->resize(static_cast<std::size_t>(capacity) * kMixChannels);
    auto* out = reinterpret_cast<std::uint8_t*>(block->data());
    const int converted =
        swr_convert(m_convert, &out, capacity,
                    const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
    if (converted < 0) {
        return false;
    }
    const std::size_t frames = static_cast<std::size_t>(converted);
    if (m_convertChannels == 1) {
        // From the back, so that no sample is overwritten before it is copied.
        for (std::size_t frame = frames; frame-- > 0;) {
            (*block)[frame * 2 + 1] = (*block)[frame * 2] = (*block)[frame];
        }
    }
    block->resize(frames * kMixChannels);
    return true;
}

bool MediaFileSoundDecoder::DecodeNext(std::vector<float>* block, std::optional<LONGLONG>* at) {
    if (!m_decoder.DecodeNext()) {
        return false;
    }
    *at = m_decoder.FrameTime(kMixSampleRate);
    const bool converted = Convert(block);
    av_frame_unref(m_decoder.Frame());
    return converted;
}

void MediaFileSoundDecoder::SeekTo(LONGLONG frame) {
    if (m_decoder.Seek(frame, kMixSampleRate)) {
        swr_free(&m_convert);
        m_convertFormat = -1;
        return;
    }
    // Media that cannot seek starts again from its beginning; what comes before the place asked
    // for is cut as it is placed.
    std::string error;
    OpenInput(&error);
}

LONGLONG MediaFileSoundDecoder::QueueEnd() const {
    return m_queueStart + static_cast<LONGLONG>(m_queue.size() / kMixChannels);
}

void MediaFileSoundDecoder::Append(const std::vector<float>& block, std::optional<LONGLONG> at) {
    LONGLONG frames = static_cast<LONGLONG>(block.size() / kMixChannels);
    LONGLONG skip = 0;
    LONGLONG gap = 0;
    if (m_alignTo) {
        // The first block after a seek lands where its time says: what lies before the place
        // asked for is cut, and a gap before the block is silent.
        const LONGLONG place = at.value_or(*m_alignTo);
        if (place < *m_alignTo) {
            skip = std::min(*m_alignTo - place, frames);
        } else {
            gap = std::min<LONGLONG>(place - *m_alignTo, static_cast<LONGLONG>(kSoundAheadFrames));
        }
        frames -= skip;
        m_alignTo.reset();
    }
    // Sound the reader passed before it was decoded is dropped as it comes.
    const LONGLONG gapOwed = std::min(m_owed, gap);
    gap -= gapOwed;
    m_owed -= gapOwed;
    const LONGLONG blockOwed = std::min(m_owed, frames);
    skip += blockOwed;
    frames -= blockOwed;
    m_owed -= blockOwed;
    m_queue.insert(m_queue.end(), static_cast<std::size_t>(gap) * kMixChannels, 0.0f);
    const auto begin = block.begin() + static_cast<std::ptrdiff_t>(skip * kMixChannels);
    m_queue.insert(m_queue.end(), begin,
                   begin + static_cast<std::ptrdiff_t>(frames * kMixChannels));
}

void MediaFileSoundDecoder::Run() {
    std::unique_lock lock(m_lock);
    std::vector<float> block;
    for (;;) {
        m_changed.wait(lock, [&] {
            return m_ending || m_seekTo ||
                   (!m_ended && m_queue.size() / kMixChannels < kSoundAheadFrames);
        });
        if (m_ending) {
            return;
        }
        if (m_seekTo) {
            const LONGLONG target = *std::exchange(m_seekTo, std::nullopt);
            lock.unlock();
            SeekTo(target);
            lock.lock();
            continue;
        }
        const std::uint64_t generation = m_seekGeneration;
        lock.unlock();
        std::optional<LONGLONG> at;
        const bool decoded = DecodeNext(&block, &at);
        lock.lock();
        if (generation != m_seekGeneration) {
            continue;  // a seek came meanwhile: the sound is of the old place
        }
        if (decoded) {
            Append(block, at);
        } else {
            m_ended = true;
        }
        m_changed.notify_all();
    }
}

void MediaFileSoundDecoder::RequestSeek(LONGLONG frame) {
    m_seekTo = frame;
    ++m_seekGeneration;
    m_queue.clear();
    m_queueStart = frame;
    m_owed = 0;
    m_alignTo = frame;
    m_ended = false;
    m_changed.notify_all();
}

void MediaFileSoundDecoder::Read(LONGLONG first, std::size_t frames, float* out) {
    std::fill(out, out + frames * kMixChannels, 0.0f);
    const LONGLONG end = first + static_cast<LONGLONG>(frames);
    std::unique_lock lock(m_lock);
    const bool follows = first == m_expected;
    m_expected = end;
    if (!follows &&
        (first < m_queueStart || first > QueueEnd() + media_file_sound_decoder::kSeekAheadFrames)) {
        RequestSeek(first);
        return;
    }
    // Sound still being decoded is waited for a little: the graph plays every sample when the
    // decoder is only late, and leaves gaps when it cannot keep up.
    const auto deadline = std::chrono::steady_clock::now() + media_file_sound_decoder::kLateWait;
    while (QueueEnd() < end && !m_ended && !m_ending && !m_seekTo) {
        if (m_changed.wait_until(lock, deadline) == std::cv_status::timeout) {
            break;
        }
    }
    const LONGLONG from = std::max(first, m_queueStart);
    const LONGLONG to = std::min(end, QueueEnd());
    if (from < to) {
        const auto begin =
            m_queue.begin() + static_cast<std::ptrdiff_t>((from - m_queueStart) * kMixChannels);
        std::copy(begin, begin + static_cast<std::ptrdiff_t>((to - from) * kMixChannels),
                  out + (from - first) * kMixChannels);
    }
    // What is read, or skipped, is done with; what was not decoded in time is owed.
    const LONGLONG queued = QueueEnd();
    if (end > m_queueStart) {
        const LONGLONG done = std::min(end, queued) - m_queueStart;
        m_queue.erase(m_queue.begin(),
                      m_queue.begin() + static_cast<std::ptrdiff_t>(done * kMixChannels));
        m_owed += std::max<LONGLONG>(end - queued, 0);
        m_queueStart = end;
    }
    m_changed.notify_all();
}

bool MediaFileSoundDecoder::WaitDecoded(LONGLONG end, std::chrono::milliseconds limit) {
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, limit, [&] {
        return !m_seekTo &&
               (QueueEnd() >= end || m_ended || m_queue.size() / kMixChannels >= kSoundAheadFrames);
    });
}

std::size_t MediaFileSoundDecoder::QueuedFrames() {
    std::lock_guard lock(m_lock);
    return m_queue.size() / kMixChannels;
}

}  // namespace haldor::mediagraph
