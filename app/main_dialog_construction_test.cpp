#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/instance_identity.h"
#include "app/main_dialog.h"
#include "app/main_dialog_test_support.h"
#include "app/product_key_test_support.h"
#include "engines/render/render_engine_testing.h"
#include "platform/dshow/device_catalogue.h"
#include "platform/dshow/device_enumeration.h"
#include "platform/dshow/dshow_classes.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/named_mutex.h"
#include "platform/registry/registry.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"
#include "scenes/video_thread.h"

namespace {

void WriteRegistryValue(const WCHAR* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kProductKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
    RegCloseKey(key);
}
void WriteDword(const WCHAR* name, DWORD value) {
    WriteRegistryValue(name, REG_DWORD, &value, sizeof value);
}
void WriteQword(const WCHAR* name, INT64 value) {
    WriteRegistryValue(name, REG_QWORD, &value, sizeof value);
}

bool ProductKeyExists() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kProductKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

// Holds an instance mutex the way another running instance does.
class HeldInstance {
public:
    explicit HeldInstance(const CString& name)
        : m_handle(CreateMutexW(nullptr, TRUE, name.GetString())) {}
    ~HeldInstance() {
        ReleaseMutex(m_handle);
        CloseHandle(m_handle);
    }
    HeldInstance(const HeldInstance&) = delete;
    HeldInstance& operator=(const HeldInstance&) = delete;

private:
    HANDLE m_handle;
};

using MainDialogConstructionTest = MainDialogTest;

TEST_F(MainDialogConstructionTest, BuildsTwoViewsAndTheInstanceIdentityWithoutAThread) {
    std::unique_ptr<CHaldorDlg> dialog = Construct();

    EXPECT_EQ(result, kUntouched);
    ASSERT_EQ(dialog->m_views.size(), 2u);
    for (INT number = 0; number < 2; ++number) {
        const CHaldorView& view = *dialog->m_views[number];
        EXPECT_EQ(view.m_number, number);
        EXPECT_EQ(view.m_owner, dialog.get());
        EXPECT_EQ(view.m_secondary, number != 0 ? 1 : 0);
        EXPECT_EQ(view.m_enabled, number == 0 ? 1 : 0);
        ASSERT_NE(view.m_videoDlg, nullptr);
        ASSERT_NE(view.m_transition, nullptr);
    }
    EXPECT_EQ(dialog->InstanceNumber(), 1u);
    EXPECT_EQ(dialog->m_instanceMutex.Name(),
              u"Ostrel-90D10E4A-2A3F-4ba7-A1A5-96B163C65EAD-Haldor-1");
    // No device serves the channel yet: a channel of its own, registered on the first show.
    EXPECT_EQ(dialog->m_virtualCameraChannelName.Left(9), u"Haldor_1_");
    EXPECT_EQ(dialog->m_virtualCameraChannelName.GetLength(), 9 + 36);
    EXPECT_EQ(dialog->m_virtualCameraRegistrationPending, 1);
    EXPECT_NE(dialog->m_itemClipboardFormat, 0u);
    EXPECT_EQ(dialog->m_pluginFolder, CString(folder_.path().u16string()));
    // Construction makes neither the render thread nor an engine object.
    EXPECT_FALSE(dialog->m_videoThread->IsRunning());
    EXPECT_EQ(dialog->GetRenderEngine(), nullptr);
    EXPECT_EQ(render_testing::LiveObjects().Count(), 0u);
}

TEST_F(MainDialogConstructionTest, TheAudioProxyNameCarriesABareGuid) {
    std::unique_ptr<CHaldorDlg> dialog = Construct();
    const CString& name = dialog->m_audioProxyName;
    EXPECT_EQ(name.Left(18), u"Zorvic_AudioProxy_");
    EXPECT_EQ(name.GetLength(), 18 + 36);
    EXPECT_LT(name.FindOneOf(u"{}"), 0);
    EXPECT_NE(Construct()->m_audioProxyName, name);
}

struct InstanceCase {
    const char* what;
    const WCHAR* customChannel;  // null for none
    std::vector<UINT> heldNumbers;
    UINT number;
    const WCHAR* mutexName;
    const WCHAR* channelName;  // null: the channel of its own, checked by its prefix
    BOOL registrationPending;
};

class InstanceNumberTest : public MainDialogTest,
                           public ::testing::WithParamInterface<InstanceCase> {};

TEST_P(InstanceNumberTest, TakesTheFirstFreeNumberAndNamesFromIt) {
    const InstanceCase& c = GetParam();
    const CString channel(c.customChannel != nullptr ? c.customChannel : u"");
    std::vector<std::unique_ptr<HeldInstance>> held;
    for (UINT number : c.heldNumbers) {
        held.push_back(
            std::make_unique<HeldInstance>(haldor::app::InstanceMutexName(channel, number)));
    }
    std::unique_ptr<CHaldorDlg> dialog = Construct(kInitialOptionWord, c.customChannel);

    EXPECT_EQ(result, kUntouched);
    EXPECT_EQ(dialog->InstanceNumber(), c.number);
    EXPECT_EQ(dialog->m_instanceMutex.Name(), c.mutexName);
    if (c.channelName != nullptr) {
        EXPECT_EQ(dialog->m_virtualCameraChannelName, c.channelName);
    } else {
        CString prefix;
        prefix.Format(u"Haldor_%d_", static_cast<INT>(c.number));
        EXPECT_EQ(dialog->m_virtualCameraChannelName.Left(prefix.GetLength()), prefix);
    }
    EXPECT_EQ(dialog->m_virtualCameraRegistrationPending, c.registrationPending);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InstanceNumberTest,
    ::testing::Values(
        InstanceCase{"first_taken",
                     nullptr,
                     {1},
                     2,
                     u"Ostrel-90D10E4A-2A3F-4ba7-A1A5-96B163C65EAD-Haldor-2",
                     nullptr,
                     1},
        InstanceCase{"first_two_taken",
                     nullptr,
                     {1, 2},
                     3,
                     u"Ostrel-90D10E4A-2A3F-4ba7-A1A5-96B163C65EAD-Haldor-3",
                     nullptr,
                     1},
        InstanceCase{"custom_first",
                     u"studio",
                     {},
                     1,
                     u"Ostrel-90D10E4A-2A3F-4ba7-A1A5-96B163C65EAD-HaldorCustom-studio-1",
                     u"HaldorCustom_studio",
                     0},
        InstanceCase{"custom_second",
                     u"studio",
                     {1},
                     2,
                     u"Ostrel-90D10E4A-2A3F-4ba7-A1A5-96B163C65EAD-HaldorCustom-studio-2",
                     u"HaldorCustom_studio_2",
                     0}),
    [](const ::testing::TestParamInfo<InstanceCase>& info) { return info.param.what; });

// When no number can be had, the search ends with the last error instead of going on forever;
// the dialog, stopped there, is still deleted cleanly (the sanitizer build checks for leaks).
void ExpectStoppedAtTheInstanceNumber(std::unique_ptr<CHaldorDlg> dialog) {
    EXPECT_EQ(dialog->InstanceNumber(), 0u);
    EXPECT_FALSE(dialog->m_instanceMutex.Held());
    EXPECT_TRUE(dialog->m_virtualCameraChannelName.IsEmpty());
    EXPECT_TRUE(dialog->m_audioProxyName.IsEmpty());
    dialog.reset();
}

TEST_F(MainDialogConstructionTest, ARefusedRuntimeFolderFailsConstruction) {
    const std::filesystem::path unsafe = RuntimeFolder() / "haldor";
    std::filesystem::create_directory(unsafe);
    std::filesystem::permissions(
        unsafe, std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
        std::filesystem::perm_options::add);
    ::testing::internal::CaptureStderr();
    std::unique_ptr<CHaldorDlg> dialog = Construct();
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
    ExpectStoppedAtTheInstanceNumber(std::move(dialog));
}

TEST_F(MainDialogConstructionTest, TheLastNumberIsTakenWhenAllBelowItAreHeld) {
    std::vector<std::unique_ptr<HeldInstance>> held;
    for (UINT number = 1; number < haldor::app::kMaxInstanceNumber; ++number) {
        held.push_back(
            std::make_unique<HeldInstance>(haldor::app::InstanceMutexName(CString(), number)));
    }
    std::unique_ptr<CHaldorDlg> dialog = Construct();
    EXPECT_EQ(result, kUntouched);
    EXPECT_EQ(dialog->InstanceNumber(), haldor::app::kMaxInstanceNumber);
}

TEST_F(MainDialogConstructionTest, EveryNumberTakenFailsConstruction) {
    std::vector<std::unique_ptr<HeldInstance>> held;
    for (UINT number = 1; number <= haldor::app::kMaxInstanceNumber; ++number) {
        held.push_back(
            std::make_unique<HeldInstance>(haldor::app::InstanceMutexName(CString(), number)));
    }
    std::unique_ptr<CHaldorDlg> dialog = Construct();
    EXPECT_EQ(result, HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS));
    ExpectStoppedAtTheInstanceNumber(std::move(dialog));
}

