// The geometry tables of the picture layouts and their lookups.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "picture/KeyGeometry.h"

using picture::FindKeyRect;
using picture::FindMouseRect;
using picture::FullKeyRect;
using picture::FullKeyRects;
using picture::MobaKeys;
using picture::ShooterKeys;
using picture::TKeyRectRec;
using picture::TMouseRectRec;
using ui::Rect;

namespace {

// One expected rectangle for one full-keyboard code. It is compared whole against
// FullKeyRects[Code], so a change to any of the four edges fails the test.
struct Entry {
    int Code;
    Rect R;
};

// Entries worth naming: the indicator in entry 0, the keypad Enter in the
// unassigned code 14, the left/right modifier pairs, the two Windows keys,
// the two keypad-5 codes, the wide and tall keys and both ends of the table.
const Entry kNotable[] = {
    {0, {585, 13, 593, 22}},     {8, {352, 30, 421, 57}},     {9, {1, 57, 41, 83}},
    {12, {536, 84, 563, 111}},   {13, {375, 57, 421, 111}},   {14, {590, 111, 615, 165}},
    {16, {1, 111, 64, 138}},     {17, {1, 138, 41, 165}},     {18, {81, 138, 121, 165}},
    {27, {2, 3, 29, 30}},        {32, {120, 138, 261, 165}},  {37, {424, 138, 450, 165}},
    {48, {271, 30, 298, 57}},    {69, {95, 57, 121, 83}},     {91, {41, 138, 80, 165}},
    {92, {41, 138, 80, 165}},    {93, {341, 138, 380, 165}},  {96, {509, 138, 562, 165}},
    {101, {536, 84, 562, 111}},  {107, {590, 57, 616, 111}},  {123, {394, 4, 420, 30}},
    {144, {509, 30, 535, 57}},   {145, {451, 4, 477, 30}},    {160, {1, 111, 63, 138}},
    {161, {334, 111, 420, 138}}, {162, {1, 138, 40, 165}},    {163, {381, 138, 420, 165}},
    {164, {81, 138, 120, 165}},  {165, {261, 138, 300, 165}}, {192, {1, 30, 27, 57}},
    {219, {311, 57, 337, 83}},   {222, {321, 84, 347, 111}},
};

// The codes 0..222 that have no key in the full-keyboard picture.
std::set<int> CodesWithoutKey() {
    // Built from inclusive ranges, so {21, 26} adds six codes. The fourteen ranges add up to 114
    // codes. Code 14 is left out because the keypad Enter sits there.
    std::set<int> codes;
    const std::pair<int, int> ranges[] = {{1, 7},     {10, 11},   {15, 15},   {21, 26},   {28, 31},
                                          {41, 43},   {47, 47},   {58, 64},   {94, 95},   {108, 108},
                                          {124, 143}, {146, 159}, {166, 185}, {193, 218}};
    // Both ends are included, which is why the single-code ranges are written as {15, 15}.
    for (const auto& [from, to] : ranges)
        for (int c = from; c <= to; ++c) codes.insert(c);
    return codes;
}

// Collects the Key of each record in table order. Comparing the whole sequence catches a reordered
// table, and order matters because FindKeyRect returns the first match.
std::vector<int> KeysOf(std::span<const TKeyRectRec> table) {
    std::vector<int> keys;
    for (const TKeyRectRec& rec : table) keys.push_back(rec.Key);
    return keys;
}

// The three seven-record mouse tables. Both the button-order test and the mouse lookup test loop
// over all three.
const std::array<TMouseRectRec, 7>* const kMouseTables[] = {&picture::FullMouseRects, &picture::MobaMouseRects,
                                                            &picture::ShooterMouseRects};

}  // namespace

// FullKeyRects is indexed directly by key code, so 223 entries cover codes 0 through 222. Any
// higher code has to go through FullKeyRect, which the final lookup test shows returns an empty
// rectangle for those codes.
TEST(FullKeyRects, HasOneEntryPerCodeUpTo222) {
    EXPECT_EQ(FullKeyRects.size(), 223u);
}

TEST(FullKeyRects, NotableEntries) {
    for (const Entry& e : kNotable) EXPECT_EQ(FullKeyRects[e.Code], e.R) << "code " << e.Code;
}

TEST(FullKeyRects, ExactlyTheCodesWithoutKeyAreAllZero) {
    const std::set<int> none = CodesWithoutKey();
    // Checks the hand-written ranges themselves. 114 keyless codes plus 109 keyed codes make up
    // the 223 entries.
    EXPECT_EQ(none.size(), 114u);
    for (int code = 0; code < 223; ++code) {
        if (none.count(code) != 0) {
            EXPECT_EQ(FullKeyRects[code], Rect{}) << "code " << code;
        } else {
            EXPECT_FALSE(FullKeyRects[code].IsEmpty()) << "code " << code;
        }
    }
}

