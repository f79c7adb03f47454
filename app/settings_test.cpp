#include "app/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/product_key_test_support.h"
#include "platform/environment/environment_test_support.h"
#include "platform/registry/registry_test_fixture.h"

namespace {

using registry_testing::DumpTree;
using registry_testing::UniqueKey;

class SettingsTest : public registry_testing::RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        ASSERT_EQ(store_.Open(HKEY_CURRENT_USER, kProductKey, KEY_ALL_ACCESS), S_OK);
    }

    static std::string ProductKeyDump() {
        UniqueKey key;
        EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kProductKey, 0, KEY_READ, key.out()),
                  ERROR_SUCCESS);
        return DumpTree(key.get());
    }

    static void SetRaw(const WCHAR* name, DWORD type, const std::vector<BYTE>& data) {
        UniqueKey key(CreateKey(HKEY_CURRENT_USER, kProductKey));
        ASSERT_EQ(SetBytes(key.get(), name, type, data), ERROR_SUCCESS);
    }

    static void SetStoredText(const WCHAR* name, const std::u16string& text, DWORD type = REG_SZ) {
        UniqueKey key(CreateKey(HKEY_CURRENT_USER, kProductKey));
        ASSERT_EQ(SetText(key.get(), name, text, type), ERROR_SUCCESS);
    }

    CString StoredText(const WCHAR* name) {
        CString text;
        EXPECT_EQ(store_.ReadString(name, text, u"<missing>"), S_OK);
        return text;
    }

    CJXRegParser store_;
};

template <class T>
std::vector<BYTE> BytesOf(T value) {
    std::vector<BYTE> bytes(sizeof(T));
    std::memcpy(bytes.data(), &value, sizeof(T));
    return bytes;
}

// What one save of a record with every default writes: all seventeen values, in order, each
// in its registry form.
TEST_F(SettingsTest, SaveOfTheDefaultsWritesTheSeventeenValuesWithTheirTypes) {
    CSettings settings;
    ASSERT_EQ(settings.Save(store_), S_OK);

    EXPECT_EQ(ProductKeyDump(),
              "rwidth = REG_DWORD 0x00000190\n"
              "rheight = REG_DWORD 0x0000012c\n"
              "cwidth = REG_DWORD 0x00000190\n"
              "cheight = REG_DWORD 0x0000012c\n"
              "frametime = REG_QWORD 0x0000000000061a80\n"
              "cframetime = REG_QWORD 0x0000000000061a80\n"
              "EnableDevOut = REG_DWORD 0x00000001\n"
              "HighlightSources = REG_DWORD 0x00000001\n"
              "InteractSkype = REG_DWORD 0x00000000\n"
              "HistoryURL = REG_SZ \"\"\n"
              "Placements = REG_SZ \"\"\n"
              "Transition = REG_SZ \"fade\"\n"
              "MicVolume = REG_DWORD 0x00000064\n"
              "CaptureMic = REG_DWORD 0x00000001\n"
              "SpkVolume = REG_DWORD 0x00000064\n"
              "CaptureSpk = REG_DWORD 0x00000001\n"
              "ShowEmptySceneHint = REG_DWORD 0x00000001\n");
}

// Loading from an empty key changes nothing, so a save after it writes the defaults again.
TEST_F(SettingsTest, LoadFromAnEmptyKeyKeepsEveryDefault) {
    CSettings fresh;
    ASSERT_EQ(fresh.Save(store_), S_OK);
    const std::string defaults = ProductKeyDump();
    ASSERT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, kProductKey), ERROR_SUCCESS);
    CJXRegParser emptyStore;
    ASSERT_EQ(emptyStore.Open(HKEY_CURRENT_USER, kProductKey, KEY_ALL_ACCESS), S_OK);

    CSettings loaded;
    EXPECT_EQ(loaded.Load(emptyStore), S_OK);
    ASSERT_EQ(loaded.Save(emptyStore), S_OK);
    EXPECT_EQ(ProductKeyDump(), defaults);
}

