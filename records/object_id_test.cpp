#include "records/object_id.h"

#include <gtest/gtest.h>

namespace {

TEST(ObjectIdTest, SharingKindByKindAndExtension) {
    EXPECT_EQ(GetItemSourceKind(SOURCE_KIND_CAPTURE_DEVICE, CString()), CString(u"moniker"));
    EXPECT_EQ(GetItemSourceKind(SOURCE_KIND_MEDIA_FILE, CString(u"a.ZhS")), CString(u"extsrc"));
    EXPECT_TRUE(GetItemSourceKind(SOURCE_KIND_PICTURE, CString(u"a.zhs")).IsEmpty());
    EXPECT_TRUE(GetItemSourceKind(SOURCE_KIND_MEDIA_FILE, CString(u"a.mp4")).IsEmpty());
    // The extension alone counts; a text shorter than it does not, nor one whose end holds a NUL.
    EXPECT_EQ(GetItemSourceKind(SOURCE_KIND_MEDIA_FILE, CString(u".ZHS")), CString(u"extsrc"));
    EXPECT_TRUE(GetItemSourceKind(SOURCE_KIND_MEDIA_FILE, CString(u"zhs")).IsEmpty());
    EXPECT_TRUE(GetItemSourceKind(SOURCE_KIND_MEDIA_FILE, CString()).IsEmpty());
    EXPECT_TRUE(GetItemSourceKind(SOURCE_KIND_MEDIA_FILE, CString(u"a.zhs\0b", 7)).IsEmpty());
    EXPECT_TRUE(GetItemSourceKind(SOURCE_KIND_MEDIA_FILE, CString(u"a.zh\0", 5)).IsEmpty());
}

TEST(ObjectIdTest, ADeviceSourcesClassComesFromItsKindAndText) {
    const struct {
        SourceKind kind;
        const char16_t* text;
        const char16_t* expected;
    } cases[] = {
        {SOURCE_KIND_CAPTURE_DEVICE, u"@device:pnp:cam", u"moniker"},
        {SOURCE_KIND_MEDIA_FILE, u"C:\\Feeds\\Studio.zhs", u"extsrc"},
        {SOURCE_KIND_MEDIA_FILE, u"C:\\Feeds\\Studio.zhs.bak", u""},
        {SOURCE_KIND_SCREEN, u"Studio.zhs", u""},
    };
    for (const auto& c : cases) {
        CVideoSourcePlace settings;
        settings.type = c.kind;
        settings.item = c.text;
        EXPECT_EQ(ClassifyDeviceSource(settings), CString(c.expected))
            << CStringA(settings.item).GetString();
    }
}

TEST(ObjectIdTest, DeckLinkMonikersLoseTheirChangingTail) {
    const struct {
        const char16_t* text;
        bool deckLink;
        const char16_t* normalized;
    } cases[] = {
        {u"@device:pnp:\\\\?\\decklink#avstream#5&2f1c&0&0#"
         u"{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\{9b365890-165f-11d0-a195-0020afd156e4}",
         true, u"@device:pnp:\\\\?\\decklink#avstream#5&2f1c&0&0#"},
        {u"@DEVICE:PNP:\\\\?\\DeckLink#AVStream#card{1}", true,
         u"@DEVICE:PNP:\\\\?\\DeckLink#AVStream#card"},
        {u"@device:pnp:\\\\?\\decklink#avstream#card", true,
         u"@device:pnp:\\\\?\\decklink#avstream#card"},
        {u"@device:pnp:\\\\?\\decklink#avstream#", true, u"@device:pnp:\\\\?\\decklink#avstream#"},
        {u"@device:pnp:\\\\?\\decklink#avstrea", false, u"@device:pnp:\\\\?\\decklink#avstrea"},
        {u"@device:pnp:\\\\?\\usb#vid_046d{1}", false, u"@device:pnp:\\\\?\\usb#vid_046d{1}"},
        {u"", false, u""},
    };
    for (const auto& c : cases) {
        CString text = c.text;
        EXPECT_EQ(NormalizeDeckLinkMoniker(text), c.deckLink)
            << CStringA(CString(c.text)).GetString();
        EXPECT_EQ(text, CString(c.normalized)) << CStringA(CString(c.text)).GetString();
    }
}

TEST(ObjectIdTest, IdsAreLowerCaseAndNameOneCaptureCardOnce) {
    const struct {
        const char16_t* prefix;
        const char16_t* id;
        const char16_t* expected;
    } cases[] = {
        {u"moniker", u"@device:pnp:\\\\?\\USB#VID_046D&PID_0825#{65E8773D}\\global",
         u"obj-moniker-@device:pnp:\\\\?\\usb#vid_046d&pid_0825#{65e8773d}\\global"},
        // Every interface of one capture card gives the card's id, in any letter case.
        {u"moniker", u"@device:pnp:\\\\?\\DeckLink#AVStream#card1{A799A800-A46D}\\capture",
         u"obj-moniker-@device:pnp:\\\\?\\decklink#avstream#card1"},
        {u"moniker", u"@device:pnp:\\\\?\\decklink#avstream#card1{B799}\\audio",
         u"obj-moniker-@device:pnp:\\\\?\\decklink#avstream#card1"},
        // A card moniker without an interface part stays whole.
        {u"moniker", u"@device:pnp:\\\\?\\decklink#avstream#card2",
         u"obj-moniker-@device:pnp:\\\\?\\decklink#avstream#card2"},
        // Only the card's own prefix is cut; another device with a brace is not.
        {u"moniker", u"@device:sw:{860BB310}\\decklink#avstream#x{1}",
         u"obj-moniker-@device:sw:{860bb310}\\decklink#avstream#x{1}"},
        {u"extsrc", u"C:\\Feeds\\Studio.ZHS", u"obj-extsrc-c:\\feeds\\studio.zhs"},
        {u"moniker", u"", u"obj-moniker-"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MakeObjectId(CString(c.prefix), CString(c.id)), CString(c.expected))
            << CStringA(CString(c.id)).GetString();
    }
}

TEST(ObjectIdTest, ASourcesIdIsTheIdMadeFromItsSharingKindAndText) {
    const struct {
        SourceKind kind;
        const char16_t* text;
    } cases[] = {
        {SOURCE_KIND_CAPTURE_DEVICE, u"@device:pnp:\\\\?\\DeckLink#AVStream#c{1}\\x"},
        {SOURCE_KIND_CAPTURE_DEVICE, u"Cam One"},
        {SOURCE_KIND_MEDIA_FILE, u"D:\\Shows\\Feed.Zhs"},
    };
    for (const auto& c : cases) {
        CVideoSourcePlace settings;
        settings.type = c.kind;
        settings.item = c.text;
        const CString expected =
            MakeObjectId(GetItemSourceKind(c.kind, settings.item), settings.item);
        EXPECT_EQ(settings.BuildObjectId(), expected) << CStringA(settings.item).GetString();
    }
    // The camera settings of a device are kept under the id the device's sources go by.
    CVideoSourcePlace camera;
    camera.type = SOURCE_KIND_CAPTURE_DEVICE;
    camera.item = u"Cam One";
    EXPECT_EQ(camera.BuildObjectId(), MakeObjectId(u"moniker", u"cam one"));
}

TEST(ObjectIdTest, SourcesThatAreNotSharedHaveNoId) {
    CVideoSourcePlace settings;
    settings.type = SOURCE_KIND_MEDIA_FILE;
    settings.item = u"clip.mp4";
    EXPECT_TRUE(settings.BuildObjectId().IsEmpty());
    settings.type = SOURCE_KIND_PICTURE;
    settings.item = u"a.zhs";
    EXPECT_TRUE(settings.BuildObjectId().IsEmpty());
}

}  // namespace