// A left-hand entry is its generic entry with Right one less. Code 16 is {1, 111, 64, 138} and
// code 160 is {1, 111, 63, 138}.
TEST(FullKeyRects, LeftModifierEntriesAreOnePixelNarrower) {
    for (const auto& [generic, left] : {std::pair{16, 160}, std::pair{17, 162}, std::pair{18, 164}}) {
        Rect narrower = FullKeyRects[generic];
        narrower.Right -= 1;
        EXPECT_EQ(FullKeyRects[left], narrower) << generic << " vs " << left;
    }
    // Codes 12 and 101 share Left 536, but their Right edges are 563 and 562, so the widths differ
    // by one.
    EXPECT_EQ(FullKeyRects[12].Width(), FullKeyRects[101].Width() + 1);
}

// Empty entries are skipped. The limits 710 and 165 are the picture's edges, and the bottom row,
// for example code 32, reaches Bottom 165 exactly.
TEST(FullKeyRects, EveryKeyLiesInsideThePicture) {
    for (int code = 0; code < 223; ++code) {
        const Rect& r = FullKeyRects[code];
        if (r.IsEmpty()) continue;
        EXPECT_GE(r.Left, 0) << code;
        EXPECT_GE(r.Top, 0) << code;
        EXPECT_LE(r.Right, 710) << code;
        EXPECT_LE(r.Bottom, 165) << code;
    }
}

// The three indicators sit left to right. NumLock ends at 540 before Caps starts at 558, and Caps
// ends at 566 before entry 0 starts at 585.
TEST(LockIndicators, SitInARowAboveTheKeypad) {
    EXPECT_EQ(picture::NumLockLedRect, (Rect{532, 13, 540, 22}));
    EXPECT_EQ(picture::CapsLockLedRect, (Rect{558, 13, 566, 22}));
    EXPECT_LT(picture::NumLockLedRect.Right, picture::CapsLockLedRect.Left);
    EXPECT_LT(picture::CapsLockLedRect.Right, FullKeyRects[0].Left);
}

TEST(PanelSizes, BothDefaultTo110By25) {
    EXPECT_EQ(picture::SingleLineDefaultSize.Width, 110);
    EXPECT_EQ(picture::SingleLineDefaultSize.Height, 25);
    EXPECT_EQ(picture::MultiLineDefaultSize.Width, 110);
    EXPECT_EQ(picture::MultiLineDefaultSize.Height, 25);
}

// The order is checked because FindKeyRect stops at the first matching record. The MOBA table has
// 25 records, and its last one, index 24, holds code 192.
TEST(ClusterKeys, RecordsInSearchOrder) {
    EXPECT_EQ(KeysOf(MobaKeys), (std::vector<int>{17, 18, 32, 49, 50, 51, 52, 53, 54, 65, 66, 67, 68,
                                                  69, 70, 71, 81, 82, 83, 84, 86, 87, 88, 90, 192}));
    EXPECT_EQ(KeysOf(ShooterKeys),
              (std::vector<int>{9, 16, 17, 32, 65, 67, 68, 69, 70, 81, 82, 83, 86, 87, 88, 90}));
}

TEST(ClusterKeys, NotableRecords) {
    // Each case is a table, a record index and the expected rectangle. For example, MOBA record 3
    // holds key 49 at {1, 1, 38, 38}.
    const std::tuple<std::span<const TKeyRectRec>, int, Rect> cases[] = {
        {MobaKeys, 0, {1, 79, 38, 116}},     {MobaKeys, 2, {235, 118, 307, 155}},
        {MobaKeys, 3, {1, 1, 38, 38}},       {MobaKeys, 8, {196, 1, 233, 38}},
        {MobaKeys, 21, {79, 40, 116, 77}},   {MobaKeys, 24, {1, 40, 38, 77}},
        {ShooterKeys, 0, {0, 118, 37, 155}}, {ShooterKeys, 1, {78, 118, 131, 155}},
        {ShooterKeys, 3, {133, 118, 229, 155}}, {ShooterKeys, 15, {0, 79, 37, 116}},
    };
    for (const auto& [table, record, rect] : cases) EXPECT_EQ(table[record].Rect, rect) << "record " << record;
}

TEST(ClusterKeys, AreSquaresOf37ExceptTheWideOnes) {
    for (std::span<const TKeyRectRec> table : {std::span<const TKeyRectRec>(MobaKeys), std::span<const TKeyRectRec>(ShooterKeys)})
        for (const TKeyRectRec& rec : table) {
            // These two are wider than 37. MOBA record 2, code 32, runs from 235 to 307, and
            // shooter record 1, code 16, runs from 78 to 131.
            if (rec.Key == 32 || rec.Key == 16) continue;  // Space, and the shooter's Shift
            EXPECT_EQ(rec.Rect.Width(), 37) << rec.Key;
            EXPECT_EQ(rec.Rect.Height(), 37) << rec.Key;
        }
}

