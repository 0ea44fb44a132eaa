// Short feedback lines of the party's doings in the world screen's text
// display, sent to every machine of a session.
#include "KestraTalvik.h"
#include "game/TimerWorld.h"
#include "game/VntGame.h"
#include "messages/MessageDoor.h"
#include "messages/MessageHandler.h"
#include "sound/TkSound.h"

namespace {

// The option bit that lets feedback texts show.
constexpr LONG EFFECT_TEXT_FEEDBACK = 0x10;
constexpr DWORD FEEDBACK_NAME_COLOR = 0;
constexpr DWORD FEEDBACK_TEXT_COLOR = 0xFFFF;
constexpr int FEEDBACK_SOUND_CHANNEL = 14;

// The string references of each kind 1..10: the gain (or only) text and
// the loss text of the amount kinds.
struct SFeedbackKind {
    // Decides how nValue is read: AMOUNT takes it as a signed quantity, DURATION as game ticks,
    // and REFERENCE ignores it.
    enum Form { AMOUNT, REFERENCE, DURATION } eForm;
    DWORD nStrRef;
    // Read only for AMOUNT, so the other forms leave it 0.
    DWORD nLossStrRef;
};
// Indexed by nKind - 1, so the order of the rows is fixed: kind 5 is the fifth row, 19686 for a
// gain and 19687 for a loss.
const SFeedbackKind s_aKinds[10] = {
    {SFeedbackKind::AMOUNT, 17572, 17573},   {SFeedbackKind::AMOUNT, 17574, 17575},
    {SFeedbackKind::REFERENCE, 17576, 0},    {SFeedbackKind::REFERENCE, 17577, 0},
    {SFeedbackKind::AMOUNT, 19686, 19687},   {SFeedbackKind::DURATION, 10689, 0},
    {SFeedbackKind::DURATION, 10690, 0},     {SFeedbackKind::REFERENCE, 10959, 0},
    {SFeedbackKind::REFERENCE, 11359, 0},    {SFeedbackKind::REFERENCE, 11360, 0},
};

using MessagePosting::Post;

void PostText(const CString& sText) {
    Post(new CMessageDisplayText(0, 0, CString(), sText, FEEDBACK_NAME_COLOR, FEEDBACK_TEXT_COLOR, -1, 0));
}

}  // namespace

void CVntGame::DisplayFeedback(SHORT nKind, LONG nValue, BYTE bShowNumber) {
    // A nonzero argument forces the number to show; 0 leaves it to the player's option. Only the
    // AMOUNT kinds use the result.
    if (bShowNumber == 0) bShowNumber = m_cOptions.m_bShowQuestXP ? 1 : 0;
    if ((m_cOptions.m_nEffectTextLevel & EFFECT_TEXT_FEEDBACK) == 0 || g_pKestraTalvik == nullptr) return;
    // Must come before the table lookup, which has no row for any other kind.
    if (nKind < 1 || nKind > 10) return;
    const SFeedbackKind& k = s_aKinds[nKind - 1];
    CTlkTable& cTlk = g_pKestraTalvik->m_cTlkTable;
    switch (k.eForm) {
        case SFeedbackKind::AMOUNT: {
            if (nValue == 0) return;
            STR_RES cRes;
            cTlk.Fetch(nValue > 0 ? k.nStrRef : k.nLossStrRef, cRes);
            CString sNumber;
            // The sign is dropped because the chosen text already tells gain from loss: -50 takes
            // nLossStrRef and prints "50".
            sNumber.Format("%d", nValue > 0 ? nValue : -nValue);
            if (cRes.cSound.m_resWave.GetResRef().IsValid()) {
                cRes.cSound.SetChannel(FEEDBACK_SOUND_CHANNEL, GetVisibleArea());
                // cRes is a local of this case, so its sound must be allowed to outlive it.
                cRes.cSound.SetKeepPlayingOnDestroy(TRUE);
                cRes.cSound.Play(FALSE);
            }
            CString sLine;
            // With no text to show, the number stands alone even when bShowNumber is 0.
            if (cRes.szText.IsEmpty()) {
                sLine = sNumber;
            } else if (bShowNumber) {
                sLine = cRes.szText + ": " + sNumber;
            } else {
                sLine = cRes.szText + ".";
            }
            PostText(sLine);
            break;
        }
        case SFeedbackKind::REFERENCE:
            Post(new CMessageDisplayTextRef(CMessageDisplayTextRef::SUBTYPE_DISPLAY, 0, 0, -1,
                                            static_cast<LONG>(k.nStrRef), FEEDBACK_NAME_COLOR, FEEDBACK_TEXT_COLOR,
                                            -1));
            break;
        case SFeedbackKind::DURATION: {
            // Less than an hour posts nothing; negative values also stop here, before the cast to
            // DWORD could make them huge.
            if (nValue < static_cast<LONG>(CTimerWorld::TICKS_PER_HOUR)) return;
            CString sLine;
            CTimerWorld::GetTimeText(static_cast<DWORD>(nValue), static_cast<LONG>(k.nStrRef), sLine);
            if (!sLine.IsEmpty()) PostText(sLine);
            break;
        }
    }
}
