// CHaldorApp: the program's application object. InitInstance brings the process from nothing to
// the running interface (or to a registration, or to a refusal); ExitInstance undoes it in a
// fixed order and copes with every object start-up never made.
#pragma once

#include <memory>

#include "app/app_config.h"
#include "app/command_line.h"
#include "app/startup_command_line.h"
#include "engines/browser/browser_component.h"
#include "engines/companions/companion_interfaces.h"
#include "platform/com/com_ptr.h"
#include "platform/mfc/win_app.h"
#include "platform/text/cstring.h"

namespace haldor::automation {
class AutomationServer;
}
class ActiveStudioObject;
class CControlHtmlDlg;
class CHaldorDlg;
class CHaldorModule;
class CZorvicErrorLog;
struct IZorvicScriptDllPropertyBag;

class CHaldorApp : public CWinApp {
public:
    // How start-up ended, which the program's exit status reports.
    enum class StartupOutcome {
        NotStarted,
        Running,          // the message loop is to run
        Finished,         // a command did its work (registration, a picture hash)
        AnotherInstance,  // the shell runs already
        Failed,           // a step failed; FailureMessage says which
    };

    CHaldorApp();
    ~CHaldorApp() override;
    CHaldorApp(const CHaldorApp&) = delete;
    CHaldorApp& operator=(const CHaldorApp&) = delete;

    // The program's application object; none where none runs (tests, other hosts).
    static CHaldorApp* Running();

    BOOL InitInstance() override;
    int ExitInstance() override;

    StartupOutcome Outcome() const { return m_outcome; }
    const CString& FailureMessage() const { return m_failureMessage; }
    // The program's own command line as one text, for a relaunch (start-up's, or a page's).
    CString CommandLineText() const;
    // Start-up then chooses where sound goes and comes from: the machine's sound server, a
    // private one, or the simulated devices (platform/coreaudio/sound_path.h). Without this the
    // device catalogue's endpoints stay, as tests of the application object want them.
    void UseMachineSound() { m_usesMachineSound = true; }

    // Where the executable is; see module_path.h.
    CString m_modulePath;
    CString m_moduleFolder;
    CString m_moduleFileName;
    int m_windows8 = 0;
    int m_windows10 = 0;

    CHaldorAppXML m_appXml;
    AppConfigTexts m_appConfigTexts;
    CJXCommandLine m_commandLine;
    StartupOptions m_startup;
    // The browser options the shell page is made with: configuration/appSettings/
    // browser_parameters, when the browser component exists.
    CString m_shellBrowserParameters;

    CHaldorDlg* m_mainDialog = nullptr;
    CControlHtmlDlg* m_shellDialog = nullptr;

    ULONG_PTR m_gdiplusToken = 0;
    ComPtr<IZorvicCameraConsumers> m_cameraConsumers;
    ComPtr<IZorvicProcessId> m_processId;
    ComPtr<ICefBrowserManager> m_browserManager;
    HANDLE m_singleInstanceMutex = nullptr;
    int m_hookInstalled = 0;

private:
    // The steps of InitInstance in groups; each answers whether start-up goes on.
    void StartSystemLibraries();
    bool ReadConfigurationAndCommandLine();
    void ApplyParameterGameSource();
    void StartGameSourceHook();
    void CreateCompanions();
    void ConfigureBrowser();
    bool RegisterServer();
    // Serves automation clients from here on; a start for automation alone fails without it.
    bool StartServing(bool forAutomationOnly);
    bool KeepSingleInstance();
    void StartSound();
    bool OpenScriptPropertyBag(ComPtr<IZorvicScriptDllPropertyBag>& bag);
    bool StaysInThisProcess(IZorvicScriptDllPropertyBag* bag);
    bool BuildMainDialog(IZorvicScriptDllPropertyBag* bag);
    void ConfigureMainDialog();
    bool ShowShell();
    bool ShowPlainDialog();
    // The main dialog's window, made and initialised; false (with the reason) otherwise.
    bool CreateMainDialogWindow();
    // Records why start-up stops and answers false.
    bool Fail(const WCHAR* message, HRESULT hr = S_OK);
    std::unique_ptr<CZorvicErrorLog> m_errorLog;
    std::unique_ptr<CHaldorModule> m_module;
    // Null while another instance serves the automation class, or before serving starts.
    std::unique_ptr<haldor::automation::AutomationServer> m_automationServer;
    std::unique_ptr<ActiveStudioObject> m_activeStudio;
    bool m_comInitialized = false;
    bool m_mediaFoundationStarted = false;
    bool m_usesMachineSound = false;
    bool m_soundStarted = false;
    StartupOutcome m_outcome = StartupOutcome::NotStarted;
    CString m_failureMessage;
};
