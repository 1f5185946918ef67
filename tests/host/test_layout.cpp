// Form documents laid out by the rules of their file's platform: what a layout changes, and
// what a save after a resize writes.
#include "FormDocument.h"

#include "rtl/SysUtils.h"
#include "vcl/Forms.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::unique_ptr<TFormDocument> Open(const std::string& text, const char* name)
{
    RegisterVclClasses();
    return TFormDocument::FromText(text, name);
}

TControl* Control(TFormDocument& document, const char16_t* name)
{
    return As<TControl>(document.Root()->FindComponent(name));
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

}  // namespace

// Splitters stored before the panels they size: each keeps its place beside its panel, and a
// resize saves nothing of them.
TEST(DocumentLayout, AlignedControlsKeepTheOrderOfTheirPlacesThroughAResize)
{
    const std::string text =
        "object F: TForm\n  ClientWidth = 600\n  ClientHeight = 300\n"
        "  object SplitterLeft: TSplitter\n    Left = 245\n    Top = 0\n    Width = 4\n    Height = 270\n  end\n"
        "  object Tree: TPanel\n    Left = 0\n    Top = 0\n    Width = 245\n    Height = 270\n    Align = alLeft\n  end\n"
        "  object SplitterRight: TSplitter\n    Left = 446\n    Top = 0\n    Width = 4\n    Height = 270\n"
        "    Align = alRight\n  end\n"
        "  object Details: TPanel\n    Left = 450\n    Top = 0\n    Width = 150\n    Height = 270\n    Align = alRight\n  end\n"
        "  object SplitterBottom: TSplitter\n    Left = 0\n    Top = 270\n    Width = 600\n    Height = 3\n"
        "    Align = alBottom\n  end\n"
        "  object Status: TPanel\n    Left = 0\n    Top = 273\n    Width = 600\n    Height = 27\n    Align = alBottom\n  end\n"
        "  object Body: TPanel\n    Left = 249\n    Top = 0\n    Width = 197\n    Height = 270\n    Align = alClient\n  end\n"
        "end\n";
    for (const char* name : {"splitters.dfm", "splitters.lfm"}) {
        SCOPED_TRACE(name);
        auto document = Open(text, name);
        EXPECT_EQ(Control(*document, u"SplitterLeft")->Left(), 245);
        EXPECT_EQ(Control(*document, u"SplitterRight")->Left(), 446);
        EXPECT_EQ(Control(*document, u"SplitterBottom")->Top(), 270);
        EXPECT_EQ(document->Text(), text) << "laid out as the file says";
        As<TForm>(document->Root())->SetClientWidth(640);
        EXPECT_EQ(Control(*document, u"SplitterLeft")->Left(), 245);
        EXPECT_EQ(Control(*document, u"SplitterRight")->Left(), 486);
        EXPECT_EQ(Control(*document, u"Body")->Width(), 237);
        // What the far edges moved and the widths they stretched, nothing else.
        std::string resized = text;
        for (auto [from, to] : {std::pair{"ClientWidth = 600", "ClientWidth = 640"}, {"Left = 446", "Left = 486"},
                                {"Left = 450", "Left = 490"}, {"Width = 600", "Width = 640"},
                                {"Width = 600", "Width = 640"}, {"Width = 197", "Width = 237"}})
            resized = Replaced(resized, from, to);
        EXPECT_EQ(document->Text(), resized);
    }
}

// A page's bounds are its page control's to give, and neither platform stores them.
TEST(DocumentLayout, AResizeWritesNoBoundsOfPages)
{
    const std::string text = "object F: TForm\n  ClientWidth = 400\n  ClientHeight = 300\n"
                             "  object Pages: TPageControl\n    Left = 0\n    Top = 0\n    Width = 400\n    Height = 300\n"
                             "    ActivePage = One\n    Align = alClient\n"
                             "    object One: TTabSheet\n      Caption = 'One'\n    end\n"
                             "    object Two: TTabSheet\n      Caption = 'Two'\n    end\n  end\nend\n";
    auto document = Open(text, "pages.dfm");
    As<TForm>(document->Root())->SetClientWidth(500);
    As<TForm>(document->Root())->SetClientHeight(350);
    EXPECT_EQ(Control(*document, u"Two")->Width(), Control(*document, u"Pages")->Width() - 8);
    EXPECT_EQ(document->Text(), Replaced(Replaced(Replaced(Replaced(text, "ClientWidth = 400", "ClientWidth = 500"),
                                                           "ClientHeight = 300", "ClientHeight = 350"),
                                                  "Width = 400", "Width = 500"),
                                         "Height = 300\n    ActivePage", "Height = 350\n    ActivePage"));
}
