// CAboutDlg: the about box, a borderless window of per-pixel alpha showing the program's picture
// with its version written into it. A click on its close area ends it, one on its link area
// opens the maker's web page, and a press anywhere else drags it.
#pragma once

#include "dialogs/main_skinned_dlg.h"
#include "platform/mfc/static_ctrl.h"
#include "platform/text/cstring.h"

class CAboutDlg : public CMainSkinnedDlg {
public:
    // The maker's web page, which the link area opens.
    static constexpr const WCHAR* kMakerWebPage = u"https://www.haldor.example/";
    // Where the picture has its close and link areas, in pixels.
    static constexpr RECT kCloseArea{149, 223, 149 + 87, 223 + 22};
    static constexpr RECT kLinkArea{248, 198, 248 + 73, 198 + 11};

    explicit CAboutDlg(CWnd* parent = nullptr);
    ~CAboutDlg() override;
    CAboutDlg(const CAboutDlg&) = delete;
    CAboutDlg& operator=(const CAboutDlg&) = delete;

    // "Version " and the program's file version, dotted ("Version 1.0.0.0").
    static CString VersionText();

    int m_firstShow = 1;  // the picture has not been drawn yet
    HCURSOR m_handCursor = nullptr;
    CStatic m_closeArea;
    CStatic m_linkArea;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Writes the version into the picture and shows it centred where the box was made.
    void DrawPicture();
    bool IsInArea(const CStatic& area, POINT client) const;
    void OnPress(POINT client, LPARAM lParam);
};
