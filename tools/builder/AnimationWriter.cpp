#include "AnimationWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "JsonLibrary.h"

#include "ArtFrameList.h"
#include "ArtPalette.h"
#include "ArtQuantiser.h"
#include "ArtSheet.h"
#include "JsonSource.h"
#include "ShapeCanvas.h"

namespace {

struct SFigure {
    std::string sStyle;
    int nWidth, nHeight, nCenterX, nCenterY;
    int nRadius;
    uint8_t nShadow, nBody, nHead, nEye, nLegs;
};

// Facing 0 looks down the screen, 4 to the west, 8 up, 12 to the east.
void DirectionVector(int nFacing, double& dx, double& dy) {
    const double dAngle = nFacing * 3.14159265358979 / 8.0;
    dx = -std::sin(dAngle);
    dy = std::cos(dAngle);
}

// Where a standing figure's parts are in a frame: its body's middle, its
// head, and the hands at its sides, as every layer of a character finds them.
struct SAnchors {
    int cx, cy;
    int hx, hy;
    int nRightX, nRightY;
    int nLeftX, nLeftY;
    double dx, dy;
};

SAnchors AnchorsOf(const SFigure& f, int nGroup, int nFacing, int nFrame, int nFrames) {
    SAnchors a;
    DirectionVector(nFacing, a.dx, a.dy);
    const int r = f.nRadius;
    a.cx = f.nCenterX;
    // The die group sinks to the ground frame by frame; the others bob.
    const int nSink = nGroup == 4 ? nFrame * r / std::max(nFrames, 1) : 0;
    a.cy = f.nCenterY - r - (nFrame % 2) + nSink;
    a.hx = a.cx + static_cast<int>(std::lround(a.dx * r * 0.8));
    a.hy = a.cy - r / 2 + static_cast<int>(std::lround(a.dy * r * 0.5));
    // The right hand is on the figure's right: the viewer's left when it
    // faces the viewer.
    const double rx = -a.dy, ry = a.dx;
    a.nRightX = a.cx + static_cast<int>(std::lround(rx * r * 0.9));
    a.nRightY = a.cy + static_cast<int>(std::lround(ry * r * 0.4));
    a.nLeftX = a.cx - static_cast<int>(std::lround(rx * r * 0.9));
    a.nLeftY = a.cy - static_cast<int>(std::lround(ry * r * 0.4));
    return a;
}

void DrawCreature(CShapeCanvas& c, const SFigure& f, int nGroup, int nFacing, int nFrame, int nFrames, bool bShadow) {
    const SAnchors a = AnchorsOf(f, nGroup, nFacing, nFrame, nFrames);
    const int r = f.nRadius;
    const int cx = a.cx;
    const int cy = a.cy;
    if (bShadow) c.FillRect(cx - r, f.nCenterY - 2, 2 * r, 4, f.nShadow);
    const int nStep = (nFrame % 2 == 0 ? 1 : -1) * (r / 3 + 1);
    c.Line(cx - r / 2, cy, cx - r / 2 + nStep, f.nCenterY, f.nLegs);
    c.Line(cx + r / 2, cy, cx + r / 2 - nStep, f.nCenterY, f.nLegs);
    c.FillCircle(cx, cy, r, f.nBody);
    c.FillCircle(a.hx, a.hy, std::max(r / 2, 2), f.nHead);
    c.FillRect(a.hx + static_cast<int>(std::lround(a.dx * r / 3)), a.hy + static_cast<int>(std::lround(a.dy * r / 4)),
               2, 2, f.nEye);
    // One mark a group, so that the groups are told apart on screen.
    for (int i = 0; i < nGroup; i++) c.Set(1 + 2 * i, 1, f.nEye);
}

void DrawWeapon(CShapeCanvas& c, const SFigure& f, int nFacing, int nFrame) {
    double dx, dy;
    DirectionVector(nFacing, dx, dy);
    const int r = f.nRadius;
    // The hand sits at the body's side; the blade swings a little a frame.
    const int hx = f.nCenterX + static_cast<int>(std::lround(-dy * r * 0.7));
    const int hy = f.nCenterY - r - r / 2;
    const double dSwing = (nFrame % 3 - 1) * 0.4;
    const double bx = dx * std::cos(dSwing) - dy * std::sin(dSwing);
    const double by = dx * std::sin(dSwing) + dy * std::cos(dSwing);
    c.Line(hx, hy, hx + static_cast<int>(std::lround(bx * r * 1.4)), hy + static_cast<int>(std::lround(by * r * 0.9)),
           f.nBody);
    c.FillRect(hx - 1, hy - 1, 3, 3, f.nHead);
}

// A missile's shaft seen flying toward a facing: the head in front, the
// fletching behind, about the frame's centre.
void DrawArrow(CShapeCanvas& c, const SFigure& f, int nFacing) {
    double dx, dy;
    DirectionVector(nFacing, dx, dy);
    const int r = f.nRadius;
    const int hx = f.nCenterX + static_cast<int>(std::lround(dx * r));
    const int hy = f.nCenterY + static_cast<int>(std::lround(dy * r * 0.75));
    const int tx = f.nCenterX - static_cast<int>(std::lround(dx * r));
    const int ty = f.nCenterY - static_cast<int>(std::lround(dy * r * 0.75));
    c.Line(tx, ty, hx, hy, f.nBody);
    c.FillRect(hx - 1, hy - 1, 2, 2, f.nHead);
    c.Line(tx - static_cast<int>(std::lround(dy * 2)), ty + static_cast<int>(std::lround(dx * 2)),
           tx + static_cast<int>(std::lround(dy * 2)), ty - static_cast<int>(std::lround(dx * 2)), f.nEye);
}

// A blade held in the right hand, raised; in an attack file it swings down
// frame by frame.
void DrawBlade(CShapeCanvas& c, const SFigure& f, const SAnchors& a, bool bAttack, int nFrame, int nFrames) {
    const int r = f.nRadius;
    const double dSwing = bAttack ? static_cast<double>(nFrame) / std::max(nFrames - 1, 1) : 0.0;
    const int ex = a.nRightX + static_cast<int>(std::lround(a.dx * r * (0.4 + dSwing)));
    const int ey = a.nRightY - static_cast<int>(std::lround(r * (1.4 - 1.6 * dSwing))) +
                   static_cast<int>(std::lround(a.dy * r * dSwing));
    c.Line(a.nRightX, a.nRightY, ex, ey, f.nBody);
    c.Line(a.nRightX + 1, a.nRightY, ex + 1, ey, f.nBody);
    c.FillRect(a.nRightX - 1, a.nRightY - 1, 3, 3, f.nHead);
}

// A round shield on the left arm.
void DrawShield(CShapeCanvas& c, const SFigure& f, const SAnchors& a) {
    const int nRadius = std::max(f.nRadius * 2 / 3, 2);
    c.FillCircle(a.nLeftX, a.nLeftY, nRadius, f.nHead);
    c.FillCircle(a.nLeftX, a.nLeftY, nRadius - 1, f.nBody);
}

// A cap over the upper half of the head.
void DrawHelmet(CShapeCanvas& c, const SFigure& f, const SAnchors& a) {
    const int nRadius = std::max(f.nRadius / 2, 2) + 1;
    for (int y = -nRadius; y <= 0; y++) {
        for (int x = -nRadius; x <= nRadius; x++) {
            if (x * x + y * y <= nRadius * nRadius) c.Set(a.hx + x, a.hy + y, f.nBody);
        }
    }
    c.FillRect(a.hx - 1, a.hy - nRadius - 2, 2, 2, f.nHead);
}

// The ground shadow, longer toward the facing.
void DrawGroundShadow(CShapeCanvas& c, const SFigure& f, const SAnchors& a) {
    const int r = f.nRadius;
    const int nShift = static_cast<int>(std::lround(a.dx * r / 2));
    c.FillRect(a.cx - r + std::min(nShift, 0), f.nCenterY - 3, 2 * r + std::abs(nShift), 5, f.nShadow);
}

// The picture flipped about the frame's reference column, as mirrored
// drawing flips it back.
void FlipAboutCenter(CShapeCanvas& c, int nCenterX) {
    CShapeCanvas cCopy = c;
    for (int y = 0; y < c.GetHeight(); y++) {
        for (int x = 0; x < c.GetWidth(); x++) c.Set(x, y, 0);
    }
    for (int y = 0; y < c.GetHeight(); y++) {
        for (int x = 0; x < c.GetWidth(); x++) c.Set(2 * nCenterX - x, y, cCopy.At(x, y));
    }
}

void DrawFlame(CShapeCanvas& c, const SFigure& f, int nGroup, int nFrame) {
    const int r = f.nRadius;
    c.FillRect(f.nCenterX - r, f.nCenterY - 2, 2 * r, 3, f.nShadow);
    for (int i = 0; i < 3; i++) {
        const int nRise = ((nFrame + i) % 3) * r / 3 + (nGroup == 0 ? 0 : r / 2);
        const int x = f.nCenterX + (i - 1) * r / 2;
        c.FillCircle(x, f.nCenterY - r / 2 - nRise / 2, r / 2, f.nBody);
        c.FillCircle(x, f.nCenterY - r - nRise, std::max(r / 4, 1), f.nHead);
    }
}

void DrawPuff(CShapeCanvas& c, const SFigure& f, int nGroup, int nFrame, int nFrames) {
    const int r = std::max(2, f.nRadius * (nFrame + 1) / std::max(nFrames, 1));
    const int cy = f.nCenterY - f.nRadius - nGroup % 3;
    c.FillCircle(f.nCenterX, cy, r, f.nBody);
    c.FillCircle(f.nCenterX - r / 2, cy - r / 3, std::max(r / 2, 1), f.nHead);
}

void DrawFlat(CShapeCanvas& c, const SFigure& f, int nGroup, int nFrame) {
    const int r = f.nRadius;
    c.FillRect(f.nCenterX - r, f.nCenterY - r / 2, 2 * r, r, f.nBody);
    c.FillCircle(f.nCenterX - r / 2 + nGroup % 3, f.nCenterY, r / 2, f.nHead);
    c.FillCircle(f.nCenterX + r / 2, f.nCenterY - nFrame % 2, r / 3, f.nEye);
}

// Keeps one quarter of the frame; its centre moves with it, so the quarters
// drawn on one point make the whole frame.
void CropSegment(SCellFrameSource& cFrame, int nSegment) {
    const int nHalfWidth = (cFrame.nWidth + 1) / 2;
    const int nHalfHeight = (cFrame.nHeight + 1) / 2;
    const int x0 = (nSegment % 2) * nHalfWidth;
    const int y0 = (nSegment / 2) * nHalfHeight;
    const int nWidth = std::max(1, std::min<int>(nHalfWidth, cFrame.nWidth - x0));
    const int nHeight = std::max(1, std::min<int>(nHalfHeight, cFrame.nHeight - y0));
    std::vector<uint8_t> aPixels(static_cast<size_t>(nWidth) * nHeight, 0);
    for (int y = 0; y < nHeight && y0 + y < cFrame.nHeight; y++) {
        for (int x = 0; x < nWidth && x0 + x < cFrame.nWidth; x++) {
            aPixels[static_cast<size_t>(y) * nWidth + x] =
                cFrame.aPixels[static_cast<size_t>(y0 + y) * cFrame.nWidth + x0 + x];
        }
    }
    cFrame.aPixels = aPixels;
    cFrame.nWidth = static_cast<uint16_t>(nWidth);
    cFrame.nHeight = static_cast<uint16_t>(nHeight);
    cFrame.nCenterX = static_cast<int16_t>(cFrame.nCenterX - x0);
    cFrame.nCenterY = static_cast<int16_t>(cFrame.nCenterY - y0);
}

// Keeps the upper (0) or lower (1) half of the frame, its centre at the
// half's top-left corner.
void CropHalf(SCellFrameSource& cFrame, int nHalf) {
    const int nHeight = std::max(1, cFrame.nHeight / 2);
    const int y0 = nHalf == 0 ? 0 : cFrame.nHeight - nHeight;
    std::vector<uint8_t> aPixels(cFrame.aPixels.begin() + static_cast<std::ptrdiff_t>(y0) * cFrame.nWidth,
                                 cFrame.aPixels.begin() + static_cast<std::ptrdiff_t>(y0 + nHeight) * cFrame.nWidth);
    cFrame.aPixels = aPixels;
    cFrame.nHeight = static_cast<uint16_t>(nHeight);
    cFrame.nCenterX = 0;
    cFrame.nCenterY = 0;
}

}  // namespace

