#include "sources/device_ids.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/convert.h"

namespace {

struct IdCase {
    const WCHAR* moniker;
    HRESULT result;
    const WCHAR* first;
    const WCHAR* second;
};

TEST(DeviceIdsTest, UsbIdsComeFromUsbMonikersInLowerCase) {
    const IdCase cases[] = {
        {u"@DEVICE:PNP:\\\\?\\USB#VID_07CA&PID_1510&MI_00#7&1#{65E8773D}\\GLOBAL", S_OK, u"07ca",
         u"1510"},
        {u"@device:pnp:\\\\?\\usb#pid_e500&vid_2040#5&2#{65e8773d}", S_OK, u"2040", u"e500"},
        // Fewer than four characters at the text's end.
        {u"@device:pnp:\\\\?\\usb#vid_1b80&pid_e0", S_OK, u"1b80", u"e0"},
        {u"@device:pnp:\\\\?\\pci#ven_1af2&dev_a001#4&2", E_FAIL, u"kept", u"kept"},
        {u"@device:pnp:\\\\?\\usb#vid_1b80#no-product", E_FAIL, u"kept", u"kept"},
        {u"@device:sw:{860BB310-5D01-11D0-BD3B-00A0C911CE86}\\vid_1234&pid_5678", E_FAIL, u"kept",
         u"kept"},
        {u"", E_FAIL, u"kept", u"kept"},
    };
    for (const IdCase& c : cases) {
        CString vendor = u"kept";
        CString product = u"kept";
        EXPECT_EQ(ParseUsbVidPid(c.moniker, vendor, product), c.result) << Utf16ToUtf8(c.moniker);
        EXPECT_EQ(vendor, c.first) << Utf16ToUtf8(c.moniker);
        EXPECT_EQ(product, c.second) << Utf16ToUtf8(c.moniker);
    }
}

TEST(DeviceIdsTest, PciIdsComeFromPciMonikers) {
    const IdCase cases[] = {
        {u"@device:pnp:\\\\?\\PCI#VEN_1AF2&DEV_A001&SUBSYS_A0011AF2#4&2f#{65e8773d}", S_OK, u"1af2",
         u"a001"},
        {u"@device:pnp:\\\\?\\usb#vid_07ca&pid_1510#1", E_FAIL, u"kept", u"kept"},
    };
    for (const IdCase& c : cases) {
        CString vendor = u"kept";
        CString device = u"kept";
        EXPECT_EQ(ParsePciVenDev(c.moniker, vendor, device), c.result) << Utf16ToUtf8(c.moniker);
        EXPECT_EQ(vendor, c.first);
        EXPECT_EQ(device, c.second);
    }
}

TEST(DeviceIdsTest, TheInstancePathLiesBetweenThePrefixAndTheInterfaceClass) {
    const IdCase cases[] = {
        {u"@device:pnp:\\\\?\\USB#VID_046D&PID_0825&MI_00#6&1A2B&0&0000#{65e8773d}\\global", S_OK,
         u"usb\\vid_046d&pid_0825&mi_00\\6&1a2b&0&0000", nullptr},
        {u"@device:pnp:\\\\?\\usb#vid_046d&pid_0825#no-class", E_FAIL, u"kept", nullptr},
        {u"@device:sw:{x}#{65e8773d}", E_FAIL, u"kept", nullptr},
    };
    for (const IdCase& c : cases) {
        CString path = u"kept";
        EXPECT_EQ(ParseDeviceInstancePath(c.moniker, path), c.result) << Utf16ToUtf8(c.moniker);
        EXPECT_EQ(path, c.first);
    }
}

TEST(DeviceIdsTest, UsbInstancePathsGiveTheirIdsAndInstanceParts) {
    UsbDeviceIds ids;
    ASSERT_EQ(ParseUsbDeviceIds(u"USB\\VID_046D&PID_0825&MI_00&PLAIN&A_B_C\\6&1A2B&0&0000", ids),
              S_OK);
    EXPECT_EQ(ids.ids, (std::map<CString, CString>{{u"vid", u"046d"},
                                                   {u"pid", u"0825"},
                                                   {u"mi", u"00"},
                                                   {u"plain", u""},
                                                   {u"a", u"b_c"}}));
    EXPECT_EQ(ids.instanceParts, (std::vector<CString>{u"6", u"1a2b", u"0", u"0000"}));

    for (const WCHAR* refused :
         {u"usb\\vid_046d\\6&1\\extra", u"pci\\ven_1af2\\4&2", u"usb\\vid_1", u""}) {
        UsbDeviceIds kept;
        kept.instanceParts = {u"kept"};
        EXPECT_EQ(ParseUsbDeviceIds(refused, kept), E_INVALIDARG) << Utf16ToUtf8(refused);
        EXPECT_EQ(kept.instanceParts, std::vector<CString>{u"kept"});
    }
}

TEST(DeviceIdsTest, LongMonikersAreReadInOnePass) {
    std::u16string moniker = u"@device:pnp:\\\\?\\usb#";
    moniker.append(1 << 20, u'&');
    moniker += u"vid_abcd&pid_ef01";
    CString vendor;
    CString product;
    EXPECT_EQ(ParseUsbVidPid(moniker, vendor, product), S_OK);
    EXPECT_EQ(vendor, u"abcd");
    std::u16string path = u"usb\\";
    for (int i = 0; i < 100000; ++i) {
        path += u"id_1&";
    }
    path += u"\\a";
    UsbDeviceIds ids;
    EXPECT_EQ(ParseUsbDeviceIds(path, ids), S_OK);
    EXPECT_EQ(ids.ids.size(), 2u);  // "id" once and the empty piece after the last '&'
}

}  // namespace
