#include "scenes/video_dlg.h"

#include <utility>

#include "app/main_dialog.h"
#include "devices/control_dlg.h"
#include "dialogs/props_dlg.h"
#include "htmlui/control_html_dlg.h"
#include "items/item_creation.h"
#include "items/video_item.h"
#include "platform/controls/control_window.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/mfc/dialog_template.h"
#include "platform/mfc/dropped_files.h"
#include "platform/module/modules.h"
#include "platform/ui/cursors.h"
#include "platform/ui/dialog_manager.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/painting.h"
#include "platform/ui/ui_messages.h"
#include "platform/ui/window_functions.h"
#include "scenes/haldor_view.h"
#include "scenes/view_transition.h"

namespace {

constexpr WPARAM kAltKey = 18;
constexpr LPARAM kKeyRepeatBit = LPARAM{1} << 30;
constexpr DWORD kViewWantsPropertyPage = 0x2;
constexpr DWORD kPropertyPageMode = 0x3000000;
constexpr LRESULT kWantsEveryKey = DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS;

// The black background of every preview window, made on first use and kept for the program's
// life.
HBRUSH DialogBackgroundBrush() {
    static const HBRUSH brush = CreateSolidBrush(0x000000);  // black
    return brush;
}

// Messages that count as the user's input on the window for the highlighted item's idle count.
bool IsUserInput(UINT message) {
    const bool key = (message >= WM_KEYDOWN && message <= WM_DEADCHAR) ||
                     (message >= WM_SYSCHAR && message <= WM_KEYLAST);  // up to WM_UNICHAR
    const bool button = message >= WM_LBUTTONDOWN && message <= WM_MOUSEHWHEEL;
    return key || button;
}

// The editing cursors have no pictures in this program, so they load as none and the arrow
// shows in their place.
const std::array<LPCWSTR, 18> kCursorNames{IDC_ARROW,
                                           IDC_CROSS,
                                           IDC_SIZENESW,
                                           IDC_SIZENS,
                                           IDC_SIZENWSE,
                                           IDC_SIZEWE,
                                           IDC_SIZENESW,
                                           IDC_SIZENS,
                                           IDC_SIZENWSE,
                                           IDC_SIZEWE,
                                           MAKEINTRESOURCEW(193),
                                           MAKEINTRESOURCEW(194),
                                           MAKEINTRESOURCEW(190),
                                           MAKEINTRESOURCEW(188),
                                           MAKEINTRESOURCEW(189),
                                           MAKEINTRESOURCEW(187),
                                           MAKEINTRESOURCEW(192),
                                           MAKEINTRESOURCEW(191)};

}  // namespace

CVideoDlg::CVideoDlg(CHaldorDlg* owner, CHaldorView* view)
    : CDialog(kVideoDlgTemplate), m_owner(owner), m_view(view) {
    for (size_t i = 0; i < m_cursors.size(); ++i) {
        m_cursors[i] = LoadCursorW(i < 10 ? nullptr : GetModuleHandleW(nullptr), kCursorNames[i]);
    }
}

// Cursors are shared handles of the window layer and are not destroyed. The references go in
// reverse order of their members. The owner may be gone already, so the render lock is the one
// the remix copies keep alive; the removers still handed out find the map empty and only drop
// their own references.
CVideoDlg::~CVideoDlg() {
    {
        CAutoLock lock(&m_popupLock);
        m_popupQueue.clear();
    }
    CAutoLock renderLock(m_remixRenderLock.get());
    CAutoLock lock(&m_objectLock);
    m_remixMap.clear();
}

ComPtr<IRenderEngine> CVideoDlg::GetRenderEngine() const {
    return m_owner->GetRenderEngine();
}

CCritSec* CVideoDlg::GetRenderLock() const {
    return &m_owner->m_renderLock;
}

BOOL CVideoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (FAILED(CreatePropertyPage())) {
        EndDialog(IDCANCEL);
        return FALSE;
    }
    return TRUE;
}