TEST(SettingsDefaultsTest, FieldsThatOnlyLiveForTheRunStartAtTheirDefaults) {
    const CSettings settings;
    EXPECT_EQ(settings.m_streamGraphControl, u"<graphcontrol denyall=\"1\" />");
    EXPECT_EQ(settings.m_replayGraphControl, u"<graphcontrol denyall=\"0\" />");
    EXPECT_TRUE(settings.m_graphControl.IsEmpty());
    EXPECT_EQ(settings.m_dx11rRendererFormats,
              u"<format subtype=\"{43594448-0000-0010-8000-00AA00389B71}\" />");
    EXPECT_EQ(settings.m_dx11sRendererFormats, settings.m_dx11rRendererFormats);
    EXPECT_EQ(settings.m_microphoneBufferConfiguration,
              u"<Buffer Repeat=\"1000000\" Cache=\"300000\" />");
    EXPECT_EQ(settings.m_soundSoxDspConfiguration, u"<configuration />");
    EXPECT_EQ(settings.m_watermarkParams, (std::array<float, 4>{1.0f, 1.0f, 0.2f, 0.1f}));
    EXPECT_EQ(settings.m_msaa, (std::array<DWORD, 2>{1, 0}));
    EXPECT_EQ(settings.m_transitionTime, 300);
    EXPECT_EQ(settings.m_audioButtons, 2u);
    EXPECT_EQ(settings.m_mixPreviewBorder, 0xFFFFFFu);
    EXPECT_EQ(settings.m_encryption.load(), 1u);
    EXPECT_EQ(settings.m_viewport.allowSourceRotate, 1u);
    EXPECT_EQ(settings.m_smartCamDeviceFlags, 1u);
    EXPECT_TRUE(settings.m_audioInputMixDevices.devices.empty());
    EXPECT_TRUE(settings.m_trackedHtmlWindows.windows.empty());
    EXPECT_EQ(settings.m_screenCapture.m_captureMethods, 0x1FEu);
    EXPECT_EQ(settings.m_screenCapture.m_showMouse, 1);
    EXPECT_EQ(settings.m_screenCapture.m_captureFrameTime, 0);
}

TEST_F(SettingsTest, EveryPersistedFieldComesBackAfterSaveAndLoad) {
    CSettings saved;
    saved.m_outputWidth = 1920;
    saved.m_outputHeight = 1080;
    saved.m_customWidth = 1280;
    saved.m_customHeight = 720;
    saved.m_frameTime = 200000;
    saved.m_customFrameTime = 333333;
    saved.m_deviceOutput = 0;
    saved.m_highlightSources = 0;
    saved.m_interactSkype = 1;
    saved.m_urlHistory =
        u"<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>"
        u"<configuration><val val=\"rtmp://live.example/app\"/></configuration>";
    saved.m_cachedPresentation = u"<presentation><scene/></presentation>";
    saved.m_currentTransition = u"luma:C:\\Transitions\\Wipe Left.png";
    saved.m_microphoneVolume = 35;
    saved.m_captureMicrophone = 0;
    saved.m_speakersVolume = 150;
    saved.m_captureSpeakers = 0;
    saved.m_emptySceneHint = 0;
    ASSERT_EQ(saved.Save(store_), S_OK);

    CSettings loaded;
    ASSERT_EQ(loaded.Load(store_), S_OK);
    EXPECT_EQ(loaded.m_outputWidth, 1920u);
    EXPECT_EQ(loaded.m_outputHeight, 1080u);
    EXPECT_EQ(loaded.m_customWidth, 1280u);
    EXPECT_EQ(loaded.m_customHeight, 720u);
    EXPECT_EQ(loaded.m_frameTime, 200000);  // 50 frames per second
    EXPECT_EQ(loaded.m_customFrameTime, 333333);
    EXPECT_EQ(loaded.m_deviceOutput, 0);
    EXPECT_EQ(loaded.m_highlightSources, 0);
    EXPECT_EQ(loaded.m_interactSkype, 1);
    EXPECT_NE(loaded.m_urlHistory.Find(u"rtmp://live.example/app"), -1);
    EXPECT_EQ(loaded.m_cachedPresentation, saved.m_cachedPresentation);
    EXPECT_EQ(loaded.m_currentTransition, u"luma:C:\\Transitions\\Wipe Left.png");
    EXPECT_EQ(loaded.m_microphoneVolume, 35u);
    EXPECT_EQ(loaded.m_captureMicrophone, 0);
    EXPECT_EQ(loaded.m_speakersVolume, 150u);
    EXPECT_EQ(loaded.m_captureSpeakers, 0);
    EXPECT_EQ(loaded.m_emptySceneHint, 0);
}

