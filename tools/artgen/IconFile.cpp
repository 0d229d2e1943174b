// The program's .ico file: the icon drawn at every size Windows asks for.
// Images up to 64 pixels are 32-bit bitmaps with alpha; the 256-pixel image
// is a PNG (as Windows Vista and later read it), compressed here with a small
// deflate encoder of fixed Huffman codes, so the file is the same on every
// machine and needs no library.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "tools/artgen/ArtWork.h"

namespace artgen {

namespace {

using Bytes = std::vector<std::uint8_t>;

void PutU16(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void PutU32(Bytes& out, std::uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

void PutU32BigEndian(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
}

// ------------------------------------------------------------------ bitmap image

// BITMAPINFOHEADER, the colour rows bottom-up (blue, green, red, alpha), then
// the mask rows bottom-up: a set bit where the icon is fully transparent.
Bytes BitmapImage(const std::vector<std::uint32_t>& pixels, std::uint32_t side) {
    const std::uint32_t xorSize = side * side * 4;
    const std::uint32_t andStride = (side + 31) / 32 * 4;
    Bytes out;
    PutU32(out, 40);
    PutU32(out, side);
    PutU32(out, side * 2);  // the height counts the colour rows and the mask rows
    PutU16(out, 1);
    PutU16(out, 32);
    PutU32(out, 0);  // BI_RGB
    PutU32(out, xorSize + andStride * side);
    for (int i = 0; i < 4; ++i) PutU32(out, 0);
    for (std::uint32_t row = 0; row < side; ++row)
        for (std::uint32_t x = 0; x < side; ++x) PutU32(out, pixels[(side - 1 - row) * side + x]);
    for (std::uint32_t row = 0; row < side; ++row) {
        Bytes bits(andStride, 0);
        for (std::uint32_t x = 0; x < side; ++x)
            if ((pixels[(side - 1 - row) * side + x] >> 24) == 0)
                bits[x / 8] = static_cast<std::uint8_t>(bits[x / 8] | (0x80u >> (x % 8)));
        out.insert(out.end(), bits.begin(), bits.end());
    }
    return out;
}

// ------------------------------------------------------------------ deflate

class BitWriter {
public:
    explicit BitWriter(Bytes& out) : out_(out) {}
    // `count` bits of `value`, least significant first.
    void Bits(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            acc_ |= ((value >> i) & 1u) << used_;
            if (++used_ == 8) Flush();
        }
    }
    // A Huffman code, most significant bit first.
    void Code(std::uint32_t code, int length) {
        for (int i = length - 1; i >= 0; --i) Bits((code >> i) & 1u, 1);
    }
    void Finish() {
        if (used_ > 0) Flush();
    }

private:
    void Flush() {
        out_.push_back(static_cast<std::uint8_t>(acc_));
        acc_ = 0;
        used_ = 0;
    }
    Bytes& out_;
    std::uint32_t acc_ = 0;
    int used_ = 0;
};

constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistanceBase = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                                         33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                                         1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// A symbol of the literal/length alphabet with the fixed codes.
void Symbol(BitWriter& w, int symbol) {
    if (symbol < 144)
        w.Code(0x30 + symbol, 8);
    else if (symbol < 256)
        w.Code(0x190 + (symbol - 144), 9);
    else if (symbol < 280)
        w.Code(symbol - 256, 7);
    else
        w.Code(0xC0 + (symbol - 280), 8);
}

void Match(BitWriter& w, int length, int distance) {
    int l = 28;
    while (kLengthBase[static_cast<std::size_t>(l)] > length) --l;
    Symbol(w, 257 + l);
    w.Bits(static_cast<std::uint32_t>(length - kLengthBase[static_cast<std::size_t>(l)]),
           kLengthExtra[static_cast<std::size_t>(l)]);
    int d = 29;
    while (kDistanceBase[static_cast<std::size_t>(d)] > distance) --d;
    w.Code(static_cast<std::uint32_t>(d), 5);
    w.Bits(static_cast<std::uint32_t>(distance - kDistanceBase[static_cast<std::size_t>(d)]),
           kDistanceExtra[static_cast<std::size_t>(d)]);
}

// One final block of fixed codes; greedy matches found through a hash of the
// next three bytes, the most recent 64 places tried.
Bytes Deflate(const Bytes& in) {
    constexpr int kWindow = 32768, kMaxLength = 258, kMinLength = 3, kTries = 64;
    constexpr std::size_t kHashSize = 1 << 15;
    Bytes out;
    BitWriter w(out);
    w.Bits(1, 1);  // final block
    w.Bits(1, 2);  // fixed Huffman codes
    std::vector<int> head(kHashSize, -1), previous(in.size(), -1);
    auto hash = [&in](std::size_t i) {
        return ((in[i] << 10) ^ (in[i + 1] << 5) ^ in[i + 2]) & (kHashSize - 1);
    };
    auto insert = [&](std::size_t i) {
        if (i + kMinLength > in.size()) return;
        const std::size_t h = hash(i);
        previous[i] = head[h];
        head[h] = static_cast<int>(i);
    };
    std::size_t i = 0;
    while (i < in.size()) {
        int bestLength = 0, bestDistance = 0;
        if (i + kMinLength <= in.size()) {
            int candidate = head[hash(i)];
            const int limit = static_cast<int>(std::min<std::size_t>(kMaxLength, in.size() - i));
            for (int tries = 0; candidate >= 0 && tries < kTries; ++tries, candidate = previous[candidate]) {
                const int distance = static_cast<int>(i) - candidate;
                if (distance > kWindow) break;
                int length = 0;
                while (length < limit && in[static_cast<std::size_t>(candidate + length)] == in[i + length]) ++length;
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = distance;
                    if (length == limit) break;
                }
            }
        }
        if (bestLength >= kMinLength) {
            Match(w, bestLength, bestDistance);
            for (int k = 0; k < bestLength; ++k) insert(i + static_cast<std::size_t>(k));
            i += static_cast<std::size_t>(bestLength);
        } else {
            Symbol(w, in[i]);
            insert(i);
            ++i;
        }
    }
    Symbol(w, 256);  // end of block
    w.Finish();
    return out;
}

std::uint32_t Adler32(const Bytes& data) {
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// ------------------------------------------------------------------ PNG image

void Chunk(Bytes& out, const char (&type)[5], const Bytes& data) {
    PutU32BigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutU32BigEndian(out, Crc32(out.data() + start, out.size() - start));
}

// Eight-bit RGBA, straight alpha; every row filtered with "Up", which leaves
// the icon's many repeated rows as runs of zeros.
Bytes PngImage(const std::vector<std::uint32_t>& pixels, std::uint32_t side) {
    Bytes raw;
    raw.reserve(side * (side * 4 + 1));
    for (std::uint32_t y = 0; y < side; ++y) {
        raw.push_back(2);  // Up
        for (std::uint32_t x = 0; x < side; ++x) {
            const std::uint32_t p = pixels[y * side + x];
            const std::uint32_t above = y > 0 ? pixels[(y - 1) * side + x] : 0;
            for (int shift : {16, 8, 0, 24})  // red, green, blue, alpha
                raw.push_back(static_cast<std::uint8_t>(((p >> shift) - (above >> shift)) & 0xFF));
        }
    }
    Bytes zlib = {0x78, 0x01};
    const Bytes deflated = Deflate(raw);
    zlib.insert(zlib.end(), deflated.begin(), deflated.end());
    // The checksum is of the filtered rows, as the decoder reads them.
    PutU32BigEndian(zlib, Adler32(raw));

    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    PutU32BigEndian(header, side);
    PutU32BigEndian(header, side);
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no interlace
    Chunk(out, "IHDR", header);
    Chunk(out, "IDAT", zlib);
    Chunk(out, "IEND", {});
    return out;
}

}  // namespace

std::vector<std::uint8_t> DrawIconFile() {
    std::vector<Bytes> images;
    for (const int size : kIconFileSizes) {
        const auto side = static_cast<std::uint32_t>(size);
        const std::vector<std::uint32_t> pixels = DrawIconPixels(size);
        images.push_back(size >= 256 ? PngImage(pixels, side) : BitmapImage(pixels, side));
    }
    Bytes out;
    // ICONDIR, then one ICONDIRENTRY per image (a side of 256 is written as 0).
    PutU16(out, 0);
    PutU16(out, 1);  // an icon
    PutU16(out, static_cast<std::uint32_t>(images.size()));
    auto offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const auto side = static_cast<std::uint8_t>(kIconFileSizes[i] & 0xFF);
        out.push_back(side);
        out.push_back(side);
        out.push_back(0);  // no palette
        out.push_back(0);
        PutU16(out, 1);   // planes
        PutU16(out, 32);  // bits per pixel
        PutU32(out, static_cast<std::uint32_t>(images[i].size()));
        PutU32(out, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const Bytes& image : images) out.insert(out.end(), image.begin(), image.end());
    return out;
}

}  // namespace artgen
