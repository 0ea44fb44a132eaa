// The look of one creature on screen, and the holder through which the
// creature reaches it. An animation answers which cells to draw for the
// creature's facing and sequence, steps frames, draws through the area view's
// FX surface, recolours, gives rectangles for selection and clipping, the
// figures the path search needs, and the names of footstep, walk and armour
// sounds.
//
// Every class derives from CGameAnimationType; the factory Create builds the
// class an animation id names. Ids come from creature files, saved games and
// other players, so an id no class knows is refused (Create answers null,
// logged once) rather than ending the program.
//
// Sound names are returned by value: nobody frees a shared constant. The
// footstep answer has a third kind, "no name" (std::nullopt), which leaves
// the creature's current footstep sound as it is.
//
// Threads: Render and the rectangle queries run on the main thread, sequence,
// frame, facing and colour changes on the update thread, GetPersonalSpace on
// the path-search thread; the object registry's access to the owner keeps
// them apart, so the animation takes no lock of its own.
#pragma once

#include <optional>

#include "AfxString.h"
#include "WinTypes.h"
#include "video/image/TkVidBitmap.h"

class CVantorel;
class CVidCell;
class CVidMode;
class CVidPalette;

class CGameAnimationType {
public:
    // Sequences the creature asks for; animation classes take 1 to 17.
    static constexpr SHORT SEQ_ATTACK = 0;
    static constexpr SHORT SEQ_AWAKE = 1;
    static constexpr SHORT SEQ_CAST = 2;
    static constexpr SHORT SEQ_CONJURE = 3;
    static constexpr SHORT SEQ_DAMAGE = 4;
    static constexpr SHORT SEQ_DIE = 5;
    static constexpr SHORT SEQ_TURN = 6;
    static constexpr SHORT SEQ_READY = 7;
    static constexpr SHORT SEQ_SHOOT = 8;
    static constexpr SHORT SEQ_TWITCH = 9;
    static constexpr SHORT SEQ_WALK = 10;
    static constexpr SHORT SEQ_ATTACK_SLASH = 11;
    static constexpr SHORT SEQ_ATTACK_BACKSLASH = 12;
    static constexpr SHORT SEQ_ATTACK_JAB = 13;
    static constexpr SHORT SEQ_EMERGE = 14;
    static constexpr SHORT SEQ_HIDE = 15;
    static constexpr SHORT SEQ_NONE = 16;
    static constexpr SHORT SEQ_SLEEP = 17;
    static constexpr BYTE PERSONAL_SPACE_DEFAULT = 3;
    static constexpr BYTE COLOR_BLOOD_DEFAULT = 47;
    static constexpr LONG FOOTSTEP_INTERVAL_NONE = -1;
    static constexpr int RANDOM_BASE_TABLES = 5;
    static constexpr int COLOR_RANGES = 7;
    // Layers of a range code (high nibble); codes of 0x40 and above name none.
    static constexpr BYTE LAYER_BODY = 0x00;
    static constexpr BYTE LAYER_WEAPON = 0x10;
    static constexpr BYTE LAYER_SHIELD = 0x20;
    static constexpr BYTE LAYER_HELMET = 0x30;
    static const char RANDOM_BASE_NAME[];
    static const char DEFAULT_FALL_SOUND[];

    // ---- The factory ----
    // The animation object for an id, owned by the caller, with m_animationID
    // set; facing takes its low four bits. Null (logged once per id) for an
    // id no class can show: the caller keeps the animation it has.
    static CGameAnimationType* Create(WORD nAnimationId, const BYTE* pColorRangeValues, WORD nFacing);
    // Whether Create builds an object for the id: the factory's own test,
    // asked before anything is replaced.
    static BOOL IsKnownId(WORD nAnimationId);
    // Range 0x7000: TRUE picks the class without east files.
    static BOOL IsMirroredMonsterId(WORD nAnimationId);
    // Ranges 0x5000, 0x6000: TRUE picks the older character layout. Ids that
    // neither layout has answer TRUE too; IsKnownId refuses them.
    static BOOL IsOldCharacterId(WORD nAnimationId);
    // The colour gradient bitmap "MPALETTE" whose rows recolour the ranges;
    // the game object's when there is one.
    static CVidBitmap* GetPaletteBitmap();

    CGameAnimationType();
    virtual ~CGameAnimationType();
    CGameAnimationType(const CGameAnimationType&) = delete;
    CGameAnimationType& operator=(const CGameAnimationType&) = delete;