TEST_F(SettingsTest, AMissingValueKeepsTheFieldAsItWas) {
    SetRaw(u"rwidth", REG_DWORD, BytesOf<DWORD>(640));
    CSettings settings;
    settings.m_outputHeight = 480;
    settings.m_currentTransition = u"stinger:/media/stinger.webm";
    settings.m_frameTime = 333333;

    ASSERT_EQ(settings.Load(store_), S_OK);
    EXPECT_EQ(settings.m_outputWidth, 640u);
    EXPECT_EQ(settings.m_outputHeight, 480u);
    EXPECT_EQ(settings.m_currentTransition, u"stinger:/media/stinger.webm");
    EXPECT_EQ(settings.m_frameTime, 333333);
}

// A value of another type or size than the field's registry form reads as if it were missing;
// the values around it still load.
TEST_F(SettingsTest, AValueOfTheWrongTypeReadsAsTheDefault) {
    struct Case {
        const WCHAR* name;
        DWORD type;
        std::vector<BYTE> data;
    };
    const std::u16string text = u"640";
    const std::vector<BYTE> textBytes(reinterpret_cast<const BYTE*>(text.c_str()),
                                      reinterpret_cast<const BYTE*>(text.c_str() + 4));
    const Case cases[] = {
        {u"rwidth", REG_SZ, textBytes},                     // a number written as text
        {u"rheight", REG_QWORD, BytesOf<ULONGLONG>(480)},   // too wide
        {u"cwidth", REG_DWORD, {0x80, 0x02}},               // too short
        {u"frametime", REG_DWORD, BytesOf<DWORD>(200000)},  // too narrow for a frame time
        {u"cframetime", REG_BINARY, BytesOf<LONGLONG>(1)},  // right size, wrong type
        {u"EnableDevOut", REG_SZ, textBytes},
        {u"Transition", REG_DWORD, BytesOf<DWORD>(7)},  // a text written as a number
        {u"Placements", REG_BINARY, textBytes},
        {u"HistoryURL", REG_MULTI_SZ, textBytes},
    };
    for (const Case& c : cases) {
        SetRaw(c.name, c.type, c.data);
    }
    SetRaw(u"MicVolume", REG_DWORD, BytesOf<DWORD>(42));

    CSettings settings;
    ASSERT_EQ(settings.Load(store_), S_OK);
    const CSettings defaults;
    EXPECT_EQ(settings.m_outputWidth, defaults.m_outputWidth);
    EXPECT_EQ(settings.m_outputHeight, defaults.m_outputHeight);
    EXPECT_EQ(settings.m_customWidth, defaults.m_customWidth);
    EXPECT_EQ(settings.m_frameTime, defaults.m_frameTime);
    EXPECT_EQ(settings.m_customFrameTime, defaults.m_customFrameTime);
    EXPECT_EQ(settings.m_deviceOutput, defaults.m_deviceOutput);
    EXPECT_EQ(settings.m_currentTransition, u"fade");
    EXPECT_TRUE(settings.m_cachedPresentation.IsEmpty());
    EXPECT_TRUE(settings.m_urlHistory.IsEmpty());
    EXPECT_EQ(settings.m_microphoneVolume, 42u);
}

TEST_F(SettingsTest, ATextStoredForExpansionLoadsExpanded) {
    haldor::environment::testing::ScopedVariable scenes("HALDOR_SCENE_DIR", "/srv/scenes");
    SetStoredText(u"Placements", u"<presentation folder=\"%HALDOR_SCENE_DIR%\"/>", REG_EXPAND_SZ);

    CSettings settings;
    ASSERT_EQ(settings.Load(store_), S_OK);
    EXPECT_EQ(settings.m_cachedPresentation, u"<presentation folder=\"/srv/scenes\"/>");
}