// The frames one animation's files have converted from its art, each before
// a file crops it to its quarter or a paper doll's half, and the colour
// look-up and layers they were drawn with: the four quarter files of a
// large figure and the twins show the same frames.
struct SArtFrameCache::SFrames {
    std::unique_ptr<CArtQuantiser> pQuantiser;
    uint8_t nShadow = 0;
    std::vector<SArtLayer> aLayers;
    // section, frame, art direction, mirrored
    std::map<std::tuple<std::string, int, int, bool>, SCellFrameSource> aFrames;
};

SArtFrameCache::SArtFrameCache() : pFrames(std::make_unique<SFrames>()) {}
SArtFrameCache::~SArtFrameCache() = default;

namespace {

// Whether frames drawn from the layers a serve for the layers b.
bool SameLayers(const std::vector<SArtLayer>& a, const std::vector<SArtLayer>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++) {
        if (a[i].pSheet != b[i].pSheet || a[i].pList != b[i].pList || a[i].nRange != b[i].nRange ||
            a[i].nSkin != b[i].nSkin || a[i].bShadow != b[i].bShadow || a[i].bShadowOnly != b[i].bShadowOnly ||
            a[i].nLift != b[i].nLift || a[i].bPart != b[i].bPart) {
            return false;
        }
    }
    return true;
}

