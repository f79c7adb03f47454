#include "app/command_line.h"

void CJXCommandLine::ParseParam(const WCHAR* param, BOOL flag, BOOL last) {
    m_tokens.push_back(Token{CString(param), flag ? 1 : 0, last ? 1 : 0});
}
