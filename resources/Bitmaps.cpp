#include "resources/Bitmaps.h"

#include "resources/resource.h"

#include "platform/ui/gdi/WinDef.h"
#include "platform/ui/gdi/WinGdi.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace {

struct Rgb
{
    std::uint8_t r, g, b;
};

void PutU16(std::vector<BYTE>& out, std::uint16_t v)
{
    out.push_back(static_cast<BYTE>(v));
    out.push_back(static_cast<BYTE>(v >> 8));
}

void PutU32(std::vector<BYTE>& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<BYTE>(v >> shift));
}

std::uint8_t Mix(std::uint8_t a, std::uint8_t b, int num, int den)
{
    return static_cast<std::uint8_t>(a + (static_cast<int>(b) - a) * num / den);
}

// One picture of the splash family: a dark blue field, lighter towards the top, with a band
// of the accent colour across the top `bandHeight` rows and a thin rule under it. Every window
// of the family writes white text below the band only, so the text always stands on dark.
std::vector<BYTE> MakePicture(int width, int height, int bandHeight, Rgb accent)
{
    const Rgb top{24, 40, 82};
    const Rgb bottom{6, 10, 28};
    const int stride = (width * 3 + 3) & ~3;    // rows of a DIB end on a 4-byte boundary

    std::vector<BYTE> dib;
    dib.reserve(40 + static_cast<std::size_t>(stride) * static_cast<std::size_t>(height));
    PutU32(dib, 40);                            // biSize: a BITMAPINFOHEADER
    PutU32(dib, static_cast<std::uint32_t>(width));
    PutU32(dib, static_cast<std::uint32_t>(height));    // positive: rows bottom-up
    PutU16(dib, 1);                             // biPlanes
    PutU16(dib, 24);                            // biBitCount: blue, green, red bytes
    PutU32(dib, BI_RGB);
    PutU32(dib, 0);                             // biSizeImage may be 0 for BI_RGB
    PutU32(dib, 3780);                          // 96 dots per inch, in dots per metre
    PutU32(dib, 3780);
    PutU32(dib, 0);                             // no colour table
    PutU32(dib, 0);

    for (int row = height - 1; row >= 0; --row) {
        const std::size_t start = dib.size();
        for (int x = 0; x < width; ++x) {
            Rgb c;
            if (row < bandHeight) {
                // The band brightens towards its middle column.
                const int dist = x < width / 2 ? width / 2 - x : x - width / 2;
                c = {Mix(accent.r, top.r, dist, width), Mix(accent.g, top.g, dist, width),
                     Mix(accent.b, top.b, dist, width)};
            } else if (row < bandHeight + 3) {
                c = {200, 200, 210};
            } else {
                c = {Mix(top.r, bottom.r, row, height), Mix(top.g, bottom.g, row, height),
                     Mix(top.b, bottom.b, row, height)};
            }
            dib.push_back(c.b);
            dib.push_back(c.g);
            dib.push_back(c.r);
        }
        dib.resize(start + static_cast<std::size_t>(stride), 0);
    }
    return dib;
}

