#include "app/haldor_app.h"

#include "app/active_studio_object.h"
#include "app/app_config_startup.h"
#include "app/automation_class_object.h"
#include "app/automation_serving.h"
#include "app/browser_configuration.h"
#include "app/cipher_settings.h"
#include "app/error_log.h"
#include "app/game_source_hook_library.h"
#include "app/haldor_dialog_templates.h"
#include "app/haldor_module.h"
#include "app/host_context_cef.h"
#include "app/legacy_skin_settings.h"
#include "app/main_dialog.h"
#include "app/module_path.h"
#include "app/plugin_trust_settings.h"
#include "app/relaunch_elevated.h"
#include "app/script_dll_property_bag_reg.h"
#include "app/script_dll_property_bag_xml.h"
#include "app/shell_dialog_settings.h"
#include "app/single_instance.h"
#include "app/startup_pairs.h"
#include "common/globals/global_objects.h"
#include "common/util/debug_log.h"
#include "control/properties/deny_lists.h"
#include "htmlui/control_html_dlg.h"
#include "platform/base/hresult_text.h"
#include "platform/com/class_table.h"
#include "platform/com/com_init.h"
#include "platform/coreaudio/sound_path.h"
#include "platform/environment/user_folder.h"
#include "platform/kernel/system_version.h"
#include "platform/kernel/threads.h"
#include "platform/module/optional_system_functions.h"
#include "platform/picture/gdiplus.h"
#include "platform/text/number_parse.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_position.h"
#include "special/haldor_skype.h"

namespace {

// The error-log settings the start-up pairs carry, applied to the process's error log.
class ErrorLogPairs : public StartupErrorLogControl {
public:
    explicit ErrorLogPairs(CZorvicErrorLog& log) : m_log(log) {}
    void SetLogOutputFile(const CString& name) override { m_log.SetLogOutputFile(name); }
    void SetDebugOutput(bool on) override { m_log.SetDebugOutput(on ? TRUE : FALSE); }

private:
    CZorvicErrorLog& m_log;
};

template <class Interface>
ComPtr<Interface> CreateCompanion(REFCLSID clsid) {
    ComPtr<Interface> object;
    CoCreateInstance(clsid, nullptr, CLSCTX_ALL, uuidof<Interface>(),
                     reinterpret_cast<void**>(object.GetAddressOf()));
    return object;
}

CString StartupLogText(const WCHAR* step) {
    CString text;
    text.Format(u"start-up: %s", step);
    return text;
}

void LogStep(const WCHAR* step) {
    ToMultiByte(StartupLogText(step).GetString());
}

// What "Regserver" and "Unregserver" did, in words, since the program ends right after.
void LogRegistration(HRESULT hr, const WCHAR* done) {
    if (SUCCEEDED(hr)) {
        LogStep(done);
    } else {
        const std::string meaning(HresultMeaning(hr));
        WriteDebugLogF(u"start-up: the registry entries could not be changed: 0x%08X (%hs)\n",
                       static_cast<UINT>(hr), meaning.c_str());
    }
}

void LogShutdownStep(const WCHAR* step) {
    WriteDebugLogF(u"shut-down: %s\n", step);
}

}  // namespace

CHaldorApp* CHaldorApp::Running() {
    return dynamic_cast<CHaldorApp*>(AfxGetApp());
}

CHaldorApp::CHaldorApp() : CWinApp(u"haldor"), m_errorLog(std::make_unique<CZorvicErrorLog>()) {}

CHaldorApp::~CHaldorApp() {
    ReleaseSingleInstanceMutex(&m_singleInstanceMutex);
    m_browserManager = nullptr;
    m_processId = nullptr;
    m_cameraConsumers = nullptr;
}

bool CHaldorApp::Fail(const WCHAR* message, HRESULT hr) {
    m_outcome = StartupOutcome::Failed;
    m_failureMessage = message;
    if (FAILED(hr)) {
        m_failureMessage.AppendFormat(u" (0x%08X)", static_cast<DWORD>(hr));
    }
    ToMultiByte(StartupLogText(m_failureMessage.GetString()).GetString());
    return false;
}

