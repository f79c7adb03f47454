#include "common/globals/global_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/util/string_cipher.h"
#include "platform/module/executable_folder_testing.h"
#include "platform/module/modules_testing.h"
#include "platform/net/winsock_testing.h"

namespace {

// Stands for an object of a later subsystem; only its address is used.
template <class T>
T* Token() {
    static int storage;
    return reinterpret_cast<T*>(&storage);
}

int Loads(const WCHAR* library) {
    return module_testing::SystemLibraryLoadCount(library);
}

class GlobalObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        winsock_testing::Reset();
        shcoreLoads_ = Loads(u"Shcore.dll");
        user32Loads_ = Loads(u"User32.dll");
    }
    void TearDown() override {
        module_testing::RestoreSystemLibraries();
        module_testing::ResetExecutableFolder();
        winsock_testing::Reset();
    }

    // A filler that writes "build <name>" and "release <name>" to the journal.
    template <class T>
    GlobalSlotFiller<T> Recorded(const std::string& name) {
        return {[this, name] {
                    journal_.push_back("build " + name);
                    return Token<T>();
                },
                [this, name](T* object) {
                    EXPECT_EQ(object, Token<T>());
                    journal_.push_back("release " + name);
                }};
    }

    GlobalObjectFillers RecordedFillers() {
        GlobalObjectFillers fillers;
        fillers.appXml = Recorded<CHaldorAppXML>("appXml");
        fillers.commandLine = Recorded<CJXCommandLine>("commandLine");
        fillers.mainDialog = Recorded<CHaldorDlg>("mainDialog");
        fillers.shellPageDialog = Recorded<CControlHtmlDlg>("shellPageDialog");
        fillers.errorLog = Recorded<CZorvicErrorLog>("errorLog");
        fillers.comModule = Recorded<CHaldorModule>("comModule");
        fillers.app = Recorded<CHaldorApp>("app");
        fillers.sharedPropertyBag = Recorded<CHaldorProxyPropertyBag>("sharedPropertyBag");
        return fillers;
    }

    std::vector<std::string> journal_;
    int shcoreLoads_ = 0;
    int user32Loads_ = 0;
};

TEST_F(GlobalObjectsTest, BuildsInTheTableOrderAndReleasesInTheExactReverse) {
    ASSERT_TRUE(module_testing::SetSystemLibraryAbsent(u"mfplat.dll", false));
    GlobalObjectFillers fillers = RecordedFillers();
    fillers.appXml.build = [this] {
        // The objects built before it are reachable; the start-up has not filled the texts yet.
        EXPECT_TRUE(Globals().executableFolder.IsEmpty());
        EXPECT_EQ(Globals().knownFilters.size(), 27u);
        EXPECT_EQ(Loads(u"Shcore.dll"), shcoreLoads_ + 1);
        EXPECT_EQ(Loads(u"User32.dll"), user32Loads_ + 2);
        journal_.push_back("build appXml");
        return Token<CHaldorAppXML>();
    };
    fillers.app.build = [this] {
        EXPECT_NE(Globals().comModule.Get(), nullptr);
        EXPECT_EQ(Loads(u"mfplat.dll"), 0);  // the media functions come after the application
        journal_.push_back("build app");
        return Token<CHaldorApp>();
    };
    fillers.app.release = [this](CHaldorApp*) {
        // The application object goes while the COM module and the error log still exist, and
        // after the media functions that were built after it.
        EXPECT_NE(Globals().comModule.Get(), nullptr);
        EXPECT_NE(Globals().errorLog.Get(), nullptr);
        EXPECT_EQ(Loads(u"mfplat.dll"), 0);
        journal_.push_back("release app");
    };
    fillers.errorLog.release = [this](CZorvicErrorLog*) {
        // The error log goes before the sockets library is cleaned up.
        EXPECT_EQ(winsock_testing::GetCalls().outstanding, 1);
        journal_.push_back("release errorLog");
    };
    {
        GlobalObjectsScope scope(std::move(fillers));
        EXPECT_EQ(&scope.objects(), &Globals());
        EXPECT_EQ(Loads(u"mfplat.dll"), 1);
        EXPECT_TRUE(Globals().winsock.Start());
        Globals().mainDialog.Set(Token<CHaldorDlg>());
        Globals().shellPageDialog.Set(Token<CControlHtmlDlg>());
        Globals().sharedPropertyBag.Set(Token<CHaldorProxyPropertyBag>());
        journal_.push_back("entry");
    }
    const std::vector<std::string> expected = {
        "build appXml",
        "build commandLine",
        "build errorLog",
        "build comModule",
        "build app",
        "entry",
        "release sharedPropertyBag",
        "release app",
        "release comModule",
        "release errorLog",
        "release shellPageDialog",
        "release mainDialog",
        "release commandLine",
        "release appXml",
    };
    EXPECT_EQ(journal_, expected);
    EXPECT_EQ(winsock_testing::GetCalls().outstanding, 0);
    EXPECT_EQ(Loads(u"mfplat.dll"), 0);
    EXPECT_EQ(Loads(u"Shcore.dll"), shcoreLoads_);
    EXPECT_EQ(Loads(u"User32.dll"), user32Loads_);
}

