#include "records/mix_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A mix format as a device reports it: a bare WAVEFORMATEX for PCM and float, the whole
// extensible structure otherwise.
struct Source {
    WORD tag;
    WORD channels;
    DWORD samplesPerSec;
    WORD bits;
    WORD blockAlign = 0;
    DWORD mask = 0;
    WORD validBits = 0;
    GUID subFormat = KSDATAFORMAT_SUBTYPE_PCM;
    WORD extraSize = WAVEFORMATEXTENSIBLE_EXTRA;

    WAVEFORMATEXTENSIBLE Build() const {
        WAVEFORMATEXTENSIBLE format{};
        format.Format.wFormatTag = tag;
        format.Format.nChannels = channels;
        format.Format.nSamplesPerSec = samplesPerSec;
        format.Format.nAvgBytesPerSec = 12345;  // never taken: always computed
        format.Format.nBlockAlign = blockAlign;
        format.Format.wBitsPerSample = bits;
        format.Format.cbSize = tag == WAVE_FORMAT_EXTENSIBLE ? extraSize : 0;
        format.Samples.wValidBitsPerSample = validBits;
        format.dwChannelMask = mask;
        format.SubFormat = subFormat;
        return format;
    }
};

TEST(MixFormatTest, AcceptedFormatsBecomeExtensibleWithContainerMaskAndRates) {
    struct Case {
        const char* what;
        Source source;
        DWORD mask;
        WORD container;
        WORD validBits;
        WORD blockAlign;
        GUID subFormat;
    };
    const std::vector<Case> cases{
        {"stereo float without mask",
         {WAVE_FORMAT_IEEE_FLOAT, 2, 48000, 32},
         0x3,
         32,
         32,
         8,
         KSDATAFORMAT_SUBTYPE_IEEE_FLOAT},
        {"mono 16-bit PCM",
         {WAVE_FORMAT_PCM, 1, 44100, 16, 2},
         0x4,
         16,
         16,
         2,
         KSDATAFORMAT_SUBTYPE_PCM},
        {"8-bit PCM", {WAVE_FORMAT_PCM, 2, 8000, 8}, 0x3, 8, 8, 2, KSDATAFORMAT_SUBTYPE_PCM},
        {"extensible 24 valid bits in 32",
         {WAVE_FORMAT_EXTENSIBLE, 2, 96000, 32, 8, 0x3, 24, KSDATAFORMAT_SUBTYPE_PCM},
         0x3,
         32,
         24,
         8,
         KSDATAFORMAT_SUBTYPE_PCM},
        {"extensible without valid bits takes the container",
         {WAVE_FORMAT_EXTENSIBLE, 6, 48000, 32, 0, 0x3F, 0, KSDATAFORMAT_SUBTYPE_IEEE_FLOAT},
         0x3F,
         32,
         32,
         24,
         KSDATAFORMAT_SUBTYPE_IEEE_FLOAT},
        {"extensible mask cut to the positions that exist",
         {WAVE_FORMAT_EXTENSIBLE, 2, 48000, 16, 0, 0x80000003, 16, KSDATAFORMAT_SUBTYPE_PCM},
         0x3,
         16,
         16,
         4,
         KSDATAFORMAT_SUBTYPE_PCM},
        {"12-bit PCM in a 16-bit container",
         {WAVE_FORMAT_PCM, 1, 22050, 12},
         0x4,
         16,
         12,
         2,
         KSDATAFORMAT_SUBTYPE_PCM},
        {"64-bit float",
         {WAVE_FORMAT_IEEE_FLOAT, 2, 48000, 64},
         0x3,
         64,
         64,
         16,
         KSDATAFORMAT_SUBTYPE_IEEE_FLOAT},
    };
    for (const Case& c : cases) {
        const WAVEFORMATEXTENSIBLE source = c.source.Build();
        WAVEFORMATEXTENSIBLE normalized{};
        ASSERT_EQ(NormalizeMixFormat(&normalized, &source.Format), S_OK) << c.what;
        EXPECT_EQ(normalized.Format.wFormatTag, WAVE_FORMAT_EXTENSIBLE) << c.what;
        EXPECT_EQ(normalized.Format.cbSize, 22) << c.what;
        EXPECT_EQ(normalized.Format.nChannels, c.source.channels) << c.what;
        EXPECT_EQ(normalized.Format.nSamplesPerSec, c.source.samplesPerSec) << c.what;
        EXPECT_EQ(normalized.Format.wBitsPerSample, c.container) << c.what;
        EXPECT_EQ(normalized.Samples.wValidBitsPerSample, c.validBits) << c.what;
        EXPECT_EQ(normalized.dwChannelMask, c.mask) << c.what;
        EXPECT_EQ(normalized.Format.nBlockAlign, c.blockAlign) << c.what;
        EXPECT_EQ(normalized.Format.nAvgBytesPerSec, c.blockAlign * c.source.samplesPerSec)
            << c.what;
        EXPECT_EQ(normalized.SubFormat, c.subFormat) << c.what;
    }
}

