#include "platform/gdi/gdi_handle_table.h"

#include <unordered_map>

#include "platform/base/hresult.h"

namespace gdi_impl {
namespace {

struct StockFontDescription {
    int index;
    LONG height;
    LONG weight;
    const char16_t* face;
};

// The fonts the platform offers as stock objects, as their logical descriptions.
constexpr StockFontDescription kStockFonts[] = {
    {OEM_FIXED_FONT, 12, FW_NORMAL, u"Terminal"},
    {ANSI_FIXED_FONT, 12, FW_NORMAL, u"Courier"},
    {ANSI_VAR_FONT, 12, FW_NORMAL, u"MS Sans Serif"},
    {SYSTEM_FONT, 16, FW_BOLD, u"System"},
    {DEVICE_DEFAULT_FONT, 16, FW_BOLD, u"System"},
    {SYSTEM_FIXED_FONT, 15, FW_NORMAL, u"Fixedsys"},
    {DEFAULT_GUI_FONT, -11, FW_NORMAL, u"MS Shell Dlg"},
};

constexpr int kStockCount = DEFAULT_GUI_FONT + 1;

class GdiTable {
public:
    GdiTable() {
        AddStockBrush(WHITE_BRUSH, RGB(255, 255, 255), false);
        AddStockBrush(LTGRAY_BRUSH, RGB(192, 192, 192), false);
        AddStockBrush(GRAY_BRUSH, RGB(128, 128, 128), false);
        AddStockBrush(DKGRAY_BRUSH, RGB(64, 64, 64), false);
        AddStockBrush(BLACK_BRUSH, RGB(0, 0, 0), false);
        AddStockBrush(NULL_BRUSH, 0, true);
        AddStockPen(WHITE_PEN, PS_SOLID, RGB(255, 255, 255));
        AddStockPen(BLACK_PEN, PS_SOLID, RGB(0, 0, 0));
        AddStockPen(NULL_PEN, PS_NULL, 0);
        for (const StockFontDescription& d : kStockFonts) {
            auto font = std::make_shared<FontObject>();
            font->logfont.lfHeight = d.height;
            font->logfont.lfWeight = d.weight;
            for (int i = 0; d.face[i] != 0 && i < LF_FACESIZE - 1; ++i) {
                font->logfont.lfFaceName[i] = d.face[i];
            }
            AddStock(d.index, font);
        }
        defaultBitmap_ = std::make_shared<BitmapObject>();
        defaultBitmap_->stock = true;
        Insert(defaultBitmap_);
    }

    HGDIOBJ Insert(std::shared_ptr<GdiObject> object) {
        nextHandle_ += kHandleStep;
        object->handle = reinterpret_cast<HGDIOBJ>(nextHandle_);
        objects_.emplace(nextHandle_, std::move(object));
        return reinterpret_cast<HGDIOBJ>(nextHandle_);
    }

    std::shared_ptr<GdiObject> Find(const void* handle) const {
        auto it = objects_.find(reinterpret_cast<std::uintptr_t>(handle));
        return it == objects_.end() ? nullptr : it->second;
    }

    void Remove(const void* handle) { objects_.erase(reinterpret_cast<std::uintptr_t>(handle)); }

    std::size_t LiveCount() const {
        std::size_t count = 0;
        for (const auto& entry : objects_) {
            count += entry.second->stock ? 0 : 1;
        }
        return count;
    }

    std::shared_ptr<GdiObject> Stock(int index) const {
        return index >= 0 && index < kStockCount ? stock_[index] : nullptr;
    }
    const std::shared_ptr<BitmapObject>& DefaultBitmap() const { return defaultBitmap_; }

    std::mutex mutex;

private:
    // Handles are never reused, so a stale handle cannot reach a newer object; the step keeps
    // them aligned like pointers and far from small integers.
    static constexpr std::uintptr_t kHandleStep = 0x10;

    void AddStock(int index, std::shared_ptr<GdiObject> object) {
        object->stock = true;
        stock_[index] = object;
        Insert(std::move(object));
    }
    void AddStockBrush(int index, COLORREF color, bool hollow) {
        auto brush = std::make_shared<BrushObject>();
        brush->color = color;
        brush->hollow = hollow;
        AddStock(index, brush);
    }
    void AddStockPen(int index, int style, COLORREF color) {
        auto pen = std::make_shared<PenObject>();
        pen->style = style;
        pen->color = color;
        AddStock(index, pen);
    }

    std::uintptr_t nextHandle_ = 0x10000;
    std::unordered_map<std::uintptr_t, std::shared_ptr<GdiObject>> objects_;
    std::array<std::shared_ptr<GdiObject>, kStockCount> stock_;
    std::shared_ptr<BitmapObject> defaultBitmap_;
};

GdiTable& Table() {
    static GdiTable table;
    return table;
}

template <class T>
std::shared_ptr<T> FindOfKind(const void* handle, ObjectKind kind) {
    std::shared_ptr<GdiObject> object = Table().Find(handle);
    if (object == nullptr || object->kind != kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return std::static_pointer_cast<T>(object);
}

}  // namespace

GdiLock LockGdi() {
    return GdiLock(Table().mutex);
}

HGDIOBJ InsertObject(const GdiLock&, std::shared_ptr<GdiObject> object) {
    return Table().Insert(std::move(object));
}

std::shared_ptr<GdiObject> FindObject(const GdiLock&, const void* handle) {
    std::shared_ptr<GdiObject> object = Table().Find(handle);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return object;
}

std::shared_ptr<DcObject> FindDc(const GdiLock&, HDC hdc) {
    return FindOfKind<DcObject>(hdc, ObjectKind::Dc);
}

std::shared_ptr<BrushObject> FindBrush(const GdiLock&, HBRUSH brush) {
    return FindOfKind<BrushObject>(brush, ObjectKind::Brush);
}

void RemoveObject(const GdiLock&, const void* handle) {
    Table().Remove(handle);
}

std::size_t LiveObjectCount(const GdiLock&) {
    return Table().LiveCount();
}

std::shared_ptr<GdiObject> StockObject(const GdiLock&, int index) {
    return Table().Stock(index);
}

std::shared_ptr<BitmapObject> DefaultBitmap(const GdiLock&) {
    return Table().DefaultBitmap();
}

bool ReadDcState(HDC hdc, DcState* state) {
    GdiLock lock = LockGdi();
    std::shared_ptr<DcObject> dc = FindDc(lock, hdc);
    if (dc == nullptr) {
        return false;
    }
    state->surface = dc->bitmap->surface;
    state->font = dc->font;
    state->brush = dc->brush;
    state->pen = dc->pen;
    state->textColor = dc->textColor;
    state->backgroundColor = dc->backgroundColor;
    state->backgroundMode = dc->backgroundMode;
    return true;
}

bool ReadDrawableDcState(HDC hdc, DcState* state) {
    if (!ReadDcState(hdc, state)) {
        return false;
    }
    if (state->surface == nullptr) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return false;
    }
    return true;
}

}  // namespace gdi_impl