CString CHaldorApp::CommandLineText() const {
    // Switches come back with '-', which reads as the '/' they may have had; arguments with
    // blanks are quoted so that they stay one argument.
    CString text = m_modulePath;
    for (const auto& token : m_commandLine.Tokens()) {
        const CString argument = token.flag != 0 ? u"-" + token.text : token.text;
        text += argument.Find(u' ') >= 0 ? u" \"" + argument + u"\"" : u" " + argument;
    }
    return text;
}

void CHaldorApp::StartSystemLibraries() {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr);
    CWinApp::InitInstance();
    m_comInitialized = SUCCEEDED(CoInitialize(nullptr));
    const auto startup = Globals().mediaFoundation.Get<MFStartupFunction>(0);
    if (startup != nullptr) {
        startup(MF_VERSION, MFSTARTUP_FULL);
        m_mediaFoundationStarted = true;
    }
    Globals().winsock.Start();
}

bool CHaldorApp::ReadConfigurationAndCommandLine() {
    bool unusableConfiguration = false;
    m_appConfigTexts = LoadAppConfigAtStartUp(m_appXml, &unusableConfiguration);
    if (unusableConfiguration) {
        // Running with every setting at its default would hide the user's mistake.
        return Fail(u"the configuration file beside the program cannot be read or parsed");
    }
    // Before the main dialog: its built-in plug-in contexts check their libraries as it is built.
    CString refusedKey;
    if (FAILED(LoadPluginTrustSettings(m_appXml, refusedKey)) ||
        FAILED(LoadCipherSettings(m_appXml, refusedKey))) {
        // Only the parameter is named: its value may be the grant tag or a cipher key, secrets.
        CString message;
        message.Format(u"the configuration's \"%s\" cannot be used", refusedKey.GetString());
        return Fail(message.GetString());
    }
    ParseCommandLine(m_commandLine);
    m_startup = StartupOptions{};
    m_startup.uiColors = m_appConfigTexts.uiColors;
    for (const auto& property : m_appXml.GetProperties()) {
        if (property.key == u"uicolors") {
            m_startup.uiColors = property.value;
        } else if (property.key == u"vcamchannel") {
            m_startup.customChannelName = property.value;
        } else {
            m_startup.propertyPairs.push_back({property.key, property.value});
        }
    }
    ApplyParameterGameSource();
    if (!ApplyCommandLineTokens(m_commandLine.Tokens(), &m_startup)) {
        m_outcome = StartupOutcome::Finished;
        return false;
    }
    ErrorLogPairs errorLogPairs(*m_errorLog);
    ProcessStartupPropertyPairs(&m_startup, errorLogPairs);
    return true;
}

void CHaldorApp::ApplyParameterGameSource() {
    CString value;
    if (m_appXml.Lookup(u"gs", value, u"")) {
        m_startup.gameSource = ParseLong(value.GetString(), 10) != 0 ? 1 : 0;
    }
}

void CHaldorApp::StartGameSourceHook() {
    GameSourceHookLibrary& hook = ProcessGameSourceHookLibrary();
    if (m_startup.gameSource == 0 || !LoadGameSourceHookLibrary(hook, m_modulePath)) {
        return;
    }
    hook.setMasterProcess(GetCurrentProcessId());
    hook.initDirectX8(0);
    hook.initDirectX9(0);
    hook.initDirectX10(0);
    hook.initDirectX12(0);
    hook.uninstall();
    hook.install();
    m_hookInstalled = 1;
}

void CHaldorApp::CreateCompanions() {
    m_processId = CreateCompanion<IZorvicProcessId>(CLSID_ZorvicProcessId);
    if (m_processId) {
        CString text;
        text.Format(u"pid-%u", GetCurrentProcessId());
        m_processId->SetProcessText(text.GetString());
    }
    m_cameraConsumers = CreateCompanion<IZorvicCameraConsumers>(CLSID_ZorvicCameraConsumers);
    m_browserManager = CreateCompanion<ICefBrowserManager>(CLSID_CefBrowserManager);
    if (m_browserManager) {
        ConfigureBrowser();
        m_shellBrowserParameters = m_appConfigTexts.browserParameters;
    }
}

