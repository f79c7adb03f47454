#include "sources/capture_filter_classes.h"

#include "platform/com/class_table.h"
#include "platform/com/com_ptr.h"
#include "platform/dshow/filter_interfaces.h"

bool CanCreateFilter(REFCLSID filterClass) {
    ComPtr<IBaseFilter> filter;
    return SUCCEEDED(CoCreateInstance(filterClass, nullptr, CLSCTX_ALL, uuidof<IBaseFilter>(),
                                      reinterpret_cast<void**>(filter.GetAddressOf())));
}
