// The views' scene numbers after the scene list changed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "common/xml/serialize_node_testing.h"

namespace {

struct Ref {
    INT number;
    std::u16string id;
    bool operator==(const Ref&) const = default;
};

void PrintTo(const Ref& ref, std::ostream* out) {
    *out << ref.number << ":" << Narrow(CString(ref.id));
}

TEST(ViewSceneIndices, EveryViewNamesAListedSceneOrAnInternalOneNoEarlierViewNames) {
    struct Case {
        const char* what;
        std::size_t listed;
        std::vector<Ref> before;
        std::vector<Ref> after;
    };
    const Case cases[] = {
        {"all within the list",
         3,
         {{2, u""}, {1, u""}, {-1, u""}},
         {{2, u""}, {1, u""}, {-1, u""}}},
        {"the program view takes the last scene, which no further view then shows",
         2,
         {{5, u""}, {1, u""}},
         {{1, u""}, {-1, u""}}},
        {"an empty list leaves the program view none", 0, {{0, u""}}, {{-1, u""}}},
        {"a further view beyond the list shows none",
         2,
         {{0, u""}, {2, u""}},
         {{0, u""}, {-1, u""}}},
        {"a scene an earlier view shows",
         3,
         {{1, u""}, {1, u""}, {2, u""}, {2, u""}},
         {{1, u""}, {-1, u""}, {2, u""}, {-1, u""}}},
        {"internal scenes compare by id, case-sensitive",
         1,
         {{-2, u"a"}, {-2, u"A"}, {-2, u"a"}},
         {{-2, u"a"}, {-2, u"A"}, {-1, u""}}},
        {"the program view keeps an internal scene", 0, {{-2, u"a"}}, {{-2, u"a"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CHaldorDlg dialog;
        for (std::size_t i = 0; i < c.listed; ++i) {
            ComPtr<CVideoPlaceConfig> scene;
            ASSERT_EQ(CreateVideoPlaceConfig(scene), S_OK);
            dialog.presentation.placements.push_back(scene);
        }
        for (const Ref& ref : c.before) {
            dialog.m_views.push_back(std::make_unique<CHaldorView>());
            dialog.m_views.back()->m_currentSceneRef =
                ref.number == SceneRef::kById ? SceneRef(CString(ref.id)) : SceneRef(ref.number);
        }
        EXPECT_EQ(dialog.ClampViewSceneIndices(), 0);
        std::vector<Ref> after;
        for (const std::unique_ptr<CHaldorView>& view : dialog.m_views) {
            after.push_back(Ref{view->m_currentSceneRef.number, view->m_currentSceneRef.id.str()});
        }
        EXPECT_EQ(after, c.after);
    }
}

}  // namespace
