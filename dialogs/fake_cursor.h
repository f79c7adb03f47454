// The cursor drawn over a controlled game while the real one is hidden: a topmost layered window
// (kLayeredPopupTemplate) showing one cursor at its monitor's DPI, whose owner moves it so that
// the cursor's hot spot follows the pointer. The cursor is a system cursor, or one of a cursor
// module loaded as a data file, so that none of the module's code runs.
//
// The cursor state is kept under the window's own lock, as the cursor is chosen on the window
// thread while the game-input thread moves and draws it; no window call is made under that lock.
#pragma once

#include "platform/base/types.h"
#include "platform/controls/icons.h"
#include "platform/kernel/critical_section.h"
#include "platform/mfc/dialog.h"

class CFakeCursor : public CDialog {
public:
    // The DPI a cursor has its system size at before the window knows its monitor.
    static constexpr int kDefaultDpi = 96;

    explicit CFakeCursor(CWnd* parent = nullptr);
    // Frees the cursor module.
    ~CFakeCursor() override;
    CFakeCursor(const CFakeCursor&) = delete;
    CFakeCursor& operator=(const CFakeCursor&) = delete;

    // Frees the module loaded before; a null or empty path leaves none (S_OK), another is loaded
    // as a data file, or its failure is answered as an HRESULT. The cursor shown stays until the
    // next LoadCursorImage.
    HRESULT LoadCursorModule(const WCHAR* path);
    // The cursor `id` of the system (`fromSystem`) or of the cursor module becomes the one shown,
    // and is drawn again while the window exists. A cursor that does not load, or whose hot spot
    // cannot be read, leaves none, and an empty picture is drawn: S_OK, or that failure as an
    // HRESULT.
    HRESULT LoadCursorImage(UINT id, BOOL fromSystem);

    // Where the hot spot lies from the window's top-left corner: the cursor's hot spot scaled
    // from its base DPI to the DPI it is drawn at.
    POINT ScaledHotSpot();
    // Moves the window, without activation or a size change, so that the hot spot lies on
    // `screen`.
    void MoveHotSpotTo(POINT screen);
    // Draws the cursor at the DPI it should have; when that DPI changed, the window moves so that
    // the hot spot stays on the same screen point. Any thread.
    void Draw();

    // The cursor shown (null for none) and its id.
    HCURSOR Cursor();
    UINT CursorId();
    int DrawnDpi();

protected:
    // Starts at the DPI of the window's monitor, at the system size, and draws.
    BOOL OnInitDialog() override;
    // A new DPI: the cursor is drawn for it.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CCritSec m_lock;
    HCURSOR m_cursor;  // under the lock, as every field below
    ICONINFO m_info{};
    int m_targetDpi = kDefaultDpi;
    int m_drawnDpi = kDefaultDpi;
    int m_baseDpi = kDefaultDpi;
    HMODULE m_cursorModule = nullptr;
    UINT m_cursorId;
};
