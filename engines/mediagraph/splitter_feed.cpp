#include "engines/mediagraph/splitter_feed.h"

#include <cstring>
#include <utility>

#include "engines/mediagraph/value_text.h"
#include "platform/com/task_mem.h"

namespace haldor::mediagraph {
namespace {

// Encoder graphs read render objects; a longer chain is a loop.
constexpr int kMaxGraphDepth = 4;
// Larger pictures than any output takes are not recorded.
constexpr LONG kMaxPictureSide = 8192;

template <class Interface>
ComPtr<Interface> As(IUnknown* object) {
    ComPtr<Interface> typed;
    if (object != nullptr) {
        object->QueryInterface(uuidof<Interface>(), reinterpret_cast<void**>(typed.GetAddressOf()));
    }
    return typed;
}

ComPtr<IUnknown> Part(IJXMediaGraph& graph, const WCHAR* name) {
    ComPtr<IUnknown> part;
    graph.FindPart(name, 0, part.GetAddressOf());
    return part;
}

// What the graph takes its pictures from.
ComPtr<IUnknown> VideoSourcePart(IJXMediaGraph& graph) {
    for (const WCHAR* name : kVideoSourceNames) {
        if (ComPtr<IUnknown> part = Part(graph, name)) {
            return part;
        }
    }
    return nullptr;
}

std::optional<std::u16string> SettingText(IUnknown* filter, const WCHAR* name) {
    ComPtr<IJXEffectSettings> settings = As<IJXEffectSettings>(filter);
    BSTR text = nullptr;
    if (!settings || FAILED(settings->GetText(name, &text))) {
        return std::nullopt;
    }
    std::u16string value = TextOf(text);
    SysFreeString(text);
    return value;
}

void TakeFrameTime(IUnknown* converter, SplitterFeed& feed) {
    if (feed.frameTime) {
        return;
    }
    if (std::optional<std::u16string> text = SettingText(converter, u"frametime")) {
        if (LONGLONG frameTime = LeadingNumber(*text); frameTime > 0) {
            feed.frameTime = frameTime;
        }
    }
}

void Follow(IUnknown* source, int depth, SplitterFeed& feed) {
    if (ComPtr<IRenderObject> picture = As<IRenderObject>(source)) {
        LONG compression = 0;
        if (SUCCEEDED(picture->GetInt(u"bitmapinfoheader\\biCompression", &compression))) {
            feed.compression = static_cast<DWORD>(compression);
        }
        SetFeedPicture(feed, std::move(picture));
        return;
    }
    ComPtr<IJXMediaGraph> graph = As<IJXMediaGraph>(source);
    if (!graph || depth >= kMaxGraphDepth) {
        return;
    }
    ComPtr<IUnknown> encoder = Part(*graph, u"EffectUnk:VideoEncoder");
    if (!feed.codecName) {
        feed.encoder = As<IJXEffectSettings>(encoder.Get());
        feed.codecName = SettingText(encoder.Get(), u"codec");
        feed.codecParameters = CodecParametersOf(feed.encoder.Get());
    }
    TakeFrameTime(Part(*graph, u"EffectUnk:JXFrameRateConv").Get(), feed);
    Follow(VideoSourcePart(*graph).Get(), depth + 1, feed);
}

// The picture object at the end of the chain from `source`.
ComPtr<IRenderObject> PictureOf(IUnknown* source, int depth) {
    if (ComPtr<IRenderObject> picture = As<IRenderObject>(source)) {
        return picture;
    }
    ComPtr<IJXMediaGraph> graph = As<IJXMediaGraph>(source);
    if (!graph || depth >= kMaxGraphDepth) {
        return nullptr;
    }
    return PictureOf(VideoSourcePart(*graph).Get(), depth + 1);
}

bool UsableSize(LONG width, LONG height) {
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide;
}

// The object's current picture through a block of its own, for objects that cannot copy into
// the caller's memory.
bool GrabPictureBlock(IRenderObject& object, std::vector<BYTE>& pixels, LONG& width, LONG& height) {
    BYTE* block = nullptr;
    if (FAILED(object.GrabPicture(&block)) || block == nullptr) {
        return false;
    }
    BITMAPINFOHEADER header;
    std::memcpy(&header, block, sizeof(header));
    const LONG rows = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    const bool usable = header.biBitCount == 32 && UsableSize(header.biWidth, rows);
    if (usable) {
        width = header.biWidth;
        height = rows;
        const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
        pixels.resize(rowBytes * static_cast<std::size_t>(height));
        const BYTE* first = block + sizeof(header);
        for (LONG row = 0; row < height; ++row) {
            // A bottom-up picture keeps its top row last.
            const LONG from = header.biHeight < 0 ? row : height - 1 - row;
            std::memcpy(pixels.data() + rowBytes * row, first + rowBytes * from, rowBytes);
        }
    }
    CoTaskMemFree(block);
    return usable;
}

bool CopyPictureInto(IRenderPictureCopy& copy, std::vector<BYTE>& pixels, LONG& width, LONG& height,
                     std::uint64_t& serial, REFERENCE_TIME& newestFrame) {
    // The picture may change size between a call that finds the buffer too small and the next;
    // a few tries cover a size change, not a picture that changes size on every call.
    constexpr int kTries = 3;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        LONG copiedWidth = 0;
        LONG copiedHeight = 0;
        ULONGLONG copiedSerial = 0;
        LONGLONG copiedNewestFrame = 0;
        const HRESULT hr =
            copy.CopyPicture(pixels.data(), static_cast<LONGLONG>(pixels.size()), &copiedWidth,
                             &copiedHeight, &copiedSerial, &copiedNewestFrame);
        if (FAILED(hr) || !UsableSize(copiedWidth, copiedHeight)) {
            return false;
        }
        const std::size_t bytes =
            static_cast<std::size_t>(copiedWidth) * static_cast<std::size_t>(copiedHeight) * 4;
        if (hr == S_OK && bytes <= pixels.size()) {
            pixels.resize(bytes);
            width = copiedWidth;
            height = copiedHeight;
            serial = copiedSerial;
            newestFrame = copiedNewestFrame;
            return true;
        }
        pixels.resize(bytes);
    }
    return false;
}

}  // namespace

