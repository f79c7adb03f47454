// Frames that become an object's picture: those a graph pushes into the frame sink of a "video"
// object, and those the browser of a "cef" or "3ds" object paints.
#include <cstring>

#include "engines/render/object_events.h"
#include "engines/render/render_object.h"

namespace haldor::render {

Picture RenderObject::TakeSpareFrame() {
    return std::move(m_data.spareFrame);
}

void RenderObject::FramePicture(const BYTE* pixels, int width, int height, Picture& frame) {
    frame.Resize(width, height);
    std::memcpy(frame.pixels.data(), pixels, static_cast<std::size_t>(width) * height * 4);
    PremultiplyRow(frame.pixels.data(), width * height);
}

std::optional<ObjectNotice> RenderObject::ShowFrame(Picture& frame) {
    std::swap(m_data.composed, frame);
    m_data.spareFrame = std::move(frame);
    // A frame is no composition: its content has no serial.
    m_data.composedSerial = 0;
    m_state->FrameShown(m_data);
    m_data.hasComposed = true;
    ++m_data.frames;
    if (m_data.state == kObjectReady) {
        return std::nullopt;
    }
    m_data.state = kObjectReady;
    return NoticeFor(m_data.document, kObjectReady);
}

HRESULT RenderObject::NonDelegatingQueryInterface(REFIID riid, void** out) {
    if (out != nullptr && riid == uuidof<IVideoFrameSink>()) {
        std::lock_guard guard(m_state->lock);
        if (m_data.description.type != ObjectType::kVideo) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
    }
    if (out != nullptr && riid == uuidof<ICefBrowser>() && !m_browser) {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    const HRESULT hr = ComObject::NonDelegatingQueryInterface(riid, out);
    return hr == E_NOINTERFACE ? QueryWebBrowser(riid, out) : hr;
}

HRESULT RenderObject::StartStream(LONG width, LONG height) {
    const std::string arguments = std::to_string(width) + "x" + std::to_string(height);
    std::lock_guard guard(m_state->lock);
    HRESULT hr = ScriptedFailure("StartStream", arguments);
    if (FAILED(hr)) {
        return hr;
    }
    const bool usable =
        width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide;
    hr = usable ? S_OK : E_INVALIDARG;
    if (usable) {
        m_data.streamWidth = width;
        m_data.streamHeight = height;
        m_data.streaming = true;
    }
    Record("StartStream", arguments, hr);
    return hr;
}

HRESULT RenderObject::DeliverFrame(LONGLONG /*time*/, const BYTE* pixels, LONG byteCount) {
    if (pixels == nullptr) {
        return E_POINTER;
    }
    int width = 0;
    int height = 0;
    Picture frame;
    {
        std::lock_guard guard(m_state->lock);
        if (m_data.streaming) {
            width = m_data.streamWidth;
            height = m_data.streamHeight;
            frame = TakeSpareFrame();
        }
    }
    if (width == 0) {
        return E_UNEXPECTED;
    }
    if (byteCount < 0 ||
        static_cast<std::uint64_t>(byteCount) !=
            static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4) {
        return E_INVALIDARG;
    }
    // Converted outside the engine mutex: composition must not wait for a frame copy.
    FramePicture(pixels, width, height, frame);
    std::optional<ObjectNotice> notice;
    {
        std::lock_guard guard(m_state->lock);
        if (!m_data.streaming || m_data.streamWidth != width || m_data.streamHeight != height) {
            return E_UNEXPECTED;  // the stream restarted at another size meanwhile
        }
        // A frame means the graph runs and the native size is known.
        notice = ShowFrame(frame);
    }
    PostNotice(notice);
    return S_OK;
}

HRESULT RenderObject::TakeBrowserFrame(const BYTE* pixels, LONG width, LONG height) {
    if (pixels == nullptr) {
        return E_POINTER;
    }
    if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide) {
        return E_INVALIDARG;
    }
    Picture frame;
    {
        std::lock_guard guard(m_state->lock);
        frame = TakeSpareFrame();
    }
    FramePicture(pixels, width, height, frame);
    std::optional<ObjectNotice> notice;
    {
        std::lock_guard guard(m_state->lock);
        // A painted frame means the page shows and its size is known.
        notice = ShowFrame(frame);
    }
    PostNotice(notice);
    return S_OK;
}

HRESULT RenderObject::EndStream() {
    std::lock_guard guard(m_state->lock);
    m_data.streaming = false;
    Record("EndStream", "", S_OK);
    return S_OK;
}

}  // namespace haldor::render
