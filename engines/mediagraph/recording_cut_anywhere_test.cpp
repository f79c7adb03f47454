// A recording's file cut between any two bytes its writer wrote, as a power cut or a killed
// program leaves it, plays: every picture and sound of its whole fragments, as the finished file
// holds them. Decoded in the test's own process, as hundreds of cuts are tried.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engines/mediagraph/encoded_writer_backend.h"
#include "engines/mediagraph/mp4_boxes.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/files/file_random_write_testing.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace haldor::mediagraph::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using haldor::files::file_random_write_testing::RecordedWrite;

// What a reader makes of a file: whether it opens, each picture's mean luma and the sound's
// first channel.
struct Played {
    bool opened = false;
    std::vector<double> lumas;
    std::vector<float> sound;
};

void Receive(AVCodecContext* decoder, AVFrame* frame, Played* played) {
    while (avcodec_receive_frame(decoder, frame) == 0) {
        if (decoder->codec_type == AVMEDIA_TYPE_VIDEO) {
            double sum = 0.0;
            for (int row = 0; row < frame->height; ++row) {
                for (int column = 0; column < frame->width; ++column) {
                    sum += frame->data[0][row * frame->linesize[0] + column];
                }
            }
            played->lumas.push_back(sum / (frame->width * frame->height));
        } else {
            // The sound encoder's samples are planar floats.
            const auto* left = reinterpret_cast<const float*>(frame->extended_data[0]);
            played->sound.insert(played->sound.end(), left, left + frame->nb_samples);
        }
        av_frame_unref(frame);
    }
}

// Plays files of the same streams with decoders kept from file to file and flushed between them,
// as opening decoders costs more than the small files hold. A flushed sound decoder plays a
// file's first samples otherwise than a new one: the files compared are all played by flushed
// decoders.
class Player {
public:
    // The decoders for the streams of `path`; none when it cannot be opened.
    explicit Player(const std::string& path) {
        AVFormatContext* input = nullptr;
        if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0) {
            return;
        }
        for (unsigned index = 0; index < input->nb_streams; ++index) {
            AVCodecParameters* parameters = avcodec_parameters_alloc();
            avcodec_parameters_copy(parameters, input->streams[index]->codecpar);
            m_parameters.push_back(parameters);
            m_decoders.push_back(nullptr);
            Open(index);
        }
        avformat_close_input(&input);
    }
    ~Player() {
        for (std::size_t index = 0; index < m_decoders.size(); ++index) {
            avcodec_free_context(&m_decoders[index]);
            avcodec_parameters_free(&m_parameters[index]);
        }
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
    }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    Played Play(const std::string& path) {
        Played played;
        AVFormatContext* input = nullptr;
        const int opened = avformat_open_input(&input, path.c_str(), nullptr, nullptr);
        if (opened < 0) {
            return played;
        }
        played.opened = input->nb_streams == m_decoders.size();
        while (played.opened && av_read_frame(input, m_packet) >= 0) {
            AVCodecContext* decoder = m_decoders[static_cast<unsigned>(m_packet->stream_index)];
            if (decoder != nullptr && avcodec_send_packet(decoder, m_packet) >= 0) {
                Receive(decoder, m_frame, &played);
            }
            av_packet_unref(m_packet);
        }
        for (AVCodecContext* decoder : m_decoders) {
            if (decoder != nullptr) {
                avcodec_send_packet(decoder, nullptr);
                Receive(decoder, m_frame, &played);
                avcodec_flush_buffers(decoder);
            }
        }
        avformat_close_input(&input);
        return played;
    }

private:
    void Open(std::size_t index) {
        avcodec_free_context(&m_decoders[index]);
        const AVCodec* codec = avcodec_find_decoder(m_parameters[index]->codec_id);
        AVCodecContext* decoder = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
        if (decoder != nullptr) {
            decoder->thread_count = 1;  // its frames come out as they go in
            if (avcodec_parameters_to_context(decoder, m_parameters[index]) < 0 ||
                avcodec_open2(decoder, codec, nullptr) < 0) {
                avcodec_free_context(&decoder);
            }
        }
        m_decoders[index] = decoder;
    }

    std::vector<AVCodecParameters*> m_parameters;
    std::vector<AVCodecContext*> m_decoders;
    AVPacket* m_packet = av_packet_alloc();
    AVFrame* m_frame = av_frame_alloc();
};

// The file after the first `whole` writes and the first `part` bytes of the next.
Bytes FileAfter(const std::vector<RecordedWrite>& writes, std::size_t whole, std::size_t part) {
    Bytes file;
    for (std::size_t index = 0; index <= whole && index < writes.size(); ++index) {
        const RecordedWrite& write = writes[index];
        const std::size_t taken = index < whole ? write.bytes.size() : part;
        const std::size_t end = static_cast<std::size_t>(write.offset) + taken;
        if (file.size() < end) {
            file.resize(end, 0);
        }
        std::copy_n(write.bytes.begin(), taken, file.begin() + static_cast<long>(write.offset));
    }
    return file;
}

// Where the last top-level box of `type` begins in a whole file.
std::size_t LastBoxOf(const Bytes& file, const std::string& type) {
    std::size_t found = 0;
    for (std::optional<mp4::BoxPlace> box = mp4::BoxAt(file, 0); box;
         box = mp4::BoxAt(file, box->offset + box->size)) {
        if (std::equal(type.begin(), type.end(),
                       file.begin() + static_cast<long>(box->offset) + 4)) {
            found = box->offset;
        }
    }
    return found;
}

void Save(const Bytes& bytes, const std::string& path) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
}

