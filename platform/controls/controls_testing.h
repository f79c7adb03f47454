// Test read-back of the control models: what a user would see on screen, read without going
// through the controls' messages. Call from the thread that owns the control.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/controls/controls.h"

namespace haldor::controls::testing {

// A WM_DRAWITEM an owner-drawn control sent its parent.
struct OwnerDrawCall {
    HWND control;
    UINT controlType;
    UINT controlId;
    UINT action;
    UINT state;
    RECT rect;
};
// The calls since the last take, from every thread, oldest first. The calls are kept only from
// the first take of the process on, so a test takes once before it acts.
std::vector<OwnerDrawCall> TakeOwnerDrawCalls();

// A WM_CTLCOLOR* a control sent its parent before painting, with the brush it was answered.
struct ColourRequest {
    HWND control;
    UINT message;
    HBRUSH brush;
};
// Kept as the owner-draw calls are.
std::vector<ColourRequest> TakeColourRequests();

// Buttons: BST_* check and whether the button is shown pushed. False for a window that is not
// a button.
struct ButtonState {
    LRESULT check = BST_UNCHECKED;
    bool pushed = false;
};
bool ReadButton(HWND button, ButtonState& state);

// Edits: the text and the selection [start, end).
struct EditState {
    std::u16string text;
    DWORD selectionStart = 0;
    DWORD selectionEnd = 0;
    UINT limit = 0;
    bool readOnly = false;
};
bool ReadEdit(HWND edit, EditState& state);

// List views: columns and rows as stored (callback texts appear as they are stored: empty,
// with `textCallback` set).
struct ListViewColumnState {
    std::u16string text;
    int width = 0;
    int format = 0;
};
struct ListViewRowState {
    std::vector<std::u16string> texts;  // one per sub-item that has been set
    std::vector<bool> textCallback;
    LPARAM lParam = 0;
    int image = 0;
    int indent = 0;
    UINT state = 0;
};
// A cell as the last paint drew it: the shown text and image (callbacks answered) and the
// colours custom draw left.
struct ListViewPaintedCell {
    int row = -1;
    int subItem = 0;
    std::u16string text;
    int image = I_IMAGENONE;
    UINT state = 0;
    COLORREF textColor = 0;
    COLORREF textBackColor = 0;
};
struct ListViewState {
    std::vector<ListViewColumnState> columns;
    std::vector<ListViewRowState> rows;
    int topIndex = 0;
    int editingRow = -1;  // the row whose label is being edited
    HWND labelEdit = nullptr;
    DWORD extendedStyle = 0;
    std::vector<ListViewPaintedCell> painted;
};
bool ReadListView(HWND listView, ListViewState& state);

// Trackbars.
struct TrackbarState {
    int minimum = 0;
    int maximum = 0;
    int position = 0;
    int ticFrequency = 0;
    int lineSize = 0;
    int pageSize = 0;
    bool dragging = false;
    // Whether its last paint drew the focus rectangle (focused, and the parent's custom draw
    // left the focus state in place).
    bool focusRectangleDrawn = false;
};
bool ReadTrackbar(HWND trackbar, TrackbarState& state);

// Combo boxes.
struct ComboBoxState {
    std::vector<std::u16string> items;
    std::vector<LPARAM> itemData;
    int selection = -1;
    bool dropped = false;
};
bool ReadComboBox(HWND comboBox, ComboBoxState& state);

// Tooltips: the tools in the order added, with their current texts.
struct ToolState {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT flags = 0;
    RECT rect{};
    std::u16string text;
    bool textCallback = false;
};
struct TooltipState {
    bool active = true;
    std::vector<ToolState> tools;
    std::vector<MSG> relayedMessages;
    int initialDelay = 0;
    int autoPopDelay = 0;
    int reshowDelay = 0;
    int maxTipWidth = -1;
};
bool ReadTooltip(HWND tooltip, TooltipState& state);

}  // namespace haldor::controls::testing