TEST_F(MainDialogConstructionTest, ADeviceOfOursServesTheStaticSourceChannel) {
    RegisterDirectShowClasses();
    haldor::devices::DeviceEntry other;
    other.category = CLSID_VideoInputDeviceCategory;
    // Ours by name, but the tag leads the display name where a real moniker has its prefix.
    other.displayName = u"{JXForkProc}_Haldor_1_staticsource_VIDEO";
    other.properties = {{u"FriendlyName", std::nullopt, u"Haldor Camera"}};
    ASSERT_EQ(haldor::devices::AddDevice(other), S_OK);
    haldor::devices::DeviceEntry camera;
    camera.category = CLSID_VideoInputDeviceCategory;
    camera.displayName = u"@device:sw:{JXForkProc}_Haldor_1_staticsource_VIDEO";
    camera.properties = {{u"FriendlyName", std::nullopt, u"Haldor Camera"}};
    ASSERT_EQ(haldor::devices::AddDevice(camera), S_OK);

    std::unique_ptr<CHaldorDlg> dialog = Construct();
    EXPECT_EQ(dialog->m_virtualCameraChannelName, u"Haldor_1_staticsource");
    EXPECT_EQ(dialog->m_virtualCameraRegistrationPending, 0);

    // Another instance number is not served by that device.
    std::unique_ptr<CHaldorDlg> second = Construct();
    EXPECT_EQ(second->m_virtualCameraChannelName.Left(9), u"Haldor_2_");
    EXPECT_EQ(second->m_virtualCameraRegistrationPending, 1);
}

