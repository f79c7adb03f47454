#include "platform/com/type_library.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

constexpr std::array kTextIn{TypeLibraryParam{u"prop", VT_BSTR},
                             TypeLibraryParam{u"pVal", VT_BSTR, true}};
constexpr std::array kTextPut{TypeLibraryParam{u"prop", VT_BSTR},
                              TypeLibraryParam{u"value", VT_BSTR, false, VT_UNKNOWN}};
constexpr std::array kCall{TypeLibraryParam{u"count", VT_I4},
                           TypeLibraryParam{u"texts", VT_ARRAY | VT_BSTR}};
constexpr std::array kMembers{
    TypeLibraryMember{u"Property", 5, DISPATCH_PROPERTYGET, kTextIn},
    TypeLibraryMember{u"Property", 5, DISPATCH_PROPERTYPUT, kTextPut},
    TypeLibraryMember{u"Run", 6, DISPATCH_METHOD, kCall},
};
constexpr std::array kInterfaces{TypeLibraryInterface{u"ISample",
                                                      {0x1, 0x2, 0x3, {1, 2, 3, 4, 5, 6, 7, 8}},
                                                      TypeLibraryInterfaceKind::kDual,
                                                      u"ISample Interface",
                                                      kMembers}};
constexpr TypeLibrary kLibrary{u"SampleLib", {}, 1, 0, 1033, kInterfaces, {}};

// Arguments in declaration order, laid out last first as DISPPARAMS wants them.
struct DispatchArguments {
    explicit DispatchArguments(std::vector<VARIANT> inOrder)
        : args(inOrder.rbegin(), inOrder.rend()) {
        parameters = {args.data(), nullptr, static_cast<UINT>(args.size()), 0};
    }
    std::vector<VARIANT> args;
    DISPPARAMS parameters{};
};

VARIANT Of(VARTYPE type) {
    VARIANT value;
    VariantInit(&value);
    value.vt = type;
    return value;
}

TEST(TypeLibraryTest, NamesBindWithoutRegardToCaseAndUnknownNamesAreMarked) {
    const TypeLibraryInterface& type = *FindInterface(kLibrary, kInterfaces[0].iid);
    WCHAR property[] = u"pRoPeRtY";
    WCHAR unknown[] = u"Prop";
    WCHAR named[] = u"value";
    DISPID ids[2] = {0, 0};
    LPOLESTR one[] = {property};
    EXPECT_EQ(TableGetIDsOfNames(type, one, 1, ids), S_OK);
    EXPECT_EQ(ids[0], 5);
    LPOLESTR withNamed[] = {property, named};
    EXPECT_EQ(TableGetIDsOfNames(type, withNamed, 2, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], 5);
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);
    LPOLESTR wrong[] = {unknown};
    EXPECT_EQ(TableGetIDsOfNames(type, wrong, 1, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], DISPID_UNKNOWN);
    EXPECT_EQ(FindInterface(kLibrary, IID_IDispatch), nullptr);
}

