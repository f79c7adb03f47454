#include "control/automation/remote_engine_object.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <utility>

#include "control/automation/haldor_interfaces.h"
#include "control/automation/haldor_type_library.h"
#include "engines/mediagraph/media_graph.h"
#include "engines/render/render_engine.h"
#include "platform/automation/passed_descriptor.h"
#include "platform/com/com_object.h"
#include "platform/com/task_mem.h"
#include "platform/com/type_library.h"
#include "platform/gdi/bitmap_layout.h"
#include "platform/ipc/memory_file.h"

namespace {

// The length of a picture block as the render engine gives it: the header, then 32-bit rows
// without padding. 0 for a header of another form.
std::size_t PictureBlockLength(const BITMAPINFOHEADER& header) {
    if (header.biSize != sizeof(BITMAPINFOHEADER) || header.biBitCount != 32) {
        return 0;
    }
    const std::uint64_t width = static_cast<std::uint64_t>(std::llabs(header.biWidth));
    const std::uint64_t height = static_cast<std::uint64_t>(std::llabs(header.biHeight));
    return sizeof(BITMAPINFOHEADER) + static_cast<std::size_t>(width * height * 4);
}

// The picture of a render object as a memory file holding exactly its block.
HRESULT GrabPictureFile(IRenderObject& object, IUnknown** picture) {
    BYTE* grabbed = nullptr;
    HRESULT hr = object.GrabPicture(&grabbed);
    if (FAILED(hr)) {
        return hr;
    }
    const TaskMemBlock block(grabbed);
    if (block == nullptr) {
        return E_FAIL;
    }
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(block.get());
    const std::size_t length = PictureBlockLength(*header);
    if (length == 0) {
        return E_FAIL;
    }
    haldor::kernel::UniqueFd file;
    hr = haldor::ipc::MakeSealedMemoryFile(std::span<const BYTE>(block.get(), length), file);
    if (FAILED(hr)) {
        return hr;
    }
    IPassedDescriptor* descriptor = nullptr;
    hr = MakePassedDescriptor(std::move(file), &descriptor);
    *picture = descriptor;
    return hr;
}

// Each engine interface reached the same way: a value by path, a part by name.
template <class Engine>
HRESULT GetValueOf(Engine& engine, const WCHAR* path, BSTR* value) {
    if constexpr (requires { engine.GetText(path, value); }) {
        return engine.GetText(path, value);
    } else {
        return engine.GetTextProperty(path, value);
    }
}
template <class Engine>
HRESULT SetValueOf(Engine& engine, const WCHAR* path, const WCHAR* value) {
    if constexpr (requires { engine.SetText(path, value); }) {
        return engine.SetText(path, value);
    } else {
        return engine.SetTextProperty(path, value);
    }
}
template <class Engine>
HRESULT FindPartOf(Engine& engine, const WCHAR* name, IUnknown** part) {
    if constexpr (requires { engine.FindPart(name, 0, part); }) {
        return engine.FindPart(name, 0, part);
    } else {
        return E_NOTIMPL;
    }
}

class RemoteEngineObject final : public ComObject<IDispatch> {
public:
    explicit RemoteEngineObject(ComPtr<IRenderObject> render) : m_render(std::move(render)) {}
    explicit RemoteEngineObject(ComPtr<IRenderEngine> engine) : m_engine(std::move(engine)) {}
    explicit RemoteEngineObject(ComPtr<IJXMediaGraph> graph) : m_graph(std::move(graph)) {}

    HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override {
        if (out != nullptr && riid == IID_IHaldorEngineObject) {
            return GetInterface(static_cast<IDispatch*>(this), out);
        }
        return ComObject::NonDelegatingQueryInterface(riid, out);
    }

    HRESULT GetTypeInfoCount(UINT* count) override { return TableTypeInfoCount(count); }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** typeInfo) override {
        return TableTypeInfo(typeInfo);
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        return TableGetIDsOfNames(HaldorEngineObjectType(), names, count, ids);
    }

    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                   EXCEPINFO*, UINT* argumentError) override {
        const TypeLibraryMember* member = nullptr;
        HRESULT hr = FindCheckedMember(HaldorEngineObjectType(), id, flags, parameters,
                                       argumentError, &member);
        if (FAILED(hr)) {
            return hr;
        }
        VARIANT answer;
        VariantInit(&answer);
        switch (id) {
            case kDispidEngineGetValue: {
                BSTR text = nullptr;
                hr = Call([&](auto& engine) {
                    return GetValueOf(engine, ArgumentText(Argument(parameters, 0)), &text);
                });
                answer.vt = VT_BSTR;
                answer.bstrVal = text;
                break;
            }
            case kDispidEngineSetValue:
                hr = Call([&](auto& engine) {
                    return SetValueOf(engine, ArgumentText(Argument(parameters, 0)),
                                      ArgumentText(Argument(parameters, 1)));
                });
                break;
            case kDispidEngineFindPart: {
                IUnknown* part = nullptr;
                hr = Call([&](auto& engine) {
                    return FindPartOf(engine, ArgumentText(Argument(parameters, 0)), &part);
                });
                answer.vt = VT_UNKNOWN;
                answer.punkVal = part;
                break;
            }
            case kDispidEngineGrabPicture: {
                IUnknown* picture = nullptr;
                hr = m_render ? GrabPictureFile(*m_render, &picture) : E_NOTIMPL;
                answer.vt = VT_UNKNOWN;
                answer.punkVal = picture;
                break;
            }
            default:
                hr = DISP_E_MEMBERNOTFOUND;
                break;
        }
        if (SUCCEEDED(hr) && result != nullptr) {
            *result = answer;
        } else {
            VariantClear(&answer);
        }
        return hr;
    }

private:
    template <class Operation>
    HRESULT Call(Operation operation) {
        if (m_render) {
            return operation(*m_render);
        }
        if (m_engine) {
            return operation(*m_engine);
        }
        return operation(*m_graph);
    }

    // Exactly one is held.
    ComPtr<IRenderObject> m_render;
    ComPtr<IRenderEngine> m_engine;
    ComPtr<IJXMediaGraph> m_graph;
};

template <class Engine>
ComPtr<Engine> Ask(IUnknown* object) {
    ComPtr<Engine> engine;
    if (SUCCEEDED(object->QueryInterface(uuidof<Engine>(),
                                         reinterpret_cast<void**>(engine.GetAddressOf())))) {
        return engine;
    }
    return nullptr;
}

}  // namespace

ComPtr<IDispatch> MakeRemoteEngineObject(IUnknown* object) {
    if (object == nullptr) {
        return nullptr;
    }
    RemoteEngineObject* made = nullptr;
    if (ComPtr<IRenderObject> render = Ask<IRenderObject>(object)) {
        made = new RemoteEngineObject(std::move(render));
    } else if (ComPtr<IRenderEngine> engine = Ask<IRenderEngine>(object)) {
        made = new RemoteEngineObject(std::move(engine));
    } else if (ComPtr<IJXMediaGraph> graph = Ask<IJXMediaGraph>(object)) {
        made = new RemoteEngineObject(std::move(graph));
    } else {
        return nullptr;
    }
    return ComPtr<IDispatch>(static_cast<IDispatch*>(made));
}
