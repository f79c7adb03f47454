#include "control/automation/duplication_context.h"

#include <new>

#include "common/xml/xml_parser2.h"
#include "control/automation/duplication_context_internal.h"

CDuplicationCtx::CDuplicationCtx() = default;

CDuplicationCtx::~CDuplicationCtx() {
    if (m_internal) {
        m_internal->Disconnect();
    }
}

HRESULT CDuplicationCtx::NonDelegatingQueryInterface(REFIID riid, void** out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    const HRESULT hr = ComObject::NonDelegatingQueryInterface(riid, out);
    if (SUCCEEDED(hr) || !m_attached) {
        return hr;
    }
    return m_attached->QueryInterface(riid, out);
}

HRESULT CreateDuplicationCtxInternal(CDuplicationCtxInternal** part) {
    if (part == nullptr) {
        return E_POINTER;
    }
    *part = new (std::nothrow) CDuplicationCtxInternal();
    if (*part == nullptr) {
        return E_OUTOFMEMORY;
    }
    (*part)->AddRef();
    return S_OK;
}

HRESULT CreateDuplicationCtx(CDuplicationCtx** context) {
    if (context == nullptr) {
        return E_POINTER;
    }
    ComPtr<CDuplicationCtx> made(new (std::nothrow) CDuplicationCtx());
    if (!made) {
        return E_OUTOFMEMORY;
    }
    const HRESULT hr = CreateDuplicationCtxInternal(made->m_internal.ReleaseAndGetAddressOf());
    if (*context != nullptr) {
        (*context)->Release();
    }
    *context = made.Detach();
    return hr;
}

INT CDuplicationCtxInternal::FormatDuplicateObject(CString& text, const CString& id) const {
    CString escaped = id;
    escaped.Replace(u"&", u"&amp;");
    text.Format(
        u"\t<object id=\"%s\" pos=\"9\" color=\"4294967295\" mipmap=\"%d\">\r\n"
        u"\t\t<pos x=\"0\" y=\"0\" cx=\"1\" cy=\"1\" />\r\n%s\t</object>\r\n",
        escaped.GetString(), m_mipmap, m_pixelShaderText.GetString());
    return 0;
}

HRESULT CDuplicationCtxInternal::NormalizeDuplicateConfig(CString& text,
                                                          const CString& configuration) const {
    CJXXMLParser2 xml;
    HRESULT hr = xml.LoadConfigurationElements(configuration);
    if (FAILED(hr)) {
        return hr;
    }
    if (xml.CountElements(u"object") == 0) {
        return E_FAIL;
    }
    CString mipmap;
    mipmap.Format(u"%d", m_mipmap);
    hr = xml.SetValues({{u"object 0\\pos\\x", CString(u"0")},
                        {u"object 0\\pos\\y", CString(u"0")},
                        {u"object 0\\pos\\cx", CString(u"1")},
                        {u"object 0\\pos\\cy", CString(u"1")},
                        {u"object 0\\sizealign", CString(u"0")},
                        {u"object 0\\mipmap", mipmap}});
    if (FAILED(hr)) {
        return hr;
    }
    CString child;
    hr = xml.GetNodeXmlString(u"object 0", true, child, nullptr);
    if (hr != S_OK) {
        return FAILED(hr) ? hr : E_FAIL;
    }
    text = child;
    return S_OK;
}

HRESULT CDuplicationCtxInternal::SetTargetObjects(const CString& children) {
    // The reference taken here keeps the object alive through the call even when the client's
    // last release disconnects this part meanwhile.
    const ComPtr<IRenderObject> target = Target();
    if (!target) {
        return RPC_E_DISCONNECTED;
    }
    CString objects;
    objects.Format(u"<object>%s</object>", children.GetString());
    return target->SetText(u"objects", objects.GetString());
}

HRESULT CDuplicationCtxInternal::OnItemFrame(const CString& placementText, CVideoItem*) {
    if (!Target()) {
        return RPC_E_DISCONNECTED;
    }
    CString child;
    const HRESULT hr = NormalizeDuplicateConfig(child, placementText);
    return FAILED(hr) ? hr : SetTargetObjects(child);
}

HRESULT CDuplicationCtxInternal::OnSourceDuplicated(const CString& objectId, CVideoSource*) {
    if (!Target()) {
        return RPC_E_DISCONNECTED;
    }
    CString child;
    FormatDuplicateObject(child, objectId);
    return SetTargetObjects(child);
}

void CDuplicationCtxInternal::Connect(IRenderObject* target) {
    CAutoLock lock(&m_targetLock);
    m_target = target;
}

void CDuplicationCtxInternal::Disconnect() {
    ComPtr<IRenderObject> target;
    {
        CAutoLock lock(&m_targetLock);
        target.Swap(m_target);
    }
    // Released outside the lock: the object's last release may take the engine's own locks.
    target.Reset();
    m_shownScene.Assign(nullptr, 0);
}

ComPtr<IRenderObject> CDuplicationCtxInternal::Target() const {
    CAutoLock lock(&m_targetLock);
    return m_target;
}