void CHaldorApp::ConfigureBrowser() {
    BrowserConfigurationInputs inputs;
    BSTR version = nullptr;
    if (SUCCEEDED(m_browserManager->GetVersion(&version)) && version != nullptr) {
        inputs.versionText = CString(version);
    }
    SysFreeString(version);
    inputs.moduleFolder = m_moduleFolder;
    inputs.appConfigText = m_appConfigTexts.configuration;
    inputs.adapterLuid = m_startup.chosenAdapterLuid;
    inputs.logging = m_startup.logging != 0;
    const CString configuration = BuildBrowserConfiguration(inputs, m_appXml);
    BSTR text = SysAllocString(configuration.GetString());
    m_browserManager->Initialize(text);
    SysFreeString(text);
}

bool CHaldorApp::RegisterServer() {
    CCommandLineInfo standard;
    ParseCommandLine(standard);
    m_module = std::make_unique<CHaldorModule>(
        std::u16string(m_modulePath.GetString()),
        std::vector<ServerClassEntry>{AutomationClassEntry(GetAutomationClassObject)});
    const HRESULT hr = m_module->RegisterClassObjects(CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE);
    if (FAILED(hr)) {
        return Fail(u"the automation class objects cannot be registered", hr);
    }
    if (standard.m_bRunEmbedded || standard.m_bRunAutomated) {
        // Each client's automation object builds a studio of its own from these templates.
        RegisterHaldorDialogTemplates();
        if (!StartServing(true)) {
            return false;
        }
        // The clients' objects hold the module lock; when the last goes, so does the process.
        QuitWhenModuleReleased();
        LogStep(u"started for automation clients");
        m_outcome = StartupOutcome::Running;
        return false;
    }
    if (standard.m_nShellCommand == CCommandLineInfo::AppUnregister) {
        LogRegistration(AppUnregister(*m_module),
                        u"unregistered: clients no longer start this program for automation");
        m_outcome = StartupOutcome::Finished;
        return false;
    }
    if (standard.m_nShellCommand == CCommandLineInfo::AppRegister) {
        LogRegistration(AppRegister(*m_module),
                        u"registered: a client that finds no program running starts this one "
                        u"for automation");
        m_outcome = StartupOutcome::Finished;
        return false;
    }
    return StartServing(false);
}

bool CHaldorApp::StartServing(bool forAutomationOnly) {
    const HRESULT hr = StartAutomationServing(&m_automationServer);
    if (hr == S_FALSE) {
        LogStep(u"another instance serves the automation clients");
    } else if (FAILED(hr)) {
        if (forAutomationOnly) {
            return Fail(u"the automation clients cannot be served", hr);
        }
        // The studio runs on without its automation clients rather than not at all.
        LogStep(u"the automation clients cannot be served");
    }
    return true;
}

bool CHaldorApp::KeepSingleInstance() {
    CString name;
    if (m_startup.shellMode == 0 || !m_appXml.Lookup(u"singleinstance", name, nullptr) ||
        name.IsEmpty()) {
        return true;
    }
    if (AcquireSingleInstanceMutex(&m_singleInstanceMutex, name.GetString()) != 1) {
        return true;
    }
    CString title;
    if (m_appXml.Lookup(u"index_title", title, u"")) {
        const HWND other = FindWindowW(kShellWindowClass, title.GetString());
        if (other != nullptr) {
            ShowWindow(other, IsIconic(other) ? SW_RESTORE : SW_SHOW);
            SetForegroundWindow(other);
        }
    }
    m_outcome = StartupOutcome::AnotherInstance;
    m_failureMessage = u"another instance is running";
    LogStep(u"another instance is running");
    return false;
}

bool CHaldorApp::OpenScriptPropertyBag(ComPtr<IZorvicScriptDllPropertyBag>& bag) {
    CString value;
    HRESULT hr = S_OK;
    CScriptDllPropertyBagBase* base = nullptr;
    if (m_appXml.Lookup(u"dllpropreg", value, nullptr)) {
        CZorvicScriptDllPropertyBagReg* registryBag = nullptr;
        hr = CreateScriptDllPropertyBagReg(&registryBag);
        if (SUCCEEDED(hr)) {
            base = registryBag;
            hr = registryBag->Open(value.GetString());
        }
    } else {
        CZorvicScriptDllPropertyBagXml* xmlBag = nullptr;
        hr = CreateScriptDllPropertyBagXml(&xmlBag);
        if (SUCCEEDED(hr)) {
            base = xmlBag;
            if (m_appXml.Lookup(u"dllpropxml", value, nullptr)) {
                hr = xmlBag->Open(PathBelowFolder(m_moduleFolder, value).GetString());
            }
        }
    }
    if (base != nullptr) {
        bag = base;
        base->Release();  // the bag holds the reference its maker handed out
    }
    if (FAILED(hr)) {
        return Fail(u"the script property bag cannot be opened", hr);
    }
    base->SetPaths(m_moduleFolder.GetString(), m_modulePath.GetString(),
                   m_appConfigTexts.configuration.GetString());
    return true;
}

