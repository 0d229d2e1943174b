// The program's icon file as the system reads it: each size Windows asks for
// is taken from the file as drawn (not scaled from another size), and the
// 256-pixel PNG image is read.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The source tree as this process sees it: a Unix path under Wine's Z: drive.
std::wstring SourcePath(const char* relative) {
    std::string path = std::string(TAPLUMO_SOURCE_DIR) + "/" + relative;
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    return std::wstring(path.begin(), path.end());
}

std::vector<std::uint8_t> ReadFile(const std::wstring& path) {
    std::ifstream in(std::string(path.begin(), path.end()), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The colour pixels (0xAARRGGBB, rows top-down) of an icon the system made.
std::vector<std::uint32_t> PixelsOf(HICON icon, int side) {
    ICONINFO info{};
    if (!::GetIconInfo(icon, &info)) return {};
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = side;
    bi.bmiHeader.biHeight = -side;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    std::vector<std::uint32_t> px(static_cast<std::size_t>(side * side));
    HDC dc = ::GetDC(nullptr);
    const int rows = ::GetDIBits(dc, info.hbmColor, 0, static_cast<UINT>(side), px.data(), &bi, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, dc);
    if (info.hbmColor) ::DeleteObject(info.hbmColor);
    if (info.hbmMask) ::DeleteObject(info.hbmMask);
    if (rows != side) return {};
    return px;
}

TEST(IconWin32, TheSystemTakesEachSizeFromTheFileAsDrawn) {
    const std::wstring path = SourcePath("assets/taplumo.ico");
    const std::vector<std::uint8_t> ico = ReadFile(path);
    ASSERT_GT(ico.size(), 6u) << "cannot read the icon file";
    auto u32 = [&ico](std::size_t at) {
        return static_cast<std::uint32_t>(ico[at] | ico[at + 1] << 8 | ico[at + 2] << 16 | ico[at + 3] << 24);
    };
    const unsigned count = static_cast<unsigned>(ico[4] | ico[5] << 8);
    ASSERT_EQ(count, 7u);
    for (unsigned i = 0; i < count; ++i) {
        const std::size_t entry = 6 + 16 * i;
        const int side = ico[entry] == 0 ? 256 : ico[entry];
        SCOPED_TRACE(side);
        HICON icon = static_cast<HICON>(::LoadImageW(nullptr, path.c_str(), IMAGE_ICON, side, side, LR_LOADFROMFILE));
        ASSERT_NE(icon, nullptr);
        const std::vector<std::uint32_t> shown = PixelsOf(icon, side);
        ::DestroyIcon(icon);
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(side * side));
        const std::size_t at = u32(entry + 12);
        if (side < 256) {
            // The file's own pixels of that size, bottom-up after the header.
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    const std::uint32_t want = u32(at + 40 + 4 * static_cast<std::size_t>((side - 1 - y) * side + x));
                    ASSERT_EQ(shown[static_cast<std::size_t>(y * side + x)], want) << x << "," << y;
                }
        } else {
            // The PNG image, decoded: transparent corner, the arrow's white
            // shaft, a dark opaque key face.
            EXPECT_EQ(shown[0] >> 24, 0u);
            EXPECT_EQ(shown[24 * 256 + 128], 0xFFFFFFFFu);
            const std::uint32_t face = shown[144 * 256 + 24];
            EXPECT_EQ(face >> 24, 255u);
            EXPECT_LT(face & 0xFF, 90u);
        }
    }
}

}  // namespace