TEST(TypeLibraryTest, MembersAreFoundByIdAndAccess) {
    const TypeLibraryMember* member = nullptr;
    ASSERT_EQ(FindMember(kInterfaces[0], 5, DISPATCH_PROPERTYPUT, &member), S_OK);
    EXPECT_EQ(member->kind, DISPATCH_PROPERTYPUT);
    ASSERT_EQ(FindMember(kInterfaces[0], 5, DISPATCH_PROPERTYGET, &member), S_OK);
    EXPECT_EQ(member->kind, DISPATCH_PROPERTYGET);
    ASSERT_EQ(FindMember(kInterfaces[0], 6, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &member), S_OK);
    EXPECT_EQ(member->id, 6);
    EXPECT_EQ(FindMember(kInterfaces[0], 6, DISPATCH_PROPERTYPUT, &member), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(FindMember(kInterfaces[0], 7, DISPATCH_METHOD, &member), DISP_E_MEMBERNOTFOUND);
}

TEST(TypeLibraryTest, ArgumentsAreCheckedBeforeAnyCall) {
    struct Case {
        const TypeLibraryMember& member;
        std::vector<VARTYPE> types;  // declaration order
        HRESULT expected;
        UINT argumentError;
    };
    const Case cases[] = {
        {kMembers[0], {VT_BSTR}, S_OK, 99},
        {kMembers[0], {VT_NULL}, S_OK, 99},  // a null text
        {kMembers[0], {VT_I4}, E_INVALIDARG, 0},
        {kMembers[0], {}, DISP_E_BADPARAMCOUNT, 99},
        {kMembers[0], {VT_BSTR, VT_BSTR}, DISP_E_BADPARAMCOUNT, 99},
        {kMembers[1], {VT_BSTR, VT_UNKNOWN}, S_OK, 99},  // the second type the member takes
        {kMembers[1], {VT_UNKNOWN, VT_BSTR}, E_INVALIDARG, 1},
        {kMembers[2], {VT_I4, VT_ARRAY | VT_BSTR}, S_OK, 99},
        {kMembers[2], {VT_I4, VT_BSTR}, E_INVALIDARG, 0},
        {kMembers[2], {VT_UI4, VT_ARRAY | VT_BSTR}, E_INVALIDARG, 1},
    };
    for (const Case& c : cases) {
        std::vector<VARIANT> values;
        for (VARTYPE type : c.types) {
            values.push_back(Of(type));
        }
        DispatchArguments call(values);
        UINT argumentError = 99;
        EXPECT_EQ(CheckArguments(c.member, &call.parameters, &argumentError), c.expected)
            << c.member.name.size() << " " << c.types.size();
        EXPECT_EQ(argumentError, c.argumentError);
    }
    DispatchArguments named({Of(VT_BSTR)});
    DISPID namedId = 0;
    named.parameters.rgdispidNamedArgs = &namedId;
    named.parameters.cNamedArgs = 1;
    EXPECT_EQ(CheckArguments(kMembers[0], &named.parameters, nullptr), DISP_E_NONAMEDARGS);
    EXPECT_EQ(CheckArguments(kMembers[0], nullptr, nullptr), E_POINTER);
}

TEST(TypeLibraryTest, ArgumentsAreReadInDeclarationOrder) {
    VARIANT count = Of(VT_I4);
    count.lVal = 7;
    DispatchArguments call({count, Of(VT_ARRAY | VT_BSTR)});
    EXPECT_EQ(Argument(&call.parameters, 0).lVal, 7);
    EXPECT_EQ(Argument(&call.parameters, 1).vt, VT_ARRAY | VT_BSTR);
    EXPECT_EQ(ArgumentText(Of(VT_NULL)), nullptr);
}

}  // namespace

namespace {

TEST(TypeLibraryTest, ACheckedMemberIsFoundAndItsArgumentsChecked) {
    const TypeLibraryMember* member = nullptr;
    DispatchArguments good({Of(VT_I4), Of(VT_ARRAY | VT_BSTR)});
    ASSERT_EQ(
        FindCheckedMember(kInterfaces[0], 6, DISPATCH_METHOD, &good.parameters, nullptr, &member),
        S_OK);
    EXPECT_EQ(member->id, 6);
    DispatchArguments wrong({Of(VT_I4), Of(VT_BSTR)});
    UINT argumentError = 99;
    EXPECT_EQ(FindCheckedMember(kInterfaces[0], 6, DISPATCH_METHOD, &wrong.parameters,
                                &argumentError, &member),
              E_INVALIDARG);
    EXPECT_EQ(argumentError, 0u);
    EXPECT_EQ(
        FindCheckedMember(kInterfaces[0], 9, DISPATCH_METHOD, &good.parameters, nullptr, &member),
        DISP_E_MEMBERNOTFOUND);
}

TEST(TypeLibraryTest, TableObjectsOfferNoTypeInformationObjects) {
    UINT count = 7;
    EXPECT_EQ(TableTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(TableTypeInfoCount(nullptr), E_POINTER);
    ITypeInfo* typeInfo = reinterpret_cast<ITypeInfo*>(0x1);
    EXPECT_EQ(TableTypeInfo(&typeInfo), DISP_E_BADINDEX);
    EXPECT_EQ(typeInfo, nullptr);
}

}  // namespace
