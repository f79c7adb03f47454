#include "control/automation/haldor_proxy.h"

CHaldorProxy::CHaldorProxy(IUnknown* outer) : ComObject(outer) {}

CHaldorProxy::~CHaldorProxy() = default;

void CHaldorProxy::SetCurrentVideoItem(IUnknown* item) {
    m_currentVideoItem = item;
}