TEST_F(SettingsTest, LoadedSizesAndFrameTimesAreRaisedToTheirLeastValues) {
    struct Case {
        DWORD width;
        DWORD height;
        LONGLONG frameTime;
        DWORD wantWidth;
        DWORD wantHeight;
        LONGLONG wantFrameTime;
    };
    const Case cases[] = {
        {0, 0, 0, 80, 60, 100000},
        {79, 59, 99999, 80, 60, 100000},
        {80, 60, 100000, 80, 60, 100000},
        {1920, 1080, 200000, 1920, 1080, 200000},
        // Sizes compare unsigned: a stored -1 is a huge size, not a small one.
        {0xFFFFFFFF, 0xFFFFFFFF, 10000000, 0xFFFFFFFF, 0xFFFFFFFF, 10000000},
        // Frame times compare signed: a negative one is raised.
        {640, 480, -1, 640, 480, 100000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " @ " << c.frameTime);
        SetRaw(u"rwidth", REG_DWORD, BytesOf(c.width));
        SetRaw(u"cheight", REG_DWORD, BytesOf(c.height));
        SetRaw(u"frametime", REG_QWORD, BytesOf(c.frameTime));
        SetRaw(u"cframetime", REG_QWORD, BytesOf(c.frameTime));

        CSettings settings;
        ASSERT_EQ(settings.Load(store_), S_OK);
        settings.ApplyMinimums();
        EXPECT_EQ(settings.m_outputWidth, c.wantWidth);
        EXPECT_EQ(settings.m_customHeight, c.wantHeight);
        EXPECT_EQ(settings.m_frameTime, c.wantFrameTime);
        EXPECT_EQ(settings.m_customFrameTime, c.wantFrameTime);
    }
}

TEST_F(SettingsTest, TheStoredUrlHistoryHoldsNoStreamKey) {
    CSettings settings;
    settings.m_urlHistory =
        u"<configuration>"
        u"<val val=\"rtmp://ingest.example/live+sk_live_7f3a9c\"/>"
        u"<val val=\"rtmp://backup.example/app\"/>"
        u"</configuration>";
    const CString inMemory = settings.m_urlHistory;
    ASSERT_EQ(settings.Save(store_), S_OK);

    const CString stored = StoredText(u"HistoryURL");
    EXPECT_EQ(stored.Find(u"sk_live_7f3a9c"), -1);
    EXPECT_EQ(stored,
              u"<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>"
              u"<configuration><val val=\"rtmp://ingest.example/live\"/>"
              u"<val val=\"rtmp://backup.example/app\"/></configuration>");
    // The running program keeps the full history.
    EXPECT_EQ(settings.m_urlHistory, inMemory);
}

// A history value near the registry's size limit, from an older or a tampered store: it loads
// as it is, and the next save writes a history of the size the prompt keeps, without keys.
TEST_F(SettingsTest, AHugeStoredHistoryIsWrittenBackSmall) {
    std::u16string history = u"<configuration>";
    const std::u16string entry = u"<val val=\"rtmp://h.example/app+key\"/>";
    while ((history.size() + entry.size() + 32) * sizeof(WCHAR) < kMaxValueDataSize) {
        history += entry;
    }
    history += u"</configuration>";
    SetStoredText(u"HistoryURL", history);

    CSettings settings;
    ASSERT_EQ(settings.Load(store_), S_OK);
    EXPECT_EQ(settings.m_urlHistory.GetLength(), static_cast<int>(history.size()));
    ASSERT_EQ(settings.Save(store_), S_OK);
    EXPECT_EQ(StoredText(u"HistoryURL"),
              u"<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>"
              u"<configuration><val val=\"rtmp://h.example/app\"/></configuration>");
}