HRESULT CVideoDlg::CreatePropertyPage() {
    // Both scenes are placeholders outside the presentation's lists: the shown one until the
    // view loads a scene, the private one for the window's own items.
    ComPtr<CVideoPlaceConfig> emptyScene;
    HRESULT hr = m_owner->presentation.CreateScene(emptyScene);
    if (FAILED(hr)) {
        return hr;
    }
    emptyScene->placeholder = true;
    EndDragAtCursor();
    m_shownScene.Assign(emptyScene.Get(), 0);
    hr = m_owner->presentation.CreateScene(m_privateScene);
    if (FAILED(hr)) {
        return hr;
    }
    m_privateScene->placeholder = true;

    m_controlDlg = std::make_unique<CControlDlg>(this);
    if (!m_controlDlg->Create(kControlDlgTemplate, this)) {
        return E_FAIL;
    }

    if ((m_view->m_flags & kViewWantsPropertyPage) != 0) {
        m_propertyPage = std::make_unique<CControlHtmlDlg>();
        const CHaldorDlg::HtmlPageAddress page =
            m_owner->ResolveHtmlPageUrl(u"videoitemprop", u"zorvicprops.html");
        m_propertyPage->SetExtraConfiguration(page.extraConfiguration);
        m_propertyPage->m_mode = kPropertyPageMode;
        if (!m_propertyPage->Create(kControlHtmlDlgTemplate, this)) {
            return E_FAIL;
        }
        m_propertyPage->SetPage(page.address, page.baseAddress);
        m_propertyPage->NavigateAndWait(0);
        m_propertyPage->m_attachedItems[0].SetActive(1);
    }

    hr = CreateBuiltinWatermarks();
    if (FAILED(hr)) {
        return hr;
    }

    if (m_view->m_number == 0 || m_view->m_enabled) {
        if (ComPtr<IRenderEngine> engine = GetRenderEngine(); engine) {
            CAutoLock lock(GetRenderLock());
            hr = CreateWorkspaceObject(m_workspace, false);
            if (SUCCEEDED(hr)) {
                hr = CreateWorkspaceObject(m_watermarkLayer, true);
            }
            if (FAILED(hr)) {
                return hr;
            }
        }
    }
    DragAcceptFiles(m_owner->m_settings.m_viewport.allowFilesDrop != 0);
    return 0;
}

HRESULT CVideoDlg::CreateWorkspaceObject(ComPtr<IRenderObject>& object, bool watermarkLayer) {
    ComPtr<IRenderEngine> engine = GetRenderEngine();
    if (!engine) {
        return E_UNEXPECTED;
    }
    CString text;
    CString header;
    HRESULT hr = watermarkLayer
                     ? BuildWatermarkXml(text, header, m_watermarkCompression, m_watermarkBitCount)
                     : BuildWorkspaceXml(text, header, 0, 0);
    if (FAILED(hr)) {
        return hr;
    }
    ComPtr<IRenderObject> created;
    hr = engine->CreateObject(text, nullptr, created.ReleaseAndGetAddressOf());
    if (FAILED(hr)) {
        return hr;
    }
    object = created;
    return object->SetTextProperty(u"opt", header);
}

HRESULT CVideoDlg::EnableView() {
    if (!GetRenderEngine()) {
        return E_UNEXPECTED;
    }
    if (m_view->m_number == 0 || m_view->m_enabled) {
        CAutoLock lock(GetRenderLock());
        if (!m_workspace) {
            const HRESULT hr = CreateWorkspaceObject(m_workspace, false);
            if (FAILED(hr)) {
                return hr;
            }
        }
        if (!m_watermarkLayer) {
            const HRESULT hr = CreateWorkspaceObject(m_watermarkLayer, true);
            if (FAILED(hr)) {
                return hr;
            }
        }
        m_watermarkCompression = 0;
        m_watermarkBitCount = 0;
        RebuildWorkspace();
        ApplyPreviewConfig();
        RefreshOverlayItems();
        ApplyPreviewConfig();
        if (m_randomNoiseBackbuffer) {
            StopRandomNoise();
            StartRandomNoise();
        }
        return 0;
    }
    if (m_scenePanel != nullptr) {
        m_scenePanel->SwitchScene(SceneRef{}, -1, nullptr, 0);
    }
    CAutoLock lock(GetRenderLock());
    if (m_view->m_transition) {
        m_view->m_transition->Finish();
    }
    StopRandomNoise();
    m_previewCopy.Reset();
    m_watermarkLayer.Reset();
    m_workspace.Reset();
    return 0;
}

HRESULT CVideoDlg::RebuildForOutput() {
    m_watermarkCompression = 0;
    m_watermarkBitCount = 0;
    RebuildWorkspace();
    ApplyPreviewConfig();
    RefreshOverlayItems();
    return 0;
}

void CVideoDlg::RefreshOverlayItems() {
    CAutoLock lock(GetRenderLock());
    for (CVideoItem* item :
         {m_tutorialItem.Get(), m_htmlOverlayItem.Get(), m_advertisementItem.Get()}) {
        if (item != nullptr) {
            item->UpdateRender();
        }
    }
    UpdateObjects();
}

