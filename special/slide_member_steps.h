// Chains of member reads and writes on one of the slide-show program's objects, as the slide
// records take them: each step runs while every step before it succeeded, so the chain ends at
// the first failing call and keeps its status.
#pragma once

#include "special/automation_members.h"

namespace haldor::special {

class MemberReads {
public:
    explicit MemberReads(IDispatch* object) : m_object(object) {}

    MemberReads& Int(const WCHAR* name, INT& field) { return Step(GetIntMember, name, field); }
    MemberReads& Flag(const WCHAR* name, INT& field) { return Step(GetFlagMember, name, field); }
    MemberReads& Float(const WCHAR* name, float& field) {
        return Step(GetFloatMember, name, field);
    }
    MemberReads& Text(const WCHAR* name, CString& field) {
        return Step(GetTextMember, name, field);
    }
    HRESULT Result() const { return m_result; }

private:
    template <class Read, class Field>
    MemberReads& Step(Read read, const WCHAR* name, Field& field) {
        if (SUCCEEDED(m_result)) {
            m_result = read(m_object, name, field);
        }
        return *this;
    }

    IDispatch* m_object;
    HRESULT m_result = S_OK;
};

class MemberWrites {
public:
    explicit MemberWrites(IDispatch* object) : m_object(object) {}

    MemberWrites& Int(const WCHAR* name, INT value) { return Step(PutIntMember, name, value); }
    MemberWrites& Flag(const WCHAR* name, INT value) { return Step(PutFlagMember, name, value); }
    MemberWrites& Float(const WCHAR* name, float value) {
        return Step(PutFloatMember, name, value);
    }
    HRESULT Result() const { return m_result; }

private:
    template <class Write, class Value>
    MemberWrites& Step(Write write, const WCHAR* name, const Value& value) {
        if (SUCCEEDED(m_result)) {
            m_result = write(m_object, name, value);
        }
        return *this;
    }

    IDispatch* m_object;
    HRESULT m_result = S_OK;
};

}  // namespace haldor::special
