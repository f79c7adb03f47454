// The program's process-wide objects, built in one fixed order before the application's entry
// runs and released in the reverse order after it returns.
//
// The order is the order of the members of GlobalObjects, and nowhere else: C++ builds members
// in declaration order and destroys them in reverse, and each member's destructor is its exit
// action. A GlobalObjectsScope builds them; Globals() reaches them while it lives. Objects that
// belong to later subsystems are slots (global_slot.h) that those subsystems fill through
// GlobalObjectFillers; the types of their objects are only declared here.
//
// Construction and exit run on the main thread before any other thread exists and after the
// last has ended. The locks are for the users' threads, each guarding the members named beside
// it.
#pragma once

#include <array>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "common/globals/global_slot.h"
#include "common/globals/known_filter_table.h"
#include "common/globals/optional_system_function.h"
#include "common/globals/page_function_table.h"
#include "common/globals/panel_colours.h"
#include "common/globals/winsock_guard.h"
#include "common/imaging/bt601_tables.h"
#include "common/imaging/raw_video_subtypes.h"
#include "common/util/easing.h"
#include "platform/base/types.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/cstring.h"

// The classes of later subsystems that own globals or are listed in them.
class CHaldorApp;
class CHaldorAppXML;
class CHaldorDlg;
class CHaldorHookThr;
class CHaldorModule;
class CHaldorProxyPropertyBag;
class CControlHtmlDlg;
class CJXCommandLine;
class COverlayDlg;
class CZorvicErrorLog;
class CZorvicVesmarHookThr;
// A loaded script plug-in library's record, owned by its script context's module table.
struct ScriptPluginModuleRecord;

struct HWINEVENTHOOK__;
using HWINEVENTHOOK = HWINEVENTHOOK__*;

// What later subsystems put into the globals. Everything may stay empty: a slot without a filler
// holds nothing and a page function without a handler is never called.
struct GlobalObjectFillers {
    PageFunctionHandler newDialog2;
    GlobalSlotFiller<CHaldorAppXML> appXml;
    GlobalSlotFiller<CJXCommandLine> commandLine;
    // The dialog pointers and the shared property bag start empty whatever the filler says about
    // building; their `release` deletes what the program left in them.
    GlobalSlotFiller<CHaldorDlg> mainDialog;
    GlobalSlotFiller<CControlHtmlDlg> shellPageDialog;
    GlobalSlotFiller<CZorvicErrorLog> errorLog;
    GlobalSlotFiller<CHaldorModule> comModule;
    GlobalSlotFiller<CHaldorApp> app;
    GlobalSlotFiller<CHaldorProxyPropertyBag> sharedPropertyBag;
};

class GlobalObjects {
public:
    explicit GlobalObjects(GlobalObjectFillers fillers);

    GlobalObjects(const GlobalObjects&) = delete;
    GlobalObjects& operator=(const GlobalObjects&) = delete;

    // Sets the three executable texts from the running executable: its folder, its file name and
    // the path that joins them with a backslash, as the program composes paths. Called by the
    // start-up; the texts stay empty when the system cannot name the executable.
    void FillExecutableTexts();

private:
    // First built and last released, so that Globals() reaches the objects during both.
    class LiveRegistration {
    public:
        explicit LiveRegistration(GlobalObjects* objects);
        ~LiveRegistration();
        LiveRegistration(const LiveRegistration&) = delete;
        LiveRegistration& operator=(const LiveRegistration&) = delete;
    };
    LiveRegistration live_;

public:
    // The DPI queries ([0] of each), held once for the whole program.
    OptionalSystemFunction dpiForMonitor{u"Shcore.dll", {"GetDpiForMonitor"}, 1};
    OptionalSystemFunction dpiForWindow{u"User32.dll", {"GetDpiForWindow"}, 1};

    // The string cipher's own lock: one lock for every encryption of the process.
    CCritSec& stringCipherLock;
    // The HTML dialogs' registered page functions: "NewDialog2", asynchronous.
    const std::array<PageFunctionEntry, 1> pageFunctions;
    // The overlay windows attached to a target, and the WinEvent hooks that serve them all while
    // the list is not empty; the list does not own the windows. The thread that attaches them.
    std::list<COverlayDlg*> overlayWindows;
    std::vector<HWINEVENTHOOK> overlayWinEventHooks;
    // The panels' colours, first the built-in ones.
    PanelColourTable panelColours = kBuiltInPanelColours;
    // [0] "IsImmersiveProcess", for naming the game-capture pipe.
    OptionalSystemFunction immersiveProcess{u"User32.dll", {"IsImmersiveProcess"}, 1};
    const EasingFunctionTable& easingFunctions;
    const KnownFilterTable knownFilters;
    const FourccSubtypeMap& rawVideoSubtypes;

    // Set by the start-up (FillExecutableTexts).
    CString executableFolder;
    CString executableFileName;
    CString executablePath;
    // The configuration document's XML text once the start-up has read it.
    CString appConfig;

    GlobalSlot<CHaldorAppXML> appXml;
    GlobalSlot<CJXCommandLine> commandLine;
    WinsockGuard winsock;
    GlobalSlot<CHaldorDlg> mainDialog;
    GlobalSlot<CControlHtmlDlg> shellPageDialog;
    GlobalSlot<CZorvicErrorLog> errorLog;
    CString logOutputFile;
    GlobalSlot<CHaldorModule> comModule;
    // Released before the COM module and the error log, which it may still use.
    GlobalSlot<CHaldorApp> app;
    // [0] "MFStartup", [1] "MFShutdown": both or neither.
    OptionalSystemFunction mediaFoundation{u"mfplat.dll", {"MFStartup", "MFShutdown"}, 0};

    CCritSec foregroundHooksLock;
    // Each main dialog's foreground-window hook; the dialogs are not owned.
    std::map<HWINEVENTHOOK, CHaldorDlg*> foregroundHooks;

    CCritSec pluginModulesLock;
    // Loaded script plug-ins by module; neither the records nor the modules are owned.
    std::map<HMODULE, ScriptPluginModuleRecord*> pluginModules;

    // The HTML hook threads by thread id; not owned.
    std::map<DWORD, CHaldorHookThr*> htmlHookThreads;
    CCritSec htmlHookThreadsLock;

    // Guards automationObjectCount and sharedPropertyBag.
    CCritSec automationLock;
    // The living automation objects.
    LONG automationObjectCount = 0;
    // Made by the first automation object, released by the last.
    GlobalSlot<CHaldorProxyPropertyBag> sharedPropertyBag;

    const Bt601TableSet& bt601Tables;

    // The game hook threads by thread id; not owned.
    std::map<DWORD, CZorvicVesmarHookThr*> gameHookThreads;
    CCritSec gameHookThreadsLock;
};

// The globals of the living scope. Calling it with no scope alive is a fault of the program and
// ends it with a message.
GlobalObjects& Globals();

// Builds the globals for its own lifetime: the program's entry holds one around the application,
// tests hold one each. Only one lives at a time.
class GlobalObjectsScope {
public:
    explicit GlobalObjectsScope(GlobalObjectFillers fillers = {});
    ~GlobalObjectsScope();

    GlobalObjectsScope(const GlobalObjectsScope&) = delete;
    GlobalObjectsScope& operator=(const GlobalObjectsScope&) = delete;

    GlobalObjects& objects() { return *objects_; }

private:
    std::unique_ptr<GlobalObjects> objects_;
};
