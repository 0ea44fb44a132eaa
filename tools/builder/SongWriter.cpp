/*
 * Turns a JSON list of chords into a song's text file and one compressed audio file for each
 * section and bridge. WriteFromManifest drives it: FromJson checks the settings and synthesises
 * all samples into an SSongSource, then SongFile, SectionFile and PiecePath give the text, the
 * bytes and the paths to write. Since synthesis is complete before the first write, a faulty
 * source leaves no output, while a write that fails leaves the files written before it. Errors
 * travel up as a text in sError, and WriteFromManifest reports them with the source's name.
 */
#include "SongWriter.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "JsonLibrary.h"

#include "JsonSource.h"
#include "WaveWriter.h"

namespace {

const double PI = 3.14159265358979323846;
const double ATTACK_SECONDS = 0.01;

// Names become parts of file names and words in the song file, so separators, dots and spaces are
// refused, as is an empty name. The casts are needed because isalnum is undefined for negative
// char values.
bool IsPieceName(const std::string& s, size_t nMax) {
    if (s.empty() || s.size() > nMax) return false;
    for (char c : s) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '#') return false;
    }
    return true;
}

// Ignores case, so "spc1" counts as well; PiecePath places such pieces differently.
bool StartsWithSpc(const std::string& s) {
    return s.size() >= 3 && std::toupper(static_cast<unsigned char>(s[0])) == 'S' &&
           std::toupper(static_cast<unsigned char>(s[1])) == 'P' &&
           std::toupper(static_cast<unsigned char>(s[2])) == 'C';
}

// Chords one after another: each note a sine with a little of its octave,
// the notes spread between the two sides.
bool Synthesize(const nlohmann::json& cChords, double dBeat, double dAmplitude, uint16_t nChannels, uint32_t nRate,
                std::vector<int16_t>& aSamples, std::string& sError) {
    // Samples are appended to aSamples, which is not cleared here; the chords of a piece follow
    // each other without a gap.
    if (!cChords.is_array() || cChords.empty()) {
        sError = "a piece needs a list of chords";
        return false;
    }
    for (const nlohmann::json& cChord : cChords) {
        std::vector<double> aNotes;
        double dBeats = 1.0;
        // A bare list is the notes themselves and lasts one beat; only the object form can set
        // another length.
        const nlohmann::json& cNotes = cChord.is_object() ? cChord.at("notes") : cChord;
        if (cChord.is_object()) dBeats = cChord.value("beats", 1.0);
        for (const nlohmann::json& cNote : cNotes) aNotes.push_back(cNote.get<double>());
        if (aNotes.empty() || dBeats <= 0.0) {
            sError = "a chord needs notes and a positive length";
            return false;
        }
        // Fractions of a frame are dropped: a beat of 0.25 s at 22050 Hz is 5512 frames, two beats
        // are 11025.
        const size_t nFrames = static_cast<size_t>(dBeat * dBeats * nRate);
        // The lower limit of 1 keeps the ramp's divisor from falling below one frame for very
        // short chords.
        const double dRelease = std::max(1.0, nFrames / 3.0);
        const double dAttack = std::max(1.0, ATTACK_SECONDS * nRate);
        const double dNoteAmplitude = dAmplitude / static_cast<double>(aNotes.size());
        for (size_t f = 0; f < nFrames; f++) {
            double t = static_cast<double>(f) / nRate;
            // The lowest of full level, the rising ramp and the falling ramp. It is 0 at the first
            // and the last frame, so chords join without a click even though the phase restarts
            // with each one.
            double dEnvelope = std::min({1.0, f / dAttack, (static_cast<double>(nFrames) - 1 - f) / dRelease});
            for (uint16_t c = 0; c < nChannels; c++) {
                double v = 0.0;
                // In stereo, notes 0, 2, ... are full on the first channel and at 0.6 on the
                // second, and notes 1, 3, ... the other way round; mono takes all notes at full
                // level.
                for (size_t n = 0; n < aNotes.size(); n++) {
                    // Each note leans to one side in turn.
                    double dSide = nChannels == 1 ? 1.0 : ((n + c) % 2 == 0 ? 1.0 : 0.6);
                    double dPhase = 2.0 * PI * aNotes[n] * t;
                    v += dSide * (std::sin(dPhase) + 0.25 * std::sin(2.0 * dPhase));
                }
                // A sine plus a quarter of its octave stays within 1.25, so after the division a
                // note stays within its share and the whole chord within dAmplitude. FromJson
                // limits that to 20000, which fits 16 bits.
                aSamples.push_back(
                    static_cast<int16_t>(std::lround(std::max(0.0, dEnvelope) * dNoteAmplitude * v / 1.25)));
            }
        }
    }
    return true;
}

