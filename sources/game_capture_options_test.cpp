#include "sources/game_capture_options.h"

#include <gtest/gtest.h>

#include "common/xml/serialize_node_testing.h"

#include "platform/environment/system_folders.h"

namespace {

KvNode ParseTree(const WCHAR* text) {
    KvNode tree;
    EXPECT_EQ(tree.Parse(text), S_OK) << Narrow(CString(text));
    return tree;
}

class GameCaptureOptionsTest : public ::testing::Test {
protected:
    void TearDown() override { system_folders_testing::ResetWindowsFolder(); }
};

TEST_F(GameCaptureOptionsTest, ExceptionEntriesFitByFolderImageAndLibrary) {
    struct Case {
        const WCHAR* path;
        const WCHAR* entry;  // one ExceptionList entry, setting renderfix 5
        INT renderfix;
    };
    const Case cases[] = {
        {u"C:\\Windows\\System32\\game.exe", u"folder=%windir%\\system32", 5},
        {u"C:\\Windows\\System32\\sub\\game.exe", u"folder=%WINDIR%\\System32\\", 5},
        {u"C:\\Windows\\System320\\game.exe", u"folder=%windir%\\system32", 0},
        {u"C:\\Windows\\game.exe", u"folder=%windir%", 5},
        {u"D:\\Steam\\Common\\Game\\x.exe", u"folder=steam\\common", 5},
        {u"D:\\MySteam\\Common\\x.exe", u"folder=steam\\common", 0},
        {u"D:\\Steam\\Common\\x.exe", u"folder=\\d:\\steam", 5},
        {u"D:\\Games\\Quest\\Bin\\Game.exe", u"img=bin\\game.exe", 5},
        {u"D:\\Games\\Quest\\Bin\\Game.exe", u"img=GAME.EXE", 5},
        {u"D:\\Games\\Quest\\Bin\\MyGame.exe", u"img=game.exe", 0},
        {u"D:\\Games\\Game.exe", u"img=d:\\games\\game.exe", 5},
        {u"D:\\Games\\Game.exe", u"other=game.exe", 0},
        {u"D:\\Games\\Game.exe", u"folder=", 0},
    };
    for (const Case& c : cases) {
        CString text;
        text.Format(u"root={ExceptionList={%s{renderfix=5}}}", c.entry);
        KvNode tree = ParseTree(text.GetString());
        GameCaptureOptions options;
        ApplyGameCaptureExceptions(c.path, options, tree);
        EXPECT_EQ(options.renderfix, c.renderfix)
            << Narrow(CString(c.path)) << " " << Narrow(CString(c.entry));
    }
}

TEST_F(GameCaptureOptionsTest, DefaultsComeFirstAndLaterEntriesOverride) {
    KvNode tree = ParseTree(
        u"root={Options={renderfix=1,clwndfilter=class:Main,notrackactive=0},"
        u"ExceptionList={img=game.exe{renderfix=2,clwndfilter=class:A},"
        u"folder=games{renderfix=3},img=none.exe{notrackactive=1}}}");
    GameCaptureOptions options;
    ApplyGameCaptureExceptions(u"C:\\Games\\Game.exe", options, tree);
    EXPECT_EQ(options.renderfix, 3);
    // The folder entry sets no filter: the one set before it stays.
    EXPECT_EQ(options.clwndfilter, u"class:A");
    EXPECT_EQ(options.notrackactive, 0);
    // The values were lower-cased in the tree.
    EXPECT_EQ(tree.Find(u"ExceptionList\\img")->value, u"game.exe");

    // An empty path takes the defaults only.
    GameCaptureOptions defaults;
    ApplyGameCaptureExceptions(u"", defaults, tree);
    EXPECT_EQ(defaults.renderfix, 1);
    EXPECT_EQ(defaults.clwndfilter, u"class:Main");
}

TEST_F(GameCaptureOptionsTest, AnUnknownWindowsFolderSkipsOnlyItsEntries) {
    system_folders_testing::SetWindowsFolder(std::nullopt);
    KvNode tree = ParseTree(
        u"root={ExceptionList={folder=%windir%{renderfix=4},img=game.exe{notrackactive=1}}}");
    GameCaptureOptions options;
    ApplyGameCaptureExceptions(u"C:\\Windows\\game.exe", options, tree);
    EXPECT_EQ(options.renderfix, 0);
    EXPECT_EQ(options.notrackactive, 1);
}

TEST_F(GameCaptureOptionsTest, ALoadedLibraryEntryFitsAnyGame) {
    KvNode tree = ParseTree(
        u"root={ExceptionList={dllloaded= OLE32.DLL {renderfix=6},"
        u"dllloaded=not_loaded_anywhere.dll{renderfix=7}}}");
    GameCaptureOptions options;
    ApplyGameCaptureExceptions(u"C:\\x.exe", options, tree);
    EXPECT_EQ(options.renderfix, 6);
    EXPECT_EQ(tree.Find(u"ExceptionList\\dllloaded")->value, u"ole32.dll");
}

}  // namespace
