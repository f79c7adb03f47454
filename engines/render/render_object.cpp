#include "engines/render/render_object.h"

#include <cstring>
#include <new>
#include <utility>

#include "engines/render/game_capture.h"
#include "engines/render/render_capture_objects.h"
#include "engines/render/render_compositor.h"
#include "engines/render/screen_capture.h"
#include "platform/com/task_mem.h"
#include "platform/gdi/bitmap_layout.h"
#include "platform/text/convert.h"
#include "platform/text/number_parse.h"

namespace haldor::render {
namespace {

constexpr HRESULT kNameNotFound = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
constexpr std::u16string_view kRegistersPrefix = u"objectpsregs:";

std::u16string_view TextOf(const WCHAR* text) {
    return text == nullptr ? std::u16string_view() : std::u16string_view(text);
}

struct LoadedDescription {
    CJXXMLParser document;
    ObjectDescription description;
    Picture bitmap;
};

void LoadBitmapPixels(const PictureHeader& header, const BYTE* data, Picture& picture) {
    const int height = header.AbsoluteHeight();
    picture.Resize(header.width, height);
    if (data == nullptr) {
        FillPicture(picture, 0);
        return;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(header.width) * 4;
    for (int y = 0; y < height; ++y) {
        // A positive height stores the bottom row first.
        const int sourceRow = header.height < 0 ? y : height - 1 - y;
        std::memcpy(picture.Row(y), data + rowBytes * static_cast<std::size_t>(sourceRow),
                    rowBytes);
        if (header.premultiplied) {
            ClampPremultipliedRow(picture.Row(y), header.width);
        } else {
            PremultiplyRow(picture.Row(y), header.width);
        }
    }
}

HRESULT LoadDescription(const WCHAR* xml, const BYTE* data, LoadedDescription& out) {
    if (xml == nullptr) {
        return E_POINTER;
    }
    if (*xml == 0 || FAILED(out.document.Load(xml, false))) {
        return E_INVALIDARG;
    }
    const HRESULT hr = ReadObjectDescription(out.document.GetRootElement(), out.description);
    if (FAILED(hr)) {
        return hr;
    }
    if (out.description.type == ObjectType::kBitmap) {
        LoadBitmapPixels(out.description.header, data, out.bitmap);
    }
    return S_OK;
}

std::string DanglingReferences(const EngineState& state, const ObjectDescription& description) {
    std::string dangling;
    for (const DrawnChild& child : description.children) {
        if (child.kind == DrawnChild::Kind::kReference && !child.id.empty() &&
            state.Find(child.id) == nullptr) {
            if (!dangling.empty()) {
                dangling.push_back(',');
            }
            dangling.append(JournalText(child.id));
        }
    }
    return dangling;
}

HRESULT CopyOut(std::u16string_view text, BSTR* out) {
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

bool HasPicture(ObjectType type) {
    return type == ObjectType::kBitmap || type == ObjectType::kVideo || HasBrowser(type) ||
           type == ObjectType::kScene || type == ObjectType::kEncode ||
           type == ObjectType::kBackBuffer || IsCaptureSource(type);
}

}  // namespace

RenderObject::RenderObject(std::shared_ptr<EngineState> state)
    : m_state(std::move(state)), m_live(RenderLiveObjects(), this, "render object") {}

RenderObject::~RenderObject() {
    CloseBrowser();
    std::lock_guard guard(m_state->lock);
    m_state->Remove(&m_data);
    // The attachments go with m_data after this body, outside the engine mutex.
}

HRESULT RenderObject::Create(std::shared_ptr<EngineState> state, const WCHAR* xml, const BYTE* data,
                             IRenderObject** out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = nullptr;
    LoadedDescription loaded;
    HRESULT hr = LoadDescription(xml, data, loaded);
    std::unique_lock guard(state->lock);
    const std::string id = JournalText(loaded.description.id);
    const std::string type(SUCCEEDED(hr) ? ObjectTypeName(loaded.description.type) : "");
    if (SUCCEEDED(hr)) {
        hr = state->failures.Take("CreateObject", id, type);
    }
    if (FAILED(hr)) {
        state->journal.Record(id, "CreateObject", JournalArgument(xml), hr);
        return hr;
    }
    auto* object = new (std::nothrow) RenderObject(state);
    if (object == nullptr) {
        state->journal.Record(id, "CreateObject", JournalArgument(xml), E_OUTOFMEMORY);
        return E_OUTOFMEMORY;
    }
    object->m_data.handle = state->nextHandle++;
    object->m_data.document = std::move(loaded.document);
    object->m_data.description = std::move(loaded.description);
    object->m_data.bitmap = std::move(loaded.bitmap);
    object->m_data.bitmapSerial = NextPictureSerial();
    const bool duplicate = state->Find(object->m_data.description.id) != nullptr;
    state->Add(&object->m_data);
    state->journal.Record(id, "CreateObject", JournalArgument(xml), S_OK);
    if (duplicate) {
        state->journal.Record(id, "CreateObject", "duplicate id", S_FALSE);
    }
    const std::string dangling = DanglingReferences(*state, object->m_data.description);
    if (!dangling.empty()) {
        state->journal.Record(id, "CreateObject", "dangling references " + dangling, S_FALSE);
    }
    object->AddRef();
    guard.unlock();
    const ObjectType objectType = object->m_data.description.type;
    if (HasBrowser(objectType) || objectType == ObjectType::kActiveX) {
        // Outside the engine mutex: the browser component calls back on its own threads, and
        // making the web-browser control's window calls the thread's window hooks.
        // A browser object's data source is the host's browser whose frames it shows.
        hr = HasBrowser(objectType)
                 ? object->OpenBrowser(reinterpret_cast<ICefBrowser*>(const_cast<BYTE*>(data)))
                 : object->OpenWebBrowser();
        if (FAILED(hr)) {
            object->Release();
            guard.lock();
            state->journal.Record(id, "CreateObject", "no browser", hr);
            return hr;
        }
    }
    if (objectType == ObjectType::kGame) {
        FollowSimulatedGame(state, object->m_data);
    } else if (IsCaptureSource(objectType)) {
        guard.lock();
        const std::optional<ObjectNotice> notice = ScreenReadyNotice(object->m_data);
        guard.unlock();
        PostNotice(notice);
    }
    *out = object;
    return S_OK;
}

template <class Spell>
HRESULT RenderObject::ScriptedFailureOf(const char* operation, Spell&& spell) {
    // Objects are asked every frame: the id is spelled only when a test scripted something.
    if (!m_state->failures.Any()) {
        return S_OK;
    }
    const HRESULT hr = m_state->failures.Take(operation, JournalText(m_data.description.id),
                                              ObjectTypeName(m_data.description.type));
    if (FAILED(hr)) {
        Record(operation, spell(), hr);
    }
    return hr;
}

HRESULT RenderObject::ScriptedFailure(const char* operation, const std::string& arguments) {
    return ScriptedFailureOf(operation, [&] { return arguments; });
}

HRESULT RenderObject::ScriptedFailureOnPath(const char* operation, const WCHAR* path) {
    return ScriptedFailureOf(operation, [path] { return JournalArgument(path); });
}

void RenderObject::Record(const char* operation, const std::string& arguments, HRESULT result) {
    if (m_state->journal.Keeps()) {
        m_state->journal.Record(JournalText(m_data.description.id), operation, arguments, result);
    }
}

HRESULT RenderObject::ReadValue(const WCHAR* path, std::u16string& value) {
    BSTR text = nullptr;
    const HRESULT hr = m_data.document.GetAttribute(path, &text, nullptr);
    if (hr == S_OK) {
        value.assign(text, SysStringLen(text));
    }
    SysFreeString(text);
    return hr == S_OK ? S_OK : (FAILED(hr) ? hr : kNameNotFound);
}

HRESULT RenderObject::WriteValue(const WCHAR* path, std::u16string_view value) {
    // Hosts write the same places and sizes again every frame: only a new value is a change.
    BSTR old = nullptr;
    const bool same = m_data.document.GetAttribute(path, &old, nullptr) == S_OK &&
                      std::u16string_view(old, SysStringLen(old)) == value;
    SysFreeString(old);
    BSTR previous = nullptr;
    m_data.document.GetXml(&previous);
    const std::u16string text(value);
    HRESULT hr = m_data.document.SetAttribute(path, text.c_str());
    ObjectDescription description;
    if (SUCCEEDED(hr)) {
        hr = ReadObjectDescription(m_data.document.GetRootElement(), description);
    }
    if (FAILED(hr)) {
        if (previous != nullptr) {
            m_data.document.Load(previous, false);
        }
        SysFreeString(previous);
        return hr == E_FAIL ? kNameNotFound : E_INVALIDARG;
    }
    SysFreeString(previous);
    if (!same) {
        m_state->Changed();
    }
    const std::u16string oldId = m_data.description.id;
    m_data.description = std::move(description);
    if (m_data.description.id != oldId) {
        m_state->Rename(&m_data, oldId);
    }
    m_data.cycleReported = false;
    return S_OK;
}

HRESULT RenderObject::SetValueText(const char* operation, const WCHAR* path,
                                   std::u16string_view value) {
    const std::string arguments = JournalArgument(path) + "=" + JournalText(value);
    std::lock_guard guard(m_state->lock);
    HRESULT hr = ScriptedFailure(operation, arguments);
    if (FAILED(hr)) {
        return hr;
    }
    hr = path == nullptr ? E_POINTER : WriteValue(path, value);
    Record(operation, arguments, hr);
    return hr;
}

HRESULT RenderObject::GetInt(const WCHAR* path, LONG* value) {
    if (path == nullptr || value == nullptr) {
        return E_POINTER;
    }
    std::lock_guard guard(m_state->lock);
    HRESULT hr = ScriptedFailure("GetInt", JournalArgument(path));
    if (FAILED(hr)) {
        return hr;
    }
    if (TextOf(path) == u"params\\surfacesharingcurrent" &&
        m_data.description.type == ObjectType::kGame) {
        if (const std::optional<LONG> current = GameSurfaceSharing(m_data)) {
            *value = *current;
            return S_OK;
        }
    }
    std::u16string text;
    hr = ReadValue(path, text);
    if (SUCCEEDED(hr)) {
        *value = ParseLong(text, 10);
    } else if (TextOf(path) == u"params\\surfacesharingcurrent") {
        // No surface is shared between adapters here.
        *value = 0;
        hr = S_OK;
    }
    return hr;
}

HRESULT RenderObject::SetInt(const WCHAR* path, LONG value) {
    const HRESULT hr = SetValueText("SetInt", path, Utf8ToUtf16(std::to_string(value)));
    if (SUCCEEDED(hr)) {
        FollowSizeChange(path);
    }
    return hr;
}

HRESULT RenderObject::SetUInt(const WCHAR* path, ULONG value) {
    return SetValueText("SetUInt", path, Utf8ToUtf16(std::to_string(value)));
}

HRESULT RenderObject::SetInt64(const WCHAR* path, LONGLONG value) {
    return SetValueText("SetInt64", path, Utf8ToUtf16(std::to_string(value)));
}

void RenderObject::ComposeOnDemand() {
    if (m_data.hasComposed || m_state->compositionFrozen ||
        (m_data.description.type != ObjectType::kScene &&
         m_data.description.type != ObjectType::kEncode)) {
        return;
    }
    // A recording grabs the program's picture once a frame: the scenes the frame composed are
    // not composed a second time for it.
    Compositor(*m_state, CompositionFrame::kLast).PictureOf(m_data);
}

HRESULT RenderObject::GetInt64(const WCHAR* path, LONGLONG* value) {
    if (path == nullptr || value == nullptr) {
        return E_POINTER;
    }
    std::lock_guard guard(m_state->lock);
    HRESULT hr = ScriptedFailureOnPath("GetInt64", path);
    if (FAILED(hr)) {
        return hr;
    }
    const std::u16string_view name = path;
    if (name == u"stats\\frames" || name == u"stats\\framespresent") {
        // Whoever reads the counters wants frames: compose now and with every frame.
        if (!m_data.watched) {
            m_data.watched = true;
            m_state->Changed();
        }
        ComposeOnDemand();
        *value = name == u"stats\\frames" ? m_data.frames : m_data.framesPresent;
        return S_OK;
    }
    std::u16string text;
    hr = ReadValue(path, text);
    if (SUCCEEDED(hr)) {
        *value = ParseInt64(text, 10);
    }
    return hr;
}

HRESULT RenderObject::GetText(const WCHAR* path, BSTR* text) {
    if (path == nullptr || text == nullptr) {
        return E_POINTER;
    }
    *text = nullptr;
    std::lock_guard guard(m_state->lock);
    HRESULT hr = ScriptedFailure("GetText", JournalArgument(path));
    if (FAILED(hr)) {
        return hr;
    }
    const std::u16string_view name = path;
    if (name == u"opt") {
        return CopyOut(m_data.optionText, text);
    }
    if (name == u"fx" || name == u"fy" || name == u"fu" || name == u"fv") {
        // Pictures fill their whole texture here: the rectangle is (0, 0)-(1, 1).
        if (!HasPicture(m_data.description.type)) {
            return kNameNotFound;
        }
        return CopyOut(name == u"fx" || name == u"fy" ? u"0" : u"1", text);
    }
    std::u16string value;
    hr = ReadValue(path, value);
    return SUCCEEDED(hr) ? CopyOut(value, text) : hr;
}

HRESULT RenderObject::ReplaceChildren(const WCHAR* xml) {
    CJXXMLParser incoming;
    if (xml == nullptr || *xml == 0 || FAILED(incoming.Load(xml, false))) {
        return E_INVALIDARG;
    }
    // Rebuild the description: the root and its other elements, then the new children.
    const haldor::xml::Node root = m_data.document.GetRootElement();
    haldor::xml::DocumentPtr rebuilt = haldor::xml::Document::CopyOf(root, false);
    if (!rebuilt) {
        return E_OUTOFMEMORY;
    }
    const haldor::xml::Node newRoot = rebuilt->DocumentElement();
    auto append = [&newRoot](const haldor::xml::Node& element) {
        haldor::xml::DocumentPtr copy = haldor::xml::Document::CopyOf(element, true);
        return copy ? newRoot.AppendCopyOfRoot(*copy) : E_OUTOFMEMORY;
    };
    for (haldor::xml::Node child = root.FirstChild(); child; child = child.NextSibling()) {
        if (child.IsElement() && child.Name().str() != u"object") {
            const HRESULT hr = append(child);
            if (FAILED(hr)) {
                return hr;
            }
        }
    }
    const haldor::xml::Node source = incoming.GetRootElement();
    for (haldor::xml::Node child = source.ChildElement(u"object"); child;
         child = child.NextSiblingElement(u"object")) {
        const HRESULT hr = append(child);
        if (FAILED(hr)) {
            return hr;
        }
    }
    const CString text = rebuilt->Xml();
    CJXXMLParser document;
    if (FAILED(document.Load(text.GetString(), false))) {
        return E_INVALIDARG;
    }
    m_data.document = std::move(document);
    m_data.description.children = ReadDrawnChildren(m_data.document.GetRootElement());
    m_data.cycleReported = false;
    m_state->Changed();
    // The last composition shows the old children: a grab must not hand it out again. Only
    // objects a window or a reader watches are composed with every frame.
    m_data.hasComposed = false;
    return S_OK;
}

HRESULT RenderObject::SetText(const WCHAR* path, const WCHAR* text) {
    if (path == nullptr) {
        return E_POINTER;
    }
    const std::u16string_view name = path;
    const std::u16string_view value = TextOf(text);
    if (name != u"objects" && name != u"opt" && !name.starts_with(kRegistersPrefix)) {
        return SetValueText("SetText", path, value);
    }
    const std::string arguments = JournalArgument(path) + "=" + JournalText(value);
    std::lock_guard guard(m_state->lock);
    HRESULT hr = ScriptedFailure("SetText", arguments);
    if (FAILED(hr)) {
        return hr;
    }
    if (name == u"objects") {
        hr = ReplaceChildren(text);
    } else if (name == u"opt") {
        m_data.optionText = value;
    } else {
        std::u16string& registers =
            m_data.childRegisters[std::u16string(name.substr(kRegistersPrefix.size()))];
        if (registers != value) {
            registers = value;
            m_state->Changed();
        }
    }
    Record("SetText", arguments, hr);
    return hr;
}

HRESULT RenderObject::GetPair(const WCHAR* path, LONG* first, LONG* second) {
    if (path == nullptr || first == nullptr || second == nullptr) {
        return E_POINTER;
    }
    std::lock_guard guard(m_state->lock);
    HRESULT hr = ScriptedFailure("GetPair", JournalArgument(path));
    if (FAILED(hr)) {
        return hr;
    }
    const std::u16string_view name = path;
    if (name == u"NativeSize") {
        if (m_data.description.type == ObjectType::kActiveX) {
            // The web-browser control draws nothing here: its page has no size.
            return E_FAIL;
        }
        if (m_data.description.type == ObjectType::kVideo) {
            // A video's size is that of the stream its graph delivers.
            if (m_data.streamWidth == 0) {
                return E_FAIL;
            }
            *first = m_data.streamWidth;
            *second = m_data.streamHeight;
            return S_OK;
        }
        if (IsCaptureSource(m_data.description.type)) {
            const std::optional<SIZE> size = CapturedNativeSize(m_data);
            if (!size) {
                return E_FAIL;
            }
            *first = size->cx;
            *second = size->cy;
            return S_OK;
        }
        if (HasBrowser(m_data.description.type)) {
            // A page's size is that of the frames its browser paints.
            if (!m_data.hasComposed) {
                return E_FAIL;
            }
            *first = m_data.composed.width;
            *second = m_data.composed.height;
            return S_OK;
        }
        const PictureHeader& header = m_data.description.header;
        if (header.width <= 0 || header.height == 0) {
            return E_FAIL;
        }
        *first = header.width;
        *second = header.AbsoluteHeight();
        return S_OK;
    }
    if (name == u"AspectRatio") {
        std::u16string cx;
        std::u16string cy;
        if (FAILED(ReadValue(u"bitmapinfoheader\\aspect_cx", cx)) ||
            FAILED(ReadValue(u"bitmapinfoheader\\aspect_cy", cy)) || ParseLong(cx, 10) <= 0 ||
            ParseLong(cy, 10) <= 0) {
            return E_FAIL;
        }
        *first = ParseLong(cx, 10);
        *second = ParseLong(cy, 10);
        return S_OK;
    }
    return kNameNotFound;
}

HRESULT RenderObject::SetCompanion(IUnknown* companion) {
    ComPtr<IUnknown> previous;
    {
        std::lock_guard guard(m_state->lock);
        HRESULT hr = ScriptedFailure("SetCompanion", companion ? "object" : "null");
        if (FAILED(hr)) {
            return hr;
        }
        previous = std::exchange(m_data.companion, ComPtr<IUnknown>(companion));
        Record("SetCompanion", companion ? "object" : "null", S_OK);
    }
    return S_OK;  // `previous` is released here, outside the engine mutex
}

HRESULT RenderObject::Update(const WCHAR* xml, const BYTE* data) {
    LoadedDescription loaded;
    HRESULT hr = LoadDescription(xml, data, loaded);
    std::lock_guard guard(m_state->lock);
    if (SUCCEEDED(hr)) {
        hr = ScriptedFailure("Update", JournalArgument(xml));
        if (FAILED(hr)) {
            return hr;
        }
    }
    if (SUCCEEDED(hr)) {
        const std::u16string oldId = m_data.description.id;
        m_data.document = std::move(loaded.document);
        m_data.description = std::move(loaded.description);
        m_data.bitmap = std::move(loaded.bitmap);
        m_data.bitmapSerial = NextPictureSerial();
        m_data.hasComposed = false;
        m_data.cycleReported = false;
        m_state->Changed();
        if (m_data.description.id != oldId) {
            m_state->Rename(&m_data, oldId);
        }
    }
    Record("Update", JournalArgument(xml), hr);
    return hr;
}

const Picture* RenderObject::PictureToGrab() {
    // A scene no window or reader watches is not composed with the frames. Once frames have been
    // composed since its own last composition, what it draws may have changed, so it is composed
    // again, as that frame would have drawn it.
    if (m_data.description.type == ObjectType::kScene && m_data.hasComposed &&
        m_data.composedFrame != m_state->frameNumber) {
        m_data.hasComposed = false;
    }
    ComposeOnDemand();
    const Picture* picture = m_data.description.type == ObjectType::kBitmap ? &m_data.bitmap
                             : m_data.hasComposed                           ? &m_data.composed
                                                                            : nullptr;
    return picture == nullptr || picture->Empty() ? nullptr : picture;
}

HRESULT RenderObject::GrabPicture(BYTE** block) {
    if (block == nullptr) {
        return E_POINTER;
    }
    *block = nullptr;
    std::lock_guard guard(m_state->lock);
    HRESULT hr = ScriptedFailure("GrabPicture", "");
    if (FAILED(hr)) {
        return hr;
    }
    const Picture* picture = PictureToGrab();
    if (picture == nullptr) {
        Record("GrabPicture", "", E_FAIL);
        return E_FAIL;
    }
    const std::size_t pixelBytes = picture->pixels.size() * 4;
    auto* memory = static_cast<BYTE*>(CoTaskMemAlloc(sizeof(BITMAPINFOHEADER) + pixelBytes));
    if (memory == nullptr) {
        return E_OUTOFMEMORY;
    }
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = picture->width;
    header.biHeight = -picture->height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(pixelBytes);
    std::memcpy(memory, &header, sizeof(header));
    std::memcpy(memory + sizeof(header), picture->pixels.data(), pixelBytes);
    *block = memory;
    Record("GrabPicture", "", S_OK);
    return S_OK;
}

HRESULT RenderObject::CopyPicture(BYTE* pixels, LONGLONG capacity, LONG* width, LONG* height,
                                  ULONGLONG* serial) {
    if (width == nullptr || height == nullptr) {
        return E_POINTER;
    }
    *width = 0;
    *height = 0;
    if (serial != nullptr) {
        *serial = 0;
    }
    std::lock_guard guard(m_state->lock);
    HRESULT hr = ScriptedFailure("CopyPicture", "");
    if (FAILED(hr)) {
        return hr;
    }
    // Called once a frame by recordings: journaled only when it fails.
    const Picture* picture = PictureToGrab();
    if (picture == nullptr) {
        Record("CopyPicture", "", E_FAIL);
        return E_FAIL;
    }
    *width = picture->width;
    *height = picture->height;
    // An encoder's picture is its scene's composition, named by the scene's serial.
    if (serial != nullptr && picture == &m_data.composed &&
        (m_data.description.type == ObjectType::kScene ||
         m_data.description.type == ObjectType::kEncode)) {
        *serial = m_data.composedSerial;
    }
    const std::size_t pixelBytes = picture->pixels.size() * 4;
    if (pixels == nullptr || capacity < 0 || static_cast<std::uint64_t>(capacity) < pixelBytes) {
        return S_FALSE;
    }
    std::memcpy(pixels, picture->pixels.data(), pixelBytes);
    return S_OK;
}

HRESULT RenderObject::SetObjectProperty(const WCHAR* name, LONG flags, IUnknown* object) {
    if (name == nullptr) {
        return E_POINTER;
    }
    ComPtr<IUnknown> previous;
    {
        std::lock_guard guard(m_state->lock);
        HRESULT hr = ScriptedFailure("SetObjectProperty", JournalArgument(name));
        if (FAILED(hr)) {
            return hr;
        }
        previous = std::exchange(m_data.objectProperties[name], ComPtr<IUnknown>(object));
        Record("SetObjectProperty", JournalArgument(name), S_OK);
    }
    return S_OK;
}

HRESULT RenderObject::FindPart(const WCHAR* name, LONG flags, IUnknown** part) {
    if (name == nullptr || part == nullptr) {
        return E_POINTER;
    }
    *part = nullptr;
    ComPtr<IUnknown> found;
    {
        std::lock_guard guard(m_state->lock);
        HRESULT hr = ScriptedFailure("FindPart", JournalArgument(name));
        if (FAILED(hr)) {
            return hr;
        }
        const auto attached = m_data.attachments.find(name);
        if (attached != m_data.attachments.end()) {
            found = attached->second;
        }
        Record("FindPart", JournalArgument(name), found ? S_OK : E_FAIL);
    }
    if (!found) {
        return E_FAIL;
    }
    *part = found.Detach();
    return S_OK;
}

HRESULT RenderObject::AttachObject(const WCHAR* name, LONG flags, IUnknown* object) {
    if (name == nullptr) {
        return E_POINTER;
    }
    ComPtr<IUnknown> previous;
    {
        std::lock_guard guard(m_state->lock);
        HRESULT hr = ScriptedFailure("AttachObject", JournalArgument(name));
        if (FAILED(hr)) {
            return hr;
        }
        if (object != nullptr) {
            previous = std::exchange(m_data.attachments[name], ComPtr<IUnknown>(object));
        } else if (auto attached = m_data.attachments.find(name);
                   attached != m_data.attachments.end()) {
            previous = std::move(attached->second);
            m_data.attachments.erase(attached);
        }
        Record("AttachObject", JournalArgument(name) + (object ? "" : "=null"), S_OK);
    }
    if (m_browser && std::u16string_view(name) == u"Cef:Callback") {
        // The page callback the host attaches is the one its browser calls.
        ComPtr<ICefBrowserCB> callback;
        if (object != nullptr) {
            object->QueryInterface(uuidof<ICefBrowserCB>(),
                                   reinterpret_cast<void**>(callback.GetAddressOf()));
        }
        m_browser->SetCallback(callback.Get());
    }
    return S_OK;
}

HRESULT RenderObject::ShowPropertyPage(const WCHAR* pageKey, HWND owner, LONG flags) {
    std::lock_guard guard(m_state->lock);
    HRESULT hr = ScriptedFailure("ShowPropertyPage", JournalArgument(pageKey));
    if (FAILED(hr)) {
        return hr;
    }
    Record("ShowPropertyPage", JournalArgument(pageKey), S_FALSE);
    return S_FALSE;
}

}  // namespace haldor::render