// The drop-down arrow of the combo buttons: a black triangle pointing down, 7 pixels wide at
// the top, on the button face (7 x 4). Its disabled look (8 x 5) is the triangle in dark grey
// with a white copy one pixel right and down beneath it, engraved like a disabled caption. The
// four colours are those a bitmap loaded in button colours maps.
std::vector<BYTE> MakeDropDownArrow(bool disabled)
{
    const int width = disabled ? 8 : 7, height = disabled ? 5 : 4;
    constexpr int kStride = 4;                  // at most 8 pixels of 4 bits, padded to 4 bytes
    enum : BYTE { kBlack = 0, kShadow = 1, kFace = 2, kWhite = 3 };
    std::vector<BYTE> dib;
    PutU32(dib, 40);                            // biSize: a BITMAPINFOHEADER
    PutU32(dib, static_cast<std::uint32_t>(width));
    PutU32(dib, static_cast<std::uint32_t>(height));    // positive: rows bottom-up
    PutU16(dib, 1);                             // biPlanes
    PutU16(dib, 4);                             // biBitCount: 16-entry palette
    PutU32(dib, BI_RGB);
    PutU32(dib, 0);                             // biSizeImage may be 0 for BI_RGB
    PutU32(dib, 3780);                          // 96 dots per inch, in dots per metre
    PutU32(dib, 3780);
    PutU32(dib, 4);                             // biClrUsed: four colours follow
    PutU32(dib, 0);
    for (const Rgb c : {Rgb{0, 0, 0}, Rgb{128, 128, 128}, Rgb{192, 192, 192}, Rgb{255, 255, 255}}) {
        dib.push_back(c.b);                     // RGBQUAD: blue, green, red, reserved
        dib.push_back(c.g);
        dib.push_back(c.r);
        dib.push_back(0);
    }
    // Row y of a triangle at the top left covers x = y .. 6 - y.
    auto inTriangle = [](int x, int y) { return y < 4 && x >= y && x <= 6 - y; };
    auto pixel = [&](int x, int y) -> BYTE {
        if (inTriangle(x, y))
            return disabled ? kShadow : kBlack;
        if (disabled && inTriangle(x - 1, y - 1))
            return kWhite;
        return kFace;
    };
    for (int y = height - 1; y >= 0; --y) {
        const std::size_t start = dib.size();
        for (int x = 0; x < width; x += 2) {
            const BYTE right = x + 1 < width ? pixel(x + 1, y) : BYTE{kFace};
            dib.push_back(static_cast<BYTE>(pixel(x, y) << 4 | right));
        }
        dib.resize(start + kStride, 0);         // rows end on a 4-byte boundary
    }
    return dib;
}

// The grid's radio buttons: a 28 x 26 strip of 4-bit pixels, two rows of two 14 x 13 images
// (unchecked at x 0, checked at x 14); the first row flat, the second 3-D. Drawn in the four
// colours a bitmap loaded in button colours maps (black, dark grey, light grey, white) on the
// button face, so the strip follows the system's colours.
std::vector<BYTE> MakeRadioButtons()
{
    constexpr int kWidth = 28, kHeight = 26, kStride = 16;    // 28 pixels of 4 bits: 14 bytes
    enum : BYTE { kBlack = 0, kShadow = 1, kFace = 2, kWhite = 3 };
    std::vector<BYTE> dib;
    PutU32(dib, 40);                            // biSize: a BITMAPINFOHEADER
    PutU32(dib, kWidth);
    PutU32(dib, kHeight);                       // positive: rows bottom-up
    PutU16(dib, 1);                             // biPlanes
    PutU16(dib, 4);                             // biBitCount: 16-entry palette
    PutU32(dib, BI_RGB);
    PutU32(dib, 0);                             // biSizeImage may be 0 for BI_RGB
    PutU32(dib, 3780);                          // 96 dots per inch, in dots per metre
    PutU32(dib, 3780);
    PutU32(dib, 4);                             // biClrUsed: four colours follow
    PutU32(dib, 0);
    for (const Rgb c : {Rgb{0, 0, 0}, Rgb{128, 128, 128}, Rgb{192, 192, 192}, Rgb{255, 255, 255}}) {
        dib.push_back(c.b);                     // RGBQUAD: blue, green, red, reserved
        dib.push_back(c.g);
        dib.push_back(c.r);
        dib.push_back(0);
    }
    // One image: a circle of radius 6 round (6, 6), its ring shaded on the 3-D row (dark at
    // the top left, white at the bottom right), a white inside and a black dot when checked.
    auto pixel = [](int x, int y) -> BYTE {
        const bool threeD = y >= 13;
        const bool checked = x >= 14;
        const int dx = 2 * (x % 14) - 12, dy = 2 * (y % 13) - 12;    // doubled offsets
        const int d2 = dx * dx + dy * dy;
        if (d2 > 13 * 13)
            return kFace;
        if (d2 > 9 * 9)
            return !threeD ? kBlack : (dx + dy < 0 ? kShadow : kWhite);
        if (checked && d2 <= 4 * 4)
            return kBlack;
        return kWhite;
    };
    for (int y = kHeight - 1; y >= 0; --y) {
        const std::size_t start = dib.size();
        for (int x = 0; x < kWidth; x += 2)
            dib.push_back(static_cast<BYTE>(pixel(x, y) << 4 | pixel(x + 1, y)));
        dib.resize(start + kStride, 0);         // rows end on a 4-byte boundary
    }
    return dib;
}

