// The look of one creature on screen, and the holder through which the
// creature reaches it. What stands here is what the areas and the creatures
// ask of it so far: the creature's size on the search map and whether it
// shows, its movement step and kind, its selection rectangle, its facing and
// sequence, and the layers that worn items set. The animation classes,
// frames, drawing and sounds come with the creature animations.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"

class CGameAnimationType {
public:
    static constexpr BYTE PERSONAL_SPACE_DEFAULT = 3;
    // What GetMovementType answers for a creature that flies (four facings).
    static constexpr BYTE MOVEMENT_FLYING = 2;

    CGameAnimationType() : m_personalSpace(PERSONAL_SPACE_DEFAULT) {}
    virtual ~CGameAnimationType() {}
    CGameAnimationType(const CGameAnimationType&) = delete;
    CGameAnimationType& operator=(const CGameAnimationType&) = delete;

    // The animation of an id (its low 16 bits count) with the creature's
    // seven colour values, facing its low four bits; the caller owns it.
    // Null for an id no animation draws: a creature file, a saved game or a
    // peer may carry any number, and the caller refuses it.
    static CGameAnimationType* Create(WORD animationId, const BYTE* colorRangeValues, WORD facing);

    // The creature's size in search-map squares.
    virtual BYTE GetPersonalSpace() { return m_personalSpace; }
    // Whether the creature shows at all: one that hides (in the ground, say)
    // is neither picked nor found by the area's searches.
    virtual BOOL IsShown() { return TRUE; }
    // Turns the animation to a facing 0..15.
    virtual void SetDirection(SHORT nDirection) { m_nFacing = nDirection; }
    // MOVEMENT_FLYING for a creature that flies; any other value walks.
    virtual BYTE GetMovementType() { return m_nMovementType; }
    // The step a creature moves by each tick (0: it cannot walk), and the
    // step its kind has before anything changes it.
    virtual BYTE GetMoveScale() { return m_moveScale; }
    virtual void SetMoveScale(BYTE nScale) { m_moveScale = nScale; }
    virtual void ResetMoveScale() { m_moveScale = m_moveScaleDefault; }
    virtual BYTE GetMoveScaleDefault() { return m_moveScaleDefault; }
    // The selection and hit rectangle around the creature's position.
    virtual const RECT& GetSelectionRect() { return m_selectionRect; }
    // Whether a dead or lying creature moves to the area's back list.
    virtual BOOL CanLieDown() { return TRUE; }
    // The layers a worn item sets: the armour level character, the helmet's,
    // the shield's and the weapon's appearance codes (empty clears the
    // layer), with the creature's seven colour values; the weapon also takes
    // the item's flags and the ability's six attack entries.
    virtual void EquipArmor(char /*cLevel*/, const BYTE* /*colorRangeValues*/) {}
    virtual void EquipHelmet(const CString& /*sCode*/, const BYTE* /*colorRangeValues*/) {}
    virtual void EquipShield(const CString& /*sCode*/, const BYTE* /*colorRangeValues*/) {}
    virtual void EquipWeapon(const CString& /*sCode*/, const BYTE* /*colorRangeValues*/, DWORD /*nItemFlags*/,
                             const WORD* /*pAttackProb*/) {}
    // Starts a sequence; answers the sequence actually shown.
    virtual SHORT SetSequence(SHORT nSequence) { return nSequence; }

    BYTE m_personalSpace;
    // The animation's id, and how high text stands over the creature, in
    // units of 35 pixels.
    WORD m_animationId{0};
    BYTE m_nTextHeight{2};
    BYTE m_moveScale{0};
    BYTE m_moveScaleDefault{0};
    BYTE m_nMovementType{0};
    SHORT m_nFacing{0};
    RECT m_selectionRect{-16, -12, 16, 12};
};

// Owns the creature's animation object; a creature always has one once its
// file is read, so reaching through an empty holder is a programmer's error.
class CGameAnimation {
public:
    CGameAnimation() : m_animation(nullptr) {}
    ~CGameAnimation() { delete m_animation; }
    CGameAnimation(const CGameAnimation&) = delete;
    CGameAnimation& operator=(const CGameAnimation&) = delete;

    // Takes the object over, deleting the one held before.
    void SetAnimationType(CGameAnimationType* pAnimation);
    BYTE GetPersonalSpace();
    BOOL IsShown();
    void SetDirection(SHORT nDirection);
    BYTE GetMovementType();
    BYTE GetMoveScale();
    void SetMoveScale(BYTE nScale);
    BYTE GetMoveScaleDefault();
    const RECT& GetSelectionRect();
    BOOL CanLieDown();
    void EquipArmor(char cLevel, const BYTE* colorRangeValues);
    void EquipHelmet(const CString& sCode, const BYTE* colorRangeValues);
    void EquipShield(const CString& sCode, const BYTE* colorRangeValues);
    void EquipWeapon(const CString& sCode, const BYTE* colorRangeValues, DWORD nItemFlags, const WORD* pAttackProb);
    // Remembers the sequence asked for, then starts it.
    SHORT SetSequence(SHORT nSequence);
    WORD GetAnimationId();

    CGameAnimationType* m_animation;
    // The sequence last asked of the animation.
    SHORT m_nSequence{-1};
};
