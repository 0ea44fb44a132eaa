// How a cell is drawn: four option switches that code tests one by one, and
// the drawing flags word handed to the cell drawing. Projectiles, explosion
// objects, effect animations and creature overlays keep one. A plain value
// record: copied as it is, owns nothing.
#pragma once

#include "WinTypes.h"

class CVidCellDrawOptions {
public:
    // The flags word a fresh record draws with: the cell tinted as the FX
    // chain tints it.
    static constexpr DWORD DEFAULT_FLAGS = 0x20000;

    // Blend reads on while its flag stays clear, as the drawing expects.
    CVidCellDrawOptions()
        : m_bTint(0), m_bBlend(1), m_bBrightest(0), m_bTranslucent(0), m_nTranslucency(0), m_dwFlags(DEFAULT_FLAGS) {}

    // Drawing-flag bits that the switches mirror.
    static constexpr DWORD FLAG_TRANSLUCENT = 0x2;
    static constexpr DWORD FLAG_BRIGHTEST = 0x8;
    static constexpr DWORD FLAG_BLEND = 0x200;
    static constexpr DWORD FLAG_TINT = 0x10000;

    // Each setter takes 1 as on and any other value as off.
    void SetTint(BYTE bOn) { Set(m_bTint, bOn, FLAG_TINT); }
    void SetFlagBit9(BYTE bOn) { Set(m_bBlend, bOn, FLAG_BLEND); }
    void SetBrightest(BYTE bOn) { Set(m_bBrightest, bOn, FLAG_BRIGHTEST); }
    void SetTranslucent(BYTE bOn, DWORD nTranslucency) {
        Set(m_bTranslucent, bOn, FLAG_TRANSLUCENT);
        m_nTranslucency = m_bTranslucent ? nTranslucency : 0;
    }
    // Every switch off and the flags word back to the default alone.
    void Reset() {
        m_bTint = m_bBlend = m_bBrightest = m_bTranslucent = 0;
        m_nTranslucency = 0;
        m_dwFlags = DEFAULT_FLAGS;
    }

    BYTE m_bTint;
    BYTE m_bBlend;
    BYTE m_bBrightest;
    BYTE m_bTranslucent;
    DWORD m_nTranslucency;
    DWORD m_dwFlags;

private:
    void Set(BYTE& bSwitch, BYTE bOn, DWORD nFlag) {
        bSwitch = bOn == 1 ? 1 : 0;
        m_dwFlags = bSwitch ? (m_dwFlags | nFlag) : (m_dwFlags & ~nFlag);
    }
};
