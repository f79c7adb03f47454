#include "htmlui/page_call_argument.h"

#include <new>

PageCallArgument::PageCallArgument(const VARIANT& value) {
    VariantInit(&m_value);
    if (FAILED(VariantCopy(&m_value, &value))) {
        throw std::bad_alloc();
    }
}

PageCallArgument& PageCallArgument::operator=(const PageCallArgument& other) {
    if (FAILED(VariantCopy(&m_value, &other.m_value))) {
        throw std::bad_alloc();
    }
    return *this;
}
