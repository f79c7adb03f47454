#include "app/application_parameter.h"

#include "app/haldor_app.h"

bool ReadApplicationParameter(const WCHAR* key, CString& value) {
    value.Empty();
    CHaldorApp* app = CHaldorApp::Running();
    return app != nullptr && app->m_appXml.Lookup(key, value, u"") != 0;
}
