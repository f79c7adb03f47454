#include "devices/capture_box_encoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/clock/clock_test_support.h"
#include "platform/dshow/device_enumeration.h"
#include "platform/dshow/device_filter.h"
#include "platform/dshow/device_test_support.h"

namespace capture_box_encoder_test {

using haldor::devices::DeviceEntry;
using haldor::devices::KsValueEntry;
using haldor::devices::testing::CatalogueBuilder;

// {99100000-A330-11E1-A380-991068640000}
constexpr GUID kCommandSet{
    0x99100000, 0xA330, 0x11E1, {0xA3, 0x80, 0x99, 0x10, 0x68, 0x64, 0x00, 0x00}};
constexpr DWORD kCommandProperty = 0x9910E001;
constexpr char16_t kBoxA[] = u"@device:pnp:\\\\?\\usb#vid_2040&pid_e50a#a#{65e8773d}";
constexpr char16_t kBoxB[] = u"@device:pnp:\\\\?\\usb#vid_2040&pid_e50a#b#{65e8773d}";

std::vector<BYTE> Fields(DWORD command, ULONG size, std::vector<std::pair<size_t, LONG>> values) {
    std::vector<BYTE> block(size);
    const LONG head[] = {static_cast<LONG>(size)};
    std::memcpy(block.data(), head, 4);
    std::memcpy(block.data() + 16, &command, 4);
    for (const auto& [offset, value] : values) {
        std::memcpy(block.data() + offset, &value, 4);
    }
    return block;
}

KsValueEntry Command(DWORD command, std::vector<BYTE> value, bool settable = true) {
    std::vector<BYTE> prefix(4);
    std::memcpy(prefix.data(), &command, 4);
    return {kCommandSet, kCommandProperty, {}, prefix, std::move(value), settable};
}

// What the box does with one command write, from the journal.
struct Written {
    DWORD command;
    ULONG size;
    std::vector<BYTE> data;
    LONG At(size_t offset) const {
        LONG value = 0;
        std::memcpy(&value, data.data() + offset, 4);
        return value;
    }
};

std::vector<BYTE> FromHex(const std::string& hex) {
    std::vector<BYTE> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<BYTE>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

std::vector<Written> CommandsWritten(const char16_t* box) {
    std::vector<Written> written;
    for (const auto& call : haldor::devices::testing::DeviceJournal()) {
        if (call.operation != "KsProperty" || call.device != box) {
            continue;
        }
        // "set,id,instance,data"
        const size_t dataStart = call.detail.rfind(',') + 1;
        const size_t instanceStart = call.detail.rfind(',', dataStart - 2) + 1;
        const std::vector<BYTE> instance =
            FromHex(call.detail.substr(instanceStart, dataStart - 1 - instanceStart));
        Written command{};
        std::memcpy(&command.command, instance.data(), 4);
        command.data = FromHex(call.detail.substr(dataStart));
        command.size = static_cast<ULONG>(command.data.size());
        written.push_back(std::move(command));
    }
    return written;
}

std::vector<Written> OfCommand(const std::vector<Written>& all, DWORD command) {
    std::vector<Written> found;
    for (const Written& w : all) {
        if (w.command == command) {
            found.push_back(w);
        }
    }
    return found;
}

class CaptureBoxEncoderTest : public haldor::devices::testing::DeviceCatalogueTest {
protected:
    // A box that switches its mode as it is told and reports `audio` and bit rates of
    // `kbps` kbit/s.
    static DeviceEntry Box(const char16_t* name, LONG audioMode, LONG kbps,
                           bool modeSwitch = true) {
        DeviceEntry box;
        box.category = CLSID_VideoInputDeviceCategory;
        box.displayName = name;
        box.ksValues = {
            Command(hdpvr::kModeCommand, Fields(hdpvr::kModeCommand, 28, {}), modeSwitch),
            Command(hdpvr::kAudioCommand,
                    Fields(hdpvr::kAudioCommand, 36, {{24, audioMode}, {28, 192000}, {32, 44100}})),
            Command(hdpvr::kEncoderTableCommand,
                    Fields(hdpvr::kEncoderTableCommand, 76, {{44, kbps}})),
        };
        for (const DWORD command :
             {hdpvr::kRateControlCommand, hdpvr::kInputCommand, hdpvr::kOutputCommand,
              hdpvr::kDeviceModeCommand, hdpvr::kProductTextCommand, hdpvr::kMakerTextCommand,
              hdpvr::kVendorIdCommand, hdpvr::kProductIdCommand, hdpvr::kTimingCommand,
              hdpvr::kCommitCommand}) {
            box.ksValues.push_back(Command(command, Fields(command, 28, {{24, 7}})));
        }
        return box;
    }
    static ComPtr<IBaseFilter> Encoder(const char16_t* name) {
        ComPtr<IBaseFilter> filter;
        EXPECT_EQ(haldor::devices::CreateDeviceFilter(
                      name, uuidof<IBaseFilter>(), reinterpret_cast<void**>(filter.GetAddressOf())),
                  S_OK);
        return filter;
    }
    // Runs `call` while stepping the manual clock over the mode waits.
    template <class Call>
    static INT Stepping(Call call) {
        haldor::testing::WaitingCall waiting(call);
        return waiting.ResultSteppingTheClock(500);
    }

    haldor::testing::Watchdog m_watchdog;
    haldor::ManualClock m_clock;
};

TEST_F(CaptureBoxEncoderTest, ProgrammingWritesTheIdentityAndTheFormatTableForEverySlot) {
    CatalogueBuilder().Device(Box(kBoxA, 1, 8000)).Install();
    ApplyHdPvrEncoderSettings(Encoder(kBoxA).Get(), CString(kBoxA));
    const std::vector<Written> written = CommandsWritten(kBoxA);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.front().command, hdpvr::kModeCommand);
    EXPECT_EQ(written.front().size, 28u);
    EXPECT_EQ(written.front().At(24), 1);

    const std::vector<Written> texts = OfCommand(written, hdpvr::kProductTextCommand);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].size, 13u + 25u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(texts[0].data.data() + 24)),
              "HD PVR Rocket");
    EXPECT_EQ(OfCommand(written, hdpvr::kMakerTextCommand).at(0).size, 24u + 25u);
    EXPECT_EQ(OfCommand(written, hdpvr::kVendorIdCommand).at(0).At(24), 4352);
    EXPECT_EQ(OfCommand(written, hdpvr::kProductIdCommand).at(0).At(24), 4113);

    // 20 read requests (kind 0), then 20 entries for 4 slots (kind 9), then 4 bit rates (kind 2).
    const std::vector<Written> table = OfCommand(written, hdpvr::kEncoderTableCommand);
    ASSERT_EQ(table.size(), 20u + 80u + 4u);
    for (size_t i = 0; i < 20; ++i) {
        EXPECT_EQ(table[i].At(32), 0);
        EXPECT_EQ(table[i].At(28), static_cast<LONG>(i + 1));
    }
    // Each row of the table, in its order, for slots 5, 3, 2 and 1.
    const struct {
        LONG entry, width, height, rate;
    } rows[] = {
        {1, 720, 480, 59},    {3, 720, 480, 60},    {2, 720, 480, 59},    {4, 720, 480, 60},
        {5, 720, 576, 50},    {6, 720, 576, 50},    {7, 1280, 720, 50},   {8, 1280, 720, 59},
        {9, 1280, 720, 60},   {15, 1920, 1080, 50}, {17, 1920, 1080, 59}, {19, 1920, 1080, 60},
        {10, 1920, 1080, 23}, {11, 1920, 1080, 24}, {12, 1920, 1080, 25}, {13, 1920, 1080, 29},
        {14, 1920, 1080, 30}, {16, 1920, 1080, 50}, {18, 1920, 1080, 59}, {20, 1920, 1080, 60},
    };
    const LONG slots[] = {5, 3, 2, 1};
    for (size_t e = 0; e < std::size(rows); ++e) {
        for (size_t s = 0; s < std::size(slots); ++s) {
            SCOPED_TRACE(::testing::Message()
                         << "entry " << rows[e].entry << ", slot " << slots[s]);
            const Written& w = table[20 + e * 4 + s];
            EXPECT_EQ(w.size, 76u);
            EXPECT_EQ(w.At(32), 9);
            EXPECT_EQ(w.At(24), slots[s]);
            EXPECT_EQ(w.At(28), rows[e].entry);
            EXPECT_EQ(w.At(36), rows[e].width);
            EXPECT_EQ(w.At(40), rows[e].height);
            EXPECT_EQ(w.At(56), rows[e].rate);
        }
    }
    for (size_t s = 0; s < 4; ++s) {
        const Written& rate = table[100 + s];
        EXPECT_EQ(rate.At(32), 2);
        EXPECT_EQ(rate.At(28), 35);
        EXPECT_EQ(rate.At(44), 11000) << "11 Mbit/s in kbit/s";
    }
    const std::vector<Written> audio = OfCommand(written, hdpvr::kAudioCommand);
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_EQ(audio[0].size, 36u);
    EXPECT_EQ(audio[0].At(28), 256000);
    // The last three: output 3, input 1, rate control 35.
    ASSERT_GE(written.size(), 3u);
    EXPECT_EQ(written[written.size() - 3].command, hdpvr::kOutputCommand);
    EXPECT_EQ(written[written.size() - 3].At(24), 3);
    EXPECT_EQ(written.back().command, hdpvr::kRateControlCommand);
    EXPECT_EQ(written.back().At(24), 35);
}

