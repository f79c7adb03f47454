#include "platform/dshow/capture_channel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/dshow/media_subtypes.h"
#include "platform/dshow/media_type_entries.h"
#include "platform/ipc/sections.h"
#include "platform/kernel/handles.h"

namespace haldor::devices {
namespace {

TEST(CaptureChannel, AReaderGetsTheStreamAndColourThePublisherGave) {
    CaptureChannel published;
    published.stream = MakeVideoType(MEDIASUBTYPE_YUY2, 640, 360, 333333);
    published.stream.temporalCompression = true;
    published.colour = 0x00336699;
    const HANDLE section = PublishCaptureChannel(u"HaldorCamCap_{A}_VIDEO", published);
    ASSERT_NE(section, nullptr);

    CaptureChannel read;
    ASSERT_EQ(ReadCaptureChannel(u"HaldorCamCap_{A}_VIDEO", &read), S_OK);
    EXPECT_EQ(read.stream.majortype, published.stream.majortype);
    EXPECT_EQ(read.stream.subtype, MEDIASUBTYPE_YUY2);
    EXPECT_EQ(read.stream.formattype, published.stream.formattype);
    EXPECT_EQ(read.stream.format, published.stream.format);
    EXPECT_EQ(read.stream.sampleSize, published.stream.sampleSize);
    EXPECT_TRUE(read.stream.fixedSizeSamples);
    EXPECT_TRUE(read.stream.temporalCompression);
    EXPECT_EQ(read.colour, 0x00336699u);

    // The channel lasts as long as its publisher keeps it.
    CloseHandle(section);
    EXPECT_EQ(ReadCaptureChannel(u"HaldorCamCap_{A}_VIDEO", &read),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
}

TEST(CaptureChannel, APublisherCannotSendAnOverlongFormat) {
    CaptureChannel channel;
    channel.stream.format.assign(kMaxCaptureChannelFormat + 1, 0);
    EXPECT_EQ(PublishCaptureChannel(u"HaldorCamCap_{B}_VIDEO", channel), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// The section comes from another program: a header that claims more than the section holds, or
// more than a channel may carry, or that is no channel at all, is refused without reading past
// the section.
TEST(CaptureChannel, ARaggedOrForeignSectionIsRefused) {
    struct Case {
        const char* description;
        std::uint32_t magic;
        std::uint32_t formatBytes;
        DWORD sectionSize;
    };
    constexpr std::uint32_t kMagic = 0x56434348;
    const Case cases[] = {
        {"another kind of section", 0x12345678, 0, 256},
        {"a format longer than the section", kMagic, 200, 120},
        {"a format longer than any channel", kMagic, 0xFFFFFFF0u, 256},
        {"shorter than the header", kMagic, 0, 8},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.description);
        const HANDLE section = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                                  test.sectionSize, u"HaldorCamCap_{C}_VIDEO");
        ASSERT_NE(section, nullptr);
        auto* view =
            static_cast<BYTE*>(MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, test.sectionSize));
        ASSERT_NE(view, nullptr);
        std::memcpy(view, &test.magic, sizeof test.magic);
        if (test.sectionSize >= 8) {
            std::memcpy(view + 4, &test.formatBytes, sizeof test.formatBytes);
        }
        UnmapViewOfFile(view);
        CaptureChannel read;
        EXPECT_EQ(ReadCaptureChannel(u"HaldorCamCap_{C}_VIDEO", &read),
                  HRESULT_FROM_WIN32(ERROR_INVALID_DATA));
        CloseHandle(section);
    }
}

}  // namespace
}  // namespace haldor::devices