    // ---- The virtual operations ----
    // The current frame's rectangle (0, 0, width, height) of every cell drawn
    // together and its reference point; nHeight is the creature's height
    // above the ground.
    virtual void GetCurrentFrameRect(RECT& rFrame, POINT& ptCenter, LONG nHeight);
    // The area rectangle the drawn frame covers at ptPos.
    virtual void GetScreenRect(RECT& rScreen, const POINT& ptPos, const POINT& ptCenter, LONG nHeightOffset,
                               LONG nWidth, LONG nHeight);
    // Facing 0..15; afterwards the cells show it.
    virtual void SetDirection(SHORT nFacing);
    // The equipment layers of layered characters; the others ignore them.
    virtual void EquipArmor(char nArmorLevel, const BYTE* pColorRangeValues);
    virtual void EquipHelmet(const CString& sAppearance, const BYTE* pColorRangeValues);
    virtual void EquipShield(const CString& sAppearance, const BYTE* pColorRangeValues);
    virtual void EquipWeapon(const CString& sAppearance, const BYTE* pColorRangeValues, DWORD nItemFlags,
                             const WORD* pAttackProb);
    // The palette of a layer (0x00, 0x10, 0x20, 0x30); null when it has none.
    virtual CVidPalette* GetPalette(BYTE nLayer);
    // The resource name prefix of a layer; empty for none.
    virtual CString GetAnimationResRef(BYTE nLayer);
    virtual BOOL CanLieDown();
    virtual BOOL DetectedByInfravision();
    virtual BYTE GetColorBlood();
    virtual BYTE GetColorChunks();
    // MOVEMENT_FLYING flies (four facings); every other value walks.
    static constexpr BYTE MOVEMENT_FLYING = 2;
    virtual BYTE GetMovementType();
    // 0 means the creature cannot walk.
    virtual BYTE GetMoveScale();
    virtual void SetMoveScale(BYTE nMoveScale);
    virtual void ResetMoveScale();
    virtual BYTE GetMoveScaleDefault();
    virtual POINT GetDirectionOffset(SHORT nFacing);
    // Relative to the creature's position.
    virtual const RECT& GetSelectionRect();
    // Non-zero: the path search runs its post-pass over the path found.
    virtual LONG GetPathSearchFlag();
    // The creature's size in search-map squares.
    virtual BYTE GetPersonalSpace();
    virtual CString GetArmorSound();
    virtual CString GetFallSound();
    virtual CString GetWalkSound();
    // The footstep on a terrain code 0..15: a name sets the creature's
    // footstep sound, the empty name clears it, nullopt keeps it.
    virtual std::optional<CString> GetFootstepSound(SHORT nTerrainCode);
    // Steps between footsteps; never 0.
    virtual LONG GetFootstepInterval();
    virtual BOOL UsesColorRanges();
    // Non-zero: damage and kill effects end at once on this creature.
    virtual LONG GetDeathFlag();
    virtual BOOL IsMirrored();
    virtual BOOL IsBeginningOfSequence();
    virtual BOOL IsEndOfSequence();
    virtual void IncrementFrame();
    virtual void DecrementFrame();
    // Draws through the area view's FX surface. bClipSwitch goes to the wall
    // redraw; bUnlockSwitch hands the frame rectangle to the unlock step;
    // nTransparency 0 is opaque.
    virtual void Render(CVantorel* pVantorel, CVidMode* pVidMode, INT nSurface, const RECT& rFrame, const POINT& ptPos,
                        const POINT& ptCenter, DWORD dwRenderFlags, DWORD rgbTint, const RECT& rClip, BOOL bClipSwitch,
                        BOOL bUnlockSwitch, LONG nHeight, BYTE nTransparency);
    virtual void ClearColorEffects(BYTE nRangeCode);
    virtual void ClearColorEffectsAll();
    // Kind 0 tint, 1 and 3 lighten, 2 brighten.
    virtual void SetColorEffect(BYTE nKind, BYTE nRangeCode, DWORD rgbColor, BYTE nPeriod);
    virtual void SetColorEffectAll(BYTE nKind, DWORD rgbColor, BYTE nPeriod);
    // Range takes row nValue of the colour gradient.
    virtual void SetColorRange(BYTE nRangeCode, BYTE nValue);
    virtual void SetColorRangeAll(BYTE nValue);
    // Sequence 1..17; answers the sequence really set.
    virtual SHORT SetSequence(SHORT nSequence);
    virtual void GetBoundingRect(RECT& rBound, POINT& ptCenter, LONG nUnused);
    // Sixteen values: x and y for each pair of facings 0-1 .. 14-15.
    virtual void SetDirectionOffsets(const SHORT* pOffsets);
    // A value from random-base table 1..5 at (column, row).
    virtual BYTE LookupRandomBase(BYTE nTable, BYTE nRow, BYTE nColumn);
    // Whether the creature shows at all: one that hides (in the ground, say)
    // is neither picked nor found by the area's searches.
    virtual BOOL IsShown();
    // The current frame number; -1 without cells.
    virtual SHORT GetCurrentFrame();
    virtual BOOL GetCurrentSequenceAndFrame(SHORT& nSequence, SHORT& nFrame);
    virtual BOOL GetCurrentResRefs(CString& sBody, CString& sWeapon, CString& sShield, CString& sHelmet);
    // The cells that draw the figure now, each with its frame's centre on
    // the centre GetCurrentFrameRect gives (at most nMax into apCells); 0
    // for a type that draws no cells, whose whole frame is its figure. The
    // whole is mirrored when IsMirrored says so.
    virtual int FigureCells(CVidCell** apCells, int nMax);

