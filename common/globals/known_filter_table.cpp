#include "common/globals/known_filter_table.h"

#include <string_view>

#include "common/util/text_helpers.h"

namespace {

enum class KeyForm { VideoInputMoniker, FilterClass };

struct KnownFilterRow {
    KeyForm form;
    std::u16string_view filterClass;
    std::u16string_view companionAudioClass;
    int flags;
};

constexpr KeyForm kMoniker = KeyForm::VideoInputMoniker;
constexpr int kRenderClock = kKnownFilterUsesRenderThreadClock;

constexpr KnownFilterRow kKnownFilters[] = {
    {kMoniker, u"{44A8B5C7-13B6-4211-BD40-35B629D9E6DF}", u"{AAA22F7E-5AA0-49D9-8C8D-B52B1AA92EB7}",
     kRenderClock},
    {kMoniker, u"{CE3FF814-04C1-4827-9F18-426203E9B1B3}", u"{1BCC3EF4-724F-4A45-B61D-8D4BBF32C5BF}",
     kRenderClock},
    {kMoniker, u"{20722FC4-9EBC-47B9-80B4-6A2ED4D27ECF}", u"{BC90EE8C-F8DC-4776-8DCF-24929C13F9D2}",
     kRenderClock},
    {kMoniker, u"{B3980D18-10D4-4045-9AF7-91EF330AEBF2}", u"{1EF51542-B849-4337-B7AE-C980C13F86BF}",
     kRenderClock},
    {kMoniker, u"{929CE8E6-96DB-4FE0-980A-83DAB2D2AF31}", u"{DE6DB48D-66EE-477A-BE4B-522B2253CD95}",
     kRenderClock},
    {kMoniker, u"{681439FF-EB76-45DD-BF51-80D7C60F5727}", u"{B8E0C8A1-777D-4727-A542-6DF0DF1E1D1C}",
     kRenderClock},
    {kMoniker, u"{DE5D8755-421A-43F2-8847-E5A9ACB44D04}", u"{ED1441F5-A132-44E7-9027-14DB5674149B}",
     kRenderClock},
    {kMoniker, u"{976AC924-E89A-4A20-B692-482346E24C71}", u"{37BD18AA-F5BD-434C-B0C5-7AE570C377A5}",
     kRenderClock},
    {kMoniker, u"{43D9805A-5EA9-4F81-97B1-C71889154A75}", u"{04D8F1C7-96B5-4991-A9E1-1F07D8E8BE6F}",
     kRenderClock},
    {kMoniker, u"{651A64B6-4675-4220-9DC2-9E5F84832036}", u"{12BA1627-B2CF-47B4-BA5F-04F2900A849C}",
     kRenderClock},
    {kMoniker, u"{6AF011C1-6576-40B6-8070-F6B65C42E291}", u"{CB71FDBC-6304-463D-8B7F-96F8BEDA6F7A}",
     kRenderClock},
    {kMoniker, u"{8A599218-FBF6-40B5-909D-5D14F70E88E3}", u"{D092C151-A35A-4995-9741-CA3E0B06A0B2}",
     kRenderClock},
    {kMoniker, u"{8AE58702-3ADF-430D-8AB3-C978B2327722}", u"{D8034EE1-6A0D-4BED-9AA9-2EEF2713823E}",
     kRenderClock},
    {kMoniker, u"{9AE1A80D-7265-47F7-A31C-791CBA439CD4}", u"{EECE0424-B1E1-4037-81C4-ADCD9C36A10A}",
     kRenderClock},
    {kMoniker, u"{A8A62D5F-9CEA-484A-8E8D-46F8499D65BF}", u"{F2C0ECE2-96CA-49D5-A723-CDA8003A7327}",
     kRenderClock},
    {kMoniker, u"{B47B720F-6F80-404F-A029-F31F16D92466}", u"{F5FFFBDC-BFC7-4FC9-9E0D-8363286DA900}",
     kRenderClock},
    // The game capture HD filter.
    {KeyForm::FilterClass, u"{39F50F4C-99E1-464A-B6F9-D605B4FB5918}", u"",
     kKnownFilterOffersAudioRendererClock},
    {kMoniker, u"{857B8E90-0E40-4959-8654-982F6710B236}", u"", 0},
    // The green-screen filter of the depth cameras.
    {KeyForm::FilterClass, u"{4D8A1B18-1868-4893-9692-8ABBB161649D}", u"", 0},
    {kMoniker, u"{3403512D-FE5D-4D68-B053-E86D662E4D58}", u"",
     kKnownFilterCapturedInSeparateProcess},
    {kMoniker, u"{AC2E07A0-CABA-4418-B47A-B3A612C1B4E4}", u"", 0},
    {kMoniker, u"{EFA40093-85B3-4F57-8508-FB07AD0007EA}", u"", 0},
    {kMoniker, u"{4A68ABEC-9BE8-4B68-93BB-BD1F821E3DC2}", u"", 0},
    {kMoniker, u"{B34F50C2-E7E1-4187-8238-0C998F730783}", u"", 0},
    {kMoniker, u"{1C5F1162-834E-47D6-AE96-258BAE067FA3}", u"", 0},
    {kMoniker, u"{581CFA4D-19AA-4F69-A053-CF510AA31AC5}", u"", 0},
    {kMoniker, u"{7BBFF097-B3FB-4B26-B685-7A998DE7CEAC}", u"", 0},
};
static_assert(std::size(kKnownFilters) == 27);

CString KeyOf(const KnownFilterRow& row) {
    CString key(row.form == KeyForm::VideoInputMoniker ? kVideoInputFilterMonikerPrefix
                                                       : kFilterClassKeyPrefix);
    key += CString(row.filterClass);
    return key;
}

}  // namespace

void BuildKnownFilterTable(KnownFilterTable& table) {
    for (const KnownFilterRow& row : kKnownFilters) {
        table.emplace(KeyOf(row), KnownFilterEntry{CString(row.companionAudioClass), row.flags});
    }
}

bool TestKnownFilterFlag(const KnownFilterTable& table, const CString& text, int flag) {
    const auto found = FindByKeyOrPrefix(table, text.GetString());
    return found != table.end() && (found->second.flags & flag) == flag;
}
