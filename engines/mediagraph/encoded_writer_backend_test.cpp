// The encoding back end on its own: what it makes of pictures whose size is not the recording's,
// of the settings, metadata and commands it is given, and what it reports.
#include "engines/mediagraph/encoded_writer_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "engines/mediagraph/media_file_probe_test_support.h"
#include "engines/mediagraph/writer_messages.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/files/file_random_write_testing.h"
#include "platform/files/file_read.h"
#include "platform/text/convert.h"

namespace haldor::mediagraph::testing {
namespace {

TEST(EncodedWriterBackend, AnOddSizeLosesALineAndOtherPicturesAreScaledToIt) {
    haldor::testing::TemporaryFolder folder;
    OutputTarget target;
    target.container = "mp4";
    target.file = (folder.path() / "odd.mp4").string();
    std::unique_ptr<WriterBackend> backend = CreateEncodedWriterBackend();
    ASSERT_EQ(backend->Open(target, {}, {.width = 161, .height = 91, .frameTime = 400000}), S_OK);
    const std::vector<BYTE> small(64 * 36 * 4, 0x80);
    const std::vector<BYTE> large(640 * 360 * 4, 0x40);
    const std::vector<float> sound(48000 / 25 * 2, 0.0f);
    for (int frame = 0; frame < 25; ++frame) {
        const std::vector<BYTE>& pixels = frame % 2 == 0 ? small : large;
        const LONG width = frame % 2 == 0 ? 64 : 640;
        const LONG height = frame % 2 == 0 ? 36 : 360;
        const REFERENCE_TIME time = frame * 400000;
        EXPECT_EQ(backend->WriteVideo({pixels.data(), width, height, width * 4, time}).result,
                  S_OK);
        EXPECT_EQ(backend->WriteAudio({sound.data(), 48000 / 25, time}).result, S_OK);
    }
    backend->Close();
    ProbedMedia media = ProbeMedia(target.file);
    ASSERT_TRUE(media.readable) << media.output;
    ASSERT_EQ(media.streams.size(), 2u);
    EXPECT_EQ(media.streams[0].width, 160);
    EXPECT_EQ(media.streams[0].height, 90);
    EXPECT_EQ(media.streams[0].frameRate, "25/1");
    EXPECT_NEAR(media.duration, 1.0, 0.1);
}

// What a back end reported, as texts.
class RecordedReports final : public WriterReports {
public:
    void StreamEvent(const std::optional<std::u16string>& target, std::u16string_view category,
                     std::u16string_view event, std::u16string_view value) override {
        Note((target ? Utf16ToUtf8(*target) : "(writer)") + " " + Utf16ToUtf8(category) + " " +
             Utf16ToUtf8(event) + " " + Utf16ToUtf8(value));
    }
    void FileFinished(std::u16string_view file, LONG flags, LONGLONG duration) override {
        finishedDuration = duration;
        Note("finished " + Utf16ToUtf8(file) + " " + std::to_string(flags));
    }
    void FileWriteFailed(HRESULT code) override {
        Note("failed " + std::to_string(static_cast<ULONG>(code)));
    }
    void ClientCount(LONG clients) override { Note("clients " + std::to_string(clients)); }