bool CHaldorApp::StaysInThisProcess(IZorvicScriptDllPropertyBag* bag) {
    BSTR value = nullptr;
    const HRESULT hr = bag->Get(u"AlwaysRunAsAdmin", &value);
    const bool wanted = hr == S_OK && value != nullptr && ParseLong(value, 10) != 0;
    SysFreeString(value);
    if (wanted && RelaunchElevated(m_modulePath, CommandLineText()) == 0) {
        LogStep(u"an elevated copy takes over");
        m_outcome = StartupOutcome::Finished;
        return false;
    }
    return true;
}

void CHaldorApp::StartSound() {
    if (!m_usesMachineSound) {
        return;
    }
    haldor::devices::SoundPathOptions options;
    // Losing the sound server and getting it back are told on the connection's own thread.
    options.log = [](const std::string& message) { WriteDebugLog(message.c_str()); };
    const haldor::devices::SoundPath path = haldor::devices::StartSoundPath(options);
    WriteDebugLog(path.description.c_str());
    m_soundStarted = true;
}

bool CHaldorApp::BuildMainDialog(IZorvicScriptDllPropertyBag* bag) {
    CString registryPath;
    m_appXml.Lookup(u"registry", registryPath, nullptr);
    if (registryPath == u"-") {
        m_startup.optionWord |= kOptionNoRegistry;
        registryPath.Empty();
    }
    HRESULT hr = S_OK;
    m_mainDialog = new CHaldorDlg(
        nullptr, registryPath.IsEmpty() ? nullptr : registryPath.GetString(), m_startup.optionWord,
        m_startup.customChannelName.IsEmpty() ? nullptr : m_startup.customChannelName.GetString(),
        &hr, bag);
    if (FAILED(hr)) {
        return Fail(u"the main dialog cannot be built", hr);
    }
    return true;
}

void CHaldorApp::ConfigureMainDialog() {
    CSettings& settings = m_mainDialog->m_settings;
    settings.m_graphControl.Format(
        u"<graphcontrol debuggraph=\"1\" log=\"1\" denysourcefilters=\"%d\" />",
        m_startup.stdsrc != 0 ? 1 : 0);
    settings.m_streamGraphControl =
        u"<graphcontrol debuggraph=\"1\" log=\"1\" denysourcefilters=\"0\" denyall=\"1\" />";
    settings.m_replayGraphControl =
        u"<graphcontrol debuggraph=\"1\" log=\"1\" denysourcefilters=\"0\" denyall=\"0\" />";
    settings.m_audioGraphControl = u"<graphcontrol debuggraph=\"1\" log=\"1\" />";
    m_appXml.Lookup(u"downloadfolder", settings.m_downloadFolder, u"");
    m_appXml.Lookup(u"camshareaddress", settings.m_camerasShareAddress, u"127.0.0.1");
    settings.m_soundDeviceConfigurations[0] =
        u"<audio wasapi=\"default\" DirectSound=\"{00000000-0000-0000-0000-000000000000}\" />";
    for (const auto& pair : m_startup.propertyPairs) {
        const HRESULT hr =
            m_mainDialog->SetProperty(pair.key.GetString(), pair.value.GetString(), 255);
        if (FAILED(hr)) {
            // A mistyped key or a refused value would otherwise pass unnoticed.
            WriteDebugLogF(u"start-up: the property \"%s\" was not set: 0x%08X\n",
                           pair.key.GetString(), static_cast<unsigned>(hr));
        }
    }
    m_startup.propertyPairs.clear();
    LoadDenyLists(*m_mainDialog, m_appXml);
    LoadChatCommandSenders(*m_mainDialog, m_appXml);
}