// How one layer's pixel lands in the game's cell: a layer drawn in the
// palette's art colours takes the quantiser's colour (or keeps only the
// shadow, for a shadow layer); a layer drawn in a colour range takes that
// range's shade of the pixel's brightness, so that the game's colour
// choices recolour it. nShadow is the shadow index the game draws
// translucent, or 0 for an overlay whose shadow would darken the figure
// under it. 0 for a pixel that leaves what lies under it.
uint8_t ArtPixel(const uint8_t* p, const SArtLayer& cLayer, CArtQuantiser& cQuantiser, uint8_t nShadow) {
    if (cLayer.nRange < 0) return cQuantiser.Pixel(p, nShadow, !cLayer.bShadowOnly);
    // A character's parts are small and their edges soft: a thin blade is
    // a line of half-clear dark grey, kept as colour; only the near-black
    // haze is shadow.
    const int nBright = std::max({p[0], p[1], p[2]});
    if (p[3] < 40) return 0;
    if (p[3] < 192 && nBright < 32) return nShadow;
    if (cLayer.bShadowOnly) return 0;
    // Skin is warm, red over green over blue, and not in shadow.
    const bool bSkin = cLayer.nSkin >= 0 && p[0] >= 80 && p[0] > p[1] && p[1] > p[2] && p[0] - p[2] >= 40;
    const int nRange = bSkin ? cLayer.nSkin : cLayer.nRange;
    const int nLight = (3 * p[0] + 4 * p[1] + 2 * p[2]) / 9;
    const int nShade = std::min(CArtPalette::SHADES - 1, nLight * CArtPalette::SHADES / 160 + cLayer.nLift);
    return static_cast<uint8_t>(CArtPalette::FIRST_RANGE_ENTRY + CArtPalette::SHADES * nRange + nShade);
}

// The frames of the layers drawn over each other in order on the point each
// stands on, as one cell frame whose centre is that point: a layer's colour
// covers what lies under it, its shadow only the ground. False when the
// layers lie so far apart that the frame would pass 1024 pixels a side.
bool ArtFrame(const std::vector<SArtLayer>& aLayers, const std::vector<const SArtFrame*>& aFrames,
              CArtQuantiser& cQuantiser, uint8_t nShadow, bool bMirror, SCellFrameSource& cFrame) {
    int nLeft = 0, nTop = 0, nRight = 1, nBottom = 1;
    bool bFirst = true;
    for (const SArtFrame* f : aFrames) {
        if (f->nWidth <= 0 || f->nHeight <= 0) continue;
        const int l = -f->nOffsetX, t = -f->nOffsetY, r = f->nWidth - f->nOffsetX, b = f->nHeight - f->nOffsetY;
        nLeft = bFirst ? l : std::min(nLeft, l);
        nTop = bFirst ? t : std::min(nTop, t);
        nRight = bFirst ? r : std::max(nRight, r);
        nBottom = bFirst ? b : std::max(nBottom, b);
        bFirst = false;
    }
    cFrame = SCellFrameSource();
    const int nWidth = std::max(nRight - nLeft, 1), nHeight = std::max(nBottom - nTop, 1);
    if (nWidth > 1024 || nHeight > 1024) return false;
    cFrame.nWidth = static_cast<uint16_t>(nWidth);
    cFrame.nHeight = static_cast<uint16_t>(nHeight);
    cFrame.nCenterX = static_cast<int16_t>(bMirror ? nWidth - 1 + nLeft : -nLeft);
    cFrame.nCenterY = static_cast<int16_t>(-nTop);
    cFrame.aPixels.assign(static_cast<size_t>(nWidth) * nHeight, 0);
    for (size_t i = 0; i < aLayers.size(); i++) {
        const SArtFrame& f = *aFrames[i];
        const uint8_t nLayerShadow = aLayers[i].bShadow ? nShadow : 0;
        for (int y = 0; y < f.nHeight; y++) {
            for (int x = 0; x < f.nWidth; x++) {
                const uint8_t nIndex =
                    ArtPixel(aLayers[i].pSheet->At(f.x + x, f.y + y), aLayers[i], cQuantiser, nLayerShadow);
                if (nIndex == 0) continue;
                const int nX = x - f.nOffsetX - nLeft, nY = y - f.nOffsetY - nTop;
                uint8_t& nAt = cFrame.aPixels[static_cast<size_t>(nY) * nWidth + (bMirror ? nWidth - 1 - nX : nX)];
                if (nIndex != nShadow || nAt == 0) nAt = nIndex;
            }
        }
    }
    return true;
}

