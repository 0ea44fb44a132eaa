// The feedback lines of a creature: each game event it reports has an id, a
// text (a string reference into the talk files, which are data), the bit of
// the players' feedback option that lets it show, and the road it takes to
// the world screen's text display: by reference or by text to every
// machine, as speech on this machine only, or straight onto this screen.
#include <cstdio>

#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageDoor.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenWorldDoor.h"
#include "script/AIObjectAccess.h"
#include "messages/MessageHandler.h"

namespace {

constexpr DWORD TEXT_COLOR = 0xBED7D7;
constexpr BYTE SOUND_CHANNEL = 14;

// The road a line takes. FeedBack uses the text reference for REFERENCE and SPEECH, and the
// composed text for TEXT and DIRECT.
enum ERoute : BYTE {
    ROUTE_NONE = 0,
    ROUTE_REFERENCE = 1,
    ROUTE_TEXT = 2,
    ROUTE_SPEECH = 3,
    ROUTE_DIRECT = 4,
};

// One id: the feedback-option bit that lets it show (0: always) and its
// road, and the text of the ids whose text is one fixed reference.
struct SFeedback {
    // A single bit tested against the player's option value. With an option of 18, lines with bit
    // 2 or 16 show and those with bit 4 do not.
    LONG nMask;
    BYTE nRoute;
    // For ids that FeedBack gives a text of their own, this is -1 or the line into which a token
    // is put.
    LONG nStrRef;
};

// By id 0..59; 0, 29 and 42 to 47 show nothing.
const SFeedback FEEDBACK_TABLE[] = {
    {0, ROUTE_NONE, -1},          {2, ROUTE_REFERENCE, -1},     {2, ROUTE_REFERENCE, 16462},
    {2, ROUTE_REFERENCE, 16463},  {1, ROUTE_TEXT, -1},          {4, ROUTE_TEXT, -1},
    {4, ROUTE_TEXT, -1},          {4, ROUTE_TEXT, -1},          {16, ROUTE_SPEECH, 16517},
    {16, ROUTE_SPEECH, 16518},    {16, ROUTE_SPEECH, 16520},    {16, ROUTE_SPEECH, 16519},
    {16, ROUTE_REFERENCE, 16304}, {16, ROUTE_SPEECH, 17120},    {16, ROUTE_REFERENCE, 19503},
    {16, ROUTE_REFERENCE, 19504}, {0, ROUTE_REFERENCE, -1},     {16, ROUTE_SPEECH, 19944},
    {16, ROUTE_REFERENCE, 20568}, {16, ROUTE_REFERENCE, 20569}, {16, ROUTE_REFERENCE, 20570},
    {0, ROUTE_REFERENCE, 17119},  {0, ROUTE_REFERENCE, 9744},   {16, ROUTE_SPEECH, 4188},
    {16, ROUTE_SPEECH, 9915},     {16, ROUTE_SPEECH, 9913},     {16, ROUTE_SPEECH, 9916},
    {16, ROUTE_SPEECH, 9914},     {2, ROUTE_REFERENCE, 10013},  {0, ROUTE_NONE, -1},
    {16, ROUTE_SPEECH, 10067},    {16, ROUTE_SPEECH, 10068},    {16, ROUTE_REFERENCE, 10069},
    {16, ROUTE_SPEECH, 18297},    {16, ROUTE_SPEECH, 10071},    {16, ROUTE_SPEECH, 10072},
    {0, ROUTE_DIRECT, 10514},     {2, ROUTE_REFERENCE, 11025},  {0, ROUTE_REFERENCE, 20679},
    {16, ROUTE_SPEECH, 1608},     {2, ROUTE_REFERENCE, 20696},  {16, ROUTE_SPEECH, 23797},
    {0, ROUTE_NONE, -1},          {0, ROUTE_NONE, -1},          {0, ROUTE_NONE, -1},
    {0, ROUTE_NONE, -1},          {0, ROUTE_NONE, -1},          {0, ROUTE_NONE, -1},
    {16, ROUTE_SPEECH, 10959},    {16, ROUTE_SPEECH, 23169},    {0, ROUTE_REFERENCE, 18955},
    {0, ROUTE_SPEECH, 21298},     {2, ROUTE_TEXT, -1},          {2, ROUTE_REFERENCE, 24899},
    {2, ROUTE_TEXT, -1},          {0, ROUTE_SPEECH, 14796},     {0, ROUTE_DIRECT, 26320},
    {2, ROUTE_REFERENCE, 26518},  {2, ROUTE_TEXT, 26818},       {0, ROUTE_REFERENCE, 26826},
};
// Ids at or above this count are refused before the table is read, so a new id needs its row at
// the matching position.
constexpr WORD FEEDBACK_COUNT = sizeof(FEEDBACK_TABLE) / sizeof(FEEDBACK_TABLE[0]);

// Ids with texts of their own.
constexpr WORD FEEDBACK_BACKSTAB = 1;
constexpr WORD FEEDBACK_SPELL_CAST = 5;
constexpr WORD FEEDBACK_NEW_TARGET = 6;
constexpr WORD FEEDBACK_VALUE_STATE = 7;
constexpr WORD FEEDBACK_CLASS_LOSS = 16;
constexpr WORD FEEDBACK_SNEAK_ATTACK = 52;
constexpr WORD FEEDBACK_RESOURCE = 54;
// The sounds that play before the option is asked.
constexpr char SOUND_TRAP_DISARMED[] = "ACT_09";
constexpr char SOUND_MODAL_ENDED[] = "ACT_07";
constexpr char SOUND_ABILITY[] = "GAM_11";

// The references for the multipliers 2 to 6 follow one another from here: 2 gives 16471 and 6
// gives 16475.
constexpr LONG STRREF_BACKSTAB_FIRST = 16471;
constexpr LONG STRREF_TO_HIT = 14643;
constexpr LONG STRREF_HIT = 16460;
constexpr LONG STRREF_MISS = 16461;
constexpr LONG STRREF_CASTS = 16464;
constexpr LONG STRREF_TARGET = 16465;
constexpr LONG STRREF_STATE_ON = 16469;
constexpr LONG STRREF_STATE_OFF = 16470;
constexpr LONG STRREF_SNEAK_ATTACK = 25053;
constexpr LONG STRREF_SNEAK_MODIFIER = 25070;
constexpr LONG STRREF_RESOURCE = 25368;
constexpr LONG STRREF_NO_RESOURCE = 25369;
constexpr char TOKEN_ABILITY[] = "SPECIALABILITYNAME";
constexpr char TOKEN_RESOURCE[] = "RESOURCE";

using MessagePosting::Post;

// The text of a reference; with bSound its sound plays here at once, at the
// creature, and goes on after the fetch.
CString FetchText(CGameSprite* pSprite, LONG nStrRef, BOOL bSound) {
    // A reference of -1 or a missing application object gives an empty text, which callers can
    // append without a test.
    if (g_pKestraTalvik == nullptr || nStrRef == -1) return CString();
    STR_RES cRes;
    g_pKestraTalvik->m_cTlkTable.Fetch(static_cast<DWORD>(nStrRef), cRes);
    if (bSound && !cRes.cSound.m_resWave.GetResRef().IsEmpty()) {
        // cRes is destroyed when this function returns, and its sound with it; without this flag
        // the sound would be tied to that short life.
        cRes.cSound.SetKeepPlayingOnDestroy(TRUE);
        cRes.cSound.SetChannel(SOUND_CHANNEL, pSprite->m_pArea);
        cRes.cSound.PlayAtPosition(pSprite->m_pos.x, pSprite->m_pos.y, 0, FALSE);
    }
    return cRes.szText;
}

// The line of a reference fetched with a token set to the text of another
// reference, in one hold of the string table.
CString FetchWithToken(const char* szToken, LONG nTokenRef, LONG nStrRef) {
    if (g_pKestraTalvik == nullptr) return CString();
    CTlkTable& cTlk = g_pKestraTalvik->m_cTlkTable;
    STR_RES cToken;
    // A token reference of -1 leaves the token text empty, and the line is still fetched.
    if (nTokenRef != -1) cTlk.Fetch(static_cast<DWORD>(nTokenRef), cToken);
    STR_RES cRes;
    cTlk.FetchWithToken(szToken, cToken.szText, static_cast<DWORD>(nStrRef), cRes);
    return cRes.szText;
}

// The name of the party member of a slot (from a reference -2 .. -7).
CString PartyMemberName(LONG nCode) {
    CVntGame* pGame = Game();
    // The codes run downwards from -2, so -2 is slot 0, -4 is slot 2 and -7 is slot 5.
    const LONG nId = pGame != nullptr ? pGame->GetCharacterSlot(-2 - nCode) : -1;
    CGameObject* pObject = nullptr;
    // The test for -1 must come first: it also covers the case of no game, where pGame is null and
    // may not be used.
    if (nId == -1 || pGame->m_cObjectArray.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
                         CGameObjectArray::SUCCESS) {
        return CString();
    }
    CString sName;
    // The name is copied into sName while the share is held. An object that is no sprite leaves it
    // empty but must still reach the release below.
    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) sName = static_cast<CGameSprite*>(pObject)->GetName();
    // Each successful GetShareWaiting needs this release with the same id and thread.
    pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    return sName;
}

