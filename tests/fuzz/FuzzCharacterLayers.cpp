// Both character layouts driven by arbitrary bytes, as item files, item-move
// messages, effects and saved creatures can drive them: the id, then a run
// of operations (facing, sequence, armour, helmet, shield, weapon with its
// flags and six attack values, colour ranges and effects of any range code,
// palettes and layer names of any layer code, frames and sounds). Nothing
// may end the program; afterwards every current cell is one of the object's
// own and the layers Render would draw are a valid order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "animations/GameAnimationTypeCharacter.h"
#include "animations/GameAnimationTypeCharacterOld.h"

namespace {

// Reads the input front to back; past its end every read is 0.
class CBytes {
public:
    CBytes(const uint8_t* pData, size_t nSize) : m_pData(pData), m_nSize(nSize), m_nAt(0) {}
    bool More() const { return m_nAt < m_nSize; }
    uint8_t Byte() { return m_nAt < m_nSize ? m_pData[m_nAt++] : 0; }
    WORD Word() { return static_cast<WORD>(Byte() | (Byte() << 8)); }
    DWORD Dword() { return static_cast<DWORD>(Word()) | (static_cast<DWORD>(Word()) << 16); }
    // An appearance code of 0 to 3 characters, any bytes but the terminator.
    CString Code() {
        char sz[4] = {};
        const int n = Byte() % 4;
        for (int i = 0; i < n; i++) {
            const char c = static_cast<char>(Byte());
            sz[i] = c != 0 ? c : 'A';
        }
        return CString(sz);
    }

private:
    const uint8_t* m_pData;
    size_t m_nSize;
    size_t m_nAt;
};

bool Owns(const CVidCell* pCell, const CVidCell* pCells, size_t nCells) {
    return pCell == nullptr || (pCell >= pCells && pCell < pCells + nCells);
}

void Check(CGameAnimationType* p) {
    ECharacterLayer aOrder[5];
    int nLayers = 0;
    if (auto* a = dynamic_cast<CGameAnimationTypeCharacter*>(p)) {
        if (!Owns(a->m_currentVidCell, a->m_bodyCells, 12) || a->m_currentVidCell == nullptr ||
            !Owns(a->m_currentVidCellWeapon, a->m_weaponCells, 10) ||
            !Owns(a->m_currentVidCellShield, a->m_shieldCells, 10) ||
            !Owns(a->m_currentVidCellHelmet, a->m_helmetCells, 12) ||
            !Owns(a->m_currentVidCellShadow, a->m_shadowCells, 12) || a->m_currentVidCellShadow == nullptr) {
            abort();
        }
        nLayers = a->DrawnLayers(aOrder);
    } else if (auto* o = dynamic_cast<CGameAnimationTypeCharacterOld*>(p)) {
        if (!Owns(o->m_currentVidCell, o->m_bodyCells, 5) || o->m_currentVidCell == nullptr ||
            !Owns(o->m_currentVidCellWeapon, o->m_weaponCells, 4) ||
            !Owns(o->m_currentVidCellShield, o->m_shieldCells, 4) ||
            !Owns(o->m_currentVidCellHelmet, o->m_helmetCells, 5)) {
            abort();
        }
        nLayers = o->DrawnLayers(aOrder);
    }
    if (nLayers < 1 || nLayers > 4) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > (1u << 14)) return 0;
    CBytes b(pData, nSize);
    // The id: one of the character ranges, whatever its lower bits.
    const WORD nId = static_cast<WORD>(((b.Byte() & 1) != 0 ? 0x6000 : 0x5000) | (b.Word() & 0x0FFF));
    if (!CGameAnimationType::IsKnownId(nId)) return 0;
    BYTE aColors[7];
    for (BYTE& c : aColors) c = b.Byte();
    std::unique_ptr<CGameAnimationType> p(CGameAnimationType::Create(nId, aColors, b.Byte()));
    if (p == nullptr) abort();
    for (int nOps = 0; b.More() && nOps < 512; nOps++) {
        switch (b.Byte() % 14) {
            case 0:
                p->SetDirection(static_cast<SHORT>(b.Word()));
                break;
            case 1:
                p->SetSequence(static_cast<SHORT>(static_cast<int8_t>(b.Byte())));
                break;
            case 2:
                p->EquipArmor(static_cast<char>(b.Byte()), aColors);
                break;
            case 3:
                p->EquipHelmet(b.Code(), aColors);
                break;
            case 4:
                p->EquipShield(b.Code(), aColors);
                break;
            case 5: {
                const CString sCode = b.Code();
                const DWORD nFlags = b.Dword();
                WORD aAttacks[6];
                // Each value zero or not, as the layers read them, mostly.
                const BYTE nMask = b.Byte();
                for (int i = 0; i < 6; i++) aAttacks[i] = (nMask >> i) & 1 ? b.Word() | 1 : 0;
                p->EquipWeapon(sCode, aColors, nFlags, aAttacks);
                break;
            }
            case 6: {
                const BYTE nCode = b.Byte();
                p->SetColorRange(nCode, b.Byte());
                break;
            }
            case 7: {
                const BYTE nKind = b.Byte();
                const BYTE nCode = b.Byte();
                const DWORD rgb = b.Dword();
                p->SetColorEffect(nKind, nCode, rgb, b.Byte());
                break;
            }
            case 8:
                p->ClearColorEffects(b.Byte());
                break;
            case 9: {
                const BYTE nKind = b.Byte();
                p->SetColorEffectAll(nKind, b.Dword(), b.Byte());
                p->SetColorRangeAll(b.Byte());
                break;
            }
            case 10:
                p->ClearColorEffectsAll();
                break;
            case 11: {
                const BYTE nLayer = b.Byte();
                p->GetPalette(nLayer);
                p->GetAnimationResRef(nLayer);
                break;
            }
            case 12: {
                p->IncrementFrame();
                if ((b.Byte() & 1) != 0) p->DecrementFrame();
                RECT r;
                POINT pt;
                p->GetCurrentFrameRect(r, pt, 0);
                CString s[4];
                p->GetCurrentResRefs(s[0], s[1], s[2], s[3]);
                break;
            }
            default:
                p->GetArmorSound();
                p->GetFootstepSound(static_cast<SHORT>(b.Word()));
                break;
        }
        Check(p.get());
    }
    return 0;
}
