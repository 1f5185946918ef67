// The planner on the design surface: each part where its properties put it, in its colours.
#include "planner_editors/PlannerPainter.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

constexpr TColor HeaderColor = 0x102030, SideColor = 0x405060, ColumnColor = 0x708090, LineColor = 0x0A0B0C,
                 PrimaryColor = 0xA0B0C0, SecondaryColor = 0xD0E0F0, NonActiveColor = 0x112233,
                 ItemColor = 0x445566, BorderColor = 0x778899;

// 400 × 300: a header 20 high, a side bar 40 wide, 8:00 to 12:00 over 280 rows (70 a
// hour), two positions 150 wide (x 40 … 339), one item in position 1 from 10:00 to 11:00.
class PlannerPainterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Planner.SetWidth(400);
        Planner.SetHeight(300);
        Planner.Header()->SetHeight(20);
        Planner.Header()->SetColor(HeaderColor);
        Planner.SideBar()->SetWidth(40);
        Planner.SideBar()->SetColor(SideColor);
        Planner.Display()->SetDisplayStart(8);
        Planner.Display()->SetDisplayEnd(12);
        Planner.Display()->SetColorNonActive(NonActiveColor);
        Planner.Positions()->SetCount(2);
        Planner.Positions()->SetWidth(150);
        Planner.Positions()->SetColor(ColumnColor);
        Planner.Positions()->SetLineColor(LineColor);
        Planner.Bands()->SetVisible(true);
        Planner.Bands()->SetPrimaryColor(PrimaryColor);
        Planner.Bands()->SetSecondaryColor(SecondaryColor);
        TPlannerItem* item = Planner.Items()->Add();
        item->SetPosition(1);
        item->SetStartTime(600);
        item->SetEndTime(660);
        item->SetColor(ItemColor);
        item->SetBorderColor(BorderColor);
    }

    TKAVWebPlanner Planner;
};

struct PixelCase {
    int X, Y;
    TColor Expected;
    const char* What;
};

void ExpectPixels(const TBitmap& bitmap, std::initializer_list<PixelCase> cases)
{
    for (const PixelCase& c : cases)
        EXPECT_EQ(bitmap.Pixels()[size_t(c.Y) * size_t(bitmap.Width()) + size_t(c.X)], uint32_t(c.Expected))
            << c.What << " at " << c.X << ", " << c.Y;
}

TEST_F(PlannerPainterTest, DrawsEachPartInItsColours)
{
    std::unique_ptr<TBitmap> bitmap = PaintPlanner(&Planner);
    ASSERT_EQ(bitmap->Width(), 400);
    ASSERT_EQ(bitmap->Height(), 300);
    ExpectPixels(*bitmap, {
        {140, 10, HeaderColor, "header"},
        {20, 60, SideColor, "side bar"},
        {100, 60, PrimaryColor, "first hour's band"},
        {100, 120, SecondaryColor, "second hour's band"},
        {100, 90, LineColor, "line at 9:00"},
        {189, 120, LineColor, "line after the first position"},
        {300, 200, ItemColor, "inside the item"},
        {190, 200, BorderColor, "the item's left edge"},
        {250, 160, BorderColor, "the item's top edge at 10:00"},
        {370, 120, NonActiveColor, "beyond the last position"},
        {0, 0, clGray, "the planner's frame"},
    });
}

TEST_F(PlannerPainterTest, WithoutBandsTheColumnsShowTheirColour)
{
    Planner.Bands()->SetVisible(false);
    ExpectPixels(*PaintPlanner(&Planner), {{100, 60, ColumnColor, "first hour"}, {100, 120, ColumnColor, "second hour"}});
}

TEST_F(PlannerPainterTest, BackgroundPictureShowsWhereNoBandLies)
{
    // A 2 × 2 picture of four colours, repeated from the grid's top-left corner (40, 20).
    TBitmap source(2, 2);
    const TColor tile[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF};
    for (int i = 0; i < 4; ++i) source.Canvas()->SetPixels(i % 2, i / 2, tile[i]);
    std::filesystem::path file = std::filesystem::temp_directory_path() / "planner-painter-tile.png";
    source.SaveToPNG(file.string());
    Planner.Background()->LoadFromFile(Utf8ToString(file.string()));
    std::filesystem::remove(file);

    ExpectPixels(*PaintPlanner(&Planner), {
        {40, 20, tile[0], "tile (0, 0)"},
        {41, 20, tile[1], "tile (1, 0)"},
        {40, 21, tile[2], "tile (0, 1)"},
        {43, 23, tile[3], "tile repeated"},
        {100, 120, SecondaryColor, "a secondary band lies over the picture"},
    });
}

TEST_F(PlannerPainterTest, ItemsAreClippedToTheShownSpanAndPositions)
{
    TPlannerLayout layout = LayoutPlanner(&Planner, 400, 300);
    ASSERT_EQ(layout.Grid, Rect(40, 20, 400, 300));
    struct ItemCase {
        int Position, Start, End;
        TRect Expected;
    };
    const ItemCase cases[] = {
        {0, 540, 600, Rect(40, 90, 190, 160)},   // 9:00 to 10:00 in the first position
        {1, 420, 510, Rect(190, 20, 340, 55)},   // starts before 8:00: from the top
        {0, 690, 800, Rect(40, 265, 190, 300)},  // ends after 12:00: to the bottom
        {0, 400, 480, {}},                       // before the span
        {0, 720, 780, {}},                       // after it
        {0, 600, 600, {}},                       // no time at all
        {0, 660, 600, {}},                       // ends before it starts
        {2, 540, 600, {}},                       // no such position
        {-1, 540, 600, {}},
    };
    for (const ItemCase& c : cases) {
        TPlannerItem item;
        item.SetPosition(c.Position);
        item.SetStartTime(c.Start);
        item.SetEndTime(c.End);
        EXPECT_EQ(layout.ItemRect(&item, 2), c.Expected) << c.Position << " " << c.Start << "-" << c.End;
    }
}

TEST_F(PlannerPainterTest, HiddenPartsAndOddValuesStillGiveAPlanner)
{
    Planner.Header()->SetVisible(false);
    Planner.SideBar()->SetVisible(false);
    Planner.Display()->SetDisplayStart(23);
    Planner.Display()->SetDisplayEnd(5);  // reversed: the one hour from the start
    TPlannerLayout layout = LayoutPlanner(&Planner, 400, 300);
    EXPECT_EQ(layout.Header, TRect{});
    EXPECT_EQ(layout.SideBar, TRect{});
    EXPECT_EQ(layout.Grid, Rect(0, 0, 400, 300));
    EXPECT_EQ(layout.FirstMinute, 23 * 60);
    EXPECT_EQ(layout.LastMinute, 24 * 60);

    // Sizes from a form file are kept to what a raster can hold.
    const std::pair<int, int> sizes[] = {{-5, 0}, {100000, 7}, {MaxPlannerSide + 1, MaxPlannerSide}};
    for (auto [width, height] : sizes) {
        Planner.SetWidth(width);
        Planner.SetHeight(height);
        std::unique_ptr<TBitmap> bitmap = PaintPlanner(&Planner);
        EXPECT_EQ(bitmap->Width(), std::clamp(width, 1, MaxPlannerSide));
        EXPECT_EQ(bitmap->Height(), std::clamp(height, 1, MaxPlannerSide));
    }
}

}  // namespace