    std::vector<std::string> notes;
    LONGLONG finishedDuration = -1;

private:
    void Note(std::string note) { notes.push_back(std::move(note)); }
};

// A recording of `seconds` of pictures of 64 × 36 at 25 a second into `target`, with `between`
// run after the first half.
template <class Between>
void Record(WriterBackend& backend, const OutputTarget& target, int frames, Between between) {
    ASSERT_EQ(backend.Open(target, {}, {.width = 64, .height = 36, .frameTime = 400000}), S_OK);
    const std::vector<BYTE> pixels(64 * 36 * 4, 0x80);
    const std::vector<float> sound(48000 / 25 * 2, 0.0f);
    for (int frame = 0; frame < frames; ++frame) {
        if (frame == frames / 2) {
            between();
        }
        const REFERENCE_TIME time = frame * 400000;
        ASSERT_EQ(backend.WriteVideo({pixels.data(), 64, 36, 64 * 4, time}).result, S_OK);
        ASSERT_EQ(backend.WriteAudio({sound.data(), 48000 / 25, time}).result, S_OK);
    }
    backend.Close();
}

// A picture on a frame already written (the same time again, or a time within that frame) is
// left out: encoding it again would give the encoder a frame time it has passed, and end the
// recording.
TEST(EncodedWriterBackend, APictureOnAFrameAlreadyWrittenIsLeftOutAndTheRecordingGoesOn) {
    haldor::testing::TemporaryFolder folder;
    OutputTarget target;
    target.container = "mp4";
    target.file = (folder.path() / "repeated.mp4").string();
    std::unique_ptr<WriterBackend> backend = CreateEncodedWriterBackend();
    ASSERT_EQ(backend->Open(target, {}, {.width = 64, .height = 36, .frameTime = 400000}), S_OK);
    const std::vector<BYTE> pixels(64 * 36 * 4, 0x80);
    constexpr int kFrames = 25;
    for (int frame = 0; frame < kFrames; ++frame) {
        const REFERENCE_TIME time = frame * 400000;
        SCOPED_TRACE(frame);
        EXPECT_EQ(backend->WriteVideo({pixels.data(), 64, 36, 64 * 4, time}).result, S_OK);
        for (const REFERENCE_TIME again : {time, time + 200000, time + 399999}) {
            const WriteResult repeated =
                backend->WriteVideo({pixels.data(), 64, 36, 64 * 4, again});
            EXPECT_EQ(repeated.result, S_OK);
            EXPECT_EQ(repeated.bytes, 0);
        }
    }
    backend->Close();
    ProbedMedia media = ProbeMedia(target.file);
    ASSERT_TRUE(media.readable) << media.output;
    ASSERT_FALSE(media.streams.empty());
    EXPECT_EQ(media.streams[0].frameRate, "25/1");
    EXPECT_NEAR(media.duration, 1.0, 0.1);
}

OutputTarget FileTarget(const haldor::testing::TemporaryFolder& folder,
                        const std::string& container) {
    OutputTarget target;
    target.container = container;
    target.file = (folder.path() / ("recording." + container)).string();
    return target;
}

TEST(EncodedWriterBackend, TheTrackNameNamesTheSoundOfLaterRecordings) {
    haldor::testing::TemporaryFolder folder;
    const OutputTarget target = FileTarget(folder, "mp4");
    std::unique_ptr<WriterBackend> backend = CreateEncodedWriterBackend();
    EXPECT_EQ(backend->Configure("trackname", u"Mixed Audio"), S_OK);
    EXPECT_EQ(backend->Configure("unknown", u"x"), E_INVALIDARG);
    Record(*backend, target, 5, [] {});
    EXPECT_EQ(SoundTrackName(target.file), "Mixed Audio");
}

TEST(EncodedWriterBackend, MetadataGoesIntoMp4IndexesAndFlvScriptTagsAndStaysForLaterFiles) {
    for (const char* container : {"mp4", "flv"}) {
        SCOPED_TRACE(container);
        haldor::testing::TemporaryFolder folder;
        const OutputTarget target = FileTarget(folder, container);
        std::unique_ptr<WriterBackend> backend = CreateEncodedWriterBackend();
        // Before the recording, in the middle (after its first seconds, whose index a file in
        // fragments has written), and through the channel of metadata commands.
        ASSERT_EQ(backend->Send("SetExtraMetadata", {}, u"<meta><artist>Studio</artist></meta>"),
                  S_OK);
        Record(*backend, target, 100, [&] {
            EXPECT_EQ(
                backend->Send("SendCommand", kMetadataChannel,
                              u"<meta><title>Live show</title><artist>Haldor</artist></meta>"),
                S_OK);
        });
        std::map<std::string, std::string> tags = FormatTags(target.file);
        EXPECT_EQ(tags["title"], "Live show");
        EXPECT_EQ(tags["artist"], "Haldor");
        // Metadata sent in the middle makes no data track of its own.
        const ProbedMedia media = ProbeMedia(target.file);
        EXPECT_EQ(media.streams.size(), 2u) << media.output;

        // A later recording starts with what the writer was told.
        OutputTarget next = target;
        next.file = (folder.path() / (std::string("next.") + container)).string();
        Record(*backend, next, 5, [] {});
        tags = FormatTags(next.file);
        EXPECT_EQ(tags["title"], "Live show");
        EXPECT_EQ(backend->Send("SetExtraMetadata", {}, u"no metadata"), E_INVALIDARG);
    }
}

TEST(EncodedWriterBackend, CommandsBecomeScriptTagsOfFlvAndHaveNoPlaceInMp4) {
    const std::u16string command =
        u"<invoke name=\"onHaldorCue\"><arguments><string>scene</string><number>3</number>"
        u"</arguments></invoke>";
    amf0::Bytes message;
    ASSERT_EQ(ReadCommandMessage(command, &message), S_OK);

    haldor::testing::TemporaryFolder folder;
    const OutputTarget flv = FileTarget(folder, "flv");
    std::unique_ptr<WriterBackend> backend = CreateEncodedWriterBackend();
    Record(*backend, flv, 10, [&] {
        EXPECT_EQ(backend->Send("SendCommand", u"live", command), S_OK);
        EXPECT_EQ(backend->Send("SendCommand", u"live", u"<invoke />"), E_INVALIDARG);
    });
    std::vector<BYTE> bytes;
    ASSERT_EQ(haldor::files::ReadWholeFile(Utf8ToUtf16(flv.file), 16 << 20, &bytes), S_OK);
    auto found = std::search(bytes.begin(), bytes.end(), message.begin(), message.end());
    ASSERT_NE(found, bytes.end());
    // A script tag of exactly the message, its size written again after it.
    const std::size_t at = static_cast<std::size_t>(found - bytes.begin());
    ASSERT_GE(at, 11u);
    EXPECT_EQ(bytes[at - 11], 18);
    EXPECT_EQ((bytes[at - 10] << 16) | (bytes[at - 9] << 8) | bytes[at - 8],
              static_cast<int>(message.size()));
    const std::size_t after = at + message.size();
    ASSERT_LE(after + 4, bytes.size());
    EXPECT_EQ(bytes[after + 3], static_cast<BYTE>(message.size() + 11));

    const OutputTarget mp4 = FileTarget(folder, "mp4");
    Record(*backend, mp4, 4,
           [&] { EXPECT_EQ(backend->Send("SendCommand", u"live", command), S_FALSE); });
}

// Between two writes as many messages as may wait are taken, and each reaches the file; one
// more is refused with the reason, and is not written.
TEST(EncodedWriterBackend, MessagesWaitingForTheNextWriteAreTakenUpToTheirLimit) {
    constexpr int kMaxWaiting = 64;
    constexpr HRESULT kWaitingFull = HRESULT_FROM_WIN32(1816);
    const auto command = [](int number) {
        return u"<invoke name=\"onHaldorCue\"><arguments><number>" +
               Utf8ToUtf16(std::to_string(number)) + u"</number></arguments></invoke>";
    };
    haldor::testing::TemporaryFolder folder;
    const OutputTarget flv = FileTarget(folder, "flv");
    std::unique_ptr<WriterBackend> backend = CreateEncodedWriterBackend();
    Record(*backend, flv, 10, [&] {
        for (int number = 1; number <= kMaxWaiting; ++number) {
            EXPECT_EQ(backend->Send("SendCommand", u"live", command(number)), S_OK) << number;
        }
        EXPECT_EQ(backend->Send("SendCommand", u"live", command(kMaxWaiting + 1)), kWaitingFull);
    });
    std::vector<BYTE> bytes;
    ASSERT_EQ(haldor::files::ReadWholeFile(Utf8ToUtf16(flv.file), 16 << 20, &bytes), S_OK);
    for (const int number : {1, kMaxWaiting, kMaxWaiting + 1}) {
        amf0::Bytes message;
        ASSERT_EQ(ReadCommandMessage(command(number), &message), S_OK);
        const bool written =
            std::search(bytes.begin(), bytes.end(), message.begin(), message.end()) != bytes.end();
        EXPECT_EQ(written, number <= kMaxWaiting) << number;
    }
}

TEST(EncodedWriterBackend, CommandsOfTheStreamsConnectionCannotReachAServer) {
    std::unique_ptr<WriterBackend> backend = CreateEncodedWriterBackend();
    for (const char* kind : {"ReserveAsync", "PublishStream", "SetStream", "TestBandwidth"}) {
        EXPECT_EQ(backend->Send(kind, u"live", u"1"), E_NOTIMPL) << kind;
    }
    EXPECT_EQ(backend->Send("NoSuchCommand", u"live", u""), E_INVALIDARG);
    EXPECT_EQ(backend->Send("RequestRecoveryFrame", {}, u"2@0"), S_OK);
}

TEST(EncodedWriterBackend, AReconfiguredBitRateAppliesToTheRunningRecording) {
    haldor::testing::TemporaryFolder folder;
    const OutputTarget target = FileTarget(folder, "flv");
    std::unique_ptr<WriterBackend> backend = CreateEncodedWriterBackend();
    ASSERT_EQ(backend->Open(target, {.videoBitrate = 2000000},
                            {.width = 160, .height = 90, .frameTime = 400000}),
              S_OK);
    // Noise, so that every bit the rate allows is spent.
    std::vector<BYTE> pixels(160 * 90 * 4);
    std::uint32_t seed = 1;
    LONGLONG bytes[2] = {};
    for (int frame = 0; frame < 100; ++frame) {
        if (frame == 50) {
            ASSERT_EQ(backend->Configure("reconfigure", u"ctx:b:100000"), S_OK);
        }
        for (BYTE& byte : pixels) {
            seed = seed * 1664525 + 1013904223;
            byte = static_cast<BYTE>(seed >> 24);
        }
        const WriteResult written =
            backend->WriteVideo({pixels.data(), 160, 90, 160 * 4, frame * 400000LL});
        ASSERT_EQ(written.result, S_OK);
        // The encoder holds some pictures back: the second half counts from a second in.
        if (frame >= 25 && frame < 50) {
            bytes[0] += written.bytes;
        } else if (frame >= 75) {
            bytes[1] += written.bytes;
        }
    }
    backend->Close();
    EXPECT_LT(bytes[1] * 4, bytes[0]) << bytes[0] << " then " << bytes[1];
    EXPECT_EQ(backend->Configure("reconfigure", u""), S_FALSE);
}

TEST(EncodedWriterBackend, FinishedFilesAndFailedWritesAreReported) {
    haldor::testing::TemporaryFolder folder;
    const OutputTarget target = FileTarget(folder, "mp4");
    RecordedReports reports;
    std::unique_ptr<WriterBackend> backend = CreateEncodedWriterBackend();
    backend->SetReports(&reports);
    Record(*backend, target, 25, [] {});
    ASSERT_EQ(reports.notes.size(), 1u);
    EXPECT_EQ(reports.notes[0], "finished " + target.file + " 1");
    EXPECT_NEAR(static_cast<double>(reports.finishedDuration), 10000000.0, 500000.0);

    // A disk that fills up after the first writes: the write fails, why is reported, and the
    // file is reported unfinished. A file in fragments writes a fragment at a time.
    for (const char* container : {"flv", "mp4"}) {
        SCOPED_TRACE(container);
        const OutputTarget full = FileTarget(folder, container);
        RecordedReports failing;
        std::unique_ptr<WriterBackend> other = CreateEncodedWriterBackend();
        other->SetReports(&failing);
        ASSERT_EQ(other->Open(full, {}, {.width = 64, .height = 36, .frameTime = 400000}), S_OK);
        haldor::files::file_random_write_testing::FailWritesBeyond(
            std::filesystem::file_size(full.file) + 8192, HRESULT_FROM_WIN32(ERROR_DISK_FULL));
        const std::vector<BYTE> pixels(64 * 36 * 4, 0x80);
        const std::vector<float> sound(48000 / 25 * 2, 0.0f);
        HRESULT hr = S_OK;
        for (int frame = 0; frame < 250 && hr == S_OK; ++frame) {
            const REFERENCE_TIME time = frame * 400000LL;
            hr = other->WriteVideo({pixels.data(), 64, 36, 64 * 4, time}).result;
            if (hr == S_OK) {
                hr = other->WriteAudio({sound.data(), 48000 / 25, time}).result;
            }
        }
        haldor::files::file_random_write_testing::StopFailingWrites();
        EXPECT_EQ(hr, HRESULT_FROM_WIN32(ERROR_DISK_FULL));
        ASSERT_EQ(failing.notes.size(), 2u) << ::testing::PrintToString(failing.notes);
        EXPECT_EQ(
            failing.notes[0],
            "failed " + std::to_string(static_cast<ULONG>(HRESULT_FROM_WIN32(ERROR_DISK_FULL))));
        EXPECT_EQ(failing.notes[1], "finished " + full.file + " 0");
    }
}

// A recording's path is the model's: backslashes separate its folders as slashes do.
TEST(EncodedWriterBackend, AFilePathWithBackslashesReachesItsFolder) {
    haldor::testing::TemporaryFolder folder;
    std::filesystem::create_directory(folder.path() / "sub");
    OutputTarget target;
    target.container = "mp4";
    target.file = folder.path().string() + "\\sub\\back.mp4";
    std::unique_ptr<WriterBackend> backend = CreateEncodedWriterBackend();
    Record(*backend, target, 5, [] {});
    const ProbedMedia media = ProbeMedia((folder.path() / "sub" / "back.mp4").string());
    EXPECT_EQ(media.streams.size(), 2u);
}

// What is at a recording's name and is no regular file of ours is refused at the open, and a
// link's target is left whole.
TEST(EncodedWriterBackend, ALinkOrDeviceAtTheFileNameIsRefused) {
    haldor::testing::TemporaryFolder folder;
    const std::filesystem::path precious = folder.path() / "precious";
    { std::ofstream(precious) << "keep me"; }
    std::filesystem::create_symlink(precious, folder.path() / "link.flv");
    const struct {
        const char* name;
        std::string file;
        HRESULT expected;
    } cases[] = {
        {"a link", (folder.path() / "link.flv").string(), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)},
        {"a device", "/dev/null", HRESULT_FROM_WIN32(ERROR_BAD_FILE_TYPE)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OutputTarget target;
        target.container = "flv";
        target.file = c.file;
        std::unique_ptr<WriterBackend> backend = CreateEncodedWriterBackend();
        EXPECT_EQ(backend->Open(target, {}, {.width = 64, .height = 36, .frameTime = 400000}),
                  c.expected);
    }
    std::string kept;
    std::getline(std::ifstream(precious), kept);
    EXPECT_EQ(kept, "keep me");
}

}  // namespace
}  // namespace haldor::mediagraph::testing