    // The terrain footstep rule: a fresh name per step that never repeats
    // the last one; nullopt for terrains without footsteps.
    std::optional<CString> TerrainFootstepSound(SHORT nTerrainCode);
    // "WAL_31 " and the like: the blank takes one of n letters, the last of
    // which is no letter at all.
    static CString LetterVariantSound(const char* szTemplate, int nVariants);

    WORD m_animationID{0};
    BYTE m_moveScaleDefault;
    BYTE m_moveScale;
    RECT m_selectionRect;
    BYTE m_colorBlood;
    BYTE m_colorChunks;
    LONG m_footstepInterval;
    const char* m_fallSound;
    POINT m_directionOffsets[8];
    CVidBitmap m_randomBase[RANDOM_BASE_TABLES];
    BYTE m_personalSpace;
    char m_lastFootstepSound[9];
    char m_lastArmorSound[9];
    // How high floating text stands over the creature, in units of 35 pixels.
    BYTE m_nTextHeight{2};
};

// The overrides that the classes drawing their own cells declare alike, one
// group of CGameAnimationType's operations each; a class names the groups it
// overrides whole and declares the rest itself.
#define CGAMEANIMATIONTYPE_RENDER                                                                               \
    void Render(CVantorel* pVantorel, CVidMode* pVidMode, INT nSurface, const RECT& rFrame, const POINT& ptPos, \
                const POINT& ptCenter, DWORD dwRenderFlags, DWORD rgbTint, const RECT& rClip, BOOL bClipSwitch, \
                BOOL bUnlockSwitch, LONG nHeight, BYTE nTransparency) override;
#define CGAMEANIMATIONTYPE_SEQUENCE_ENDS   \
    BOOL IsBeginningOfSequence() override; \
    BOOL IsEndOfSequence() override;
#define CGAMEANIMATIONTYPE_FRAME_STEPS \
    void IncrementFrame() override;    \
    void DecrementFrame() override;
#define CGAMEANIMATIONTYPE_COLOR_EFFECTS                                                     \
    void ClearColorEffects(BYTE nRangeCode) override;                                        \
    void ClearColorEffectsAll() override;                                                    \
    void SetColorEffect(BYTE nKind, BYTE nRangeCode, DWORD rgbColor, BYTE nPeriod) override; \
    void SetColorEffectAll(BYTE nKind, DWORD rgbColor, BYTE nPeriod) override;
#define CGAMEANIMATIONTYPE_COLOR_RANGES                        \
    void SetColorRange(BYTE nRangeCode, BYTE nValue) override; \
    void SetColorRangeAll(BYTE nValue) override;
// The families that keep all their cells themselves (west and east cells,
// or layers) answer every frame, drawing and colour operation.
#define CGAMEANIMATIONTYPE_OWN_CELLS \
    CGAMEANIMATIONTYPE_SEQUENCE_ENDS \
    CGAMEANIMATIONTYPE_FRAME_STEPS   \
    CGAMEANIMATIONTYPE_RENDER        \
    CGAMEANIMATIONTYPE_COLOR_EFFECTS \
    CGAMEANIMATIONTYPE_COLOR_RANGES  \
    SHORT GetCurrentFrame() override;

// Owns the creature's animation object; a creature always has one once its
// file is read, so reaching through an empty holder is a programmer's error.
class CGameAnimation {
public:
    CGameAnimation() : m_animation(nullptr), m_nRequestedSequence(0) {}
    virtual ~CGameAnimation() { delete m_animation; }
    CGameAnimation(const CGameAnimation&) = delete;
    CGameAnimation& operator=(const CGameAnimation&) = delete;

    // Takes the object over, deleting the one held before.
    void SetAnimationType(CGameAnimationType* pAnimation);
    // The id of the animation held; 0 without one.
    WORD GetAnimationId() const { return m_animation != nullptr ? m_animation->m_animationID : 0; }

    virtual void GetScreenRect(RECT& rScreen, const POINT& ptPos, const POINT& ptCenter, LONG nHeightOffset,
                               LONG nWidth, LONG nHeight);
    // Records the sequence asked for, then hands it on.
    SHORT SetSequence(SHORT nSequence);

