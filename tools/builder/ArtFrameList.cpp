/*
 * Reads the text of a frame list line by line into sections, each a grid of rectangles by frame
 * and direction. Parse keeps one current section, which a bracketed header opens and the key lines
 * after it fill, so a section's frame count has to come before its frame lines. Find then looks
 * the finished sections up by name.
 */
#include "ArtFrameList.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace {

std::string Trim(const std::string& s) {
    const size_t nFirst = s.find_first_not_of(" \t\r");
    if (nFirst == std::string::npos) return "";
    const size_t nLast = s.find_last_not_of(" \t\r");
    return s.substr(nFirst, nLast - nFirst + 1);
}

// A whole decimal number from 0 (or -nMax where bSigned) to nMax.
bool ParseNumber(const std::string& sText, int nMax, int& nValue, bool bSigned = false) {
    // "-5" loses its sign and is read as 5, then negated at the end, so the limit holds for both
    // signs. A leading plus is refused.
    std::string s = Trim(sText);
    const bool bNegative = bSigned && !s.empty() && s[0] == '-';
    if (bNegative) s.erase(0, 1);
    // Nine digits at most keep strtol's result below 2^31, so it fits even a 32-bit long.
    if (s.empty() || s.size() > 9) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    const long n = strtol(s.c_str(), nullptr, 10);
    if (n > nMax) return false;
    nValue = static_cast<int>(bNegative ? -n : n);
    return true;
}

}  // namespace

bool CArtFrameList::Parse(const std::string& sText, const std::string& sName, std::string& sError) {
    m_sImage.clear();
    m_aSections.clear();
    std::istringstream cLines(sText);
    std::string sLine;
    SArtSection* pSection = nullptr;
    int nLine = 0;
    auto fail = [&](const std::string& sWhat) {
        sError = sName + " line " + std::to_string(nLine) + ": " + sWhat;
        return false;
    };
    while (std::getline(cLines, sLine)) {
        nLine++;
        // Trimming also drops the carriage return that getline leaves on Windows line ends.
        sLine = Trim(sLine);
        if (sLine.empty() || sLine[0] == '#') continue;
        if (sLine[0] == '[') {
            if (sLine.back() != ']' || sLine.size() < 3) return fail("a section name is [name]");
            // The pointer stays good as later sections are added, since map nodes do not move. A
            // name seen again starts its section afresh.
            pSection = &m_aSections[sLine.substr(1, sLine.size() - 2)];
            *pSection = SArtSection();
            continue;
        }
        const size_t nEquals = sLine.find('=');
        if (nEquals == std::string::npos) return fail("not key=value");
        const std::string sKey = Trim(sLine.substr(0, nEquals));
        const std::string sValue = Trim(sLine.substr(nEquals + 1));
        if (pSection == nullptr) {
            if (sKey == "image") m_sImage = sValue;
            continue;
        }
        if (sKey == "frames") {
            int n = 0;
            if (!ParseNumber(sValue, 64, n) || n == 0) return fail("frames is 1 to 64");
            if (!pSection->aFrames.empty()) return fail("frames given twice");
            pSection->nFrames = n;
            // Sized once here, so frame lines can come in any order and those not given keep bSet
            // false.
            pSection->aFrames.assign(n, std::vector<SArtFrame>(DIRECTIONS));
        } else if (sKey == "type") {
            pSection->sType = sValue;
        } else if (sKey == "frame") {
            if (pSection->nFrames == 0) return fail("a frame before the section's frame count");
            int a[8];
            std::istringstream cFields(sValue);
            std::string sField;
            int nFields = 0;
            while (std::getline(cFields, sField, ',')) {
                // The count is tested first, so a ninth field is refused before it could be stored
                // past the array.
                if (nFields == 8 || !ParseNumber(sField, 16384, a[nFields], nFields >= 6)) {
                    return fail("a frame is eight numbers: index, direction, x, y, width, height, offset x, y");
                }
                nFields++;
            }
            if (nFields != 8) return fail("a frame is eight numbers: index, direction, x, y, width, height, offset x, y");
            // Indices start at 0: frames=4 takes 0 to 3.
            if (a[0] >= pSection->nFrames) return fail("frame " + std::to_string(a[0]) + " past the section's count");
            if (a[1] >= DIRECTIONS) return fail("direction " + std::to_string(a[1]) + " is not 0 to 7");
            SArtFrame& f = pSection->aFrames[a[0]][a[1]];
            f.x = a[2];
            f.y = a[3];
            f.nWidth = a[4];
            f.nHeight = a[5];
            f.nOffsetX = a[6];
            f.nOffsetY = a[7];
            f.bSet = true;
        }
    }
    return true;
}

const SArtSection* CArtFrameList::Find(const std::string& sSection) const {
    // The pointer is into the map, so the next Parse ends its life.
    const auto it = m_aSections.find(sSection);
    return it == m_aSections.end() ? nullptr : &it->second;
}
