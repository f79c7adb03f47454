// How a skinned button looks: its shape in the colour set of its state, its state's icon and
// its caption, shortened to fit when the owner asks for it.
#include "dialogs/button_skin.h"

#include <cstdlib>

#include "platform/controls/icons.h"
#include "platform/gdi/gdi.h"

namespace {

// The corner ellipse of a button with rounded corners.
constexpr int kCornerEllipse = 5;
// The raised look's shadow lies this far down and right of the face.
constexpr int kShadowOffset = 2;
// The pressed look moves the icon and the caption by this much.
constexpr int kPressedShift = 2;
// How far the caption stays from the button's left, right and bottom edges.
constexpr int kCaptionLeft = 4;
constexpr int kCaptionRight = 6;
constexpr int kCaptionBottom = 2;
// How far a caption aligned left or right stays from its edge.
constexpr int kAlignedInset = 2;
constexpr const WCHAR* kEllipsis = u"...";
constexpr int kEllipsisLength = 3;

// A pen and a brush selected into a DC for one shape, put back and deleted after it.
class ShapeColours {
public:
    ShapeColours(HDC dc, COLORREF brushColour, COLORREF penColour)
        : m_dc(dc),
          m_brush(CreateSolidBrush(brushColour)),
          m_pen(CreatePen(PS_SOLID, 1, penColour)),
          m_oldBrush(SelectObject(dc, m_brush)),
          m_oldPen(SelectObject(dc, m_pen)) {}
    ~ShapeColours() {
        SelectObject(m_dc, m_oldBrush);
        SelectObject(m_dc, m_oldPen);
        DeleteObject(m_brush);
        DeleteObject(m_pen);
    }
    ShapeColours(const ShapeColours&) = delete;
    ShapeColours& operator=(const ShapeColours&) = delete;

private:
    HDC m_dc;
    HBRUSH m_brush;
    HPEN m_pen;
    HGDIOBJ m_oldBrush;
    HGDIOBJ m_oldPen;
};

// The size of the icon's colour bitmap; 0 x 0 when it cannot be read.
SIZE IconSize(HICON icon) {
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) {
        return SIZE{0, 0};
    }
    BITMAP bitmap{};
    SIZE size{0, 0};
    if (info.hbmColor != nullptr &&
        GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap) >= static_cast<int>(sizeof(bitmap))) {
        size = SIZE{bitmap.bmWidth, std::abs(bitmap.bmHeight)};
    }
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return size;
}

int Width(const RECT& rect) {
    return rect.right - rect.left;
}

int Height(const RECT& rect) {
    return rect.bottom - rect.top;
}

void Offset(RECT& rect, int dx, int dy) {
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
}

}  // namespace

int CButtonSkin::ColourSetFor(bool hot, bool disabled) const {
    int set = kNormal;
    if (m_checkState & 2) {
        set = hot ? kAlternateHot : kAlternate;
    } else if (m_checkState & 1) {
        set = hot ? kCheckedHot : kChecked;
    } else if (hot) {
        set = kNormalHot;
    }
    if (disabled && UsesDisabledColours()) {
        set = kDisabled;
    }
    return set;
}

// Every owner's disabled set passes this test, so their disabled buttons take it; a set whose
// text colour is the truth value of its face equalling its frame is taken as no disabled set.
bool CButtonSkin::UsesDisabledColours() const {
    const ButtonColours& disabled = m_colours[kDisabled];
    const COLORREF faceIsFrame = disabled.m_face == disabled.m_frame ? 1 : 0;
    return faceIsFrame != disabled.m_text;
}

HICON CButtonSkin::IconFor(bool disabled, bool* disabledIconUsed) const {
    *disabledIconUsed = false;
    if (m_iconNormal == nullptr) {
        return nullptr;
    }
    HICON icon = m_iconNormal;
    if ((m_checkState & 1) && m_iconChecked != nullptr) {
        icon = m_iconChecked;
    }
    if ((m_checkState & 2) && m_iconAlternate != nullptr) {
        icon = m_iconAlternate;
    }
    if (disabled && m_iconDisabled != nullptr) {
        icon = m_iconDisabled;
        *disabledIconUsed = true;
    }
    return icon;
}