// The frame enlarged nScale times, standing at (nCenterX, nCenterY) of a
// frame of nWidth by nHeight: what lies outside is cut.
SCellFrameSource PlaceFrame(const SCellFrameSource& cFrom, int nScale, int nWidth, int nHeight, int nCenterX,
                            int nCenterY) {
    SCellFrameSource cFrame;
    cFrame.nWidth = static_cast<uint16_t>(nWidth);
    cFrame.nHeight = static_cast<uint16_t>(nHeight);
    cFrame.nCenterX = static_cast<int16_t>(nCenterX);
    cFrame.nCenterY = static_cast<int16_t>(nCenterY);
    cFrame.aPixels.assign(static_cast<size_t>(nWidth) * nHeight, 0);
    for (int y = 0; y < nHeight; y++) {
        for (int x = 0; x < nWidth; x++) {
            const int nFromX = cFrom.nCenterX + static_cast<int>(std::floor((x - nCenterX) / double(nScale)));
            const int nFromY = cFrom.nCenterY + static_cast<int>(std::floor((y - nCenterY) / double(nScale)));
            if (nFromX < 0 || nFromY < 0 || nFromX >= cFrom.nWidth || nFromY >= cFrom.nHeight) continue;
            cFrame.aPixels[static_cast<size_t>(y) * nWidth + x] =
                cFrom.aPixels[static_cast<size_t>(nFromY) * cFrom.nWidth + nFromX];
        }
    }
    return cFrame;
}

// The facing 0..15 a file's direction d shows: each of sixteen or nine
// (down to up, the game flipping them for the rest) its own, each of eight
// every other facing (or the odd ones, as a walk's second file holds them),
// and any other count facing 0. A mirrored file shows the facing it is
// flipped into.
int FacingOf(int nDirections, int d, bool bOddFacings, bool bMirror) {
    const int nFacing = nDirections == 9 || nDirections == 16 ? d
                        : nDirections == 8                    ? 2 * d + (bOddFacings ? 1 : 0)
                                                              : 0;
    return bMirror ? (16 - nFacing) % 16 : nFacing;
}

// The game's direction d looks toward facing 2d (0 down the screen, then
// clockwise through the left); the art's directions start at the left.
int ArtDirection(int nDirection) { return (nDirection + 6) % CArtFrameList::DIRECTIONS; }

// The art's direction nearest a facing 0..15: an odd facing, between two
// of the art's, takes the one clockwise of it.
int ArtDirectionOfFacing(int nFacing) { return ArtDirection(((nFacing + 1) / 2) % CArtFrameList::DIRECTIONS); }

// Whether the art draws the section one way only (a townsman who stands as
// he was placed): then that way serves every direction.
bool OneWay(const SArtSection& cSection) {
    for (const std::vector<SArtFrame>& aDirections : cSection.aFrames) {
        for (int a = 1; a < CArtFrameList::DIRECTIONS; a++) {
            if (aDirections[a].bSet) return false;
        }
    }
    return true;
}

}  // namespace

bool CAnimationWriter::CellFromJson(const nlohmann::json& j, const nlohmann::json& cFile, SCellSource& cCell,
                                    std::string& sError) {
    try {
        cCell = SCellSource();
        if (!ParsePalette(j.value("palette", nlohmann::json()), cCell.aPalette, sError)) return false;
        const nlohmann::json cColors = j.value("colors", nlohmann::json::object());
        SFigure f;
        f.sStyle = j.value("style", "creature");
        f.nWidth = j.at("width").get<int>();
        f.nHeight = j.at("height").get<int>();
        f.nCenterX = j.value("centerX", f.nWidth / 2);
        f.nCenterY = j.value("centerY", f.nHeight - 4);
        f.nRadius = j.value("radius", 8);
        f.nShadow = cColors.value("shadow", static_cast<uint8_t>(1));
        f.nBody = cColors.value("body", static_cast<uint8_t>(2));
        f.nHead = cColors.value("head", f.nBody);
        f.nEye = cColors.value("eye", f.nBody);
        f.nLegs = cColors.value("legs", f.nBody);
        if (f.nWidth <= 0 || f.nHeight <= 0 || f.nWidth > 512 || f.nHeight > 512) {
            sError = "a frame is 1 to 512 pixels wide and high";
            return false;
        }
        const int nDirections = j.value("directions", 1);
        const int nFrames = j.value("frames", 1);
        const std::vector<int> aGroups = cFile.at("groups").get<std::vector<int>>();
        const std::set<int> aGroupSet(aGroups.begin(), aGroups.end());
        const std::vector<int> aOnly = cFile.value("only", std::vector<int>());
        // Eight directions of the odd facings (a walk's second file); a
        // mirrored twin; an attack file, whose weapon swings.
        const bool bOddFacings = cFile.value("oddFacings", false);
        const bool bMirror = cFile.value("mirror", false);
        const bool bAttack = cFile.value("attack", false);
        const int nLastGroup = aGroups.empty() ? -1 : *std::max_element(aGroups.begin(), aGroups.end());
        const int nPose = cFile.value("pose", -1);
        const int nSegment = cFile.value("segment", -1);
        // A paper doll's file: frame 0 is the figure's upper half, the
        // others its lower half, each placed from its top-left corner.
        const bool bHalves = cFile.value("halves", false);
        if ((nDirections < 1 || nDirections > 9) && nDirections != 16) {
            sError = "1 to 9 or 16 directions";
            return false;
        }
        if (nFrames < 1 || nFrames > 32 || (nLastGroup + 1) * nDirections > 255 || nSegment > 3) {
            sError = "1 to 32 frames, at most 255 sequences a file and segments 0 to 3";
            return false;
        }
        for (int g = 0; g <= nLastGroup; g++) {
            for (int d = 0; d < nDirections; d++) {
                std::vector<int> aSequence;
                const bool bDrawn = aGroupSet.count(g) != 0 &&
                                    (aOnly.empty() || std::find(aOnly.begin(), aOnly.end(), d) != aOnly.end());
                if (bDrawn) {
                    const int nFacing = FacingOf(nDirections, d, bOddFacings, bMirror);
                    const int nDrawn = nPose >= 0 ? nPose : g;
                    for (int n = 0; n < nFrames; n++) {
                        CShapeCanvas c(f.nWidth, f.nHeight, 0);
                        const SAnchors a = AnchorsOf(f, nDrawn, nFacing, n, nFrames);
                        if (f.sStyle == "flame") {
                            DrawFlame(c, f, nDrawn, n);
                        } else if (f.sStyle == "puff") {
                            DrawPuff(c, f, nDrawn, n, nFrames);
                        } else if (f.sStyle == "flat") {
                            DrawFlat(c, f, nDrawn, n);
                        } else if (f.sStyle == "arrow") {
                            // Five sequences of a missile show facings 0 to
                            // 4, from straight down to across; the game
                            // mirrors them for the others.
                            DrawArrow(c, f, nDirections == 5 ? d : nFacing);
                        } else if (f.sStyle == "weapon") {
                            DrawWeapon(c, f, nFacing, n);
                        } else if (f.sStyle == "blade") {
                            DrawBlade(c, f, a, bAttack, n, nFrames);
                        } else if (f.sStyle == "shield") {
                            DrawShield(c, f, a);
                        } else if (f.sStyle == "helmet") {
                            DrawHelmet(c, f, a);
                        } else if (f.sStyle == "shadow") {
                            DrawGroundShadow(c, f, a);
                        } else if (f.sStyle == "none") {
                            // A layer the figure's own art already holds,
                            // as a weapon drawn in the creature's hand.
                        } else {
                            DrawCreature(c, f, nDrawn, nFacing, n, nFrames, f.sStyle != "body");
                        }
                        if (bMirror) FlipAboutCenter(c, f.nCenterX);
                        SCellFrameSource cFrame;
                        cFrame.nWidth = static_cast<uint16_t>(f.nWidth);
                        cFrame.nHeight = static_cast<uint16_t>(f.nHeight);
                        cFrame.nCenterX = static_cast<int16_t>(f.nCenterX);
                        cFrame.nCenterY = static_cast<int16_t>(f.nCenterY);
                        cFrame.aPixels = c.Bytes();
                        if (nSegment >= 0) CropSegment(cFrame, nSegment);
                        if (bHalves) CropHalf(cFrame, n == 0 ? 0 : 1);
                        aSequence.push_back(static_cast<int>(cCell.aFrames.size()));
                        cCell.aFrames.push_back(cFrame);
                    }
                }
                cCell.aSequences.push_back(aSequence);
            }
        }
    } catch (const nlohmann::json::exception& cException) {
        sError = DescribeJsonError(cException);
        return false;
    }
    return true;
}