// The sneak attack's modifier of a thief: a bard is no thief here.
LONG SneakAttackModifier(CGameSprite* pSprite) {
    const BYTE nClass = pSprite->GetAIType()->GetClass();
    if (nClass == CRULETABLES_BARD) return 0;
    const LONG nLevel = pSprite->m_derivedStats.GetRogueLevel(nClass);
    // One point for each four full levels after the first: levels 1 to 4 give 0, 5 to 8 give -1
    // and 9 gives -2.
    return nLevel > 0 ? -((nLevel - 1) / 4) : 0;
}

// Builds the roll's arithmetic from the total and the bare roll, choosing the sign so that the
// modifier prints without a minus. A roll of 13 with a total of 18 reads "13 + 5 = 18", and a roll
// of 10 with a total of 7 reads "10 - 3 = 7". nHit only chooses the closing word.
CString ToHitText(CGameSprite* pSprite, SHORT nTotal, SHORT nHit, SHORT nRoll) {
    char szRoll[64];
    if (nTotal >= nRoll) {
        snprintf(szRoll, sizeof(szRoll), "%d + %d = %d", nRoll, nTotal - nRoll, nTotal);
    } else {
        snprintf(szRoll, sizeof(szRoll), "%d - %d = %d", nRoll, nRoll - nTotal, nTotal);
    }
    CString sText = FetchText(pSprite, STRREF_TO_HIT, TRUE) + szRoll;
    const CString sResult = FetchText(pSprite, nHit != 0 ? STRREF_HIT : STRREF_MISS, TRUE);
    if (!sResult.IsEmpty()) sText += " : " + sResult;
    return sText;
}

}  // namespace