// The grid's check boxes: a 65 x 13 strip of 4-bit pixels, five 13 x 13 images side by side
// (unchecked, checked, unchecked greyed, checked greyed, indeterminate). The grid swaps the
// key colours for the system's: black the mark, red the box's inside, green the flat frame,
// light grey the greyed inside; the 3-D frame's dark grey and white stay.
std::vector<BYTE> MakeCheckBoxes(bool threeD)
{
    constexpr int kBox = 13, kWidth = 5 * kBox, kHeight = kBox, kStride = 36;  // 33 bytes
    enum : BYTE { kBlack = 0, kRed = 1, kGreen = 2, kLight = 3, kShadow = 4, kWhite = 5 };
    std::vector<BYTE> dib;
    PutU32(dib, 40);                            // biSize: a BITMAPINFOHEADER
    PutU32(dib, kWidth);
    PutU32(dib, kHeight);                       // positive: rows bottom-up
    PutU16(dib, 1);                             // biPlanes
    PutU16(dib, 4);                             // biBitCount: 16-entry palette
    PutU32(dib, BI_RGB);
    PutU32(dib, 0);                             // biSizeImage may be 0 for BI_RGB
    PutU32(dib, 3780);                          // 96 dots per inch, in dots per metre
    PutU32(dib, 3780);
    PutU32(dib, 6);                             // biClrUsed: six colours follow
    PutU32(dib, 0);
    for (const Rgb c : {Rgb{0, 0, 0}, Rgb{255, 0, 0}, Rgb{0, 255, 0}, Rgb{192, 192, 192},
                        Rgb{128, 128, 128}, Rgb{255, 255, 255}}) {
        dib.push_back(c.b);                     // RGBQUAD: blue, green, red, reserved
        dib.push_back(c.g);
        dib.push_back(c.r);
        dib.push_back(0);
    }
    // The mark: a tick of three-pixel strokes, down from (3, 5) to (5, 7), up to (9, 3).
    auto inMark = [](int x, int y) {
        const int top = x <= 5 ? x + 2 : 12 - x;
        return x >= 3 && x <= 9 && y >= top && y <= top + 2;
    };
    auto pixel = [&](int x, int y) -> BYTE {
        const int image = x / kBox;
        x %= kBox;
        const bool greyed = image == 2 || image == 3 || image == 4;
        const bool marked = image == 1 || image == 3 || image == 4;
        if (threeD) {
            if (x == 0 || y == 0)
                return x == kBox - 1 || y == kBox - 1 ? kWhite : kShadow;
            if (x == kBox - 1 || y == kBox - 1)
                return kWhite;
            if (x == 1 || y == 1)
                return x == kBox - 2 || y == kBox - 2 ? kLight : kBlack;
            if (x == kBox - 2 || y == kBox - 2)
                return kLight;
        } else if (x == 0 || y == 0 || x == kBox - 1 || y == kBox - 1) {
            return kGreen;
        }
        if (marked && inMark(x, y))
            return greyed ? kShadow : kBlack;
        return greyed ? kLight : kRed;
    };
    for (int y = kHeight - 1; y >= 0; --y) {
        const std::size_t start = dib.size();
        for (int x = 0; x < kWidth; x += 2) {
            const BYTE right = x + 1 < kWidth ? pixel(x + 1, y) : BYTE{kBlack};
            dib.push_back(static_cast<BYTE>(pixel(x, y) << 4 | right));
        }
        dib.resize(start + kStride, 0);         // rows end on a 4-byte boundary
    }
    return dib;
}

// The toolbar pictures, 16 × 15 each, drawn by hand one character a pixel. '.' is the button
// face (192, 192, 192), which the toolbar and the menus show as transparent.
constexpr int kButtonWidth = 16;
constexpr int kButtonHeight = 15;
using ButtonPicture = std::array<std::string_view, kButtonHeight>;

constexpr ButtonPicture kOpenPicture = {
    "................",
    "................",
    "................",
    ".kkkkk..........",
    "kyyyyyk.........",
    "kyyyyyykkkkkkkkk",
    "kyyyyyyyyyyyyyyk",
    "kyyyyyyyyyyyyyyk",
    "kyyyyyyyyyyyyyyk",
    "kyyyyyyyyyyyyyyk",
    "kyyyyyyyyyyyyyyk",
    "kyyyyyyyyyyyyyyk",
    "kooooooooooooook",
    ".kkkkkkkkkkkkkk.",
    "................",
};

