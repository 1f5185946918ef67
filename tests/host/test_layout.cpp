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

// An .lfm's anchor sides, border spacing and child sizing read and write back as they are;
// a resize moves what follows the form's edges and keeps the client sizes the file gives in
// step; a control that sets none of them makes none of their parts.
TEST(DocumentLayout, AnLfmKeepsItsLayoutAndAResizeKeepsItsClientSizesInStep)
{
    const std::string text = "object F: TForm\n  Left = 0\n  Height = 200\n  Top = 0\n  Width = 300\n"
                             "  ChildSizing.LeftRightSpacing = 6\n  ClientHeight = 200\n  ClientWidth = 300\n"
                             "  object Box: TGroupBox\n    AnchorSideLeft.Control = Owner\n"
                             "    AnchorSideRight.Control = Owner\n    AnchorSideRight.Side = asrBottom\n"
                             "    Left = 6\n    Height = 100\n    Top = 0\n    Width = 288\n"
                             "    Anchors = [akTop, akLeft, akRight]\n    Caption = 'Box'\n"
                             "    ClientHeight = 82\n    ClientWidth = 284\n"
                             "    object Ok: TButton\n      AnchorSideRight.Control = Box\n"
                             "      AnchorSideRight.Side = asrBottom\n      Left = 203\n      Height = 25\n"
                             "      Top = 50\n      Width = 75\n      Anchors = [akTop, akRight]\n"
                             "      BorderSpacing.Right = 6\n    end\n  end\n"
                             "  object Plain: TButton\n    Left = 10\n    Height = 25\n    Top = 150\n    Width = 75\n  end\n"
                             "end\n";
    auto document = Open(text, "dialog.lfm");
    EXPECT_TRUE(document->Problems().empty());
    EXPECT_EQ(document->Text(), text);
    As<TForm>(document->Root())->SetClientWidth(340);
    std::string resized = text;
    for (auto [from, to] : {std::pair{"Width = 300", "Width = 340"}, {"ClientWidth = 300", "ClientWidth = 340"},
                            {"Width = 288", "Width = 328"}, {"ClientWidth = 284", "ClientWidth = 324"},
                            {"Left = 203", "Left = 243"}})
        resized = Replaced(resized, from, to);
    EXPECT_EQ(document->Text(), resized);

    auto* plain = As<TWinControl>(Control(*document, u"Plain"));
    EXPECT_FALSE(plain->MarginsPart() || plain->ConstraintsPart() || plain->BorderSpacingPart() ||
                 plain->AnchorSidePart(akLeft) || plain->PaddingPart() || plain->ChildSizingPart());
    plain->MakeBorderSpacing()->SetLeft(4);
    EXPECT_EQ(document->Text(), Replaced(resized, "    Height = 25\n    Top = 150", "    Height = 25\n    BorderSpacing.Left = 4\n    Top = 150"));
}

// The VCL's DesignSize is the client size the children were placed in: a frame's file gives
// it with the frame's own size (a frame has no window frame), a form's where its client
// size differs since, and after a resize it is the new client size. Without it, the form's
// aligned controls tell its client size.
TEST(DocumentLayout, DesignSizeIsTheClientSizeAnchoredChildrenCountFromAndFollowsAResize)
{
    const std::string frame = "object Editor: TfrmEditor\n  Left = 0\n  Top = 0\n  Width = 400\n  Height = 300\n"
                              "  TabOrder = 0\n  DesignSize = (\n    400\n    300)\n"
                              "  object Ok: TButton\n    Left = 300\n    Top = 260\n    Width = 75\n    Height = 25\n"
                              "    Anchors = [akRight, akBottom]\n    TabOrder = 0\n  end\nend\n";
    auto document = Open(frame, "editor.dfm");
    EXPECT_EQ(Control(*document, u"Ok")->Left(), 300);
    EXPECT_EQ(document->Text(), frame);
    As<TForm>(document->Root())->SetClientWidth(440);
    EXPECT_EQ(document->Text(),
              Replaced(Replaced(Replaced(frame, "Width = 400", "Width = 440"), "    400\n    300)", "    440\n    300)"),
                       "Left = 300", "Left = 340"));

    const std::string form = "object F: TForm\n  ClientWidth = 400\n  ClientHeight = 300\n"
                             "  DesignSize = (\n    390\n    290)\n"
                             "  object Ok: TButton\n    Left = 300\n    Top = 250\n    Width = 75\n    Height = 25\n"
                             "    Anchors = [akRight, akBottom]\n  end\nend\n";
    document = Open(form, "form.dfm");
    EXPECT_EQ(Control(*document, u"Ok")->BoundsRect(), Rect(310, 260, 385, 285));

    // A file that gives a form's outer size alone tells its designer's frame by what the
    // form's aligned controls fill.
    const std::string outer = "object F: TForm\n  Width = 400\n  Height = 300\n"
                              "  object Status: TPanel\n    Left = 0\n    Top = 246\n    Width = 392\n    Height = 19\n"
                              "    Align = alBottom\n  end\nend\n";
    document = Open(outer, "outer.dfm");
    EXPECT_EQ(Control(*document, u"Status")->BoundsRect(), Rect(0, 246, 392, 265));
    EXPECT_EQ(As<TForm>(document->Root())->ClientHeight(), 265);
    EXPECT_EQ(document->Text(), outer);
}