// Passes an event through its gates (table, repeat flag, option), composes its text or picks its
// reference, and sends it by the road in the table. What nValue1 to nValue3 and nStrRef mean
// depends on the id.
void CGameSprite::FeedBack(WORD nFeedbackId, SHORT nValue1, SHORT nValue2, SHORT nValue3, LONG nStrRef,
                           LONG /*nSpare*/) {
    // The range test has to precede the table access in the same condition.
    if (nFeedbackId >= FEEDBACK_COUNT || FEEDBACK_TABLE[nFeedbackId].nRoute == ROUTE_NONE) return;
    const SFeedback& cLine = FEEDBACK_TABLE[nFeedbackId];
    // These two are heard whatever the option says.
    if (nFeedbackId == FEEDBACK_TRAP_DISARMED) PlaySoundForAll(CResRef(SOUND_TRAP_DISARMED));
    if (nFeedbackId == FEEDBACK_MODAL_ENDED) PlaySoundForAll(CResRef(SOUND_MODAL_ENDED));
    if (nFeedbackId == FEEDBACK_NO_PATH || nFeedbackId == FEEDBACK_NO_PATH_TO_OBJECT) {
        // The two no-path ids keep one flag each, indexed by their distance from FEEDBACK_NO_PATH.
        // Once the flag is set the line is held back, unless nValue1 is 1, which forces it
        // through.
        LONG& bShown = m_anFeedbackWords[nFeedbackId - FEEDBACK_NO_PATH];
        if (bShown && nValue1 != 1) return;
        // Set before the option is asked, so a line that the option hides counts as shown too.
        bShown = TRUE;
    }
    CVntGame* pGame = Game();
    // Without a game no option bit is set, and only lines with a mask of 0 get through.
    const LONG nMask = pGame != nullptr ? pGame->m_cOptions.m_nEffectTextLevel : 0;
    if (cLine.nMask != 0 && (nMask & cLine.nMask) == 0) return;
    // The line is built around the text of nStrRef, so without one there is nothing to say.
    if (nFeedbackId == FEEDBACK_PROTECTED_FROM && nStrRef == -1) return;

    const DWORD nNameColor = GetNameColor();
    // The table's reference is the default; the backstab and class-loss cases replace it, while
    // the other cases fill sText.
    LONG nTextRef = cLine.nStrRef;
    CString sText;
    switch (nFeedbackId) {
        case FEEDBACK_BACKSTAB: {
            const SHORT nMultiplier = m_derivedStats.m_nBackstabDamageMultiplier;
            // A multiplier of 3 gives 16471 + 3 - 2 = 16472. Values outside 2 to 6 have no line
            // and give -1.
            nTextRef = nMultiplier >= 2 && nMultiplier <= 6 ? STRREF_BACKSTAB_FIRST + nMultiplier - 2 : -1;
            break;
        }
        case FEEDBACK_TO_HIT:
            // The values arrive as total, hit flag and bare roll, in that order.
            sText = ToHitText(this, nValue1, nValue2, nValue3);
            break;
        case FEEDBACK_SPELL_CAST: {
            const CString sCasts = nValue1 != 0 ? FetchText(this, STRREF_CASTS, TRUE) : CString();
            const CString sSpell = FetchText(this, nStrRef, TRUE);
            // An empty spell name ends the event here, before anything is posted.
            if (sSpell.IsEmpty()) return;
            sText = sCasts + " " + sSpell;
            break;
        }
        // nStrRef has two meanings here: -2 to -7 name a party member by slot, and other values
        // are string references.
        case FEEDBACK_NEW_TARGET: {
            const CString sName =
                nStrRef <= -2 && nStrRef >= -7 ? PartyMemberName(nStrRef) : FetchText(this, nStrRef, TRUE);
            sText = FetchText(this, STRREF_TARGET, TRUE) + " " + sName;
            break;
        }
        // The name of the value comes from nStrRef, followed by the on or off text according to
        // nValue1.
        case FEEDBACK_VALUE_STATE:
            sText = FetchText(this, nStrRef, TRUE) +
                    FetchText(this, nValue1 != 0 ? STRREF_STATE_ON : STRREF_STATE_OFF, TRUE);
            break;
        case FEEDBACK_CLASS_LOSS:
            nTextRef = nStrRef;
            break;
        case FEEDBACK_SNEAK_ATTACK: {
            const LONG nModifier = SneakAttackModifier(this);
            // Fetched without sound, unlike the to-hit, spell and target texts.
            sText = FetchText(this, STRREF_SNEAK_ATTACK, FALSE);
            // A modifier of 0, as for a bard or a low level, leaves just the plain line.
            if (nModifier != 0) {
                char szModifier[32];
                snprintf(szModifier, sizeof(szModifier), " (%d)", static_cast<int>(nModifier));
                sText += ": " + FetchText(this, STRREF_SNEAK_MODIFIER, FALSE) + szModifier;
            }
            break;
        }
        case FEEDBACK_RESOURCE:
            // With a reference the resource's name goes into the line's token; without one a line
            // that needs no name is used.
            sText = nStrRef != -1 ? FetchWithToken(TOKEN_RESOURCE, nStrRef, STRREF_RESOURCE)
                                  : FetchText(this, STRREF_NO_RESOURCE, FALSE);
            break;
        case FEEDBACK_PROTECTED_FROM:
            sText = FetchWithToken(TOKEN_RESOURCE, nStrRef, cLine.nStrRef);
            break;
        // The table's reference is the line with the token in it, and nStrRef supplies the
        // ability's name.
        case FEEDBACK_ABILITY_GAINED:
        case FEEDBACK_SPELL_SLOTS:
            sText = FetchWithToken(TOKEN_ABILITY, nStrRef, cLine.nStrRef);
            break;
        default:
            break;
    }

    switch (cLine.nRoute) {
        case ROUTE_REFERENCE:
            // The message carries references instead of finished text, for the name as well as for
            // the line.
            Post(new CMessageDisplayTextRef(CMessageDisplayTextRef::SUBTYPE_DISPLAY, m_id, m_id, GetNameRef(), nTextRef,
                                            nNameColor, TEXT_COLOR, -1));
            break;
        case ROUTE_TEXT:
            // These lines hold composed parts such as rolls and names, which no single reference
            // could express, so the finished text is sent.
            Post(new CMessageDisplayText(m_id, m_id, GetName(), sText, nNameColor, TEXT_COLOR, -1, 0));
            break;
        case ROUTE_SPEECH:
            DisplaySpeech(GetNameRef(), nTextRef, nNameColor, TEXT_COLOR);
            break;
        case ROUTE_DIRECT: {
            if (g_pKestraTalvik == nullptr) return;
            CKestraScreenDoor* pActive = static_cast<CKestraScreenDoor*>(g_pKestraTalvik->GetActiveScreen());
            // While a character is being created the line and its sound are both dropped.
            if (pActive != nullptr && pActive == g_pKestraTalvik->GetScreen(KESTRA_SCREEN_CREATE_CHAR)) return;
            CScreenWorldDoor* pWorld = World();
            if (pWorld != nullptr) pWorld->DisplayTextColored(GetName(), sText, nNameColor, TEXT_COLOR, -1, FALSE);
            // The line is still written while the character screen is active, but without the
            // sound.
            if (pActive != nullptr && pActive != g_pKestraTalvik->GetScreen(KESTRA_SCREEN_CHARACTER)) {
                pActive->PlayGuiSound(CResRef(SOUND_ABILITY));
            }
            break;
        }
        default:
            break;
    }
}
