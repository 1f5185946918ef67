/*
 * Reads a small form text, checks its header colours as numbers, and expects the same text back,
 * with a colour set by number written under its web name.
 */
#include "planner/Iwwebplanner.h"
#include "FormDocument.h"

#include <gtest/gtest.h>

// Web colours travel through form files by name, like the platform's colours.
TEST(FormColours, WebColourNamesReadAndWriteBack)
{
    RegisterPlannerClasses();
    const std::string text =
        "object Form1: TForm1\r\n"
        "  object Planner1: TKAVWebPlanner\r\n"
        "    Header.Color = clWebAliceBlue\r\n"
        "    Header.FontColor = clRed\r\n"
        "  end\r\n"
        "end\r\n";
    auto doc = TFormDocument::FromText(text);
    ASSERT_TRUE(doc->Problems().empty()) << StringToUtf8(doc->Problems().front());
    auto* planner = As<TKAVWebPlanner>(doc->Root()->FindComponent(u"Planner1"));
    ASSERT_NE(planner, nullptr);
    // Red is in the low byte: F0 red, F8 green and FF blue make 0xFFF8F0.
    EXPECT_EQ(planner->Header()->Color(), 0xFFF8F0);
    EXPECT_EQ(planner->Header()->FontColor(), 0x0000FF);
    EXPECT_EQ(doc->Text(), text);

    planner->Header()->SetColor(0x00008B);  // dark red
    EXPECT_NE(doc->Text().find("Header.Color = clWebDarkRed\r\n"), std::string::npos);
}
