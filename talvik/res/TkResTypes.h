// Resource type numbers and the file extensions that stand for them on disk.
// One table holds every type; each row says whether the engine or the game
// owns it. The engine's application answers for its own rows, and the game's
// application answers for its rows before it asks the engine.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"

class CRes;

enum : WORD {
    CRES_TYPE_BMP = 1,
    CRES_TYPE_WAV = 4,
    CRES_TYPE_WFX = 5,
    CRES_TYPE_PLT = 6,
    CRES_TYPE_BAM = 1000,
    CRES_TYPE_WED = 1001,
    CRES_TYPE_CHU = 1002,
    CRES_TYPE_TIS = 1003,
    CRES_TYPE_MOS = 1004,
    CRES_TYPE_ITM = 1005,
    CRES_TYPE_SPL = 1006,
    CRES_TYPE_BCS = 1007,
    CRES_TYPE_IDS = 1008,
    CRES_TYPE_CRE = 1009,
    CRES_TYPE_ARE = 1010,
    CRES_TYPE_DLG = 1011,
    CRES_TYPE_2DA = 1012,
    CRES_TYPE_GAM = 1013,
    CRES_TYPE_STO = 1014,
    CRES_TYPE_WMP = 1015,
    CRES_TYPE_EFF = 1016,
    CRES_TYPE_BS = 1017,
    CRES_TYPE_CHR = 1018,
    CRES_TYPE_VVC = 1019,
    CRES_TYPE_VEF = 1020,
    CRES_TYPE_RES = 1022,
    CRES_TYPE_BAH = 1100,
    CRES_TYPE_INI = 2050,
    CRES_TYPE_NONE = 0xFFFF
};

class CResTypes {
public:
    enum ELayer { LAYER_ENGINE, LAYER_GAME };

    // The type of an extension among one layer's rows, compared without
    // regard to case in the layer's fixed order; 0 when none matches.
    static WORD GetTypeFromExtension(const CString& sExtension, ELayer eLayer);
    // The extension of a type among one layer's rows; FALSE (and the text
    // untouched) when the layer has no such type.
    static BOOL GetExtension(WORD nType, ELayer eLayer, CString& sExtension);
    // A new object of the engine's class for a type: the image and sound
    // classes for their types, a plain resource for any other; null only
    // when memory runs out.
    static CRes* CreateEngineResObject(WORD nType);
};