// Serves sections and bridges alike and keeps their order. Channels and rate are taken from
// cSource, so FromJson must have set and checked them before it calls this.
bool ReadPieces(const nlohmann::json& cList, double dBeat, double dAmplitude, const SSongSource& cSource,
                std::vector<SSongPiece>& aPieces, std::string& sError) {
    for (const nlohmann::json& cPiece : cList) {
        SSongPiece cOut;
        cOut.sName = cPiece.at("name").get<std::string>();
        if (!IsPieceName(cOut.sName, 7)) {
            sError = "piece name \"" + cOut.sName + "\" is not 1 to 7 letters, digits, '_', '-' or '#'";
            return false;
        }
        for (const nlohmann::json& cWord : cPiece.value("pairs", nlohmann::json::array())) {
            cOut.aPairs.push_back(cWord.get<std::string>());
        }
        if (!Synthesize(cPiece.at("chords"), dBeat, dAmplitude, cSource.nChannels, cSource.nRate, cOut.aSamples,
                        sError)) {
            // Synthesize does not know which piece it works on, so the name is put in front here.
            sError = cOut.sName + ": " + sError;
            return false;
        }
        aPieces.push_back(cOut);
    }
    return true;
}

}  // namespace

bool CSongWriter::FromJson(const nlohmann::json& cJson, SSongSource& cSource, std::string& sError) {
    try {
        cSource.sName = cJson.at("name").get<std::string>();
        if (!IsPieceName(cSource.sName, 7)) {
            sError = "song name must be 1 to 7 letters, digits, '_', '-' or '#'";
            return false;
        }
        cSource.nChannels = cJson.value("channels", static_cast<uint16_t>(2));
        cSource.nRate = cJson.value("rate", 22050u);
        cSource.nPreload = cJson.value("preload", 0u);
        // A frame is 2 bytes for each channel, so in stereo a preload of 4096 passes and 4098 does
        // not. The channel tests stand first, which keeps a count of 0 from reaching the
        // remainder.
        if (cSource.nChannels < 1 || cSource.nChannels > 2 || cSource.nRate < 1000 || cSource.nRate > 65535 ||
            cSource.nPreload % (2u * cSource.nChannels) != 0) {
            sError = "channels must be 1 or 2, rate 1000..65535, and the preload whole frames";
            return false;
        }
        if (!CWaveWriter::AcmOptionsFromJson(cJson, cSource.cCoding, sError)) return false;
        const double dBeat = cJson.value("beat", 0.25);
        const double dAmplitude = cJson.value("amplitude", 5000.0);
        if (dBeat <= 0.0 || dAmplitude <= 0.0 || dAmplitude > 20000.0) {
            sError = "beat must be positive and amplitude 0..20000";
            return false;
        }
        if (!ReadPieces(cJson.at("sections"), dBeat, dAmplitude, cSource, cSource.aSections, sError)) return false;
        // Bridges may be left out; sections may not, as at throws without them and the count is
        // tested below.
        if (!ReadPieces(cJson.value("bridges", nlohmann::json::array()), dBeat, dAmplitude, cSource, cSource.aBridges,
                        sError)) {
            return false;
        }
        if (cSource.aSections.empty() || cSource.aSections.size() > 127) {
            sError = "a song has 1 to 127 sections";
            return false;
        }
    } catch (const nlohmann::json::exception& cException) {
        sError = DescribeJsonError(cException);
        return false;
    }
    return true;
}