TEST_F(CaptureBoxEncoderTest, ABoxRefusingTheModeSwitchIsProgrammedInReducedMode) {
    CatalogueBuilder().Device(Box(kBoxA, 1, 8000, false)).Install();
    EXPECT_EQ(InitHdPvrEncoder(Encoder(kBoxA).Get(), CString(kBoxA)), 1);
    const std::vector<Written> written = CommandsWritten(kBoxA);
    EXPECT_TRUE(OfCommand(written, hdpvr::kProductTextCommand).empty());
    EXPECT_TRUE(OfCommand(written, hdpvr::kMakerTextCommand).empty());
    const std::vector<Written> table = OfCommand(written, hdpvr::kEncoderTableCommand);
    ASSERT_EQ(table.size(), 20u) << "no read requests; each entry for slot 5 only";
    for (const Written& w : table) {
        EXPECT_EQ(w.At(24), 5);
        EXPECT_EQ(w.At(32), 9);
    }
    // The restore writes back only what was read: no bit rates, no format entries.
    haldor::devices::testing::ClearDeviceJournal();
    Stepping([&] { return RestoreHdPvrEncoder(Encoder(kBoxA).Get(), CString(kBoxA)); });
    EXPECT_TRUE(OfCommand(CommandsWritten(kBoxA), hdpvr::kEncoderTableCommand).empty());
    EXPECT_EQ(OfCommand(CommandsWritten(kBoxA), hdpvr::kAudioCommand).size(), 1u);
}

