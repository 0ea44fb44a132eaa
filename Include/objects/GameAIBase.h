// The scripted object: the base of every object that runs scripts (doors,
// containers, trigger regions, the area's and the game's script objects,
// creatures). Its scripts ask it whether status triggers hold and resolve
// their object specifiers relative to it.
//
// Script slots, the action queue and the per-tick driver come with the
// scripted objects themselves; only the identity that the script language
// reads and the current action exist so far.
#pragma once

#include "objects/GameObject.h"
#include "script/AIAction.h"

class CGameEffect;

class CGameAIBase : public CGameObject {
public:
    CGameAIBase();
    ~CGameAIBase() override;

    // Takes an effect over; the base has no effect lists and deletes it.
    virtual void AddEffect(CGameEffect* pEffect, BYTE nList, BOOL bNoSave, LONG nDelay);

    // The action being carried out; id 0 is the empty action. The
    // path-search thread reads its id under a share to tell whether the
    // object is walking.
    CAIAction m_curAction;
};