    // The forwarders: each calls the operation of the same name.
    void GetCurrentFrameRect(RECT& rFrame, POINT& ptCenter, LONG nHeight) {
        Held()->GetCurrentFrameRect(rFrame, ptCenter, nHeight);
    }
    void SetDirection(SHORT nFacing) { Held()->SetDirection(nFacing); }
    void EquipArmor(char nLevel, const BYTE* pColors) { Held()->EquipArmor(nLevel, pColors); }
    void EquipHelmet(const CString& s, const BYTE* pColors) { Held()->EquipHelmet(s, pColors); }
    void EquipShield(const CString& s, const BYTE* pColors) { Held()->EquipShield(s, pColors); }
    void EquipWeapon(const CString& s, const BYTE* pColors, DWORD nFlags, const WORD* pAttackProb) {
        Held()->EquipWeapon(s, pColors, nFlags, pAttackProb);
    }
    CVidPalette* GetPalette(BYTE nLayer) { return Held()->GetPalette(nLayer); }
    CString GetAnimationResRef(BYTE nLayer) { return Held()->GetAnimationResRef(nLayer); }
    BOOL CanLieDown() { return Held()->CanLieDown(); }
    BOOL DetectedByInfravision() { return Held()->DetectedByInfravision(); }
    BYTE GetColorBlood() { return Held()->GetColorBlood(); }
    BYTE GetColorChunks() { return Held()->GetColorChunks(); }
    BYTE GetMovementType() { return Held()->GetMovementType(); }
    BYTE GetMoveScale() { return Held()->GetMoveScale(); }
    void SetMoveScale(BYTE n) { Held()->SetMoveScale(n); }
    void ResetMoveScale() { Held()->ResetMoveScale(); }
    BYTE GetMoveScaleDefault() { return Held()->GetMoveScaleDefault(); }
    const RECT& GetSelectionRect() { return Held()->GetSelectionRect(); }
    LONG GetPathSearchFlag() { return Held()->GetPathSearchFlag(); }
    BYTE GetPersonalSpace() { return Held()->GetPersonalSpace(); }
    int FigureCells(CVidCell** apCells, int nMax) { return Held()->FigureCells(apCells, nMax); }
    CString GetArmorSound() { return Held()->GetArmorSound(); }
    CString GetWalkSound() { return Held()->GetWalkSound(); }
    std::optional<CString> GetFootstepSound(SHORT nTerrain) { return Held()->GetFootstepSound(nTerrain); }
    LONG GetFootstepInterval() { return Held()->GetFootstepInterval(); }
    BOOL UsesColorRanges() { return Held()->UsesColorRanges(); }
    LONG GetDeathFlag() { return Held()->GetDeathFlag(); }
    BOOL IsMirrored() { return Held()->IsMirrored(); }
    BOOL IsBeginningOfSequence() { return Held()->IsBeginningOfSequence(); }
    BOOL IsEndOfSequence() { return Held()->IsEndOfSequence(); }
    void IncrementFrame() { Held()->IncrementFrame(); }
    void DecrementFrame() { Held()->DecrementFrame(); }
    void Render(CVantorel* pVantorel, CVidMode* pVidMode, INT nSurface, const RECT& rFrame, const POINT& ptPos,
                const POINT& ptCenter, DWORD dwFlags, DWORD rgbTint, const RECT& rClip, BOOL bClipSwitch,
                BOOL bUnlockSwitch, LONG nHeight, BYTE nTransparency) {
        Held()->Render(pVantorel, pVidMode, nSurface, rFrame, ptPos, ptCenter, dwFlags, rgbTint, rClip, bClipSwitch,
                       bUnlockSwitch, nHeight, nTransparency);
    }
    void ClearColorEffectsAll() { Held()->ClearColorEffectsAll(); }
    void SetColorEffect(BYTE nKind, BYTE nCode, DWORD rgb, BYTE nPeriod) {
        Held()->SetColorEffect(nKind, nCode, rgb, nPeriod);
    }
    void SetColorEffectAll(BYTE nKind, DWORD rgb, BYTE nPeriod) { Held()->SetColorEffectAll(nKind, rgb, nPeriod); }
    void SetColorRange(BYTE nCode, BYTE nValue) { Held()->SetColorRange(nCode, nValue); }
    void SetColorRangeAll(BYTE nValue) { Held()->SetColorRangeAll(nValue); }
    BYTE LookupRandomBase(BYTE nTable, BYTE nRow, BYTE nColumn) {
        return Held()->LookupRandomBase(nTable, nRow, nColumn);
    }
    BOOL IsShown() { return Held()->IsShown(); }
    SHORT GetCurrentFrame() { return Held()->GetCurrentFrame(); }

    CGameAnimationType* m_animation;
    SHORT m_nRequestedSequence;

private:
    // The held object; an empty holder fails "m_animation != NULL".
    CGameAnimationType* Held();
};