// A container's DesignSize is its client size, but the VCL stores no ClientWidth or
// ClientHeight for it: resized, it writes its size and DesignSize, and back at its size, what
// its file had.
TEST(DocumentLayout, AVclContainerResizedWritesNoClientSize)
{
    const std::string text = "object F: TForm\n  ClientWidth = 300\n  ClientHeight = 200\n"
                             "  object Box: TGroupBox\n    Left = 8\n    Top = 8\n    Width = 275\n    Height = 128\n"
                             "    Caption = 'Box'\n    DesignSize = (\n      275\n      128)\n"
                             "    object Edit: TEdit\n      Left = 88\n      Top = 23\n      Width = 180\n      Height = 21\n"
                             "      Anchors = [akLeft, akTop, akRight]\n    end\n  end\nend\n";
    auto document = Open(text, "box.dfm");
    EXPECT_EQ(document->Text(), text);
    Control(*document, u"Box")->SetBounds(8, 8, 300, 128);
    EXPECT_EQ(document->Text(), Replaced(Replaced(Replaced(text, "Width = 275", "Width = 300"), "      275\n", "      300\n"),
                                         "Width = 180", "Width = 205"));
    Control(*document, u"Box")->SetBounds(8, 8, 275, 128);
    EXPECT_EQ(document->Text(), text);
}

// A control of an unknown class whose children the platform's rules would move from where
// its file puts them lays them out its own way; one whose children they leave in place is
// laid out by them.
TEST(DocumentLayout, AnUnknownContainerThatPlacesItsChildrenItsOwnWayKeepsThem)
{
    const std::string text = "object F: TForm\n  ClientWidth = 300\n  ClientHeight = 250\n"
                             "  object Grid: TGridPanel\n    Left = 0\n    Top = 0\n    Width = 300\n    Height = 200\n"
                             "    object A: TPanel\n      Left = 0\n      Top = 0\n      Width = 150\n      Height = 200\n"
                             "      Align = alClient\n    end\n"
                             "    object B: TPanel\n      Left = 150\n      Top = 0\n      Width = 150\n      Height = 200\n"
                             "      Align = alClient\n    end\n  end\n"
                             "  object Bar: TSpTBXPanel\n    Left = 0\n    Top = 200\n    Width = 300\n    Height = 50\n"
                             "    Align = alBottom\n"
                             "    object C: TPanel\n      Left = 0\n      Top = 0\n      Width = 300\n      Height = 50\n"
                             "      Align = alClient\n    end\n  end\nend\n";
    auto document = Open(text, "grid.dfm");
    EXPECT_EQ(document->Text(), text);
    Control(*document, u"Grid")->SetWidth(400);
    As<TForm>(document->Root())->SetClientWidth(500);
    EXPECT_EQ(Control(*document, u"B")->BoundsRect(), Rect(150, 0, 300, 200));
    EXPECT_EQ(Control(*document, u"C")->BoundsRect(), Rect(0, 0, 500, 50));
}