ComPtr<IUnknown> VideoSourceOf(const NamedObjects& attached) {
    for (const WCHAR* name : kVideoSourceNames) {
        if (auto found = attached.find(name); found != attached.end()) {
            return found->second;
        }
    }
    return nullptr;
}

ComPtr<IZorvicAudioSampleReader> SoundSourceOf(const NamedObjects& attached) {
    auto found = attached.find(u"Splitter:SourceAudioGraph");
    return found == attached.end() ? nullptr : As<IZorvicAudioSampleReader>(found->second.Get());
}

SplitterFeed FindSplitterFeed(const NamedObjects& attached) {
    SplitterFeed feed;
    if (auto converter = attached.find(u"EffectUnk:JXFrameRateConv"); converter != attached.end()) {
        TakeFrameTime(converter->second.Get(), feed);
    }
    Follow(VideoSourceOf(attached).Get(), 0, feed);
    return feed;
}

ComPtr<IRenderObject> FindSplitterPicture(IUnknown* videoSource) {
    return PictureOf(videoSource, 0);
}

std::optional<std::u16string> CodecParametersOf(IJXEffectSettings* encoder) {
    return SettingText(encoder, u"parameters");
}

void SetFeedPicture(SplitterFeed& feed, ComPtr<IRenderObject> picture) {
    feed.pictureCopy = As<IRenderPictureCopy>(picture.Get());
    feed.picture = std::move(picture);
}

bool TakePicture(const SplitterFeed& feed, std::vector<BYTE>& pixels, LONG& width, LONG& height,
                 std::uint64_t& serial, REFERENCE_TIME& newestFrame) {
    serial = 0;
    newestFrame = 0;
    if (feed.pictureCopy) {
        return CopyPictureInto(*feed.pictureCopy, pixels, width, height, serial, newestFrame);
    }
    return feed.picture && GrabPictureBlock(*feed.picture, pixels, width, height);
}

}  // namespace haldor::mediagraph