TEST_F(GlobalObjectsTest, AStartUpThatFailsEarlyOnlyReleasesWhatExists) {
    {
        GlobalObjectsScope scope(RecordedFillers());
        journal_.push_back("entry");
        // The start-up gives up before it starts the sockets library or makes either dialog.
    }
    const std::vector<std::string> expected = {
        "build appXml",        "build commandLine", "build errorLog",
        "build comModule",     "build app",         "entry",
        "release app",         "release comModule", "release errorLog",
        "release commandLine", "release appXml",
    };
    EXPECT_EQ(journal_, expected);
    EXPECT_EQ(winsock_testing::GetCalls().startups, 0);
    EXPECT_EQ(winsock_testing::GetCalls().cleanups, 0);
}

TEST_F(GlobalObjectsTest, UnfilledSlotsStayEmptyAndExitHarmlessly) {
    {
        GlobalObjectsScope scope;
        GlobalObjects& globals = Globals();
        EXPECT_EQ(globals.appXml.Get(), nullptr);
        EXPECT_EQ(globals.app.Get(), nullptr);
        EXPECT_FALSE(globals.pageFunctions[0].handler);
        // A pointer the program sets without a release is left alone at exit.
        globals.mainDialog.Set(Token<CHaldorDlg>());
    }
    EXPECT_TRUE(journal_.empty());
}

TEST_F(GlobalObjectsTest, EntriesStartInTheirListedState) {
    GlobalObjectsScope scope;
    GlobalObjects& globals = Globals();

    EXPECT_EQ(&globals.stringCipherLock, &StringCipherLock());
    ASSERT_EQ(globals.pageFunctions.size(), 1u);
    EXPECT_EQ(CString(globals.pageFunctions[0].name), CString(u"NewDialog2"));
    EXPECT_TRUE(globals.pageFunctions[0].asynchronous);
    EXPECT_TRUE(globals.overlayWindows.empty());

    for (const CString* text :
         {&globals.executableFolder, &globals.executableFileName, &globals.executablePath,
          &globals.appConfig, &globals.logOutputFile}) {
        EXPECT_TRUE(text->IsEmpty());
    }
    EXPECT_FALSE(globals.winsock.IsStarted());
    EXPECT_EQ(globals.mainDialog.Get(), nullptr);
    EXPECT_EQ(globals.shellPageDialog.Get(), nullptr);
    EXPECT_EQ(globals.sharedPropertyBag.Get(), nullptr);
    EXPECT_TRUE(globals.foregroundHooks.empty());
    EXPECT_TRUE(globals.pluginModules.empty());
    EXPECT_TRUE(globals.htmlHookThreads.empty());
    EXPECT_TRUE(globals.gameHookThreads.empty());
    EXPECT_EQ(globals.automationObjectCount, 0);

    // This platform offers the DPI and immersive-process queries and lacks the media library.
    EXPECT_NE(globals.dpiForMonitor.Get(0), nullptr);
    EXPECT_NE(globals.dpiForWindow.Get(0), nullptr);
    EXPECT_NE(globals.immersiveProcess.Get(0), nullptr);
    EXPECT_EQ(globals.mediaFoundation.Get(0), nullptr);
    EXPECT_EQ(globals.mediaFoundation.Get(1), nullptr);
    EXPECT_EQ(globals.mediaFoundation.Module(), nullptr);
}

TEST_F(GlobalObjectsTest, MediaFunctionsAreBothOrNeither) {
    ASSERT_TRUE(module_testing::SetSystemLibraryAbsent(u"mfplat.dll", false));
    ASSERT_TRUE(module_testing::SetSystemFunctionAbsent(u"mfplat.dll", "MFShutdown", true));
    GlobalObjectsScope scope;
    EXPECT_EQ(Globals().mediaFoundation.Get(0), nullptr);
    EXPECT_EQ(Globals().mediaFoundation.Get(1), nullptr);
    EXPECT_EQ(Loads(u"mfplat.dll"), 0);
}