// Below the minimum a stored value is raised to it; at the minimum or above it stays.
TEST_F(MainDialogConstructionTest, StoredSizesAndFrameTimesAreRaisedToTheirMinimum) {
    struct Sizes {
        DWORD outputWidth, outputHeight, customWidth, customHeight;
        INT64 frameTime, customFrameTime;
    };
    const struct {
        Sizes stored;
        Sizes read;
    } cases[] = {
        {{10, 0, 1280, 59, 50000, 333333}, {80, 60, 1280, 60, 100000, 333333}},
        {{80, 60, 81, 61, 100000, 100001}, {80, 60, 81, 61, 100000, 100001}},
    };
    for (const auto& c : cases) {
        WriteDword(u"rwidth", c.stored.outputWidth);
        WriteDword(u"rheight", c.stored.outputHeight);
        WriteDword(u"cwidth", c.stored.customWidth);
        WriteDword(u"cheight", c.stored.customHeight);
        WriteQword(u"frametime", c.stored.frameTime);
        WriteQword(u"cframetime", c.stored.customFrameTime);

        std::unique_ptr<CHaldorDlg> dialog = Construct();
        const CSettings& settings = dialog->m_settings;
        SCOPED_TRACE(c.stored.outputWidth);
        EXPECT_EQ(settings.m_outputWidth, c.read.outputWidth);
        EXPECT_EQ(settings.m_outputHeight, c.read.outputHeight);
        EXPECT_EQ(settings.m_customWidth, c.read.customWidth);
        EXPECT_EQ(settings.m_customHeight, c.read.customHeight);
        EXPECT_EQ(settings.m_frameTime, c.read.frameTime);
        EXPECT_EQ(settings.m_customFrameTime, c.read.customFrameTime);
        EXPECT_EQ(dialog->m_renderFrameTime, c.read.frameTime);
    }
}