// Button equals the index, so table[i] is button i. The lookup test relies on this when it expects
// records 0, 3 and 6.
TEST(MouseRects, OneRecordPerButtonInOrder) {
    for (const auto* table : kMouseTables)
        for (std::size_t i = 0; i < table->size(); ++i) EXPECT_EQ((*table)[i].Button, i);
}

TEST(MouseRects, FullKeyboardValues) {
    const Rect expected[] = {{627, 36, 656, 95},  {673, 36, 702, 95},  {659, 66, 669, 83}, {627, 95, 630, 102},
                             {627, 105, 630, 112}, {656, 57, 670, 65}, {656, 85, 670, 93}};
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(picture::FullMouseRects[i].Rect, expected[i]) << i;
}

// Each smaller picture's mouse is the full one moved up and left by the offset. Full button 0 at
// {627, 36, 656, 95} becomes {235, 1, 264, 60} in the MOBA table (627 - 392 = 235, 36 - 35 = 1).
TEST(MouseRects, TheSameMouseSitsAtAnOffsetInEachPicture) {
    const std::pair<const std::array<TMouseRectRec, 7>*, std::pair<int, int>> moved[] = {
        {&picture::MobaMouseRects, {392, 35}}, {&picture::ShooterMouseRects, {471, 35}}};
    for (const auto& [table, offset] : moved)
        for (std::size_t i = 0; i < 7; ++i) {
            const Rect& full = picture::FullMouseRects[i].Rect;
            const Rect shifted{full.Left - offset.first, full.Top - offset.second, full.Right - offset.first,
                               full.Bottom - offset.second};
            EXPECT_EQ((*table)[i].Rect, shifted) << i;
        }
}

// The lookup returns the address of the Rect inside the record, not a copy, so the addresses are
// compared. Code 192 exists only in MOBA, and 0xFFFF matches nothing.
TEST(Lookups, ClusterLookupFindsTheFirstRecordOrNone) {
    EXPECT_EQ(FindKeyRect(MobaKeys, 192), &MobaKeys[24].Rect);
    EXPECT_EQ(FindKeyRect(ShooterKeys, 192), nullptr);
    EXPECT_EQ(FindKeyRect(MobaKeys, 17), &MobaKeys[0].Rect);
    EXPECT_EQ(FindKeyRect(ShooterKeys, 16), &ShooterKeys[1].Rect);
    EXPECT_EQ(FindKeyRect(ShooterKeys, 18), nullptr);  // no Alt in the shooter cluster
    EXPECT_EQ(FindKeyRect(MobaKeys, 0), nullptr);
    EXPECT_EQ(FindKeyRect(MobaKeys, 0xFFFF), nullptr);

    const TKeyRectRec twice[] = {{7, {1, 1, 2, 2}}, {5, {1, 1, 3, 3}}, {5, {2, 2, 4, 4}}};
    // With a duplicated key, the first record wins, so index 1 is returned and not index 2. An
    // empty span yields nullptr.
    EXPECT_EQ(FindKeyRect(twice, 5), &twice[1].Rect);
    EXPECT_EQ(FindKeyRect({}, 5), nullptr);
}

TEST(Lookups, MouseLookupFindsEachButtonAndNothingElse) {
    for (const auto* table : kMouseTables) {
        EXPECT_EQ(FindMouseRect(*table, mbLeft), &(*table)[0].Rect);
        EXPECT_EQ(FindMouseRect(*table, mbForward), &(*table)[3].Rect);
        EXPECT_EQ(FindMouseRect(*table, mbWheelDown), &(*table)[6].Rect);
        // Seven is one past the last button and 255 is far beyond it. The casts are needed because
        // the lookup takes the enum type.
        EXPECT_EQ(FindMouseRect(*table, static_cast<TMyMouseButton>(7)), nullptr);
        EXPECT_EQ(FindMouseRect(*table, static_cast<TMyMouseButton>(255)), nullptr);
    }
}

// Codes 0 to 222 return a reference into the table. Higher codes, 223 up to 0xFFFF, return an
// empty rectangle instead of indexing past the end. Codes 91 and 92 share one rectangle.
TEST(Lookups, FullKeyboardLookupNeverReadsPastTheTable) {
    EXPECT_EQ(&FullKeyRect(0), &FullKeyRects[0]);
    EXPECT_EQ(&FullKeyRect(222), &FullKeyRects[222]);
    EXPECT_EQ(FullKeyRect(92), FullKeyRect(91));
    EXPECT_EQ(FullKeyRect(124), Rect{});  // F13
    for (std::uint16_t code : {223, 226, 255, 256, 0xFFFF}) {
        EXPECT_EQ(FullKeyRect(code), Rect{}) << code;
        EXPECT_TRUE(FullKeyRect(code).IsEmpty()) << code;
    }
}
