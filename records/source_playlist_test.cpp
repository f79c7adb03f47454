#include "records/source_playlist.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "common/xml/serialize_node_testing.h"
#include "records/source_place.h"

namespace source_playlist_test {
namespace {

using P = CVideoSourcePlace;

CString Written(const PlaylistEntry& entry) {
    CString text;
    EXPECT_TRUE(entry.AppendTo(text));
    return text;
}

std::string Fields(const PlaylistEntry& e) {
    return Narrow(e.file) + "|" + Narrow(e.second) + "|" + std::to_string(e.flags) + "|" +
           std::to_string(e.number) + "|" + std::to_string(e.repeat) + "|" +
           std::to_string(e.volume) + "|" + std::to_string(e.deinterlace) + "|" +
           std::to_string(e.inPoint) + "|" + std::to_string(e.outPoint) + "|" +
           Narrow(e.cuePoints) + "|" + Narrow(e.tail);
}

std::vector<std::pair<INT64, INT>> Cues(const P& record) {
    std::vector<std::pair<INT64, INT>> cues;
    for (const CuePoint& cue : record.cuePointList) {
        cues.emplace_back(cue.time, cue.kind);
    }
    return cues;
}

// ---- One entry ----

TEST(SourcePlaylistTest, AnEntryTextIsReadFieldByField) {
    struct Case {
        const char16_t* text;
        const char* fields;  // null: refused, the entry unchanged
    };
    const std::vector<Case> cases{
        {u"a.mp4*0*1*0*100*0*0*0**", "a.mp4|0|1|0|1|100|0|0|0||"},
        {u"a.mp4*0*1*0*100*0*0*0*", nullptr},
        {u"", nullptr},
        {u"*********", "||0|0|1|0|0|0|0||"},
        {u"a*b*5*120*50*2*-10*20*1,2s*tail*extra*more", "a|b|5|120|1|50|2|-10|20|1,2s|tail"},
        {u"a*b*1*120,3*50*0*0*0**", "a|b|1|120|3|50|0|0|0||"},
        {u"a*b*1*120, *50*0*0*0**", "a|b|1|120|1|50|0|0|0||"},
        {u"a*b*1*120,*50*0*0*0**", "a|b|1|120|1|50|0|0|0||"},
        {u"a*b*1*-7,2*50*0*0*0**", "a|b|1|0|2|50|0|0|0||"},
        {u"a*b*1*5, 4 *50*0*0*0**", "a|b|1|5|4|50|0|0|0||"},
        {u"a*b*1*5,0*50*0*0*0**", "a|b|1|5|0|50|0|0|0||"},
        {u"a*b*1*5,-2,9*50*0*0*0**", "a|b|1|5|-2|50|0|0|0||"},
        {u"a*b*1*0*150*0*0*0**", "a|b|1|0|1|100|0|0|0||"},
        {u"a*b*1*0*-3*0*0*0**", "a|b|1|0|1|0|0|0|0||"},
        {u"a*b*1*0*x*0*0*0**", "a|b|1|0|1|0|0|0|0||"},
        {u"a*b*99999999999*99999999999999999999*99999999999*x*99999999999999999999*"
         u"-99999999999999999999**",
         "a|b|2147483647|9223372036854775807|1|100|0|9223372036854775807|-9223372036854775808||"},
        {u" a * b * 3x * 7 * 60% * 1 * 2 * 3 * c * d ", " a | b |3|7|1|60|1|2|3| c | d "},
    };
    for (const Case& c : cases) {
        PlaylistEntry entry;
        entry.file = u"kept";
        const std::string before = Fields(entry);
        const bool parsed = entry.Parse(c.text);
        EXPECT_EQ(parsed, c.fields != nullptr) << Narrow(c.text);
        EXPECT_EQ(Fields(entry), c.fields != nullptr ? c.fields : before) << Narrow(c.text);
    }
    PlaylistEntry entry;
    EXPECT_FALSE(entry.Parse(nullptr));
}

TEST(SourcePlaylistTest, AnEntryIsWrittenWithARepeatSuffixOnlyWhenTheRepeatIsNotOne) {
    struct Case {
        INT repeat;
        const char16_t* text;
    };
    const std::vector<Case> cases{
        {1, u"a.mp4*0*3*120*80*1*-5*6000000000*100p,200*t"},
        {0, u"a.mp4*0*3*120,0*80*1*-5*6000000000*100p,200*t"},
        {3, u"a.mp4*0*3*120,3*80*1*-5*6000000000*100p,200*t"},
        {-1, u"a.mp4*0*3*120,-1*80*1*-5*6000000000*100p,200*t"},
    };
    for (const Case& c : cases) {
        PlaylistEntry entry;
        entry.file = u"a.mp4";
        entry.second = u"0";
        entry.flags = 3;
        entry.number = 120;
        entry.repeat = c.repeat;
        entry.volume = 80;
        entry.deinterlace = 1;
        entry.inPoint = -5;
        entry.outPoint = 6000000000;
        entry.cuePoints = u"100p,200";
        entry.tail = u"t";
        EXPECT_EQ(Written(entry), CString(c.text));
        PlaylistEntry read;
        ASSERT_TRUE(read.Parse(c.text));
        EXPECT_EQ(Fields(read), Fields(entry));
    }
}

TEST(SourcePlaylistTest, NumbersAtTheirLimitsAreWrittenWholeAndAppendedAfterTheTextBefore) {
    PlaylistEntry entry;
    entry.file = u"clip.mp4";
    entry.flags = std::numeric_limits<INT>::min();
    entry.number = std::numeric_limits<INT64>::min();
    entry.repeat = std::numeric_limits<INT>::max();
    entry.volume = 0;
    entry.deinterlace = -1;
    entry.inPoint = std::numeric_limits<INT64>::max();
    entry.outPoint = -1;
    CString text(u"before|");
    ASSERT_TRUE(entry.AppendTo(text));
    EXPECT_EQ(Narrow(text),
              "before|clip.mp4**-2147483648*-9223372036854775808,2147483647*0*-1*"
              "9223372036854775807*-1**");
}

TEST(SourcePlaylistTest, AFreshEntryPlaysOnceAtFullVolume) {
    const PlaylistEntry entry;
    EXPECT_EQ(Fields(entry), "||1|0|1|100|0|0|0||");
    EXPECT_EQ(Written(entry), u"**1*0*100*0*0*0**");
}

// A "*" or "|" in a text would end its field or its entry in the stored text.
TEST(SourcePlaylistTest, AnEntryWhoseTextHoldsASeparatorIsRefusedAndNothingIsWritten) {
    struct Case {
        CString PlaylistEntry::*field;
        const char16_t* value;
        bool writable;
    };
    const std::vector<Case> cases{
        {&PlaylistEntry::file, u"a*b.mp4", false},
        {&PlaylistEntry::file, u"a|b.mp4", false},
        {&PlaylistEntry::file, u"*", false},
        {&PlaylistEntry::second, u"x|", false},
        {&PlaylistEntry::cuePoints, u"1*2", false},
        {&PlaylistEntry::tail, u"t*u", false},
        {&PlaylistEntry::tail, u"|", false},
        {&PlaylistEntry::file, u"C:\\clips\\100%2A done, take:2.mp4", true},
        {&PlaylistEntry::file, u"https://h/a%7Cb.mp4?q=1&r=\u00e9", true},
    };
    for (const Case& c : cases) {
        PlaylistEntry entry;
        entry.*c.field = c.value;
        EXPECT_EQ(entry.IsWritable(), c.writable) << Narrow(c.value);
        CString text = u"kept|";
        EXPECT_EQ(entry.AppendTo(text), c.writable) << Narrow(c.value);
        if (!c.writable) {
            EXPECT_EQ(text, u"kept|") << Narrow(c.value);
            continue;
        }
        PlaylistEntry read;
        ASSERT_TRUE(read.Parse(text.Mid(5).GetString())) << Narrow(c.value);
        EXPECT_EQ(Fields(read), Fields(entry)) << "round trip of " << Narrow(c.value);
    }
}

// ---- The whole playlist ----

TEST(SourcePlaylistTest, RebuildingKeepsTheWholeEntriesAndFormattingWritesThemCanonically) {
    struct Case {
        const char16_t* text;
        size_t entries;
        const char16_t* formatted;
    };
    const std::vector<Case> cases{
        {u"", 0, u""},
        {u"|||", 0, u""},
        {u"a*0*1*0*100*0*0*0**", 1, u"a*0*1*0*100*0*0*0**"},
        {u"a*0*1*0*100*0*0*0*||b*0*1*0*100*0*0*0**", 1, u"b*0*1*0*100*0*0*0**"},
        {u"a*0*1*0,1*100*0*0*0**x|| b*0*0*7,2*150*1*2*3*c*d*e", 2,
         u"a*0*1*0*100*0*0*0**x| b*0*0*7,2*100*1*2*3*c*d"},
    };
    for (const Case& c : cases) {
        P record;
        record.playlist.resize(4);
        record.FilePlaylist = c.text;
        record.RebuildPlaylist();
        EXPECT_EQ(record.playlist.size(), c.entries) << Narrow(c.text);
        EXPECT_EQ(record.FilePlaylist, CString(c.text)) << "rebuilding leaves the text";
        record.FormatPlaylist();
        EXPECT_EQ(record.FilePlaylist, CString(c.formatted)) << Narrow(c.text);
    }
}

TEST(SourcePlaylistTest, APlaylistWithAnUnwritableEntryKeepsItsStoredText) {
    P record;
    record.FilePlaylist = u"a.mp4*0*1*0*100*0*0*0**|b.mp4*0*1*0*100*0*0*0**";
    record.RebuildPlaylist();
    ASSERT_EQ(record.playlist.size(), 2u);
    record.playlist[1].file = u"evil.mp4*0*1*0*100*0*0*0**|injected.mp4";
    EXPECT_FALSE(record.FormatPlaylist());
    EXPECT_EQ(record.FilePlaylist, u"a.mp4*0*1*0*100*0*0*0**|b.mp4*0*1*0*100*0*0*0**");

    record.playlist[1].file = u"b 100%2A.mp4";
    EXPECT_TRUE(record.FormatPlaylist());
    EXPECT_EQ(record.FilePlaylist, u"a.mp4*0*1*0*100*0*0*0**|b 100%2A.mp4*0*1*0*100*0*0*0**");
    record.RebuildPlaylist();
    ASSERT_EQ(record.playlist.size(), 2u);
    EXPECT_EQ(record.playlist[1].file, u"b 100%2A.mp4");
}

TEST(SourcePlaylistTest, StoringCuePointsThatHoldASeparatorChangesNeitherEntryNorText) {
    const CString text = u"a.mp4*0*1*0*80*1*10*20*100p*";
    struct Case {
        const char16_t* cuePoints;
        bool stored;
        const char16_t* playlist;
        const char16_t* entryCues;
    };
    const std::vector<Case> cases{
        {u"5r,7", true, u"a.mp4*0*1*0*80*2*3*4*5r,7*", u"5r,7"},
        {u"5r*9", false, text.GetString(), u"100p"},
        {u"5r|b.mp4*0*1*0*100*0*0*0**", false, text.GetString(), u"100p"},
    };
    for (const Case& c : cases) {
        P record;
        record.FilePlaylist = text;
        record.RebuildPlaylist();
        record.item = u"a.mp4*0";
        record.InPoint = 3;
        record.OutPoint = 4;
        record.fdeinterlace = 2;
        record.CuePoints = c.cuePoints;
        EXPECT_EQ(record.StorePlaylistPosition(), c.stored) << Narrow(c.cuePoints);
        EXPECT_EQ(record.FilePlaylist, CString(c.playlist)) << Narrow(c.cuePoints);
        ASSERT_EQ(record.playlist.size(), 1u);
        EXPECT_EQ(record.playlist[0].cuePoints, CString(c.entryCues)) << Narrow(c.cuePoints);
        EXPECT_EQ(record.playlist[0].inPoint, c.stored ? 3 : 10) << Narrow(c.cuePoints);
    }
    P none;
    none.CuePoints = u"1*2";
    EXPECT_TRUE(none.StorePlaylistPosition()) << "nothing selected, nothing to refuse";
}

// A stored text may come from anywhere: whatever it holds, rewriting it gives whole entries
// that read back as themselves.
TEST(SourcePlaylistTest, ACraftedStoredTextRewritesToEntriesThatReadBackUnchanged) {
    const CString crafted =
        u"a.mp4*0*1*0*100*0*0*0*1p*tail*b.mp4*0*1*0*100*0*0*0**|"  // an entry hidden in fields
        u"|***|c.mp4*0*-1*-5,*999*-2*x*y*2,,3*|"                   // empty, short, odd numbers
        u"d.mp4*0*1*7,0 *0*0*0*0**";
    P record;
    record.FilePlaylist = crafted;
    record.RebuildPlaylist();
    ASSERT_EQ(record.playlist.size(), 3u);
    EXPECT_EQ(Fields(record.playlist[0]), "a.mp4|0|1|0|1|100|0|0|0|1p|tail");
    EXPECT_EQ(Fields(record.playlist[1]), "c.mp4|0|-1|0|1|100|-2|0|0|2,,3|");
    EXPECT_EQ(Fields(record.playlist[2]), "d.mp4|0|1|7|0|0|0|0|0||");

    ASSERT_TRUE(record.FormatPlaylist());
    const CString rewritten = record.FilePlaylist;
    EXPECT_EQ(
        rewritten,
        u"a.mp4*0*1*0*100*0*0*0*1p*tail|c.mp4*0*-1*0*100*-2*0*0*2,,3*|d.mp4*0*1*7,0*0*0*0*0**");
    record.RebuildPlaylist();
    ASSERT_TRUE(record.FormatPlaylist());
    EXPECT_EQ(record.FilePlaylist, rewritten);
}

// Outside input: a playlist text of megabytes is read in one pass over it.
TEST(SourcePlaylistTest, AHundredThousandEntriesOfSeveralMegabytesAreReadWhole) {
    constexpr int kEntries = 100000;
    CString text;
    for (int index = 0; index < kEntries; ++index) {
        if (index > 0) {
            text += u'|';
        }
        text.AppendFormat(u"/media/clips/recording-%06d-camera-left.mp4*%d*1*%d,2*50*0*%d*%d*%dp*",
                          index, index, index, index, index + 1, index);
    }
    ASSERT_GT(text.GetLength(), 7000000);
    P record;
    record.FilePlaylist = text;
    record.RebuildPlaylist();
    ASSERT_EQ(record.playlist.size(), static_cast<size_t>(kEntries));
    EXPECT_EQ(Fields(record.playlist.back()),
              "/media/clips/recording-099999-camera-left.mp4|99999|1|99999|2|50|0|99999|100000|"
              "99999p|");
    ASSERT_TRUE(record.FormatPlaylist());
    EXPECT_EQ(record.FilePlaylist, text);

    // One entry of a million fields: the fields after the tenth are dropped.
    PlaylistEntry entry;
    EXPECT_TRUE(entry.Parse((CString(u"f") + CString(u'*', 1000000)).GetString()));
    EXPECT_EQ(Fields(entry), "f||0|0|1|0|0|0|0||");
}

TEST(SourcePlaylistTest, CuePointsAreReadWithTheirKindsAndSortedByTime) {
    using Cue = std::pair<INT64, INT>;
    struct Case {
        const char16_t* text;
        std::vector<Cue> cues;
    };
    const std::vector<Case> cases{
        {u"500p,100,300s,200c", {{100, 0}, {200, 3}, {300, 2}, {500, 0}}},
        {u"7r", {{7, 1}}},
        {u"100P", {{100, 0}}},
        {u"p", {{0, 0}}},
        {u",,,", {}},
        {u"", {}},
        {u"5,,3,", {{3, 0}, {5, 0}}},
        {u"12ab,-4c, 9 s", {{-4, 3}, {9, 2}, {12, 0}}},
        {u"99999999999999999999r", {{9223372036854775807, 1}}},
        {u"1pp", {{1, 0}}},
    };
    for (const Case& c : cases) {
        P record;
        record.cuePointList.push_back({42, 1});
        record.CuePoints = c.text;
        record.ParseCuePoints();
        EXPECT_EQ(Cues(record), c.cues) << Narrow(c.text);
        EXPECT_EQ(record.CuePoints, CString(c.text)) << "parsing never rewrites the text";
    }
}

// ---- Selection ----

// Entry 0 plays three times, entry 1 is disabled, entry 2 has the same file as entry 0 and plays
// without end, entry 3 moves on at once.
constexpr const char16_t* kPlaylist =
    u"a.mp4*0*1*0,3*80*1*10*20*100p*|b.mp4*0*0*0*100*0*30*40**|"
    u"a.mp4*1*1*0,0*50*2*50*60*7c*|c.mp4**1*0,-1*100*0*70*80**";

P WithPlaylist(const char16_t* sourceText, SourceKind kind = SOURCE_KIND_MEDIA_FILE) {
    P record;
    record.FilePlaylist = kPlaylist;
    record.RebuildPlaylist();
    record.item = sourceText;
    record.type = kind;
    record.InPoint = -1;
    record.OutPoint = -2;
    record.CuePoints = u"1s";
    record.fdeinterlace = -3;
    record.ParseCuePoints();
    return record;
}

TEST(SourcePlaylistTest, TheSourceTextSelectsTheFirstEntryWithItsFileAndSecondText) {
    struct Case {
        const char16_t* sourceText;
        INT index;
        INT playCount;
        INT volume;  // -1: GetSelectedPlaylistValue gives false
    };
    const std::vector<Case> cases{
        {u"a.mp4*0*2", 0, 2, 80},  {u"a.mp4*0", 0, 0, 80},
        {u"a.mp4*1*-4", 2, 0, 50}, {u"a.mp4*1*7*extra", 2, 7, 50},
        {u"b.mp4*0*1", 1, 1, 100},  // disabled entries are still selected
        {u"c.mp4", 3, 0, 100},      // no "*": the second text is empty
        {u"c.mp4*", 3, 0, 100},    {u"A.MP4*0", -1, 0, -1},
        {u"a.mp4", -1, 0, -1},     {u"", -1, 0, -1},
    };
    for (const Case& c : cases) {
        const P record = WithPlaylist(c.sourceText);
        INT playCount = -99;
        EXPECT_EQ(record.FindSelectedPlaylistEntry(playCount), c.index) << Narrow(c.sourceText);
        EXPECT_EQ(playCount, c.playCount) << Narrow(c.sourceText);
        INT volume = -1;
        EXPECT_EQ(record.GetSelectedPlaylistValue(volume), c.volume >= 0);
        EXPECT_EQ(volume, c.volume) << Narrow(c.sourceText);
    }
}

// What a playlist operation left behind.
struct Outcome {
    INT result;
    const char16_t* sourceText;
    INT64 inPoint;
    SourceKind kind;
};

std::string Describe(const P& record, INT result) {
    return std::to_string(result) + " " + Narrow(record.item) + " in " +
           std::to_string(record.InPoint) + " kind " + std::to_string(record.type);
}

std::string Describe(const Outcome& outcome) {
    return std::to_string(outcome.result) + " " + Narrow(outcome.sourceText) + " in " +
           std::to_string(outcome.inPoint) + " kind " + std::to_string(outcome.kind);
}

TEST(SourcePlaylistTest, AdvancingRepeatsTheEntryOrMovesToTheNextEnabledOne) {
    struct Case {
        const char16_t* sourceText;
        SourceKind kind;
        Outcome outcome;
    };
    const std::vector<Case> cases{
        // Repeat 3: counts 1 and 2 are played, then the playlist moves on, past the disabled
        // entry, to the same file with another second text (its settings are taken).
        {u"a.mp4*0", 1, {2, u"a.mp4*0*1", -1, 1}},
        {u"a.mp4*0*1", 1, {2, u"a.mp4*0*2", -1, 1}},
        {u"a.mp4*0*2", 1, {2, u"a.mp4*1", 50, 1}},
        // Repeat 0 plays without end, the count kept below 2^31.
        {u"a.mp4*1*5", 1, {2, u"a.mp4*1*6", -1, 1}},
        {u"a.mp4*1*2147483646", 1, {2, u"a.mp4*1*2147483647", -1, 1}},
        {u"a.mp4*1*2147483647", 1, {2, u"a.mp4*1", -1, 1}},
        // A negative repeat moves on at once; nothing enabled after it: nothing changes.
        {u"c.mp4*", 1, {0, u"c.mp4*", -1, 1}},
        {u"c.mp4", 1, {0, u"c.mp4", -1, 1}},
        // A selected disabled entry moves on like any other.
        {u"b.mp4*0", 1, {1, u"a.mp4*1", 50, 1}},
        // Nothing selected: the first enabled entry.
        {u"x.mp4", 1, {1, u"a.mp4*0", 10, 1}},
        // The other kinds that play files become media files; the rest are left alone.
        {u"x.mp4", 4, {1, u"a.mp4*0", 10, 1}},
        {u"x.mp4", 6, {1, u"a.mp4*0", 10, 1}},
        {u"x.mp4", 8, {1, u"a.mp4*0", 10, 1}},
        {u"x.mp4", 9, {1, u"a.mp4*0", 10, 1}},
        {u"x.mp4", 10, {1, u"a.mp4*0", 10, 1}},
        {u"x.mp4", 0, {0, u"x.mp4", -1, 0}},
        {u"x.mp4", 2, {0, u"x.mp4", -1, 2}},
        {u"a.mp4*0*1", 12, {0, u"a.mp4*0*1", -1, 12}},
    };
    for (const Case& c : cases) {
        P record = WithPlaylist(c.sourceText, c.kind);
        const INT result = record.AdvancePlaylist();
        EXPECT_EQ(Describe(record, result), Describe(c.outcome))
            << Narrow(c.sourceText) << " kind " << c.kind;
    }
}

TEST(SourcePlaylistTest, RestartingMakesTheFirstEnabledEntryCurrent) {
    struct Case {
        const char16_t* playlist;
        const char16_t* sourceText;
        SourceKind kind;
        Outcome outcome;
    };
    const std::vector<Case> cases{
        {kPlaylist, u"c.mp4", 1, {1, u"a.mp4*0", 10, 1}},
        // Already the current entry: its count is dropped and the settings stay.
        {kPlaylist, u"a.mp4*0*2", 1, {2, u"a.mp4*0", -1, 1}},
        {kPlaylist, u"a.mp4*1", 9, {2, u"a.mp4*0", 10, 1}},
        {u"b.mp4*0*0*0*100*0*30*40**|c.mp4*0*2*0*100*0*70*80**", u"x", 1, {0, u"x", -1, 1}},
        {u"b.mp4*0*0*0*100*0*30*40**|c.mp4*0*3*0*100*0*70*80**", u"x", 1, {1, u"c.mp4*0", 70, 1}},
        {u"", u"x", 1, {0, u"x", -1, 1}},
        {kPlaylist, u"x", 5, {0, u"x", -1, 5}},
    };
    for (const Case& c : cases) {
        P record = WithPlaylist(c.sourceText, c.kind);
        record.FilePlaylist = c.playlist;
        record.RebuildPlaylist();
        const INT result = record.RestartPlaylist();
        EXPECT_EQ(Describe(record, result), Describe(c.outcome)) << Narrow(c.playlist);
    }
}

TEST(SourcePlaylistTest, ApplyingAnotherEntryTakesItsPositionSettings) {
    P record = WithPlaylist(u"x.mp4*0*4", 8);
    EXPECT_TRUE(record.ApplyPlaylistEntry(record.playlist[2], 3));
    EXPECT_EQ(record.item, u"a.mp4*1*3");
    EXPECT_EQ(record.type, SOURCE_KIND_MEDIA_FILE);
    EXPECT_EQ(record.InPoint, 50);
    EXPECT_EQ(record.OutPoint, 60);
    EXPECT_EQ(record.CuePoints, u"7c");
    EXPECT_EQ(record.fdeinterlace, 2);
    EXPECT_EQ(Cues(record), (std::vector<std::pair<INT64, INT>>{{7, 3}}));

    // Same file, other second text: the settings are taken, but the file did not change.
    EXPECT_FALSE(record.ApplyPlaylistEntry(record.playlist[0], 0));
    EXPECT_EQ(record.item, u"a.mp4*0");
    EXPECT_EQ(record.InPoint, 10);
    EXPECT_EQ(Cues(record), (std::vector<std::pair<INT64, INT>>{{100, 0}}));

    // The current entry again: only the source text changes.
    record.InPoint = 11;
    EXPECT_FALSE(record.ApplyPlaylistEntry(record.playlist[0], 1));
    EXPECT_EQ(record.item, u"a.mp4*0*1");
    EXPECT_EQ(record.InPoint, 11);
}

TEST(SourcePlaylistTest, PositionSettingsMoveBetweenTheSelectedEntryAndTheSource) {
    // A non-canonical text: the ",1" suffix and the eleventh field go once it is rewritten.
    const CString text = u"a.mp4*0*1*0,1*80*1*10*20*100p**x|c.mp4**1*0*100*0*70*80**";
    struct Case {
        const char16_t* sourceText;
        const char16_t* storedPlaylist;  // FilePlaylist after storing
        INT64 loadedInPoint;             // InPoint after loading
        const char16_t* loadedCuePoints;
        size_t loadedCues;
    };
    const std::vector<Case> cases{
        {u"a.mp4*0*2", u"a.mp4*0*1*0*80*7*5*6*9r,3*|c.mp4**1*0*100*0*70*80**", 10, u"100p", 1},
        {u"c.mp4", u"a.mp4*0*1*0*80*1*10*20*100p*|c.mp4**1*0*100*7*5*6*9r,3*", 70, u"", 0},
        {u"x.mp4", text.GetString(), 5, u"9r,3", 0},
    };
    for (const Case& c : cases) {
        P record;
        record.FilePlaylist = text;
        record.RebuildPlaylist();
        record.item = c.sourceText;
        record.InPoint = 5;
        record.OutPoint = 6;
        record.CuePoints = u"9r,3";
        record.fdeinterlace = 7;
        record.StorePlaylistPosition();
        EXPECT_EQ(record.FilePlaylist, CString(c.storedPlaylist)) << Narrow(c.sourceText);

        record.FilePlaylist = text;
        record.RebuildPlaylist();
        record.LoadPlaylistPosition();
        EXPECT_EQ(record.InPoint, c.loadedInPoint) << Narrow(c.sourceText);
        EXPECT_EQ(record.CuePoints, CString(c.loadedCuePoints)) << Narrow(c.sourceText);
        EXPECT_EQ(record.cuePointList.size(), c.loadedCues) << Narrow(c.sourceText);
    }
}

}  // namespace
}  // namespace source_playlist_test
