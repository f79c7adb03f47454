// CButtonSkin: the program's own push and check button. It keeps its check state itself, so a
// skinned check button toggles the same way whatever its look; it tracks the pointer for the
// hot look and its owner's callback, passes right clicks to its parent and relays its mouse
// moves to the tooltip it is registered in. The owner sets colours, flags and icons directly
// before the button is shown.
#pragma once

#include "dialogs/tool_tip_registration.h"
#include "dialogs/tool_tip_target.h"
#include "platform/mfc/button.h"

// One colour set of a skinned button.
struct ButtonColours {
    COLORREF m_face = 0;   // the body
    COLORREF m_frame = 0;  // the shadow of a raised button, the outline of a flat one
    COLORREF m_text = 0;   // the caption
};

// What the owner of skinned buttons hears of them; the control id is the button's.
class IButtonSkinMouseHoverLeave {
public:
    virtual void OnButtonHover(int id, HWND button) = 0;
    virtual void OnButtonLeave(int id, HWND button) = 0;
    // Every mouse message of the button, and every key message, as the button received it.
    virtual void OnButtonMouseMessage(int id, HWND button, UINT message, WPARAM wParam,
                                      LPARAM lParam) = 0;
    virtual void OnButtonKeyMessage(int id, HWND button, UINT message, WPARAM wParam,
                                    LPARAM lParam) = 0;

protected:
    ~IButtonSkinMouseHoverLeave() = default;
};

class CButtonSkin : public CButton, public IToolTipCtrl {
public:
    // The colour sets by index.
    static constexpr int kNormal = 0;
    static constexpr int kNormalHot = 1;
    static constexpr int kChecked = 2;
    static constexpr int kCheckedHot = 3;
    static constexpr int kDisabled = 4;
    static constexpr int kAlternate = 5;
    static constexpr int kAlternateHot = 6;
    static constexpr int kColourSetCount = 7;

    CButtonSkin();

    // The icons are the owners' shared resource icons: the button only holds them. No repaint.
    void SetIcon(HICON icon) { m_iconNormal = icon; }
    void SetCheckedIcon(HICON icon) { m_iconChecked = icon; }
    void SetDisabledIcon(HICON icon) { m_iconDisabled = icon; }

    // 0 unchecked, 1 checked, 2 alternate.
    void SetCheckState(int state, BOOL redraw);
    int GetCheckState() const { return m_checkState; }

    int SetToolTip(CToolTipCtrl* tooltip, const WCHAR* text) override;
    HWND GetHwnd() override { return m_hWnd; }
    CToolTipCtrl* ToolTip() const { return m_toolTip.Tooltip(); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The shape in the colour set of the button's state, the state's icon and the caption.
    void DrawItem(DRAWITEMSTRUCT* drawItem) override;

    // The caption as ShortenCaption draws it in `width` pixels of the DC's font: unchanged when
    // it fits; otherwise a prefix and "...", keeping whole the tail from the last ':' (and the
    // blank before it), or unchanged when not even one character fits before that.
    static CString ShortenedCaption(HDC dc, const CString& caption, int width);

    ButtonColours m_colours[kColourSetCount];
    int m_roundCorners = 1;
    // 0: a double click counts as a second press.
    int m_keepDoubleClicks = 0;
    int m_showPressed = 1;
    int m_shortenCaption = 0;
    IButtonSkinMouseHoverLeave* m_hoverCallback = nullptr;  // not owned
    int m_hover = 0;
    int m_checkState = 0;
    int m_autoToggle = 0;          // a click toggles the check state
    int m_checkMode = 0;           // a check button
    HICON m_iconNormal = nullptr;  // without it no icon is drawn at all
    HICON m_iconChecked = nullptr;
    HICON m_iconAlternate = nullptr;
    HICON m_iconDisabled = nullptr;

protected:
    // Takes the check behaviour from the button type, then makes the button owner-drawn.
    void PreSubclassWindow() override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // Draws the caption in `rect`, aligned as the style says and centred vertically, shortened
    // when the owner asks for it; pressed, it moves down and right; embossed, it is drawn in the
    // system's highlight and shadow colours instead of `colour`.
    void ShortenText(HDC dc, const CString& text, const RECT& rect, bool pressed, bool embossed,
                     COLORREF colour);

private:
    // The colour set for the check state, hot or not; the disabled set replaces it for a
    // disabled button when the owner gave one.
    int ColourSetFor(bool hot, bool disabled) const;
    bool UsesDisabledColours() const;
    // The icon of the state: none without IconNormal.
    HICON IconFor(bool disabled, bool* disabledIconUsed) const;
    void TellOwner(UINT message, WPARAM wParam, LPARAM lParam);
    void TrackHover(LPARAM lParam);
    // Ends the hot look; `tellOwner` for the two mouse paths only.
    void EndHover(bool tellOwner);
    void ForwardRightClick(WPARAM wParam, LPARAM lParam);

    haldor::ToolTipRegistration m_toolTip;
};