TEST_F(SettingsTest, AStoreWithoutAKeyFailsAndLeavesTheFieldsAlone) {
    CJXRegParser closed;
    CSettings settings;
    settings.m_outputWidth = 640;
    EXPECT_EQ(settings.Load(closed), E_UNEXPECTED);
    EXPECT_EQ(settings.m_outputWidth, 640u);
    EXPECT_EQ(settings.Save(closed), E_UNEXPECTED);
}

// A value that cannot be written costs only itself: the others are still written.
TEST_F(SettingsTest, AFailedWriteStillWritesTheOtherValues) {
    CSettings settings;
    // Beyond the registry's size limit for one value.
    settings.m_cachedPresentation = CString(std::u16string(kMaxValueDataSize, u'x'));
    settings.m_speakersVolume = 7;

    EXPECT_EQ(settings.Save(store_), HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(ProductKeyDump().find("Placements"), std::string::npos);
    CSettings loaded;
    ASSERT_EQ(loaded.Load(store_), S_OK);
    EXPECT_EQ(loaded.m_speakersVolume, 7u);
    EXPECT_EQ(loaded.m_currentTransition, u"fade");
}

TEST_F(SettingsTest, TheScreenCaptureFlagsHaveTheirOwnValuesAndTheSettingsDoNotSaveThem) {
    CSettingsScrCap saved;
    saved.m_captureLayered = 1;
    saved.m_showMouse = 0;
    saved.m_showMouseClicks = 0;
    ASSERT_EQ(saved.Save(store_), S_OK);
    EXPECT_EQ(ProductKeyDump(),
              "CapLayered = REG_DWORD 0x00000001\n"
              "ShowMouse = REG_DWORD 0x00000000\n"
              "ShowMouseClicks = REG_DWORD 0x00000000\n");

    CSettingsScrCap loaded;
    ASSERT_EQ(loaded.Load(store_), S_OK);
    EXPECT_EQ(loaded.m_captureLayered, 1);
    EXPECT_EQ(loaded.m_showMouse, 0);
    EXPECT_EQ(loaded.m_showMouseClicks, 0);

    CSettings settings;
    ASSERT_EQ(settings.Load(store_), S_OK);
    EXPECT_EQ(settings.m_screenCapture.m_captureLayered, 0);
    EXPECT_EQ(settings.m_screenCapture.m_showMouse, 1);
}

TEST(ScreenCaptureMethodsTest, TheSystemVersionRemovesTheMethodsItLacks) {
    struct Case {
        DWORD caps;
        DWORD major;
        DWORD minor;
        DWORD want;
    };
    const Case cases[] = {
        {0x1FE, 6, 1, 0x1FE & ~0x4u & ~0x1D0u},  // before 6.2: methods 2, 4, 6, 7, 8 go
        {0x1FE, 6, 2, 0x1FE & ~0x1D0u},          // 6.2 and 6.3: methods 4, 6, 7, 8 go
        {0x1FE, 6, 3, 0x1FE & ~0x1D0u},
        {0x1FE, 10, 0, 0x1FE},
        {0x000, 10, 0, 0x002},  // method 1 is always there
        {0x3FF, 10, 0, 0x3FF},  // bits beyond the methods are not the version's business
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CSettingsScrCap::CaptureMethodsForSystem(c.caps, c.major, c.minor), c.want)
            << std::hex << c.caps << " on " << std::dec << c.major << "." << c.minor;
    }
}

TEST(ScreenCaptureMethodsTest, ASourceStepsDownToTheHighestAvailableMethod) {
    struct Case {
        DWORD caps;
        int requested;
        int want;
    };
    const Case cases[] = {
        {0x1FE, 5, 5}, {0x1FE, 8, 8},  {0x02E, 8, 5},  // methods 1, 2, 3, 5
        {0x02E, 4, 3}, {0x002, 8, 1},  {0x000, 3, 1},  // nothing set still gives method 1
        {0x1FE, 0, 1},                                 // not a method
        {0x1FE, 9, 1}, {0x1FE, -3, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CSettingsScrCap::ChooseCaptureMethod(c.caps, c.requested), c.want)
            << std::hex << c.caps << " asking " << std::dec << c.requested;
    }
}

}  // namespace