bool CVideoDlg::QueuePopup(const CString& address) {
    {
        CAutoLock lock(&m_popupLock);
        if (m_popupQueue.size() >= kPopupQueueLimit) {
            return false;
        }
        m_popupQueue.push_back(address);
    }
    if (GetSafeHwnd() != nullptr) {
        PostMessageW(GetSafeHwnd(), kPopupQueueMessage, 0, 0);
    }
    return true;
}

void CVideoDlg::DrainPopupQueue() {
    for (;;) {
        CString address;
        {
            CAutoLock lock(&m_popupLock);
            if (m_popupQueue.empty()) {
                return;
            }
            address = std::move(m_popupQueue.front());
            m_popupQueue.pop_front();
        }
        if (m_view->m_currentSceneRef.number != SceneRef::kNone && m_shownScene) {
            CreateItemFromSpec(m_shownScene.Get(), InteractiveAddRequest(u"html_popup"), address,
                               nullptr, SOURCE_KIND_WEB_PAGE, nullptr);
        }
    }
}

LRESULT CVideoDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsUserInput(message) && m_highlightedItem) {
        m_highlightIdleCount = 0;
    }
    switch (message) {
        case WM_PAINT:
            ValidateRect(GetSafeHwnd(), nullptr);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case kPopupQueueMessage:
            DrainPopupQueue();
            break;
        case WM_SYSKEYDOWN:
            if (wParam == kAltKey && (lParam & kKeyRepeatBit) == 0) {
                UpdateDragAtCursor();
            }
            break;
        case WM_SYSKEYUP:
            if (wParam == kAltKey) {
                UpdateDragAtCursor();
            }
            break;
        case WM_MOUSEMOVE:
            HandleMouseMove(static_cast<UINT>(wParam), haldor::controls::PointFromLParam(lParam));
            break;
        case WM_LBUTTONDOWN:
            OnLButtonDown(static_cast<UINT>(wParam), haldor::controls::PointFromLParam(lParam));
            break;
        case WM_LBUTTONUP:
            EndDrag(static_cast<UINT>(wParam), haldor::controls::PointFromLParam(lParam));
            break;
        case WM_LBUTTONDBLCLK:
            OnLButtonDblClk(static_cast<UINT>(wParam), haldor::controls::PointFromLParam(lParam));
            break;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            OnOtherButtonDown(message, wParam, lParam);
            break;
        case WM_MBUTTONUP:
        case WM_RBUTTONUP:
            OnOtherButtonUp(message, wParam, lParam);
            break;
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL:
            OnMouseWheel(message, wParam, lParam);
            break;
        case WM_KEYDOWN:
            OnKeyDown(static_cast<UINT>(wParam));
            break;
        case WM_KEYUP:
            // Hover cursors follow Ctrl without the mouse moving.
            if (wParam == VK_CONTROL && m_dragging == 0) {
                UpdateDragAtCursor();
            }
            break;
        case WM_GETDLGCODE:
            // Dialog navigation never takes the preview's keys.
            return kWantsEveryKey;
        case WM_SETCURSOR:
            if (OnSetCursorMessage(LOWORD(static_cast<DWORD_PTR>(lParam))) != 0) {
                return TRUE;
            }
            break;
        case WM_DROPFILES:
            OnDropFiles(reinterpret_cast<HDROP>(wParam));
            return 0;
        case WM_CTLCOLORDLG:
            return reinterpret_cast<LRESULT>(DialogBackgroundBrush());
        case WM_KILLFOCUS: {
            const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
            m_owner->UpdateSceneConfig();
            return result;
        }
        case WM_MOVE: {
            const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
            RebuildOnMove();
            return result;
        }
        case WM_SIZE: {
            const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
            if (GetRenderEngine()) {
                UpdateViewport();
                RebuildWorkspace();
            }
            return result;
        }
        case WM_CAPTURECHANGED:
            if (reinterpret_cast<HWND>(lParam) != GetSafeHwnd() &&
                (m_dragging != 0 || (m_inputFlags & 1) != 0)) {
                EndDragAtCursor();
            }
            break;
        default:
            break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CVideoDlg::RebuildOnMove() {
    if (GetRenderEngine()) {
        RebuildWorkspace();
    }
}

void RegisterPreviewDialogTemplates() {
    haldor::mfc::DialogTemplate preview;
    preview.id = kVideoDlgTemplate;
    preview.style = WS_CHILD | WS_CLIPCHILDREN;
    preview.cx = 320;
    preview.cy = 180;
    haldor::mfc::RegisterDialogTemplate(preview);

    RegisterControlDialogTemplate();

    RegisterPropsDialogTemplate();
}
