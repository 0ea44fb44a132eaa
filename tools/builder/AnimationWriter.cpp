#include "AnimationWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include <nlohmann/json.hpp>

#include "ArtFrameList.h"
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

// The sheet's frames one animation's files have converted, each before a
// file crops it to its quarter, and the colour look-up they were matched
// with: the four quarter files of a large figure and the twins show the
// same frames.
struct SArtFrameCache::SFrames {
    std::unique_ptr<CArtQuantiser> pQuantiser;
    uint8_t nShadow = 0;
    // section, frame, art direction, mirrored
    std::map<std::tuple<std::string, int, int, bool>, SCellFrameSource> aFrames;
};

SArtFrameCache::SArtFrameCache() : pFrames(std::make_unique<SFrames>()) {}
SArtFrameCache::~SArtFrameCache() = default;

namespace {

// The game's direction d looks toward facing 2d (0 down the screen, then
// clockwise through the left); the art's directions start at the left.
int ArtDirection(int nDirection) { return (nDirection + 6) % CArtFrameList::DIRECTIONS; }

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
                    int nFacing = nDirections == 9 || nDirections == 16 ? d
                                  : nDirections == 8                    ? 2 * d + (bOddFacings ? 1 : 0)
                                                                        : 0;
                    // A mirrored file shows the facing it is flipped into.
                    if (bMirror) nFacing = (16 - nFacing) % 16;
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
        // The art has eight directions; a file of nine (facings down to up,
        // mirrored for the rest) or sixteen shows each facing the art's
        // nearest one.
        const int nDirections = j.value("directions", CArtFrameList::DIRECTIONS);
        if (nDirections != CArtFrameList::DIRECTIONS && nDirections != 9 && nDirections != 16) {
            sError = "an animation drawn from art has 8, 9 or 16 directions";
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
        const int nLastGroup = aGroups.empty() ? -1 : *std::max_element(aGroups.begin(), aGroups.end());
        if (nLastGroup >= static_cast<int>(aSections.size()) || (nLastGroup + 1) * nDirections > 255 ||
            (!aGroups.empty() && *std::min_element(aGroups.begin(), aGroups.end()) < 0)) {
            sError = "each group of a file drawn from art names its art section in \"sections\"";
            return false;
        }
        // Frames converted with another palette, range or shadow are no use.
        SArtFrameCache cOwn;
        SArtFrameCache::SFrames& cCache = *(pShared != nullptr ? pShared : &cOwn)->pFrames;
        if (cCache.pQuantiser == nullptr || !cCache.pQuantiser->Matches(cCell.aPalette, aRange[0], aRange[1]) ||
            cCache.nShadow != nShadow) {
            cCache.pQuantiser = std::make_unique<CArtQuantiser>(cCell.aPalette, aRange[0], aRange[1]);
            cCache.nShadow = nShadow;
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
                    const SArtSection* pSection = cList.Find(sSection);
                    if (pSection == nullptr) {
                        sError = "the art has no section [" + sSection + "]";
                        return false;
                    }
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
                    // A mirrored file shows the facing it is flipped into.
                    int nFacing = nDirections == CArtFrameList::DIRECTIONS ? 2 * d : d;
                    if (bMirror) nFacing = (16 - nFacing) % 16;
                    const int nArt = ArtDirection(nFacing / 2);
                    std::vector<int> aOrder;
                    for (int n = 0; n < pSection->nFrames; n++) {
                        if (nOnlyFrame < 0 || n == nOnlyFrame) aOrder.push_back(n);
                    }
                    if (pSection->sType == "back_forth" && nOnlyFrame < 0) {
                        for (int n = pSection->nFrames - 2; n > 0; n--) aOrder.push_back(n);
                    }
                    if (bReverse) std::reverse(aOrder.begin(), aOrder.end());
                    // A figure the art draws one way only (a townsman who
                    // stands as he was placed) looks that way in every
                    // direction.
                    bool bOneWay = true;
                    for (const std::vector<SArtFrame>& aDirections : pSection->aFrames) {
                        for (int a = 1; a < CArtFrameList::DIRECTIONS; a++) bOneWay = bOneWay && !aDirections[a].bSet;
                    }
                    const int nDrawn = bOneWay ? 0 : nArt;
                    std::vector<int> aHeld;
                    for (int n : aOrder) aHeld.insert(aHeld.end(), static_cast<size_t>(nHold), n);
                    for (int n : aHeld) {
                        const auto cKey = std::make_tuple(sSection, n, nDrawn);
                        const auto it = aStored.find(cKey);
                        if (it != aStored.end()) {
                            aSequence.push_back(it->second);
                            continue;
                        }
                        const SArtFrame& f = pSection->aFrames[n][nDrawn];
                        if (!f.bSet) {
                            sError = "the art's section [" + sSection + "] has no frame " + std::to_string(n) +
                                     " in direction " + std::to_string(nDrawn);
                            return false;
                        }
                        if (f.x + f.nWidth > cSheet.GetWidth() || f.y + f.nHeight > cSheet.GetHeight() ||
                            f.nWidth > 512 || f.nHeight > 512) {
                            sError = "the art's section [" + sSection + "] frame " + std::to_string(n) +
                                     " lies outside its sheet or is over 512 pixels";
                            return false;
                        }
                        aStored[cKey] = static_cast<int>(cCell.aFrames.size());
                        aSequence.push_back(static_cast<int>(cCell.aFrames.size()));
                        const auto cConverted = std::make_tuple(sSection, n, nDrawn, bMirror);
                        auto itConverted = cCache.aFrames.find(cConverted);
                        if (itConverted == cCache.aFrames.end()) {
                            itConverted =
                                cCache.aFrames
                                    .emplace(cConverted, cCache.pQuantiser->ConvertFrame(cSheet, f, nShadow, bMirror))
                                    .first;
                        }
                        cCell.aFrames.push_back(itConverted->second);
                        if (nSegment >= 0) CropSegment(cCell.aFrames.back(), nSegment);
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

// The sheet and frame list an animation's "art" names, read from the art
// folder; a missing folder is reported with the package it comes from.
static bool LoadArt(CBuildContext& cContext, const std::string& sSource, const nlohmann::json& cArt, CArtSheet& cSheet,
                    CArtFrameList& cList) {
    const std::filesystem::path& sFolder = cContext.GetArtFolder();
    if (!cArt.is_object() || !cArt.contains("sheet") || !cArt.contains("frames") || !cArt["sheet"].is_string() ||
        !cArt["frames"].is_string()) {
        cContext.Error("animation " + sSource + ": field /art: names a \"sheet\" and its \"frames\" list");
        return false;
    }
    const std::filesystem::path sSheet = sFolder / cArt["sheet"].get<std::string>();
    const std::filesystem::path sFrames = sFolder / cArt["frames"].get<std::string>();
    std::error_code cError;
    if (!std::filesystem::exists(sSheet, cError) || !std::filesystem::exists(sFrames, cError)) {
        cContext.Error("animation " + sSource + ": " + CArtSheet::MissingArtMessage(sSheet, sFolder));
        return false;
    }
    std::vector<uint8_t> aText;
    std::string sError;
    if (!ReadWholeFile(sFrames, aText) ||
        !cList.Parse(std::string(aText.begin(), aText.end()), sFrames.string(), sError) ||
        !cSheet.Load(sSheet, sError)) {
        cContext.Error("animation " + sSource + ": " + (sError.empty() ? "cannot read " + sFrames.string() : sError));
        return false;
    }
    return true;
}

bool CAnimationWriter::WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    nlohmann::json cJson;
    std::string sFolder;
    if (!ReadJsonSource(cContext, cEntry, "animation", cJson, sFolder)) return false;
    bool bOk = true;
    const bool bArt = cJson.is_object() && cJson.contains("art");
    CArtSheet cSheet;
    CArtFrameList cList;
    if (bArt && !LoadArt(cContext, cEntry.value("source", ""), cJson["art"], cSheet, cList)) return false;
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
        const bool bCell = bArt ? ArtCellFromJson(cJson, cFile, cSheet, cList, cCell, sError, &cCache)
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
