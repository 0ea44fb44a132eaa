// The frame list that goes with a sprite sheet of the free art: per
// animation section ("[stance]", "[run]", "[swing]", "[hit]", "[die]"...)
// its frame count, how it plays ("looped", "play_once", "back_forth") and,
// for each frame and each of eight directions, the rectangle on the sheet
// and the point of the rectangle that stands on the ground:
//
//   image=images/enemies/x.png
//   [stance]
//   frames=4
//   duration=533ms
//   type=back_forth
//   frame=INDEX,DIRECTION,X,Y,WIDTH,HEIGHT,OFFSETX,OFFSETY
//
// Directions count clockwise from the figure looking to the screen's left:
// 0 left, 1 up-left, 2 up, 3 up-right, 4 right, 5 down-right, 6 down,
// 7 down-left.
#pragma once

#include <map>
#include <string>
#include <vector>

struct SArtFrame {
    int x = 0, y = 0, nWidth = 0, nHeight = 0;
    int nOffsetX = 0, nOffsetY = 0;
    bool bSet = false;
};

struct SArtSection {
    int nFrames = 0;
    std::string sType;
    // [frame][direction]
    std::vector<std::vector<SArtFrame>> aFrames;
};

class CArtFrameList {
public:
    static constexpr int DIRECTIONS = 8;

    // False, with the reason naming sName and the line, on malformed text:
    // a frame line before its section's count, a number missing or out of
    // range (only the offsets may be negative), a frame or direction past the section's count.
    bool Parse(const std::string& sText, const std::string& sName, std::string& sError);

    // Null when the list has no such section.
    const SArtSection* Find(const std::string& sSection) const;
    const std::string& GetImage() const { return m_sImage; }

private:
    std::string m_sImage;
    std::map<std::string, SArtSection> m_aSections;
};