TEST(MixFormatTest, EachChannelCountHasItsDefaultMask) {
    const DWORD masks[] = {0x4, 0x3, 0xB, 0x33, 0x607, 0x3F, 0x70F, 0xFF};
    for (WORD channels = 1; channels <= 8; ++channels) {
        const WAVEFORMATEXTENSIBLE source =
            Source{WAVE_FORMAT_IEEE_FLOAT, channels, 48000, 32}.Build();
        WAVEFORMATEXTENSIBLE normalized{};
        ASSERT_EQ(NormalizeMixFormat(&normalized, &source.Format), S_OK) << channels;
        EXPECT_EQ(normalized.dwChannelMask, masks[channels - 1]) << channels;
    }
}

TEST(MixFormatTest, RefusedFormats) {
    const GUID otherSubFormat{0x00000092, 0x0000, 0x0010, {0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71}};
    struct Case {
        const char* what;
        Source source;
    };
    const std::vector<Case> cases{
        {"24-bit packed PCM", {WAVE_FORMAT_PCM, 2, 48000, 24}},
        {"20-bit PCM in its 24-bit container", {WAVE_FORMAT_PCM, 2, 48000, 20}},
        {"16-bit float", {WAVE_FORMAT_IEEE_FLOAT, 2, 48000, 16}},
        {"six channels with a stereo mask",
         {WAVE_FORMAT_EXTENSIBLE, 6, 48000, 32, 0, 0x3, 32, KSDATAFORMAT_SUBTYPE_IEEE_FLOAT}},
        {"nine channels without mask", {WAVE_FORMAT_IEEE_FLOAT, 9, 48000, 32}},
        {"extensible with a short extra size",
         {WAVE_FORMAT_EXTENSIBLE, 2, 48000, 32, 0, 0x3, 32, KSDATAFORMAT_SUBTYPE_PCM, 21}},
        {"valid bits beyond the container",
         {WAVE_FORMAT_EXTENSIBLE, 2, 48000, 16, 0, 0x3, 24, KSDATAFORMAT_SUBTYPE_PCM}},
        {"another sub format", {WAVE_FORMAT_EXTENSIBLE, 2, 48000, 16, 0, 0x3, 16, otherSubFormat}},
        {"another tag", {0x0055, 2, 48000, 16}},
        {"a block alignment that disagrees", {WAVE_FORMAT_PCM, 2, 48000, 16, 6}},
        {"no channels", {WAVE_FORMAT_PCM, 0, 48000, 16}},
        {"no sample rate", {WAVE_FORMAT_PCM, 2, 0, 16}},
        {"no bits", {WAVE_FORMAT_PCM, 2, 48000, 0}},
        {"a byte rate beyond 32 bits", {WAVE_FORMAT_IEEE_FLOAT, 8, 0x20000000, 64}},
    };
    for (const Case& c : cases) {
        const WAVEFORMATEXTENSIBLE source = c.source.Build();
        WAVEFORMATEXTENSIBLE normalized{};
        EXPECT_EQ(NormalizeMixFormat(&normalized, &source.Format), E_INVALIDARG) << c.what;
    }
    const WAVEFORMATEXTENSIBLE source = Source{WAVE_FORMAT_PCM, 2, 48000, 16}.Build();
    WAVEFORMATEXTENSIBLE normalized{};
    EXPECT_EQ(NormalizeMixFormat(nullptr, &source.Format), E_POINTER);
    EXPECT_EQ(NormalizeMixFormat(&normalized, nullptr), E_POINTER);
}

TEST(MixFormatTest, ABareFormatIsReadOnlyAsFarAsItReaches) {
    // A plain WAVEFORMATEX in a block of its own size: nothing after it is read (the sanitizer
    // sees to that), and its extra-size field is not taken.
    auto* bare = new WAVEFORMATEX{WAVE_FORMAT_PCM, 2, 44100, 0, 0, 16, 0xFFFF};
    WAVEFORMATEXTENSIBLE normalized{};
    EXPECT_EQ(NormalizeMixFormat(&normalized, bare), S_OK);
    EXPECT_EQ(normalized.Format.nAvgBytesPerSec, 44100u * 4);
    delete bare;
}

}  // namespace
