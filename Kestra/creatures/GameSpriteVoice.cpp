// A creature's voice lines by kind.
#include "creatures/GameSprite.h"

// The lines, their sound tables and the options that thin them out come
// with the creature's voices; a click asks for them already.
void CGameSprite::PlayVoice(BYTE /*nKind*/, BOOL /*bShowText*/, BOOL /*bSetSpeechTime*/, BOOL /*bForce*/) {}