constexpr ButtonPicture kSavePicture = {
    "................",
    ".kkkkkkkkkkkkkk.",
    ".knnwwwwwwwwnnk.",
    ".knnwwwwwwwwnnk.",
    ".knnwwwwwwwwnnk.",
    ".knnwwwwwwwwnnk.",
    ".knnnnnnnnnnnnk.",
    ".knnnnnnnnnnnnk.",
    ".knnggggggggnnk.",
    ".knnggkkggggnnk.",
    ".knnggkkggggnnk.",
    ".knnggggggggnnk.",
    ".kkkkkkkkkkkkkk.",
    "................",
    "................",
};

constexpr ButtonPicture kPrintPicture = {
    "................",
    "....kkkkkkkk....",
    "....kwwwwwwk....",
    "....kwkkkkwk....",
    "....kwwwwwwk....",
    "..kkkkkkkkkkkk..",
    ".kwwwwwwwwwwwwk.",
    ".kwwwwwwwwwGGwk.",
    ".kggggggggggggk.",
    ".kggggggggggggk.",
    ".kkkkkkkkkkkkkk.",
    "...kwwwwwwwwk...",
    "...kwkkkkkkwk...",
    "...kkkkkkkkkk...",
    "................",
};

// A logger with its lamp, and an arrow down to a page: data coming off the logger.
constexpr ButtonPicture kRetrievePicture = {
    "................",
    ".kkkkkkk........",
    ".kggggrk........",
    ".kgggggk........",
    ".kgkkkgk..bb....",
    ".kgkGkgk..bb....",
    ".kgkkkgk..bb....",
    ".kgggggk..bb....",
    ".kkkkkkk..bb....",
    "........bbbbbb..",
    ".........bbbb...",
    "..........bb....",
    "...kkkkkkkkkkkk.",
    "...kwwwwwwwwwwk.",
    "...kkkkkkkkkkkk.",
};

// The PC: a screen on its stand.
constexpr ButtonPicture kSetupPicture = {
    "................",
    ".kkkkkkkkkkkkkk.",
    ".kggggggggggggk.",
    ".kgnnnnnnnnnngk.",
    ".kgnccnnnnnnngk.",
    ".kgnnnnnnnnnngk.",
    ".kgnnnnnnnnnngk.",
    ".kgnnnnnnnnnngk.",
    ".kggggggggggggk.",
    ".kkkkkkkkkkkkkk.",
    "......kggk......",
    "......kggk......",
    "...kkkkkkkkkk...",
    "...kwwwwwwwwk...",
    "...kkkkkkkkkk...",
};

constexpr ButtonPicture kHelpPicture = {
    "................",
    ".....nnnnnn.....",
    "....nnbbbbnn....",
    "...nnbb..bbnn...",
    "...nnb....bnn...",
    "..........bnn...",
    ".........bnn....",
    "........bnn.....",
    ".......bnn......",
    ".......nn.......",
    "................",
    ".......nn.......",
    "......nbbn......",
    ".......nn.......",
    "................",
};

// The status dialog's Update button: a green start sign while idle, a red stop sign while it
// reads the status again and again.
constexpr ButtonPicture kUpdateIdlePicture = {
    "................",
    "...G............",
    "...GGG..........",
    "...GGGGG........",
    "...GGGGGGG......",
    "...GGGGGGGGG....",
    "...GGGGGGGGGGG..",
    "...GGGGGGGGGGGG.",
    "...GGGGGGGGGGG..",
    "...GGGGGGGGG....",
    "...GGGGGGG......",
    "...GGGGG........",
    "...GGG..........",
    "...G............",
    "................",
};

constexpr ButtonPicture kUpdateRunningPicture = {
    "................",
    "................",
    "...mmmmmmmmmm...",
    "...mrrrrrrrrm...",
    "...mrrrrrrrrm...",
    "...mrrrrrrrrm...",
    "...mrrrrrrrrm...",
    "...mrrrrrrrrm...",
    "...mrrrrrrrrm...",
    "...mrrrrrrrrm...",
    "...mrrrrrrrrm...",
    "...mrrrrrrrrm...",
    "...mmmmmmmmmm...",
    "................",
    "................",
};