TEST_F(GlobalObjectsTest, AMissingDpiQueryIsNullAndItsLibraryKeptUntilExit) {
    ASSERT_TRUE(module_testing::SetSystemFunctionAbsent(u"Shcore.dll", "GetDpiForMonitor", true));
    {
        GlobalObjectsScope scope;
        EXPECT_EQ(Globals().dpiForMonitor.Get(0), nullptr);
        EXPECT_NE(Globals().dpiForMonitor.Module(), nullptr);
        EXPECT_EQ(Loads(u"Shcore.dll"), shcoreLoads_ + 1);
    }
    EXPECT_EQ(Loads(u"Shcore.dll"), shcoreLoads_);
}

TEST_F(GlobalObjectsTest, PanelColoursAreTheTwentyOneBuiltInOnes) {
    GlobalObjectsScope scope;
    const PanelColourTable& colours = Globals().panelColours;
    ASSERT_EQ(colours.size(), 21u);
    EXPECT_EQ(colours, kBuiltInPanelColours);
    const struct {
        std::size_t index;
        COLORREF colour;
    } spots[] = {
        {0, 0x00BDBDBD}, {1, 0x00272727}, {3, 0x00E1E1E1},  {6, 0x008C5D02},
        {8, 0x00FFFFFF}, {9, 0x008C5D02}, {15, 0x00717171}, {20, 0x00FFFFFF},
    };
    for (const auto& spot : spots) {
        EXPECT_EQ(colours[spot.index], spot.colour) << spot.index;
    }
    // The table is the program's to change; the built-in colours stay.
    Globals().panelColours[0] = RGB(1, 2, 3);
    EXPECT_EQ(kBuiltInPanelColours[0], 0x00BDBDBDu);
}

TEST_F(GlobalObjectsTest, TheTablesAreTheProcessWideOnesAndStay) {
    const EasingFunctionTable* easing = nullptr;
    KnownFilterTable filtersOfFirstScope;
    {
        GlobalObjectsScope scope;
        easing = &Globals().easingFunctions;
        filtersOfFirstScope = Globals().knownFilters;
        EXPECT_EQ(easing, &GetEasingFunctionTable());
        EXPECT_EQ(easing->size(), 30u);
        EXPECT_EQ(&Globals().rawVideoSubtypes, &RawVideoSubtypeMap);
        EXPECT_EQ(&Globals().bt601Tables, &Bt601Tables);
    }
    GlobalObjectsScope scope;
    EXPECT_EQ(&Globals().easingFunctions, easing);
    EXPECT_EQ(easing->size(), 30u);
    EXPECT_EQ(Globals().knownFilters.size(), 27u);
    EXPECT_TRUE(std::equal(
        filtersOfFirstScope.begin(), filtersOfFirstScope.end(), Globals().knownFilters.begin(),
        Globals().knownFilters.end(), [](const auto& a, const auto& b) {
            return a.first == b.first &&
                   a.second.companionAudioClass == b.second.companionAudioClass &&
                   a.second.flags == b.second.flags;
        }));
}

TEST_F(GlobalObjectsTest, ThePageFunctionRunsTheRegisteredHandler) {
    GlobalObjectFillers fillers;
    CControlHtmlDlg* seenDialog = nullptr;
    fillers.newDialog2 = [&seenDialog](CControlHtmlDlg& dialog, PageFunctionCall&) {
        seenDialog = &dialog;
        return CString(u"dialog:ok");
    };
    GlobalObjectsScope scope(std::move(fillers));
    const PageFunctionEntry& entry = Globals().pageFunctions[0];
    ASSERT_TRUE(entry.handler);
    EXPECT_EQ(entry.handler(*Token<CControlHtmlDlg>(), *Token<PageFunctionCall>()),
              CString(u"dialog:ok"));
    EXPECT_EQ(seenDialog, Token<CControlHtmlDlg>());
}

TEST_F(GlobalObjectsTest, TheStartUpFillsTheExecutableTexts) {
    module_testing::SetExecutableFolder(u"/srv/fixture");
    GlobalObjectsScope scope;
    Globals().FillExecutableTexts();
    EXPECT_EQ(Globals().executableFolder, CString(u"/srv/fixture"));
    EXPECT_EQ(Globals().executableFileName, CString(u"common_globals_test"));
    EXPECT_EQ(Globals().executablePath, CString(u"/srv/fixture\\common_globals_test"));
}

TEST(GlobalObjectsDeathTest, UseOutsideTheScopeEndsTheProgram) {
    EXPECT_DEATH(Globals(), "outside their scope");
}

}  // namespace