bool CHaldorApp::ShowShell() {
    CString lowerName = m_moduleFileName;
    lowerName.MakeLower();
    CString registryKey;
    m_appXml.Lookup((u"wp." + lowerName).GetString(), registryKey, u"");
    if (registryKey.IsEmpty()) {
        m_appXml.Lookup(u"registrywp", registryKey, u"");
    }
    CTrackHtmlWindowList& placements = m_mainDialog->m_settings.m_trackedHtmlWindows;
    if (!registryKey.IsEmpty()) {
        placements.UseRegistry(registryKey);
    } else {
        // Written by the program, so kept in the per-user folder rather than beside the
        // executable, whose folder its user may not write.
        const CString userFolder(haldor::environment::UserFolderPath().c_str());
        placements.UseFile(userFolder + u"\\" + m_moduleFileName + u".wp.config");
    }

    if (!CreateMainDialogWindow()) {
        return false;
    }
    CString defaultTitle;
    m_mainDialog->GetWindowText(defaultTitle);
    const ShellDialogSettings shell =
        ReadShellDialogSettings(m_appXml, m_moduleFolder, defaultTitle);
    m_shellDialog->SetExtraConfiguration(m_shellBrowserParameters);
    m_shellDialog->SetPage(shell.page, CString());
    m_shellDialog->m_mode = shell.flags;
    m_shellDialog->m_firstLoadTimeout = shell.firstLoadTimeout;
    m_shellDialog->m_windowName = shell.windowName;
    m_shellDialog->m_trackPlacement = shell.trackPlacement ? TRUE : FALSE;
    m_mainDialog->m_trackMode = shell.trackPlacement ? TRUE : FALSE;
    m_shellDialog->m_backgroundColour = shell.backgroundColour;
    if (shell.minimumTrackSize) {
        m_shellDialog->m_minimumSize.Set(*shell.minimumTrackSize);
    }

    m_pMainWnd = m_shellDialog;
    if (!RegisterShellWindowClass() || !m_shellDialog->Create(kShellDialogTemplate, m_mainDialog)) {
        return Fail(u"the shell window cannot be created");
    }
    m_shellDialog->SetWindowText(shell.title.GetString());
    m_shellDialog->SetWindowPos(nullptr, 0, 0, shell.initialSize.cx, shell.initialSize.cy,
                                SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    ComPtr<IZorvicHostContext> context;
    const HRESULT hr = CreateHostContext(m_shellDialog->Browser(), context.GetAddressOf());
    if (FAILED(hr)) {
        return Fail(u"the shell page's host context cannot be made", hr);
    }
    m_shellDialog->SetHostContext(context.Get());
    m_mainDialog->SetHostContext(context.Get());
    m_shellDialog->ShowWindow(m_startup.shellShowCommand);
    return true;
}

bool CHaldorApp::CreateMainDialogWindow() {
    if (!m_mainDialog->Create(kMainDialogTemplate, nullptr)) {
        return Fail(u"the main window cannot be created");
    }
    // A dialog whose initialisation failed ends itself but keeps its window; a start that went
    // on with it would run without engines, so it ends here with the reason.
    if (FAILED(m_mainDialog->m_initializationResult)) {
        return Fail(u"the main dialog cannot be initialised", m_mainDialog->m_initializationResult);
    }
    return true;
}

bool CHaldorApp::ShowPlainDialog() {
    m_pMainWnd = m_mainDialog;
    if (!CreateMainDialogWindow()) {
        return false;
    }
    m_mainDialog->ShowWindow(SW_SHOWNORMAL);
    return true;
}

BOOL CHaldorApp::InitInstance() {
    m_outcome = StartupOutcome::NotStarted;
    m_modulePath = GetModuleFileNameString();
    const ModulePathParts parts = SplitModulePath(m_modulePath);
    m_moduleFolder = parts.folder;
    m_moduleFileName = parts.fileName;
    OSVERSIONINFOW version;
    if (GetVersionExW(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT) {
        m_windows8 = version.dwMajorVersion > 6 ||
                     (version.dwMajorVersion == 6 && version.dwMinorVersion >= 2);
        m_windows10 = version.dwMajorVersion >= 10;
    }
    m_errorLog->Start();
    LogStep(u"the error log captures standard error");
    // The settings, the registry database and the window placements live in the per-user
    // folder; a start without it would lose them silently, so it ends here instead.
    std::string userFolder;
    if (const DWORD error = haldor::environment::CreateUserFolder(&userFolder);
        error != ERROR_SUCCESS) {
        return Fail(u"the per-user folder cannot be made", HRESULT_FROM_WIN32(error));
    }
    StartSystemLibraries();

    if (!ReadConfigurationAndCommandLine()) {
        return FALSE;
    }
    LogStep(u"configuration and command line read");
    StartGameSourceHook();
    CreateCompanions();
    LogStep(u"companions created");
    if (!RegisterServer()) {
        return m_outcome == StartupOutcome::Running;
    }
    if (!KeepSingleInstance()) {
        return FALSE;
    }
    ComPtr<IZorvicScriptDllPropertyBag> bag;
    if (!OpenScriptPropertyBag(bag) || !StaysInThisProcess(bag.Get())) {
        return FALSE;
    }
    if (!BuildMainDialog(bag.Get())) {
        return FALSE;
    }
    LogStep(u"main dialog built");
    // The colours are the host's choice; a text that is missing or not XML keeps the defaults.
    LoadLegacySkinSettings(m_mainDialog->m_skinColours, m_startup.uiColors.GetString());
    ConfigureMainDialog();
    // Before the dialog's window, whose initialisation builds the sound graphs on the devices.
    StartSound();

    m_shellDialog = new CControlHtmlDlg;
    // The shell page acts through the main dialog, as every HTML dialog does.
    m_shellDialog->m_mainDialog = m_mainDialog;
    m_shellDialog->m_closeEndsProgram = TRUE;
    m_shellDialog->m_closeWithoutAsking = TRUE;
    // The shell's window loads its page as it is made, waiting for it as a modal dialog does.
    m_shellDialog->m_modal = TRUE;
    RegisterHaldorDialogTemplates();
    const bool shown = m_startup.shellMode != 0 ? ShowShell() : ShowPlainDialog();
    if (!shown) {
        return FALSE;
    }
    // The studio on screen is what a client that connects drives.
    m_activeStudio = std::make_unique<ActiveStudioObject>();
    if (const HRESULT hr = m_activeStudio->Publish(*m_mainDialog); FAILED(hr)) {
        return Fail(u"the studio cannot be offered to automation clients", hr);
    }
    m_outcome = StartupOutcome::Running;
    LogStep(u"running");
    return TRUE;
}

int CHaldorApp::ExitInstance() {
    m_pMainWnd = nullptr;
    // Clients lose the studio before its dialog goes; ending their connections releases what
    // they held while everything their objects use still exists.
    m_activeStudio.reset();
    m_automationServer.reset();
    StopQuittingWhenModuleReleased();
    LogShutdownStep(u"the automation clients are let go");
    if (m_shellDialog != nullptr) {
        delete std::exchange(m_shellDialog, nullptr);
        LogShutdownStep(u"the shell page is closed");
    }
    if (m_mainDialog != nullptr) {
        delete std::exchange(m_mainDialog, nullptr);
        LogShutdownStep(u"the studio is closed: outputs stopped, sources and threads ended");
    }
    if (std::exchange(m_soundStarted, false)) {
        haldor::devices::StopSoundPath();
        LogShutdownStep(u"the sound server is let go");
    }
    if (m_hookInstalled != 0) {
        ProcessGameSourceHookLibrary().uninstall();
        m_hookInstalled = 0;
    }
    m_cameraConsumers = nullptr;
    if (m_gdiplusToken != 0) {
        Gdiplus::GdiplusShutdown(std::exchange(m_gdiplusToken, 0));
    }
    if (m_module) {
        m_module->RevokeClassObjects();
    }
    m_processId = nullptr;
    if (m_browserManager) {
        m_browserManager->Shutdown();
        m_browserManager = nullptr;
    }
    if (std::exchange(m_mediaFoundationStarted, false)) {
        Globals().mediaFoundation.Get<MFShutdownFunction>(1)();
    }
    if (std::exchange(m_comInitialized, false)) {
        CoUninitialize();
    }
    LogShutdownStep(u"the companions are released; the log ends");
    m_errorLog->Stop();
    return CWinApp::ExitInstance();
}