constexpr bool IsWellFormed(const ButtonPicture& picture)
{
    for (std::string_view row : picture) {
        if (row.size() != kButtonWidth)
            return false;
        for (char c : row)
            if (std::string_view(".kgwyonbcrGm").find(c) == std::string_view::npos)
                return false;
    }
    return true;
}
static_assert(IsWellFormed(kOpenPicture) && IsWellFormed(kSavePicture) &&
              IsWellFormed(kPrintPicture) && IsWellFormed(kRetrievePicture) &&
              IsWellFormed(kSetupPicture) && IsWellFormed(kHelpPicture) &&
              IsWellFormed(kUpdateIdlePicture) && IsWellFormed(kUpdateRunningPicture));

Rgb PaletteColour(char c)
{
    switch (c) {
    case 'k': return {0, 0, 0};
    case 'g': return {128, 128, 128};
    case 'w': return {255, 255, 255};
    case 'y': return {255, 255, 0};
    case 'o': return {128, 128, 0};
    case 'n': return {0, 0, 128};
    case 'b': return {0, 0, 255};
    case 'c': return {0, 255, 255};
    case 'r': return {255, 0, 0};
    case 'G': return {0, 128, 0};
    case 'm': return {128, 0, 0};
    default: return {192, 192, 192};
    }
}

// The pictures side by side, in button order, as a 24-bit bottom-up DIB.
std::vector<BYTE> MakeButtonStrip(std::initializer_list<const ButtonPicture*> pictures)
{
    const int width = kButtonWidth * static_cast<int>(pictures.size());
    const int stride = (width * 3 + 3) & ~3;
    std::vector<BYTE> dib;
    PutU32(dib, 40);
    PutU32(dib, static_cast<std::uint32_t>(width));
    PutU32(dib, kButtonHeight);
    PutU16(dib, 1);
    PutU16(dib, 24);
    PutU32(dib, BI_RGB);
    PutU32(dib, 0);
    PutU32(dib, 3780);
    PutU32(dib, 3780);
    PutU32(dib, 0);
    PutU32(dib, 0);
    for (int row = kButtonHeight - 1; row >= 0; --row) {
        const std::size_t start = dib.size();
        for (const ButtonPicture* picture : pictures) {
            for (char c : (*picture)[static_cast<std::size_t>(row)]) {
                const Rgb colour = PaletteColour(c);
                dib.push_back(colour.b);
                dib.push_back(colour.g);
                dib.push_back(colour.r);
            }
        }
        dib.resize(start + static_cast<std::size_t>(stride), 0);
    }
    return dib;
}

// The signs of the firmware dialogs, 32 x 32 on the classic button face (192, 192, 192): a
// white "i" on a blue disc (information) or a black "!" on a yellow triangle (warning).
std::vector<BYTE> MakeSign(bool warning)
{
    constexpr int kSize = 32, kStride = kSize * 3;    // 96 bytes: already on a 4-byte boundary
    std::vector<BYTE> dib;
    PutU32(dib, 40);                            // biSize: a BITMAPINFOHEADER
    PutU32(dib, kSize);
    PutU32(dib, kSize);                         // positive: rows bottom-up
    PutU16(dib, 1);                             // biPlanes
    PutU16(dib, 24);                            // biBitCount: blue, green, red bytes
    PutU32(dib, BI_RGB);
    PutU32(dib, 0);                             // biSizeImage may be 0 for BI_RGB
    PutU32(dib, 3780);                          // 96 dots per inch, in dots per metre
    PutU32(dib, 3780);
    PutU32(dib, 0);                             // no colour table
    PutU32(dib, 0);
    auto colour = [warning](int x, int y) -> Rgb {
        const Rgb face{192, 192, 192};
        // Doubled coordinates of the pixel's centre, so the picture's middle is 32.
        const int cx = 2 * x + 1, cy = 2 * y + 1;
        if (!warning) {
            const int dx = cx - 32, dy = cy - 32;
            if (dx * dx + dy * dy > 30 * 30)
                return face;
            const int ddy = cy - 17;
            const bool dot = dx * dx + ddy * ddy <= 5 * 5;
            const bool stem = dx >= -5 && dx <= 5 && cy >= 26 && cy <= 52;
            return dot || stem ? Rgb{255, 255, 255} : Rgb{30, 90, 200};
        }
        // The triangle: apex at the top middle, base on the last row.
        const int half = (cy - 2) * 30 / 60;
        const int dx = cx > 32 ? cx - 32 : 32 - cx;
        if (cy < 2 || dx > half)
            return face;
        if (dx > half - 3)
            return Rgb{0, 0, 0};
        const bool stem = dx <= 3 && cy >= 18 && cy <= 44;
        const bool dot = dx <= 3 && cy >= 50 && cy <= 56;
        return stem || dot ? Rgb{0, 0, 0} : Rgb{250, 200, 30};
    };
    for (int row = kSize - 1; row >= 0; --row) {
        for (int x = 0; x < kSize; ++x) {
            const Rgb c = colour(x, row);
            dib.push_back(c.b);
            dib.push_back(c.g);
            dib.push_back(c.r);
        }
    }
    static_assert(kStride % 4 == 0);
    return dib;
}

} // namespace

