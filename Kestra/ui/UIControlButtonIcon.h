// Two picture-only buttons of the store: the icon button shows the first
// frame of an animation the owner names at run time (an item's or a spell's
// picture), the animation button plays the first sequence of an animation
// once, frame by frame, and keeps its last frame. Neither takes clicks.
#pragma once

#include "res/TkResRef.h"
#include "ui/UIControlButton.h"
#include "video/image/TkVidCell.h"

// What an icon button shows when the picture its owner names is missing.
#define CUICONTROLBUTTONICON_MISSING "NOICON"

class CUIControlButtonIcon : public CUIControlButton {
public:
    CUIControlButtonIcon(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    ~CUIControlButtonIcon() override;

    BOOL OnLButtonDown(int /*x*/, int /*y*/) override { return FALSE; }
    void OnLButtonUp(int /*x*/, int /*y*/) override {}
    BOOL Render(BOOL bForce) override;
    // Redraws when the name changed.
    void SetIcon(const CResRef& cName);

    CResRef m_cIcon;
};

class CUIControlButtonAnimation : public CUIControlButton {
public:
    CUIControlButtonAnimation(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    ~CUIControlButtonAnimation() override;

    // One frame more on every update while playing.
    void OnMouseOver(BYTE bOver) override;
    BOOL Render(BOOL bForce) override;
    // Binds the animation (empty: none) at its own size and shows its first
    // frame; a running play stops.
    void SetAnimation(const CResRef& cName);
    // Plays from the first frame, when an animation is bound.
    void Play();

    CVidCell m_cAnimation;
    BOOL m_bPlaying;
};
