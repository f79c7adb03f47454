// The scene's engine objects: their descriptions, and when a push replaces only the children,
// rebuilds an object or makes a missing one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/guid_text.h"
#include "scenes/scene_test_support.h"
#include "scenes/scene_use_ref.h"

namespace {

class SceneEngineObjectsTest : public SceneUsersTest {
protected:
    // The journal entries of `operation` on the object `id`.
    std::vector<JournalEntry> Calls(const CString& id, const char* operation) {
        std::vector<JournalEntry> found;
        for (const JournalEntry& entry : hooks->Journal().EntriesOf(operation)) {
            if (entry.object == Narrow(id)) {
                found.push_back(entry);
            }
        }
        return found;
    }
};

constexpr char kOptions[] =
    "\t<bitmapinfoheader biWidth=\"640\" biHeight=\"360\" biCompression=\"0\" biBitCount=\"0\" "
    "/>\r\n\t<params composition=\"1\" msaasample=\"4\" msaaquality=\"2\" mlaa=\"smaa\" "
    "mipmaps=\"0\" />\r\n";

TEST_F(SceneEngineObjectsTest, AnEmptySceneGetsThreeObjectsWithTheirExactDescriptions) {
    dialog.m_settings.m_outputWidth = 640;
    dialog.m_settings.m_outputHeight = 360;
    dialog.m_settings.m_msaa = {4, 2};
    dialog.m_settings.m_mlaa = u"smaa";
    ComPtr<CVideoPlaceConfig> scene = NewScene();
    const std::string guid = Narrow(Braced(scene->id));
    SceneUseRef output;
    output.Assign(scene.Get(), 1);

    const auto created = [&](const CString& id) {
        const std::vector<JournalEntry> calls = Calls(id, "CreateObject");
        return calls.empty() ? std::string("<none>") : calls.back().arguments;
    };
    EXPECT_EQ(created(scene->GetEngineId()),
              "<object id=\"scene-" + guid + "\" type=\"scene\">\r\n" + kOptions + "</object>");
    EXPECT_EQ(created(scene->GetObjectsEngineId()),
              "<object id=\"scene-obj-" + guid + "\" type=\"sceneobjects\">\r\n</object>");
    EXPECT_EQ(created(scene->GetObjectsDupEngineId()),
              "<object id=\"scene-objdup-" + guid + "\" type=\"sceneobjects\">\r\n</object>");
    BSTR options = nullptr;
    ASSERT_EQ(scene->sceneObject->GetText(u"opt", &options), S_OK);
    EXPECT_EQ(Narrow(CString(options)), kOptions);
    SysFreeString(options);
}

TEST_F(SceneEngineObjectsTest, APushReplacesChildrenRebuildsOnNewOptionsAndRenamesOnNewId) {
    ComPtr<CVideoPlaceConfig> scene = NewScene();
    CVideoItem* item = AddItem(*scene);
    SceneUseRef output;
    output.Assign(scene.Get(), 1);
    ASSERT_TRUE(scene->sceneObject && scene->itemsObject && scene->itemsCopyObject);
    IRenderObject* const sceneObject = scene->sceneObject.Get();
    hooks->Journal().Clear();

    // An item change: only the children of all three.
    item->placementText = u"<object id=\"moved\" />";
    scene->NotifyChanged();
    for (const CString& id :
         {scene->GetEngineId(), scene->GetObjectsEngineId(), scene->GetObjectsDupEngineId()}) {
        SCOPED_TRACE(Narrow(id));
        EXPECT_EQ(Calls(id, "Update").size(), 0u);
        const std::vector<JournalEntry> children = Calls(id, "SetText");
        ASSERT_FALSE(children.empty());
        EXPECT_NE(children.back().arguments.find("moved"), std::string::npos);
    }

    // New multisampling: the scene object is rebuilt, the items objects are not.
    hooks->Journal().Clear();
    dialog.m_settings.m_msaa = {8, 0};
    scene->NotifyChanged();
    EXPECT_EQ(Calls(scene->GetEngineId(), "Update").size(), 1u);
    EXPECT_EQ(Calls(scene->GetObjectsEngineId(), "Update").size(), 0u);
    EXPECT_EQ(scene->sceneObject.Get(), sceneObject) << "rebuilt in place";

    // A new scene id: every object is rebuilt under its new id.
    hooks->Journal().Clear();
    const CString oldItemsId = scene->GetObjectsEngineId();
    CoCreateGuid(&scene->id);
    scene->NotifyChanged();
    EXPECT_EQ(Calls(scene->GetEngineId(), "Update").size(), 1u);
    EXPECT_EQ(Calls(scene->GetObjectsEngineId(), "Update").size(), 1u);
    EXPECT_EQ(Calls(scene->GetObjectsDupEngineId(), "Update").size(), 1u);
    EXPECT_TRUE(Exists(scene->GetObjectsEngineId()));
    EXPECT_FALSE(Exists(oldItemsId));
    EXPECT_EQ(hooks->Journal().CountOf("CreateObject"), 0u);
}

TEST_F(SceneEngineObjectsTest, ObjectsMissedWithoutAnEngineAreMadeOnTheNextPush) {
    ComPtr<CVideoPlaceConfig> scene = NewScene();
    ComPtr<IRenderEngine> engine = std::move(dialog.m_renderEngine);
    SceneUseRef view;
    view.Assign(scene.Get(), 0);
    EXPECT_FALSE(scene->itemsObject);
    dialog.m_renderEngine = std::move(engine);
    scene->NotifyChanged();
    EXPECT_TRUE(Exists(scene->GetObjectsEngineId()));
    EXPECT_TRUE(Exists(scene->GetObjectsDupEngineId()));
    EXPECT_FALSE(Exists(scene->GetEngineId()));
}

TEST_F(SceneEngineObjectsTest, AnIdleSceneHasNoObjectsAndAPushOfItKeepsItSo) {
    ComPtr<CVideoPlaceConfig> scene = NewScene();
    scene->NotifyChanged();
    EXPECT_FALSE(scene->itemsObject);
    EXPECT_EQ(hooks->Journal().CountOf("CreateObject"), 0u);
}

}  // namespace
