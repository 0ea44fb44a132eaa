// The engine's half of the resource factory: the classes of the types the
// engine owns. The game's application makes its own types first and asks
// here for the rest.
#include <new>

#include "res/TkResTypes.h"
#include "res/types/TkResBitmap.h"
#include "res/types/TkResCell.h"
#include "res/types/TkResMosaic.h"
#include "res/types/TkResText.h"
#include "res/types/TkResWave.h"

CRes* CResTypes::CreateEngineResObject(WORD nType) {
    switch (nType) {
        case CRES_TYPE_BMP:
            return new (std::nothrow) CResBitmap();
        case CRES_TYPE_WAV:
            return new (std::nothrow) CResWave();
        case CRES_TYPE_WFX:
            return new (std::nothrow) CResBinary();
        case CRES_TYPE_PLT:
            return new (std::nothrow) CResPLT();
        case CRES_TYPE_BAM:
            return new (std::nothrow) CResCell();
        case CRES_TYPE_TIS:
            return new (std::nothrow) CResTile();
        case CRES_TYPE_MOS:
            return new (std::nothrow) CResMosaic();
        case CRES_TYPE_BAH:
            return new (std::nothrow) CResCellHeader();
        default:
            return new (std::nothrow) CRes();
    }
}
