// The render engine's objects of a scene: the full composition "scene-{GUID}" that outputs draw,
// and the two groups of its item objects, "scene-obj-{GUID}" and "scene-objdup-{GUID}", that
// other compositions embed by id.
//
// Each object keeps the header it was last built with in "opt". While the header and the scene's
// GUID stay the same only the children are replaced ("objects"), which keeps the engine's
// composition surfaces; otherwise the object is rebuilt from its whole description.
#include "app/main_dialog.h"
#include "common/util/text_helpers.h"
#include "items/video_item.h"
#include "platform/base/guid_text.h"
#include "platform/text/bstr.h"
#include "scenes/scene_config.h"

namespace {

CString EngineIdWithPrefix(const WCHAR* prefix, REFGUID id) {
    CString guidText;
    GuidToString(guidText, id);
    CString engineId;
    engineId.Format(u"%s%s", prefix, guidText.GetString());
    return engineId;
}

struct EngineTexts {
    CString options;  // the scene object's header, kept in its "opt"
    CString scene;
    CString items;
    CString itemsCopy;
};

CString ItemsObjectText(const CString& engineId, const CString& items) {
    CString text;
    text.Format(u"<object id=\"%s\" type=\"sceneobjects\">\r\n%s</object>", engineId.GetString(),
                items.GetString());
    return text;
}

EngineTexts BuildEngineXml(const CVideoPlaceConfig& scene) {
    const CString items = scene.BuildItemObjects();
    const CSettings* settings = scene.owner != nullptr ? &scene.owner->m_settings : nullptr;
    EngineTexts texts;
    texts.options.Format(
        u"\t<bitmapinfoheader biWidth=\"%d\" biHeight=\"%d\" biCompression=\"0\" "
        u"biBitCount=\"0\" />\r\n"
        u"\t<params composition=\"1\" msaasample=\"%d\" msaaquality=\"%d\" mlaa=\"%s\" "
        u"mipmaps=\"0\" />\r\n",
        settings != nullptr ? static_cast<int>(settings->m_outputWidth) : 0,
        settings != nullptr ? static_cast<int>(settings->m_outputHeight) : 0,
        settings != nullptr ? static_cast<int>(settings->m_msaa[0]) : 0,
        settings != nullptr ? static_cast<int>(settings->m_msaa[1]) : 0,
        settings != nullptr ? settings->m_mlaa.GetString() : u"");
    texts.scene.Format(u"<object id=\"%s\" type=\"scene\">\r\n%s%s</object>",
                       scene.GetEngineId().GetString(), items.GetString(),
                       texts.options.GetString());
    texts.items = ItemsObjectText(scene.GetObjectsEngineId(), items);
    texts.itemsCopy = ItemsObjectText(scene.GetObjectsDupEngineId(), items);
    return texts;
}

// Lazily takes the render engine: only an object that is missing needs it.
class EngineOnDemand {
public:
    explicit EngineOnDemand(CHaldorDlg* owner) : m_owner(owner) {}

    void Create(const CString& text, ComPtr<IRenderObject>& object) {
        if (!m_engine && m_owner != nullptr) {
            m_engine = m_owner->GetRenderEngine();
        }
        if (m_engine) {
            m_engine->CreateObject(text.GetString(), nullptr, object.ReleaseAndGetAddressOf());
        }
    }

private:
    CHaldorDlg* m_owner;
    ComPtr<IRenderEngine> m_engine;
};

bool HasOptions(IRenderObject& object, const CString& options) {
    BSTR current = nullptr;
    const bool same = SUCCEEDED(object.GetText(u"opt", &current)) && current != nullptr &&
                      CString(current) == options;
    SysFreeString(current);
    return same;
}

// An items object: its children when nothing else changed, else rebuilt; made when missing.
void PushItemsObject(ComPtr<IRenderObject>& object, const CString& text, bool sameIdentity,
                     EngineOnDemand& engine) {
    if (!object) {
        engine.Create(text, object);
    } else if (sameIdentity) {
        object->SetText(u"objects", text.GetString());
    } else {
        object->Update(text.GetString(), nullptr);
    }
}

}  // namespace

CString CVideoPlaceConfig::GetEngineId() const {
    return EngineIdWithPrefix(u"scene-", id);
}

CString CVideoPlaceConfig::GetObjectsEngineId() const {
    return EngineIdWithPrefix(u"scene-obj-", id);
}

CString CVideoPlaceConfig::GetObjectsDupEngineId() const {
    return EngineIdWithPrefix(u"scene-objdup-", id);
}

HRESULT CVideoPlaceConfig::PushEngineObjects() {
    // The render thread composes from these objects and pushes them itself for animated items.
    CAutoLock lock(GetRenderLock());
    const EngineTexts texts = BuildEngineXml(*this);
    const bool sameIdentity = objectGuid == id;
    objectGuid = id;
    EngineOnDemand engine(owner);

    if (objectHolders < 1) {
        sceneObject.Reset();
    } else if (sceneObject && sameIdentity && HasOptions(*sceneObject, texts.options)) {
        sceneObject->SetText(u"objects", texts.scene.GetString());
    } else {
        if (sceneObject) {
            sceneObject->Update(texts.scene.GetString(), nullptr);
        } else {
            engine.Create(texts.scene, sceneObject);
        }
        if (sceneObject) {
            sceneObject->SetText(u"opt", texts.options.GetString());
        }
    }
    PushItemsObject(itemsObject, texts.items, sameIdentity, engine);
    PushItemsObject(itemsCopyObject, texts.itemsCopy, sameIdentity, engine);
    return S_OK;
}

CString CVideoPlaceConfig::BuildItemObjects() const {
    // Each item's description is written under the render lock.
    CAutoLock lock(GetRenderLock());
    CString objects;
    for (const ComPtr<CVideoItem>& item : items) {
        objects += item->GetRenderText();
    }
    return objects;
}