bool CAnimationWriter::ArtCellFromJson(const nlohmann::json& j, const nlohmann::json& cFile, const CArtSheet& cSheet,
                                       const CArtFrameList& cList, SCellSource& cCell, std::string& sError,
                                       SArtFrameCache* pShared) {
    SArtLayer cLayer;
    cLayer.pSheet = &cSheet;
    cLayer.pList = &cList;
    return ArtCellFromJson(j, cFile, std::vector<SArtLayer>{cLayer}, cCell, sError, pShared);
}

bool CAnimationWriter::ArtCellFromJson(const nlohmann::json& j, const nlohmann::json& cFile,
                                       const std::vector<SArtLayer>& aLayers, SCellSource& cCell, std::string& sError,
                                       SArtFrameCache* pShared) {
    try {
        cCell = SCellSource();
        if (!ParsePalette(j.value("palette", nlohmann::json()), cCell.aPalette, sError)) return false;
        const nlohmann::json& cArt = j.at("art");
        const std::vector<int> aRange = cArt.value("colors", std::vector<int>{2, 255});
        const uint8_t nShadow = j.value("colors", nlohmann::json::object()).value("shadow", static_cast<uint8_t>(1));
        if (aRange.size() != 2 || aRange[0] < 1 || aRange[0] > aRange[1] || aRange[1] > 255) {
            sError = "art colors are the first and last palette entries the art takes, 1 to 255";
            return false;
        }
        if (aLayers.empty()) {
            sError = "art names at least one sheet";
            return false;
        }
        for (const SArtLayer& c : aLayers) {
            if (c.nRange >= CArtPalette::RANGES || c.nSkin >= CArtPalette::RANGES) {
                sError =
                    "an art layer's range and skin are colour ranges 0 to " + std::to_string(CArtPalette::RANGES - 1);
                return false;
            }
            if (c.nLift < 0 || c.nLift >= CArtPalette::SHADES) {
                sError = "an art layer's lift is 0 to " + std::to_string(CArtPalette::SHADES - 1) + " shades";
                return false;
            }
        }
        // The art has eight directions. A file of eight shows facings 0, 2
        // ... 14 (or the odd ones), one of nine facings down to up (the game
        // flips them for the rest), one of sixteen every facing, and a paper
        // doll's one facing 0: each facing the art's nearest direction.
        const int nDirections = j.value("directions", CArtFrameList::DIRECTIONS);
        if (nDirections != 1 && nDirections != CArtFrameList::DIRECTIONS && nDirections != 9 && nDirections != 16) {
            sError = "an animation drawn from art has 1, 8, 9 or 16 directions";
            return false;
        }
        const int nSegment = cFile.value("segment", -1);
        if (nSegment < -1 || nSegment > 3) {
            sError = "segments are 0 to 3";
            return false;
        }
        const std::vector<int> aGroups = cFile.at("groups").get<std::vector<int>>();
        const std::vector<std::string> aSections = cFile.at("sections").get<std::vector<std::string>>();
        const std::set<int> aGroupSet(aGroups.begin(), aGroups.end());
        const std::vector<int> aOnly = cFile.value("only", std::vector<int>());
        const bool bMirror = cFile.value("mirror", false);
        const bool bOddFacings = cFile.value("oddFacings", false);
        // The one direction of the art that every sequence shows, where the
        // art's directions are variants of one picture (a burst of sparks
        // drawn twice) rather than facings.
        const int nArtDirection = cFile.value("artDirection", -1);
        if (nArtDirection < -1 || nArtDirection >= CArtFrameList::DIRECTIONS) {
            sError = "an art direction is 0 to " + std::to_string(CArtFrameList::DIRECTIONS - 1);
            return false;
        }
        // A paper doll's file: frame 0 the figure's upper half, the others
        // its lower half, enlarged "scale" times and standing at the
        // animation's centre of its frame of "width" by "height".
        const bool bHalves = cFile.value("halves", false);
        const int nScale = cArt.value("scale", 1);
        const int nLastGroup = aGroups.empty() ? -1 : *std::max_element(aGroups.begin(), aGroups.end());
        if (nLastGroup >= static_cast<int>(aSections.size()) || (nLastGroup + 1) * nDirections > 255 ||
            (!aGroups.empty() && *std::min_element(aGroups.begin(), aGroups.end()) < 0)) {
            sError = "each group of a file drawn from art names its art section in \"sections\"";
            return false;
        }
        int nDollWidth = 0, nDollHeight = 0;
        if (bHalves) {
            nDollWidth = j.at("width").get<int>();
            nDollHeight = j.at("height").get<int>();
            if (nDollWidth <= 0 || nDollHeight <= 1 || nDollWidth > 512 || nDollHeight > 512 || nScale < 1 ||
                nScale > 8) {
                sError = "a paper doll drawn from art is 1 to 512 pixels wide, 2 to 512 high, enlarged 1 to 8 times";
                return false;
            }
        }
        // Frames converted with another palette, range, shadow or layers are
        // no use.
        SArtFrameCache cOwn;
        SArtFrameCache::SFrames& cCache = *(pShared != nullptr ? pShared : &cOwn)->pFrames;
        if (cCache.pQuantiser == nullptr || !cCache.pQuantiser->Matches(cCell.aPalette, aRange[0], aRange[1]) ||
            cCache.nShadow != nShadow || !SameLayers(cCache.aLayers, aLayers)) {
            cCache.pQuantiser = std::make_unique<CArtQuantiser>(cCell.aPalette, aRange[0], aRange[1]);
            cCache.nShadow = nShadow;
            cCache.aLayers = aLayers;
            cCache.aFrames.clear();
        }
        // A frame shown in several places of the file is stored once.
        std::map<std::tuple<std::string, int, int>, int> aStored;
        for (int g = 0; g <= nLastGroup; g++) {
            for (int d = 0; d < nDirections; d++) {
                std::vector<int> aSequence;
                const bool bDrawn = aGroupSet.count(g) != 0 &&
                                    (aOnly.empty() || std::find(aOnly.begin(), aOnly.end(), d) != aOnly.end());
                if (bDrawn) {
                    // "die:last" (or "die:2") holds that one frame alone: the
                    // body on the ground a dead creature shows; "spawn:reverse"
                    // plays the section backwards, a creature sinking where it
                    // rose. "hit*3" shows each frame three times, for a short
                    // section that would pass before a player sees it or its
                    // sound's frame comes.
                    std::string sName = aSections[g];
                    int nHold = 1;
                    const size_t nStar = sName.find('*');
                    if (nStar != std::string::npos) {
                        const std::string sHold = sName.substr(nStar + 1);
                        nHold = sHold.size() == 1 && sHold[0] >= '1' && sHold[0] <= '8' ? sHold[0] - '0' : 0;
                        if (nHold == 0) {
                            sError = "\"" + aSections[g] + "\": a frame is held 1 to 8 times";
                            return false;
                        }
                        sName.erase(nStar);
                    }
                    const size_t nColon = sName.find(':');
                    const std::string sSection = sName.substr(0, nColon);
                    std::vector<const SArtSection*> aSectionsOfLayers;
                    for (const SArtLayer& c : aLayers) {
                        const SArtSection* p = c.pList->Find(sSection);
                        if (p == nullptr) {
                            sError = "the art has no section [" + sSection + "]";
                            return false;
                        }
                        // The layers step together: one frame number is one
                        // moment of each.
                        if (p->nFrames != aLayers[0].pList->Find(sSection)->nFrames) {
                            sError = "the art's layers differ in the frames of section [" + sSection + "]";
                            return false;
                        }
                        aSectionsOfLayers.push_back(p);
                    }
                    const SArtSection* pSection = aSectionsOfLayers[0];
                    int nOnlyFrame = -1;
                    const bool bReverse = nColon != std::string::npos && sName.substr(nColon + 1) == "reverse";
                    if (nColon != std::string::npos && !bReverse) {
                        const std::string sFrame = sName.substr(nColon + 1);
                        char* pEnd = nullptr;
                        const long n = strtol(sFrame.c_str(), &pEnd, 10);
                        nOnlyFrame = sFrame == "last" ? pSection->nFrames - 1
                                     : (!sFrame.empty() && *pEnd == '\0' && n >= 0 && n < pSection->nFrames)
                                         ? static_cast<int>(n)
                                         : -2;
                        if (nOnlyFrame == -2) {
                            sError = "\"" + aSections[g] + "\": a section's frame is \"last\", \"reverse\" or 0 to " +
                                     std::to_string(pSection->nFrames - 1);
                            return false;
                        }
                    }
                    const int nArt = nArtDirection >= 0
                                         ? nArtDirection
                                         : ArtDirectionOfFacing(FacingOf(nDirections, d, bOddFacings, bMirror));
                    std::vector<int> aOrder;
                    for (int n = 0; n < pSection->nFrames; n++) {
                        if (nOnlyFrame < 0 || n == nOnlyFrame) aOrder.push_back(n);
                    }
                    if (pSection->sType == "back_forth" && nOnlyFrame < 0) {
                        for (int n = pSection->nFrames - 2; n > 0; n--) aOrder.push_back(n);
                    }
                    if (bReverse) std::reverse(aOrder.begin(), aOrder.end());
                    // A layer the art draws one way only looks that way in
                    // every direction; a figure all of such layers is one
                    // frame for all.
                    std::vector<int> aDrawn;
                    bool bAllOneWay = true;
                    for (const SArtSection* p : aSectionsOfLayers) {
                        const bool bOneWay = OneWay(*p);
                        aDrawn.push_back(bOneWay ? 0 : nArt);
                        bAllOneWay = bAllOneWay && bOneWay;
                    }
                    const int nDrawn = bAllOneWay ? 0 : nArt;
                    std::vector<int> aHeld;
                    for (int n : aOrder) aHeld.insert(aHeld.end(), static_cast<size_t>(nHold), n);
                    // A paper doll shows its upper half first, then the lower.
                    if (bHalves) aHeld.resize(std::max<size_t>(aHeld.size(), 3), aHeld.empty() ? 0 : aHeld[0]);
                    for (size_t nShown = 0; nShown < aHeld.size(); nShown++) {
                        const int n = aHeld[nShown];
                        const int nPart = bHalves ? (nShown == 0 ? 0 : 1) : -1;
                        const auto cKey = std::make_tuple(sSection, n * 2 + (nPart == 1 ? 1 : 0), nDrawn);
                        const auto it = aStored.find(cKey);
                        if (it != aStored.end()) {
                            aSequence.push_back(it->second);
                            continue;
                        }
                        // A layer of a figure may leave out a frame where
                        // its part is out of sight (a sword under a falling
                        // body); a frame missing from a sheet drawn alone is
                        // a fault of the art.
                        static const SArtFrame s_cNone;
                        std::vector<const SArtFrame*> aFrames;
                        bool bAny = false;
                        for (size_t i = 0; i < aLayers.size(); i++) {
                            const SArtFrame& f = aSectionsOfLayers[i]->aFrames[n][aDrawn[i]];
                            bAny = bAny || f.bSet || aLayers[i].bPart;
                            if (!f.bSet) {
                                aFrames.push_back(&s_cNone);
                                continue;
                            }
                            if (f.x + f.nWidth > aLayers[i].pSheet->GetWidth() ||
                                f.y + f.nHeight > aLayers[i].pSheet->GetHeight() || f.nWidth > 512 || f.nHeight > 512) {
                                sError = "the art's section [" + sSection + "] frame " + std::to_string(n) +
                                         " lies outside its sheet or is over 512 pixels";
                                return false;
                            }
                            aFrames.push_back(&f);
                        }
                        if (!bAny) {
                            sError = "the art's section [" + sSection + "] has no frame " + std::to_string(n) +
                                     " in direction " + std::to_string(nDrawn);
                            return false;
                        }
                        const auto cConverted = std::make_tuple(sSection, n, nDrawn, bMirror);
                        auto itConverted = cCache.aFrames.find(cConverted);
                        if (itConverted == cCache.aFrames.end()) {
                            SCellFrameSource cConvertedFrame;
                            if (!ArtFrame(aLayers, aFrames, *cCache.pQuantiser, nShadow, bMirror, cConvertedFrame)) {
                                sError = "the art's layers of section [" + sSection + "] frame " + std::to_string(n) +
                                         " lie over 1024 pixels apart";
                                return false;
                            }
                            itConverted = cCache.aFrames.emplace(cConverted, std::move(cConvertedFrame)).first;
                        }
                        SCellFrameSource cFrame = itConverted->second;
                        if (bHalves) {
                            cFrame =
                                PlaceFrame(cFrame, nScale, nDollWidth, nDollHeight, j.value("centerX", nDollWidth / 2),
                                           j.value("centerY", nDollHeight - 4));
                        }
                        if (nSegment >= 0) CropSegment(cFrame, nSegment);
                        if (bHalves) CropHalf(cFrame, nPart);
                        aStored[cKey] = static_cast<int>(cCell.aFrames.size());
                        aSequence.push_back(static_cast<int>(cCell.aFrames.size()));
                        cCell.aFrames.push_back(std::move(cFrame));
                    }
                }
                cCell.aSequences.push_back(aSequence);
            }
        }
    } catch (const nlohmann::json::exception& cException) {
        sError = DescribeJsonError(cException);
        return false;
    }
    return true;
}

