// An outside program's automation object for the tests: members by name, each a stored value
// (a number, a float, a text or another object) or a method the test writes; a test scripts a
// member's failure, reads back what was written and in which order. Test code only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/com/dispatch.h"
#include "platform/com/variant.h"

namespace haldor::testing {

class FakeAutomationObject;
using FakeValue = std::variant<LONG, double, std::u16string, ComPtr<FakeAutomationObject>>;

class FakeAutomationObject final : public ComObject<IDispatch> {
public:
    // A method, or a property with arguments: the arguments in declaration order, and the answer.
    using Method =
        std::function<HRESULT(const std::vector<FakeValue>& arguments, FakeValue& answer)>;

    static ComPtr<FakeAutomationObject> Make() {
        return ComPtr<FakeAutomationObject>(new FakeAutomationObject);
    }

    // Sets a stored member (and makes the name known).
    FakeAutomationObject& Set(const std::u16string& name, FakeValue value) {
        values[name] = std::move(value);
        return *this;
    }
    FakeAutomationObject& On(const std::u16string& name, Method method) {
        methods[name] = std::move(method);
        return *this;
    }
    // A child object under `name`, made when missing.
    FakeAutomationObject& Child(const std::u16string& name) {
        auto& value = values[name];
        if (!std::holds_alternative<ComPtr<FakeAutomationObject>>(value) ||
            !std::get<ComPtr<FakeAutomationObject>>(value)) {
            value = Make();
        }
        return *std::get<ComPtr<FakeAutomationObject>>(value);
    }
    LONG IntOf(const std::u16string& name) const {
        const FakeValue& value = values.at(name);
        return std::holds_alternative<LONG>(value) ? std::get<LONG>(value)
                                                   : static_cast<LONG>(std::get<double>(value));
    }
    double FloatOf(const std::u16string& name) const {
        const FakeValue& value = values.at(name);
        return std::holds_alternative<double>(value) ? std::get<double>(value)
                                                     : std::get<LONG>(value);
    }
    std::u16string TextOf(const std::u16string& name) const {
        return std::get<std::u16string>(values.at(name));
    }

    std::map<std::u16string, FakeValue> values;
    std::map<std::u16string, Method> methods;
    // Members whose every access fails with the status.
    std::map<std::u16string, HRESULT> failures;
    // Members whose writes alone fail.
    std::map<std::u16string, HRESULT> writeFailures;
    // The members written, in order.
    std::vector<std::u16string> writes;
    // Every access, in order: the member's name.
    std::vector<std::u16string> accesses;

    HRESULT GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        HRESULT hr = S_OK;
        for (UINT i = 0; i < count; ++i) {
            const std::u16string name(names[i]);
            if (!values.contains(name) && !methods.contains(name) && !failures.contains(name)) {
                ids[i] = DISPID_UNKNOWN;
                hr = DISP_E_UNKNOWNNAME;
                continue;
            }
            ids[i] = IdOf(name);
        }
        return hr;
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                   EXCEPINFO*, UINT*) override {
        if (id < 0 || static_cast<std::size_t>(id) >= Names().size()) {
            return DISP_E_MEMBERNOTFOUND;
        }
        const std::u16string name = Names()[static_cast<std::size_t>(id)];
        accesses.push_back(name);
        if (const auto failure = failures.find(name); failure != failures.end()) {
            return failure->second;
        }
        std::vector<FakeValue> arguments;
        for (UINT i = parameters->cArgs; i-- > 0;) {
            arguments.push_back(FromVariant(parameters->rgvarg[i]));
        }
        if (flags == DISPATCH_PROPERTYPUT) {
            if (const auto failure = writeFailures.find(name); failure != writeFailures.end()) {
                return failure->second;
            }
            if (arguments.size() != 1) {
                return DISP_E_BADPARAMCOUNT;
            }
            writes.push_back(name);
            values[name] = arguments[0];
            return S_OK;
        }
        FakeValue answer = LONG{0};
        if (const auto method = methods.find(name); method != methods.end()) {
            if (const HRESULT hr = method->second(arguments, answer); FAILED(hr)) {
                return hr;
            }
        } else if (const auto value = values.find(name); value != values.end()) {
            answer = value->second;
        } else {
            return DISP_E_MEMBERNOTFOUND;
        }
        if (result != nullptr) {
            VariantClear(result);
            ToVariant(answer, *result);
        }
        return S_OK;
    }

    static FakeValue FromVariant(const VARIANT& value) {
        switch (value.vt) {
            case VT_I4:
                return value.lVal;
            case VT_BOOL:
                return LONG{value.boolVal};
            case VT_R8:
                return value.dblVal;
            case VT_BSTR:
                return std::u16string(value.bstrVal, SysStringLen(value.bstrVal));
            default:
                return LONG{0};
        }
    }
    static void ToVariant(const FakeValue& value, VARIANT& out) {
        if (const LONG* number = std::get_if<LONG>(&value)) {
            out.vt = VT_I4;
            out.lVal = *number;
        } else if (const double* real = std::get_if<double>(&value)) {
            out.vt = VT_R8;
            out.dblVal = *real;
        } else if (const std::u16string* text = std::get_if<std::u16string>(&value)) {
            out.vt = VT_BSTR;
            out.bstrVal = SysAllocStringLen(text->data(), static_cast<UINT>(text->size()));
        } else {
            const auto& object = std::get<ComPtr<FakeAutomationObject>>(value);
            out.vt = VT_DISPATCH;
            out.pdispVal = object.Get();
            if (object) {
                object->AddRef();
            }
        }
    }

private:
    FakeAutomationObject() = default;

    // Dispatch ids are shared by every fake object: one per member name ever asked.
    static std::vector<std::u16string>& Names() {
        static std::vector<std::u16string> names;
        return names;
    }
    static DISPID IdOf(const std::u16string& name) {
        static std::map<std::u16string, DISPID> ids;
        const auto [id, added] = ids.emplace(name, static_cast<DISPID>(Names().size()));
        if (added) {
            Names().push_back(name);
        }
        return id->second;
    }
};

}  // namespace haldor::testing