void CButtonSkin::DrawItem(DRAWITEMSTRUCT* drawItem) {
    const HDC dc = drawItem->hDC;
    const bool pressed = (drawItem->itemState & ODS_SELECTED) != 0 && m_showPressed != 0;
    const bool disabled = (drawItem->itemState & ODS_DISABLED) != 0;
    const bool flat = (GetStyle() & BS_FLAT) != 0;
    const bool hot = m_hover != 0 || pressed;
    const int set = ColourSetFor(hot, disabled);
    const ButtonColours& colours = m_colours[set];

    const RECT& item = drawItem->rcItem;
    const RECT inner =
        flat ? item
             : RECT{item.left, item.top, item.right - kShadowOffset, item.bottom - kShadowOffset};
    const RECT shadow{item.left + kShadowOffset, item.top + kShadowOffset, item.right, item.bottom};
    auto shape = [&](const RECT& rect) {
        if (m_roundCorners != 0) {
            RoundRect(dc, rect.left, rect.top, rect.right, rect.bottom, kCornerEllipse,
                      kCornerEllipse);
        } else {
            Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
        }
    };
    SetBkMode(dc, TRANSPARENT);
    if (flat) {
        ShapeColours use(dc, colours.m_face, colours.m_frame);
        shape(inner);
    } else if (m_hover != 0 && pressed) {
        // The face sits where the shadow was.
        ShapeColours use(dc, colours.m_face, colours.m_face);
        shape(shadow);
    } else {
        {
            ShapeColours use(dc, colours.m_frame, colours.m_frame);
            shape(shadow);
        }
        ShapeColours use(dc, colours.m_face, colours.m_face);
        shape(inner);
    }

    bool disabledIconUsed = false;
    if (const HICON icon = IconFor(disabled, &disabledIconUsed)) {
        const SIZE size = IconSize(icon);
        int x = (item.left + inner.right) / 2 - size.cx / 2;
        int y = (item.top + inner.bottom) / 2 - size.cy / 2;
        if (pressed) {
            x += kPressedShift;
            y += kPressedShift;
        }
        const UINT effect = disabled && !disabledIconUsed ? DSS_DISABLED : DSS_NORMAL;
        DrawState(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, x, y, size.cx, size.cy,
                  DST_ICON | effect);
    }

    CString caption;
    GetWindowText(caption);
    if (!caption.IsEmpty()) {
        RECT text = item;
        text.left += kCaptionLeft;
        text.right -= kCaptionRight;
        text.bottom -= kCaptionBottom;
        const bool embossed = disabled && set != kDisabled;
        ShortenText(dc, caption, text, pressed, embossed, colours.m_text);
    }
}

CString CButtonSkin::ShortenedCaption(HDC dc, const CString& caption, int width) {
    const int length = caption.GetLength();
    int split = caption.ReverseFind(u':');
    if (split > 0 && caption[split - 1] == u' ') {
        --split;
    }
    int fit = 0;
    SIZE size{};
    if (!GetTextExtentExPointW(dc, caption.GetString(), length, width, &fit, nullptr, &size) ||
        fit == length) {
        return caption;
    }
    const CString head = split >= 0 ? caption.Left(split) : caption;
    const CString tail = split >= 0 ? caption.Mid(split) : CString();
    const CString measured = CString(kEllipsis) + tail + head;
    if (!GetTextExtentExPointW(dc, measured.GetString(), measured.GetLength(), width, &fit, nullptr,
                               &size)) {
        return caption;
    }
    int keep = fit - kEllipsisLength;
    if (split >= 0) {
        keep -= length - split;
    }
    if (keep <= 0) {
        return caption;
    }
    return caption.Left(keep) + kEllipsis + tail;
}

void CButtonSkin::ShortenText(HDC dc, const CString& text, const RECT& rect, bool pressed,
                              bool embossed, COLORREF colour) {
    const DWORD style = GetStyle();
    UINT format = DT_NOPREFIX;
    if (style & BS_MULTILINE) {
        format |= DT_WORDBREAK;
    }
    UINT alignment = DT_CENTER;
    if (style & BS_LEFT) {
        alignment = DT_LEFT;
    } else if (style & BS_RIGHT) {
        alignment = DT_RIGHT;
    }
    const CString caption = m_shortenCaption != 0 ? ShortenedCaption(dc, text, Width(rect)) : text;

    RECT box = rect;
    DrawTextW(dc, caption.GetString(), -1, &box, DT_CALCRECT | DT_CENTER | format);
    const int boxWidth = Width(box);
    const int boxHeight = Height(box);
    box.top = rect.top + (Height(rect) - boxHeight) / 2;
    if (alignment == DT_LEFT) {
        box.left = rect.left + kAlignedInset;
    } else if (alignment == DT_RIGHT) {
        box.left = rect.right - kAlignedInset - boxWidth;
    } else {
        box.left = rect.left + (Width(rect) - boxWidth) / 2;
    }
    box.right = box.left + boxWidth;
    box.bottom = box.top + boxHeight;

    if (embossed) {
        RECT highlight = box;
        Offset(highlight, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextW(dc, caption.GetString(), -1, &highlight, format | alignment);
        SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
        DrawTextW(dc, caption.GetString(), -1, &box, format | alignment);
        return;
    }
    if (pressed) {
        Offset(box, kPressedShift, kPressedShift);
    }
    SetTextColor(dc, colour);
    DrawTextW(dc, caption.GetString(), -1, &box, format | alignment);
}