// The sheets and frame lists an animation's "art" names, read from the art
// folder, and how each is drawn: its own "sheet" and "frames", or the
// "layers" laid over each other, each a "frames" list with an optional
// "sheet" (else the picture the list names, beside the list's
// "animations/" folder), "range", "skin", "lift", "shadow" and
// "shadowOnly"; a layer's paths may be under the art's "folder". A missing
// folder is reported with the package it comes from.
struct SLoadedArt {
    std::vector<std::unique_ptr<CArtSheet>> aSheets;
    std::vector<std::unique_ptr<CArtFrameList>> aLists;
    std::vector<SArtLayer> aLayers;
};

static bool LoadArtLayer(CBuildContext& cContext, const std::string& sSource, const std::string& sFolderPrefix,
                         const nlohmann::json& cLayer, bool bPart, SLoadedArt& cArt) {
    const std::filesystem::path& sFolder = cContext.GetArtFolder();
    const std::string sWhere = "animation " + sSource + ": field /art: ";
    if (!cLayer.is_object() || !cLayer.contains("frames") || !cLayer["frames"].is_string() ||
        (cLayer.contains("sheet") && !cLayer["sheet"].is_string())) {
        cContext.Error(sWhere + "names a \"sheet\" and its \"frames\" list");
        return false;
    }
    SArtLayer c;
    c.nRange = cLayer.value("range", -1);
    c.nSkin = cLayer.value("skin", -1);
    c.bShadow = cLayer.value("shadow", true);
    c.bShadowOnly = cLayer.value("shadowOnly", false);
    c.nLift = cLayer.value("lift", 0);
    c.bPart = bPart;
    if (c.nLift < 0 || c.nLift >= CArtPalette::SHADES) {
        cContext.Error(sWhere + "a layer's lift is 0 to " + std::to_string(CArtPalette::SHADES - 1) + " shades");
        return false;
    }
    if (c.nRange < -1 || c.nRange >= CArtPalette::RANGES || c.nSkin < -1 || c.nSkin >= CArtPalette::RANGES) {
        cContext.Error(sWhere + "a layer's range and skin are colour ranges 0 to " +
                       std::to_string(CArtPalette::RANGES - 1));
        return false;
    }
    const std::string sFramesName = sFolderPrefix + cLayer["frames"].get<std::string>();
    const std::filesystem::path sFrames = sFolder / sFramesName;
    std::error_code cError;
    auto missing = [&](const std::filesystem::path& sPath) {
        cContext.Error("animation " + sSource + ": " + CArtSheet::MissingArtMessage(sPath, sFolder));
        return false;
    };
    if (!std::filesystem::exists(sFrames, cError)) return missing(sFrames);
    std::vector<uint8_t> aText;
    std::string sError;
    auto pList = std::make_unique<CArtFrameList>();
    if (!ReadWholeFile(sFrames, aText) ||
        !pList->Parse(std::string(aText.begin(), aText.end()), sFrames.string(), sError)) {
        cContext.Error("animation " + sSource + ": " + (sError.empty() ? "cannot read " + sFrames.string() : sError));
        return false;
    }
    std::filesystem::path sSheet;
    if (cLayer.contains("sheet")) {
        sSheet = sFolder / (sFolderPrefix + cLayer["sheet"].get<std::string>());
    } else {
        // A list names its picture from the folder that holds "animations/".
        const size_t nAt = sFramesName.rfind("animations/");
        if (nAt == std::string::npos || pList->GetImage().empty()) {
            cContext.Error(sWhere +
                           "a layer without a \"sheet\" takes the picture its list names, from the folder "
                           "that holds its \"animations/\" folder");
            return false;
        }
        sSheet = sFolder / (sFramesName.substr(0, nAt) + pList->GetImage());
    }
    if (!std::filesystem::exists(sSheet, cError)) return missing(sSheet);
    auto pSheet = std::make_unique<CArtSheet>();
    if (!pSheet->Load(sSheet, sError)) {
        cContext.Error("animation " + sSource + ": " + sError);
        return false;
    }
    c.pSheet = pSheet.get();
    c.pList = pList.get();
    cArt.aSheets.push_back(std::move(pSheet));
    cArt.aLists.push_back(std::move(pList));
    cArt.aLayers.push_back(c);
    return true;
}