TEST_F(CaptureBoxEncoderTest, ABoxThatNeverReportsTheModeGetsNoOtherCommand) {
    CatalogueBuilder().Device(Box(kBoxA, 1, 8000)).Install();
    haldor::devices::testing::ScriptDeviceCall({kBoxA, "KsGet", "", E_FAIL});
    EXPECT_EQ(Stepping([&] { return InitHdPvrEncoder(Encoder(kBoxA).Get(), CString(kBoxA)); }), 0);
    const std::vector<Written> written = CommandsWritten(kBoxA);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].command, hdpvr::kModeCommand);
    EXPECT_GE(GetTickCount64(), 19u * 500u);
    EXPECT_EQ(RestoreHwEncoderSettings(Encoder(kBoxA).Get(), CString(kBoxA)), E_FAIL)
        << "nothing was read, so nothing is written back";
    EXPECT_EQ(CommandsWritten(kBoxA).size(), 1u);
}

TEST_F(CaptureBoxEncoderTest, EachBoxGetsItsOwnValuesBack) {
    CatalogueBuilder().Device(Box(kBoxA, 1, 8000)).Device(Box(kBoxB, 2, 6000)).Install();
    ASSERT_EQ(InitHdPvrEncoder(Encoder(kBoxA).Get(), CString(kBoxA)), 1);
    ASSERT_EQ(InitHdPvrEncoder(Encoder(kBoxB).Get(), CString(kBoxB)), 1);
    haldor::devices::testing::ClearDeviceJournal();
    // The box reports the mode off once it was told so.
    EXPECT_EQ(Stepping([&] { return RestoreHdPvrEncoder(Encoder(kBoxA).Get(), CString(kBoxA)); }),
              1);
    const std::vector<Written> written = CommandsWritten(kBoxA);
    const std::vector<Written> audio = OfCommand(written, hdpvr::kAudioCommand);
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_EQ(audio[0].At(24), 1);
    EXPECT_EQ(audio[0].At(28), 192000);
    const std::vector<Written> table = OfCommand(written, hdpvr::kEncoderTableCommand);
    ASSERT_EQ(table.size(), 4u + 80u);
    for (size_t s = 0; s < 4; ++s) {
        EXPECT_EQ(table[s].At(44), 8000) << "read as 8000000 bit/s, written in kbit/s";
    }
    // Entries 1, 3, 2, 4, then 5 to 20, each for slots 5, 3, 2 and 1.
    const LONG order[] = {1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    const LONG slots[] = {5, 3, 2, 1};
    for (size_t e = 0; e < std::size(order); ++e) {
        for (size_t s = 0; s < std::size(slots); ++s) {
            const Written& w = table[4 + e * 4 + s];
            EXPECT_EQ(w.At(28), order[e]) << "write " << e * 4 + s;
            EXPECT_EQ(w.At(24), slots[s]) << "write " << e * 4 + s;
        }
    }
    EXPECT_EQ(written.back().command, hdpvr::kModeCommand);
    EXPECT_EQ(written.back().At(24), 0);
    EXPECT_EQ(RestoreHwEncoderSettings(nullptr, CString(kBoxA)), E_POINTER);
}

TEST_F(CaptureBoxEncoderTest, OnlyTheFamilyMatches) {
    struct Case {
        const char16_t* device;
        bool notHdPvr;
    };
    const Case cases[] = {
        {u"@device:pnp:\\\\?\\usb#vid_2040&pid_e50a#a#{65e8773d}", false},
        {u"@device:pnp:\\\\?\\USB#VID_2040&PID_F810#a#{65e8773d}", true},
        {u"@device:pnp:\\\\?\\root#hcwd1cap#0000#{65e8773d}", false},
        {u"@device:pnp:\\\\?\\ROOT#HCWD1CAP#0000#{65e8773d}", false},
        {u"@device:pnp:\\\\?\\usb#vid_046d&pid_0825#a#{65e8773d}", true},
        {u"", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsNotHdPvrDevice(CString(c.device)), c.notHdPvr) << "case " << (&c - cases);
    }
}

}  // namespace capture_box_encoder_test
