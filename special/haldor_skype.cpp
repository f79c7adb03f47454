#include "special/haldor_skype.h"

CHaldorSkype::CHaldorSkype(CHaldorDlg& owner) : m_owner(&owner) {}

CHaldorSkype::~CHaldorSkype() {
    Disconnect();
}

void CHaldorSkype::Disconnect() {
    m_owner = nullptr;
}