// A form whose file gives no font is drawn in its platform's default one, and what the file
// gives of a font replaces only that part of it; nothing of it is written.
TEST(DocumentLayout, AFormWithoutAFontHasItsPlatformsDefaultFont)
{
    const struct {
        const char* File;
        std::string Font;
        String Name;
        int Size;
    } cases[] = {
        {"dialog.lfm", "", u"Segoe UI", 9},
        {"dialog.lfm", "  Font.Height = -16\n", u"Segoe UI", 12},
        {"dialog.lfm", "  Font.Name = 'Arial'\n", u"Arial", 9},
        {"dialog.dfm", "", u"Tahoma", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.File) + " " + c.Font);
        const std::string text = "object F: TForm\n" + c.Font + "  object L: TLabel\n    Caption = 'Name:'\n  end\nend\n";
        auto document = Open(text, c.File);
        const TFont& font = *Control(*document, u"L")->Font();
        EXPECT_EQ(font.Name(), c.Name);
        EXPECT_EQ(font.Size(), c.Size);
        EXPECT_EQ(document->Text(), text);
    }
}

// A control of another library whose file gives no alignment aligns as its kind of class
// does: tool bars and the docks that hold them at the top (a dock at the edge its Position
// names), status bars at the bottom; an Align its file gives comes first. Nothing of it is
// written.
TEST(DocumentLayout, AnUnknownBarOrDockAlignsAsItsKindDoes)
{
    struct TCase {
        const char* Class;
        const char* More;
        TAlign Align;
    };
    const TCase cases[] = {
        {"TSpTBXDock", "", TAlign::alTop},
        {"TTBDock", "    Position = dpBottom\n", TAlign::alBottom},
        {"TTBXDock", "    Position = dpLeft\n", TAlign::alLeft},
        {"TAdvToolBar", "", TAlign::alTop},
        {"TKASStatusBar", "", TAlign::alBottom},
        {"TSpTBXDock", "    Align = alRight\n", TAlign::alRight},
        {"TDockPanel", "", TAlign::alNone},
    };
    for (const TCase& c : cases) {
        const std::string text = std::string("object F: TForm\n  ClientWidth = 300\n  ClientHeight = 200\n  object Bar: ") +
                                 c.Class + "\n    Left = 0\n    Top = 0\n    Width = 30\n    Height = 30\n" + c.More +
                                 "  end\nend\n";
        auto document = Open(text, "bar.dfm");
        EXPECT_EQ(Control(*document, u"Bar")->Align(), c.Align) << c.Class << c.More;
        EXPECT_EQ(document->Text(), text);
    }
}

// Lazarus's button panel lies at the bottom of its parent, 6 pixels from its edges, unless
// its file says other; a resize keeps it there and writes neither.
TEST(DocumentLayout, AButtonPanelLiesAtTheBottomSixPixelsFromTheEdges)
{
    const std::string own = "object F: TForm\n  Height = 200\n  Width = 300\n  ClientHeight = 200\n  ClientWidth = 300\n"
                            "  object Buttons: TButtonPanel\n    Left = 6\n    Height = 34\n    Top = 160\n    Width = 288\n"
                            "    ShowButtons = [pbClose]\n  end\nend\n";
    auto document = Open(own, "own.lfm");
    EXPECT_EQ(Control(*document, u"Buttons")->BoundsRect(), Rect(6, 160, 294, 194));
    As<TForm>(document->Root())->SetClientWidth(340);
    EXPECT_EQ(Control(*document, u"Buttons")->BoundsRect(), Rect(6, 160, 334, 194));
    EXPECT_EQ(document->Text(), Replaced(Replaced(Replaced(own, "Width = 300", "Width = 340"), "ClientWidth = 300", "ClientWidth = 340"),
                                         "Width = 288", "Width = 328"));

    const std::string given = "object F: TForm\n  Height = 200\n  Width = 300\n  ClientHeight = 200\n  ClientWidth = 300\n"
                              "  object Buttons: TButtonPanel\n    Left = 20\n    Height = 30\n    Top = 20\n    Width = 100\n"
                              "    Align = alNone\n    BorderSpacing.Around = 0\n  end\nend\n";
    document = Open(given, "given.lfm");
    EXPECT_EQ(Control(*document, u"Buttons")->BoundsRect(), Rect(20, 20, 120, 50));
    As<TForm>(document->Root())->SetClientWidth(340);
    EXPECT_EQ(Control(*document, u"Buttons")->BoundsRect(), Rect(20, 20, 120, 50));
    EXPECT_EQ(document->Text(), Replaced(Replaced(given, "Width = 300", "Width = 340"), "ClientWidth = 300", "ClientWidth = 340"));
}