TEST_F(MainDialogConstructionTest, WithoutRegistryTheDefaultsStayButTheKeyIsOpened) {
    WriteDword(u"rwidth", 1920);
    ASSERT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, kProductKey), ERROR_SUCCESS);
    ASSERT_FALSE(ProductKeyExists());

    std::unique_ptr<CHaldorDlg> dialog = Construct(kInitialOptionWord | kOptionNoRegistry);
    EXPECT_EQ(result, kUntouched);
    EXPECT_TRUE(ProductKeyExists());
    EXPECT_EQ(dialog->m_settings.m_outputWidth, CSettings().m_outputWidth);
}

TEST_F(MainDialogConstructionTest, WithoutRegistryNothingStoredIsRead) {
    WriteDword(u"rwidth", 1920);
    std::unique_ptr<CHaldorDlg> dialog = Construct(kInitialOptionWord | kOptionNoRegistry);
    EXPECT_EQ(dialog->m_settings.m_outputWidth, CSettings().m_outputWidth);
    EXPECT_EQ(Construct()->m_settings.m_outputWidth, 1920u);
}

TEST_F(MainDialogConstructionTest, EffectFilesBesideTheExecutableFillTheListsAndTheirTexts) {
    std::filesystem::create_directory(folder_.path() / "Haldor");
    std::ofstream(folder_.path() / "Haldor" / "transitions.re3")
        << "<configuration><transition id=\"wipe\" name=\"Wipe\">"
           "<pixelshader>ps</pixelshader></transition></configuration>";
    // Not well-formed: the list and its text stay empty, and construction goes on.
    std::ofstream(folder_.path() / "Haldor" / "effects.re3") << "<configuration><effect";

    std::unique_ptr<CHaldorDlg> dialog = Construct();
    EXPECT_EQ(result, kUntouched);
    ASSERT_EQ(dialog->m_transitionsList.entries.size(), 1u);
    EXPECT_EQ(dialog->m_transitionsList.entries.begin()->first, u"wipe");
    EXPECT_GE(dialog->m_settings.m_transitionsText.Find(u"wipe"), 0);
    EXPECT_TRUE(dialog->m_edgeEffectsList.entries.empty());
    EXPECT_TRUE(dialog->m_settings.m_edgeEffectsText.IsEmpty());
    EXPECT_TRUE(dialog->m_effectsList.entries.empty());
    EXPECT_TRUE(dialog->m_settings.m_effectsText.IsEmpty());
}

TEST_F(MainDialogConstructionTest, CaptureMethodsFollowTheSystemVersion) {
    struct Case {
        bool windows8;
        bool windows10;
        DWORD methods;
    };
    for (const Case& c :
         {Case{false, false, 0x1FE & ~(0x4u | 0x10 | 0x40 | 0x80 | 0x100)},
          Case{true, false, 0x1FE & ~(0x10u | 0x40 | 0x80 | 0x100)}, Case{true, true, 0x1FE}}) {
        CHaldorDlg dialog;
        dialog.m_windows8OrLater = c.windows8;
        dialog.m_windows10OrLater = c.windows10;
        dialog.MaskCaptureMethodsBySystem();
        EXPECT_EQ(dialog.m_settings.m_screenCapture.m_captureMethods, c.methods)
            << c.windows8 << c.windows10;
    }
}

// A process may hold several dialogs (one per hosting automation client): each has its own
// number, names, views and settings, and a number comes free when its dialog goes.
TEST_F(MainDialogConstructionTest, TwoDialogsInOneProcessShareNothingOfTheirOwn) {
    std::unique_ptr<CHaldorDlg> first = Construct();
    std::unique_ptr<CHaldorDlg> second = Construct();

    EXPECT_EQ(first->InstanceNumber(), 1u);
    EXPECT_EQ(second->InstanceNumber(), 2u);
    EXPECT_NE(first->m_virtualCameraChannelName, second->m_virtualCameraChannelName);
    EXPECT_NE(first->m_audioProxyName, second->m_audioProxyName);
    for (const auto& view : second->m_views) {
        EXPECT_EQ(view->m_owner, second.get());
    }
    EXPECT_EQ(second->presentation.owner, second.get());
    second->m_settings.m_outputWidth = 1920;
    EXPECT_NE(first->m_settings.m_outputWidth, 1920u);

    first.reset();
    std::unique_ptr<CHaldorDlg> third = Construct();
    EXPECT_EQ(third->InstanceNumber(), 1u);
}

}  // namespace