// A comment line, the song's name, the number of sections, then a line for each section with its
// name and its words, such as "A @tag OUT TOWN A". Bridges get no line of their own; they appear
// only where a section's words name them.
std::string CSongWriter::SongFile(const SSongSource& cSource) {
    std::string s = "# " + cSource.sName + ", written by the sample data builder\n";
    s += cSource.sName + "\n" + std::to_string(cSource.aSections.size()) + "\n";
    for (const SSongPiece& cSection : cSource.aSections) {
        s += cSection.sName;
        for (const std::string& sWord : cSection.aPairs) s += " " + sWord;
        s += "\n";
    }
    return s;
}

std::vector<uint8_t> CSongWriter::SectionFile(const std::vector<int16_t>& aSamples, uint16_t nChannels, uint32_t nRate,
                                              const SAcmOptions& cCoding, uint32_t nPreload) {
    std::vector<uint8_t> aBytes;
    // A preload longer than the piece is cut to it: 1000 samples are 2000 bytes, even if 4096 were
    // asked for. At 0 the whole block is left out, its "SFAD" mark included.
    const uint32_t nExact = std::min<uint32_t>(nPreload, static_cast<uint32_t>(aSamples.size() * 2));
    if (nExact > 0) {
        AppendText(aBytes, "SFAD", 4);
        // The preload's size is the one big-endian field of the format.
        for (int nShift = 24; nShift >= 0; nShift -= 8) aBytes.push_back(static_cast<uint8_t>(nExact >> nShift));
        for (uint32_t i = 0; i < nExact / 2; i++) AppendWord(aBytes, static_cast<uint16_t>(aSamples[i]));
    }
    // The stream holds all samples from the first one on, so the preload repeats its beginning and
    // does not replace it.
    std::vector<uint8_t> aStream = CAcmEncoder::Encode(aSamples, nChannels, nRate, cCoding);
    aBytes.insert(aBytes.end(), aStream.begin(), aStream.end());
    return aBytes;
}

// With the song at music\START.MUS and named START, piece A goes to music\START\STARTA.ACM and
// piece SPC1 to music\SPC1.ACM. The folder is cut from the target after its last slash of either
// kind; the song's part comes from its name in the source, not from the target's file name.
std::string CSongWriter::PiecePath(const std::string& sSongTarget, const std::string& sSong,
                                   const std::string& sPiece) {
    size_t nSlash = sSongTarget.find_last_of("\\/");
    std::string sFolder = nSlash == std::string::npos ? std::string() : sSongTarget.substr(0, nSlash + 1);
    if (StartsWithSpc(sPiece)) return sFolder + sPiece + ".ACM";
    return sFolder + sSong + "\\" + sSong + sPiece + ".ACM";
}

bool CSongWriter::WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    nlohmann::json cJson;
    std::string sTarget;
    if (!ReadJsonSource(cContext, cEntry, "song", cJson, sTarget)) return false;
    SSongSource cSource;
    std::string sError;
    if (!FromJson(cJson, cSource, sError)) {
        cContext.Error("song " + cEntry.value("source", "") + ": " + sError);
        return false;
    }
    std::string sText = SongFile(cSource);
    if (!cContext.WriteOutput(sTarget, std::vector<uint8_t>(sText.begin(), sText.end()))) return false;
    // Both lists get the same coding and preload, and the first failed write ends the work.
    for (const std::vector<SSongPiece>* pList : {&cSource.aSections, &cSource.aBridges}) {
        for (const SSongPiece& cPiece : *pList) {
            std::vector<uint8_t> aFile =
                SectionFile(cPiece.aSamples, cSource.nChannels, cSource.nRate, cSource.cCoding, cSource.nPreload);
            if (!cContext.WriteOutput(PiecePath(sTarget, cSource.sName, cPiece.sName), aFile)) return false;
        }
    }
    return true;
}