// Whether `part` holds what `whole` begins with, value for value.
bool Begins(const std::vector<float>& whole, const std::vector<float>& part) {
    return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

// Whether every value of `part` is in `whole`, in the same order. Pictures reordered by the
// encoder may be left out of a file cut between them and the picture they come after.
bool InOrderWithin(const std::vector<double>& whole, const std::vector<double>& part) {
    auto at = whole.begin();
    for (const double value : part) {
        at = std::find(at, whole.end(), value);
        if (at == whole.end()) {
            return false;
        }
        ++at;
    }
    return true;
}

// The cuts tried within a write of `size` bytes: every byte of an index-sized write, and in a
// larger one (media data) its edges and a byte in every few.
std::vector<std::size_t> CutsWithin(std::size_t size) {
    std::vector<std::size_t> cuts;
    for (std::size_t cut = 0; cut < size; ++cut) {
        if (size <= 2048 || cut < 24 || size - cut <= 24 || cut % 41 == 0) {
            cuts.push_back(cut);
        }
    }
    return cuts;
}

TEST(RecordingCutAnywhere, EveryCutOfTheLastFragmentPlaysItsWholeFragments) {
    haldor::testing::TemporaryFolder folder;
    OutputTarget target;
    target.container = "mp4";
    target.file = (folder.path() / "whole.mp4").string();
    std::vector<RecordedWrite> writes;
    haldor::files::file_random_write_testing::RecordWrites(&writes);
    std::unique_ptr<WriterBackend> backend = CreateEncodedWriterBackend();
    // Ten pictures a second, so that few are decoded for each cut.
    constexpr int kRate = 10;
    constexpr REFERENCE_TIME kFrameTime = 10000000 / kRate;
    constexpr LONG kSamples = 48000 / kRate;
    ASSERT_EQ(backend->Open(target, {}, {.width = 64, .height = 36, .frameTime = kFrameTime}),
              S_OK);
    // Pictures that brighten and a tone, so that what plays can be told from what does not.
    std::vector<BYTE> pixels(64 * 36 * 4);
    std::vector<float> sound(static_cast<std::size_t>(kSamples) * 2);
    constexpr int kFrames = 15;
    for (int frame = 0; frame < kFrames; ++frame) {
        std::fill(pixels.begin(), pixels.end(), static_cast<BYTE>(frame * 12));
        for (std::size_t at = 0; at < sound.size(); ++at) {
            const double time =
                static_cast<double>(frame) / kRate + static_cast<double>(at / 2) / 48000;
            sound[at] = static_cast<float>(0.25 * std::sin(2 * M_PI * 440 * time));
        }
        const REFERENCE_TIME time = frame * kFrameTime;
        ASSERT_EQ(backend->WriteVideo({pixels.data(), 64, 36, 64 * 4, time}).result, S_OK);
        ASSERT_EQ(backend->WriteAudio({sound.data(), kSamples, time}).result, S_OK);
    }
    backend->Close();
    haldor::files::file_random_write_testing::StopRecordingWrites();

    const Bytes finished = FileAfter(writes, writes.size(), 0);
    std::ifstream saved(target.file, std::ios::binary);
    ASSERT_EQ(finished, Bytes(std::istreambuf_iterator<char>(saved), {}))
        << "the writes recorded are the file";
    av_log_set_level(AV_LOG_QUIET);
    Player player(target.file);
    player.Play(target.file);  // from here on, every file meets flushed decoders
    const Played whole = player.Play(target.file);
    ASSERT_TRUE(whole.opened);
    ASSERT_GE(whole.lumas.size(), static_cast<std::size_t>(kFrames - 2));

    // What the fragments before the last hold: every cut after them plays at least that.
    const std::size_t lastIndex = LastBoxOf(finished, "moof");
    ASSERT_GT(lastIndex, LastBoxOf(finished, "moov"));
    const std::string cutPath = (folder.path() / "cut.mp4").string();
    Save(Bytes(finished.begin(), finished.begin() + static_cast<long>(lastIndex)), cutPath);
    const Played before = player.Play(cutPath);
    ASSERT_TRUE(before.opened);
    ASSERT_GE(before.lumas.size(), static_cast<std::size_t>(kRate));
    ASSERT_LT(before.lumas.size(), whole.lumas.size());
    ASSERT_TRUE(InOrderWithin(whole.lumas, before.lumas));
    ASSERT_TRUE(Begins(whole.sound, before.sound));

    std::size_t first = 0;
    while (first < writes.size() &&
           writes[first].offset + writes[first].bytes.size() <= lastIndex) {
        ++first;
    }
    std::size_t tried = 0;
    for (std::size_t index = first; index < writes.size(); ++index) {
        for (const std::size_t cut : CutsWithin(writes[index].bytes.size())) {
            SCOPED_TRACE("write " + std::to_string(index) + " at " +
                         std::to_string(writes[index].offset) + ", cut after " +
                         std::to_string(cut) + " of its " +
                         std::to_string(writes[index].bytes.size()) + " bytes");
            Save(FileAfter(writes, index, cut), cutPath);
            const Played played = player.Play(cutPath);
            ++tried;
            ASSERT_TRUE(played.opened);
            ASSERT_TRUE(InOrderWithin(played.lumas, before.lumas));
            ASSERT_TRUE(InOrderWithin(whole.lumas, played.lumas));
            ASSERT_GE(played.sound.size(), before.sound.size());
            ASSERT_TRUE(Begins(whole.sound, played.sound));
        }
    }
    EXPECT_GT(tried, 200u);
}

}  // namespace
}  // namespace haldor::mediagraph::testing
