// The session switches of the command line and the address a player types,
// on arbitrary text: the first byte chooses which ('c' the command line, any
// other the address), the rest is the text. The command line's connect
// address then goes through the same address check as a typed one.
#include <cstddef>
#include <cstdint>

#include "KestraTalvik.h"
#include "screens/VntScreenConnection.h"

namespace {

CKestraTalvik* App() {
    static CKestraTalvik* s_pApp = new CKestraTalvik();
    return s_pApp;
}

void ResetSwitches(CKestraTalvik* pApp) {
    pApp->m_bCmdHost = pApp->m_bCmdConnect = pApp->m_bCmdNewGame = pApp->m_bCmdLoadGame = FALSE;
    pApp->m_sCmdConnectAddress.Empty();
    pApp->m_sCmdSessionName.Empty();
    pApp->m_sCmdPlayerName.Empty();
    pApp->m_sCmdHostName.Empty();
    pApp->m_bCmdLocation = 0;
    pApp->m_sCmdLocation.Empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize == 0 || nSize > 4096) return 0;
    CString sText(reinterpret_cast<const char*>(pData + 1), static_cast<int>(nSize - 1));
    if (pData[0] != 'c') {
        CScreenConnection::IsValidIPAddress(sText);
        return 0;
    }
    CKestraTalvik* pApp = App();
    ResetSwitches(pApp);
    pApp->m_sCommandLine = sText;
    pApp->ParseCommandLine();
    // The two switches exclude each other.
    if (pApp->m_bCmdHost && pApp->m_bCmdConnect) __builtin_trap();
    CScreenConnection::IsValidIPAddress(CScreenConnection::GetCommandLineAddress());
    return 0;
}
