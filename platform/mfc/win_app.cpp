// The application object and its message loop.
#include "platform/mfc/win_app.h"

#include <atomic>

#include "platform/mfc/cwnd.h"
#include "platform/mfc/top_level_window.h"

namespace {

std::atomic<CWinApp*> g_application{nullptr};

}  // namespace

CWinApp::CWinApp(LPCWSTR appName) : m_pszAppName(appName) {
    g_application.store(this);
}

CWinApp::~CWinApp() {
    CWinApp* self = this;
    g_application.compare_exchange_strong(self, nullptr);
}

CWinApp* AfxGetApp() {
    return g_application.load();
}

CWnd* AfxGetMainWnd() {
    CWinApp* application = AfxGetApp();
    return application != nullptr ? application->m_pMainWnd : nullptr;
}

AFX_MODULE_STATE* AfxGetModuleState() {
    static AFX_MODULE_STATE state;
    return &state;
}

AFX_MODULE_STATE* AfxGetStaticModuleState() {
    return AfxGetModuleState();
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::ExitInstance() {
    return m_msgCur.message == WM_QUIT ? static_cast<int>(m_msgCur.wParam) : 0;
}

BOOL CWinApp::PreTranslateMessage(MSG* msg) {
    if (msg == nullptr) {
        return FALSE;
    }
    HWND main = m_pMainWnd != nullptr ? m_pMainWnd->m_hWnd : nullptr;
    if (CWnd::WalkPreTranslateTree(main, msg)) {
        return TRUE;
    }
    // Messages of windows outside the main window's family and thread messages get a last
    // look from the main window.
    if (main != nullptr && (msg->hwnd == nullptr || haldor::mfc::TopLevelOf(msg->hwnd) != main)) {
        return m_pMainWnd->PreTranslateMessage(msg);
    }
    return FALSE;
}

BOOL AfxPreTranslateMessage(MSG* msg) {
    if (CWinApp* application = AfxGetApp()) {
        return application->PreTranslateMessage(msg);
    }
    return CWnd::WalkPreTranslateTree(nullptr, msg);
}

BOOL CWinApp::OnIdle(LONG count) {
    if (count == 0) {
        CWnd::DeleteTempMap();
    }
    return FALSE;
}

BOOL CWinApp::IsIdleMessage(MSG* msg) {
    return msg->message != WM_PAINT && msg->message != WM_TIMER && msg->message != WM_MOUSEMOVE;
}

BOOL CWinApp::PumpMessage() {
    BOOL got = GetMessageW(&m_msgCur, nullptr, 0, 0);
    if (got == 0) {
        return FALSE;
    }
    if (got > 0 && !PreTranslateMessage(&m_msgCur)) {
        TranslateMessage(&m_msgCur);
        DispatchMessageW(&m_msgCur);
    }
    return TRUE;
}

int CWinApp::Run() {
    bool idle = true;
    LONG idleCount = 0;
    MSG peeked;
    for (;;) {
        while (idle && !PeekMessageW(&peeked, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++)) {
                idle = false;
            }
        }
        do {
            if (!PumpMessage()) {
                return ExitInstance();
            }
            if (IsIdleMessage(&m_msgCur)) {
                idle = true;
                idleCount = 0;
            }
        } while (PeekMessageW(&peeked, nullptr, 0, 0, PM_NOREMOVE));
    }
}

void CWinApp::SetCommandLineArguments(std::vector<CString> arguments) {
    m_arguments = std::move(arguments);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
    for (std::size_t i = 0; i < m_arguments.size(); ++i) {
        const CString& argument = m_arguments[i];
        bool flag = argument.GetLength() > 0 && (argument[0] == u'-' || argument[0] == u'/');
        const WCHAR* param = argument.GetString() + (flag ? 1 : 0);
        info.ParseParam(param, flag ? TRUE : FALSE, i + 1 == m_arguments.size() ? TRUE : FALSE);
    }
}

int AfxWinMain() {
    CWinApp* application = AfxGetApp();
    if (application == nullptr) {
        return -1;
    }
    if (!application->InitInstance()) {
        if (application->m_pMainWnd != nullptr) {
            application->m_pMainWnd->DestroyWindow();
        }
        return application->ExitInstance();
    }
    return application->Run();
}
