// Settings of the host itself, full trust only: the free control mode of the views' layout
// ("freectrlmode"), camera sharing ("camshare", and "camsharesecret", which its clients prove
// themselves with), the graph control and renderer texts the graph builders read
// ("graphcontrol" ...), and the tooltips text of the native controls ("tooltips").
#pragma once

#include <span>

#include "control/properties/key_table.h"
#include "control/properties/property_call.h"
#include "platform/base/hresult.h"

class CHaldorDlg;

bool IsHostSettingKey(PropertyKey key);
std::span<const KeyRow> HostSettingKeyRows();
HRESULT DispatchHostSettingKeys(CHaldorDlg& dialog, PropertyCall& call);