std::span<const BitmapResource> ResourceBitmaps()
{
    // The sizes are the windows' sizes; each band ends well above the first line of text its
    // window draws (About at y 390, cable at 160, logger at 130, notice at 74).
    static const std::vector<BYTE> kSplash = MakePicture(800, 539, 300, {70, 140, 220});
    static const std::vector<BYTE> kCableInfo = MakePicture(640, 431, 110, {60, 150, 120});
    static const std::vector<BYTE> kLoggerInfo = MakePicture(640, 431, 90, {150, 110, 50});
    static const std::vector<BYTE> kAbout = MakePicture(1000, 674, 330, {70, 140, 220});
    static const std::vector<BYTE> kUsbNotice = MakePicture(387, 160, 50, {60, 150, 120});
    // The frame's toolbar and the menus' images have the same pictures: both toolbars list
    // the same commands in the same order.
    static const std::vector<BYTE> kButtons =
        MakeButtonStrip({&kOpenPicture, &kSavePicture, &kPrintPicture, &kRetrievePicture,
                         &kSetupPicture, &kHelpPicture});
    static const std::vector<BYTE> kUpdateIdle = MakeButtonStrip({&kUpdateIdlePicture});
    static const std::vector<BYTE> kUpdateRunning = MakeButtonStrip({&kUpdateRunningPicture});
    static const std::vector<BYTE> kRadioButtons = MakeRadioButtons();
    static const std::vector<BYTE> kCheckBoxes3d = MakeCheckBoxes(true);
    static const std::vector<BYTE> kCheckBoxesFlat = MakeCheckBoxes(false);
    static const std::vector<BYTE> kDropDownArrow = MakeDropDownArrow(false);
    static const std::vector<BYTE> kDropDownArrowDisabled = MakeDropDownArrow(true);
    static const std::vector<BYTE> kSignInformation = MakeSign(false);
    static const std::vector<BYTE> kSignWarning = MakeSign(true);
    static const BitmapResource kBitmaps[] = {
        {IDB_SPLASH, &kSplash},         {IDB_CABLE_INFO, &kCableInfo},
        {IDB_LOGGER_INFO, &kLoggerInfo}, {IDB_ABOUT, &kAbout},
        {IDB_USB_NOTICE, &kUsbNotice},   {IDR_MAINFRAME, &kButtons},
        {IDR_TORVANEX_TYPE, &kButtons},  {IDB_GX_RADIO_BUTTONS, &kRadioButtons},
        {IDB_SIGN_INFORMATION, &kSignInformation}, {IDB_SIGN_WARNING, &kSignWarning},
        {IDB_STATUS_UPDATE_IDLE, &kUpdateIdle}, {IDB_STATUS_UPDATE_RUNNING, &kUpdateRunning},
        {IDB_GX_DROPDOWN_ARROW, &kDropDownArrow},
        {IDB_GX_DROPDOWN_ARROW_DISABLED, &kDropDownArrowDisabled},
        // The drop-down edits' button shows the combo buttons' arrow.
        {IDB_GX_DROP_BUTTON, &kDropDownArrow},
        {IDB_GX_CHECK_BOXES_3D, &kCheckBoxes3d}, {IDB_GX_CHECK_BOXES_FLAT, &kCheckBoxesFlat},
    };
    return kBitmaps;
}

BOOL RegisterResourceBitmaps()
{
    BOOL all = TRUE;
    for (const BitmapResource& b : ResourceBitmaps()) {
        if (!AfxRegisterBitmapResource(MAKEINTRESOURCE(b.nID), b.dib->data(),
                                       static_cast<DWORD>(b.dib->size())))
            all = FALSE;
    }
    return all;
}