static bool LoadArt(CBuildContext& cContext, const std::string& sSource, const nlohmann::json& cArt,
                    SLoadedArt& cLoaded) {
    if (!cArt.is_object() || (cArt.contains("folder") && !cArt["folder"].is_string())) {
        cContext.Error("animation " + sSource + ": field /art: names a \"sheet\" and its \"frames\" list");
        return false;
    }
    std::string sPrefix = cArt.value("folder", "");
    if (!sPrefix.empty() && sPrefix.back() != '/') sPrefix += '/';
    if (!cArt.contains("layers")) {
        if (!cArt.contains("sheet")) {
            cContext.Error("animation " + sSource + ": field /art: names a \"sheet\" and its \"frames\" list");
            return false;
        }
        return LoadArtLayer(cContext, sSource, sPrefix, cArt, false, cLoaded);
    }
    if (!cArt["layers"].is_array() || cArt["layers"].empty()) {
        cContext.Error("animation " + sSource + ": field /art/layers: a list of the sheets laid over each other");
        return false;
    }
    for (const nlohmann::json& cLayer : cArt["layers"]) {
        if (!LoadArtLayer(cContext, sSource, sPrefix, cLayer, true, cLoaded)) return false;
    }
    return true;
}

bool CAnimationWriter::WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    nlohmann::json cJson;
    std::string sFolder;
    if (!ReadJsonSource(cContext, cEntry, "animation", cJson, sFolder)) return false;
    bool bOk = true;
    const bool bArt = cJson.is_object() && cJson.contains("art");
    SLoadedArt cArt;
    if (bArt && !LoadArt(cContext, cEntry.value("source", ""), cJson["art"], cArt)) return false;
    SArtFrameCache cCache;
    // Each entry stands for one file or several, and their east twins.
    std::vector<std::pair<std::string, nlohmann::json>> aFiles;
    for (const nlohmann::json& cFile : cJson.value("files", nlohmann::json::array())) {
        std::vector<std::string> aNames = cFile.value("names", std::vector<std::string>());
        if (cFile.contains("name") || aNames.empty()) aNames.push_back(cFile.value("name", ""));
        for (const std::string& sName : aNames) {
            aFiles.emplace_back(sName, cFile);
            if (!cFile.contains("east")) continue;
            nlohmann::json cEast = cFile;
            cEast["only"] = cFile["east"];
            aFiles.emplace_back(sName + "E", cEast);
        }
    }
    for (const auto& [sName, cFile] : aFiles) {
        SCellSource cCell;
        std::string sError;
        const bool bCell = bArt ? ArtCellFromJson(cJson, cFile, cArt.aLayers, cCell, sError, &cCache)
                                : CellFromJson(cJson, cFile, cCell, sError);
        if (sName.empty() || sName.size() > 8 || !bCell) {
            cContext.Error("animation " + cEntry.value("source", "") + " file " + sName + ": " +
                           (sError.empty() ? "a file is named by 1 to 8 characters" : sError));
            bOk = false;
            continue;
        }
        bOk = cContext.WriteOutput(sFolder + "\\" + sName + ".BAM", CCellWriter::WriteCell(cCell)) && bOk;
        bOk = cContext.WriteOutput(sFolder + "\\" + sName + ".BAH", CCellWriter::WriteHeader(cCell)) && bOk;
    }
    return bOk;
}

bool CAnimationWriter::ArtCellOfSource(CBuildContext& cContext, const std::string& sSource, SCellSource& cCell) {
    nlohmann::json cJson;
    std::string sTarget;
    if (!ReadJsonSource(cContext, {{"source", sSource}, {"target", "-"}}, "animation", cJson, sTarget)) return false;
    if (!cJson.is_object() || !cJson.contains("art") || !cJson.contains("files") || !cJson["files"].is_array() ||
        cJson["files"].empty()) {
        cContext.Error("animation " + sSource + ": a picture taken from it needs its \"art\" and a file");
        return false;
    }
    SLoadedArt cArt;
    if (!LoadArt(cContext, sSource, cJson["art"], cArt)) return false;
    std::string sError;
    if (!ArtCellFromJson(cJson, cJson["files"][0], cArt.aLayers, cCell, sError)) {
        cContext.Error("animation " + sSource + ": " + sError);
        return false;
    }
    return true;
}
