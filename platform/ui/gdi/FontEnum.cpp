#include "platform/ui/gdi/FontEnum.h"

#include <QFontDatabase>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A Windows character set, the script name the window system reports for it, and the Qt
// writing system whose support stands for it. Latin covers the four Latin-script sets.
struct CharsetScript
{
    BYTE charset;
    const char* script;
    QFontDatabase::WritingSystem system;
};

const CharsetScript kCharsetScripts[] = {
    {0, "Western", QFontDatabase::Latin},
    {238, "Central European", QFontDatabase::Latin},
    {204, "Cyrillic", QFontDatabase::Cyrillic},
    {161, "Greek", QFontDatabase::Greek},
    {162, "Turkish", QFontDatabase::Latin},
    {177, "Hebrew", QFontDatabase::Hebrew},
    {178, "Arabic", QFontDatabase::Arabic},
    {186, "Baltic", QFontDatabase::Latin},
    {163, "Vietnamese", QFontDatabase::Vietnamese},
    {222, "Thai", QFontDatabase::Thai},
    {2, "Symbol", QFontDatabase::Symbol},
    {128, "Japanese", QFontDatabase::Japanese},
    {129, "Hangul", QFontDatabase::Korean},
    {134, "CHINESE_GB2312", QFontDatabase::SimplifiedChinese},
    {136, "CHINESE_BIG5", QFontDatabase::TraditionalChinese},
};

// The Windows faces documents use, each with the installed family that draws it.
struct FaceAlias
{
    const char* windowsFace;
    const char* family;
    BYTE pitchAndFamily;
};

const FaceAlias kFaceAliases[] = {
    {"Arial", "Liberation Sans", VARIABLE_PITCH | FF_SWISS},
    {"Courier New", "Liberation Mono", FIXED_PITCH | FF_MODERN},
    {"Times New Roman", "Liberation Serif", VARIABLE_PITCH | FF_ROMAN},
};

struct Face
{
    QByteArray name;    // as the enumeration reports it (UTF-8)
    QString family;     // the installed family behind it
    BYTE pitchAndFamily;
};

BYTE PitchAndFamilyOf(const QString& family)
{
    if (QFontDatabase::isFixedPitch(family))
        return FIXED_PITCH | FF_MODERN;
    const QString lower = family.toLower();
    if (lower.contains(QLatin1String("serif")) && !lower.contains(QLatin1String("sans")))
        return VARIABLE_PITCH | FF_ROMAN;
    return VARIABLE_PITCH | FF_SWISS;
}

// Installed families and the aliases of those installed, in name order as the window system
// lists them.
std::vector<Face> EnumeratedFaces()
{
    std::vector<Face> faces;
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families) {
        const QByteArray name = family.toUtf8();
        // Names that do not fit the LOGFONT cannot be selected by it; the design's platform
        // never reports them either.
        if (name.size() >= LF_FACESIZE || QFontDatabase::isPrivateFamily(family))
            continue;
        faces.push_back({name, family, PitchAndFamilyOf(family)});
    }
    for (const FaceAlias& alias : kFaceAliases) {
        const QString family = QString::fromLatin1(alias.family);
        if (families.contains(family))
            faces.push_back({QByteArray(alias.windowsFace), family, alias.pitchAndFamily});
    }
    std::sort(faces.begin(), faces.end(),
              [](const Face& a, const Face& b) { return a.name < b.name; });
    return faces;
}

}    // namespace

int EnumFontFamiliesEx(HDC /*hdc*/, LPLOGFONT lpLogfont, FONTENUMPROC lpProc, LPARAM lParam,
                       DWORD /*dwFlags*/)
{
    if (lpLogfont == nullptr || lpProc == nullptr)
        return 0;
    const QByteArray wanted(lpLogfont->lfFaceName,
                            static_cast<int>(strnlen(lpLogfont->lfFaceName, LF_FACESIZE)));
    const BYTE wantedCharset = lpLogfont->lfCharSet;
    int result = 0;
    for (const Face& face : EnumeratedFaces()) {
        if (!wanted.isEmpty() && wanted.compare(face.name, Qt::CaseInsensitive) != 0)
            continue;
        const QList<QFontDatabase::WritingSystem> systems =
            QFontDatabase::writingSystems(face.family);
        const DWORD fontType =
            QFontDatabase::isSmoothlyScalable(face.family) ? TRUETYPE_FONTTYPE : RASTER_FONTTYPE;
        for (const CharsetScript& cs : kCharsetScripts) {
            if (wantedCharset != DEFAULT_CHARSET && wantedCharset != cs.charset)
                continue;
            if (!systems.contains(cs.system))
                continue;
            ENUMLOGFONTEX elf{};
            elf.elfLogFont.lfWeight = FW_NORMAL;
            elf.elfLogFont.lfCharSet = cs.charset;
            elf.elfLogFont.lfPitchAndFamily = face.pitchAndFamily;
            elf.elfLogFont.lfOutPrecision = OUT_TT_PRECIS;
            std::memcpy(elf.elfLogFont.lfFaceName, face.name.constData(),
                        static_cast<size_t>(face.name.size()));
            std::memcpy(elf.elfFullName, face.name.constData(),
                        static_cast<size_t>(face.name.size()));
            std::memcpy(elf.elfStyle, "Regular", 8);
            std::strncpy(reinterpret_cast<char*>(elf.elfScript), cs.script, LF_FACESIZE - 1);
            TEXTMETRIC tm{};
            tm.tmWeight = FW_NORMAL;
            tm.tmCharSet = cs.charset;
            // Deliberate, as on the design's platform: the low bit marks a variable pitch.
            tm.tmPitchAndFamily = static_cast<BYTE>((face.pitchAndFamily & 0xF0) |
                                                    ((face.pitchAndFamily & 3) == FIXED_PITCH
                                                         ? 0
                                                         : TMPF_FIXED_PITCH) |
                                                    (fontType == TRUETYPE_FONTTYPE
                                                         ? TMPF_TRUETYPE | TMPF_VECTOR
                                                         : 0));
            result = lpProc(&elf.elfLogFont, &tm, fontType, lParam);
            if (result == 0)
                return 0;
        }
    }
    return result;
}
