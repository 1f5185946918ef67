#include "../planner/PictureSamples.h"
#include "CorpusFiles.h"
#include "designer/FormPainter.h"
#include "vcl/ControlDrawing.h"
#include "vcl/FontRenderer.h"
#include "vcl/Forms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

namespace {

std::unique_ptr<TFormDocument> Document(const std::string& text)
{
    // Has to come before the parsing, which needs the classes to make objects from names such as
    // TPanel.
    RegisterVclClasses();
    return TFormDocument::FromText(text);
}

TColor PixelAt(const TFormPicture& picture, int x, int y)
{
    return picture.Raster->Canvas()->Pixels(x, y);
}

std::string Hex(const std::vector<uint8_t>& bytes)
{
    std::string hex;
    // Two digits and the closing zero that snprintf writes.
    char digits[3];
    for (uint8_t b : bytes) {
        // The padding to two digits matters: 7 must become "07", or all digits after it would
        // shift by one.
        std::snprintf(digits, sizeof digits, "%02X", b);
        hex += digits;
    }
    return hex;
}

// A picture as a form file stores a bitmap: "TBitmap", the file's length, then a 24-bit
// BMP file of 2 × 2 pixels of one colour.
std::string BitmapPictureData(uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> bmp = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
                                40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0,
                                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // A BMP keeps its pixels as blue, green, red and fills each row up to a multiple of four
    // bytes: two pixels take 6, so two zeros follow. Two rows make 16 bytes and, with the 54
    // before them, the 70 given as the file's length. Another picture size needs those numbers
    // changed too.
    for (int row = 0; row < 2; ++row) bmp.insert(bmp.end(), {b, g, r, b, g, r, 0, 0});
    // The name is preceded by its length, 7. The data's length is four bytes, lowest first; only
    // the first is filled in, which is enough up to 255.
    std::vector<uint8_t> data = {7, 'T', 'B', 'i', 't', 'm', 'a', 'p', uint8_t(bmp.size()), 0, 0, 0};
    data.insert(data.end(), bmp.begin(), bmp.end());
    return Hex(data);
}

}  // namespace

TEST(FormPainter, TheClientAreaIsWhatTheFileSaysOrWhatTheFormHolds)
{
    struct TCase {
        const char* What;
        std::string Properties;
        int ClientWidth, ClientHeight;
        TFormBorderStyle Style;  // whose frame is drawn round the client area
    };
    // Part of each case. The panel ends at 10 + 100 = 110 across and 10 + 50 = 60 down, which is
    // where the case without a size gets its 110 and 60.
    const std::string holds = "  object P: TPanel\n    Left = 10\n    Top = 10\n    Width = 100\n    Height = 50\n  end\n";
    // An outer size loses the frame, a client size is taken as it is. The sizeable frame takes 400
    // - 392 = 8 across and 300 - 273 = 27 down. The dialog case mixes both: its ClientWidth stays
    // 400, while its Height of 300 loses 25.
    const TCase cases[] = {
        {"ClientWidth and ClientHeight", "  ClientWidth = 400\n  ClientHeight = 300\n", 400, 300, TFormBorderStyle::bsSizeable},
        {"Width and Height include the frame", "  Width = 400\n  Height = 300\n", 392, 273, TFormBorderStyle::bsSizeable},
        {"no size: what the form holds and a margin", "", 110 + 16, 60 + 16, TFormBorderStyle::bsSizeable},
        {"no frame without a border", "  Width = 400\n  Height = 300\n  BorderStyle = bsNone\n", 400, 300,
         TFormBorderStyle::bsNone},
        {"a dialog's thinner border", "  BorderStyle = bsDialog\n  ClientWidth = 400\n  Height = 300\n", 400, 275,
         TFormBorderStyle::bsDialog},
        {"a tool window's smaller caption", "  Width = 400\n  Height = 300\n  BorderStyle = bsToolWindow\n", 394, 278,
         TFormBorderStyle::bsToolWindow},
    };
    for (const TCase& c : cases) {
        std::unique_ptr<TFormDocument> document = Document("object F: TForm\n" + c.Properties + holds + "end\n");
        TFormPicture picture = PaintForm(document->Root(), document.get());
        EXPECT_EQ(picture.Client.Width(), c.ClientWidth) << c.What;
        EXPECT_EQ(picture.Client.Height(), c.ClientHeight) << c.What;
        // These checks tie the drawn frame to FormFrame(). The fixed numbers in the table are what
        // would notice a change in FormFrame() itself.
        const TFormFrame frame = FormFrame(c.Style);
        EXPECT_EQ(picture.Frame.Width() - picture.Client.Width(), frame.Width()) << c.What;
        EXPECT_EQ(picture.Frame.Height() - picture.Client.Height(), frame.Height()) << c.What;
        EXPECT_EQ(picture.Client.Top - picture.Frame.Top, frame.Border + frame.Caption) << c.What;
        EXPECT_EQ(picture.Raster->Width(), picture.Frame.Right + FormMargin) << c.What;
        // The panel where the file puts it, drawn raised.
        const TFormPlace* panel = picture.PlaceOf(document->Root()->FindComponent(u"P"));
        ASSERT_NE(panel, nullptr) << c.What;
        EXPECT_EQ(panel->Bounds.Left - picture.Client.Left, 10) << c.What;
        // The corner pixel belongs to the light edge of the raised bevel, not to the panel's face.
        EXPECT_EQ(PixelAt(picture, panel->Bounds.Left, panel->Bounds.Top), ColorToRGB(clBtnHighlight)) << c.What;
    }
}

TEST(FormPainter, AnImageShowsItsPictureStretchedOrAsItIs)
{
    // The two images have the same size and differ in Stretch and colour, so neither can be
    // mistaken for the other.
    std::unique_ptr<TFormDocument> document = Document(
        "object F: TForm\n  ClientWidth = 200\n  ClientHeight = 100\n"
        "  object Plain: TImage\n    Left = 10\n    Top = 10\n    Width = 40\n    Height = 40\n"
        "    Picture.Data = {" + BitmapPictureData(255, 0, 0) + "}\n  end\n"
        "  object Stretched: TImage\n    Left = 100\n    Top = 10\n    Width = 40\n    Height = 40\n    Stretch = True\n"
        "    Picture.Data = {" + BitmapPictureData(0, 0, 255) + "}\n  end\n"
        "end\n");
    TFormPicture picture = PaintForm(document->Root(), document.get());
    TRect plain = picture.PlaceOf(document->Root()->FindComponent(u"Plain"))->Bounds;
    TRect stretched = picture.PlaceOf(document->Root()->FindComponent(u"Stretched"))->Bounds;
    // One pixel in is still within a 2 × 2 picture drawn at the corner; 20 pixels in is far
    // outside it.
    EXPECT_EQ(PixelAt(picture, plain.Left + 1, plain.Top + 1), RGB(255, 0, 0));
    EXPECT_NE(PixelAt(picture, plain.Left + 20, plain.Top + 20), RGB(255, 0, 0)) << "a 2 × 2 picture stays that small";
    EXPECT_EQ(PixelAt(picture, stretched.Left + 20, stretched.Top + 20), RGB(0, 0, 255));
    // Right and Bottom lie just past the image, so this is a pixel close to its far corner: the
    // stretching reaches all the way.
    EXPECT_EQ(PixelAt(picture, stretched.Right - 2, stretched.Bottom - 2), RGB(0, 0, 255));
}

// The title bar shows the buttons the form's border icons and border style give, as the
// platform does; a frame of the program's own class is drawn without border or title bar.
TEST(FormPainter, TheTitleBarShowsTheButtonsOfTheBorderIcons)
{
    const struct {
        const char* Properties;
        int Buttons;
    } cases[] = {
        {"", 3},
        {"  BorderIcons = [biSystemMenu]\n", 1},
        {"  BorderIcons = []\n", 0},
        {"  BorderIcons = [biSystemMenu, biMinimize]\n", 3},
        {"  BorderIcons = [biSystemMenu, biHelp]\n", 2},
        {"  BorderIcons = [biSystemMenu, biMinimize, biHelp]\n", 3},
        {"  BorderStyle = bsDialog\n", 1},
        {"  BorderStyle = bsDialog\n  BorderIcons = [biSystemMenu, biMaximize, biHelp]\n", 2},
    };
    const TColor faces[] = {ColorToRGB(clBtnFace), ColorToRGB(clBtnHighlight), ColorToRGB(cl3DLight),
                            ColorToRGB(clBtnShadow), ColorToRGB(cl3DDkShadow)};
    for (const auto& c : cases) {
        std::unique_ptr<TFormDocument> document =
            Document(std::string("object F: TForm\n  ClientWidth = 300\n  ClientHeight = 100\n") + c.Properties + "end\n");
        TFormPicture picture = PaintForm(document->Root(), document.get());
        // Across the title bar, just inside the buttons' top edge: the buttons are runs of
        // button colours (minimise and maximise side by side), each as wide as the bar is high.
        int caption = picture.Client.Top - picture.Frame.Top - 3, y = picture.Frame.Top + 3 + 3, faced = 0;
        for (int x = picture.Client.Left; x < picture.Client.Right; ++x)
            faced += std::find(std::begin(faces), std::end(faces), PixelAt(picture, x, y)) != std::end(faces);
        EXPECT_EQ((faced + caption / 2) / (caption - 3), c.Buttons) << c.Properties;
    }
    std::unique_ptr<TFormDocument> frame =
        Document("object Fr: TFrameOfMine\n  Left = 0\n  Top = 0\n  Width = 320\n  Height = 240\n  TabOrder = 0\nend\n");
    TFormPicture picture = PaintForm(frame->Root(), frame.get());
    EXPECT_EQ(picture.Frame, picture.Client) << "no border, no title bar";
    EXPECT_EQ(picture.Client.Width(), 320);
    EXPECT_EQ(picture.Client.Height(), 240);
}

// The pixels of the menu bar's row of text that aren't the bar's colour, as x positions.
std::vector<int> MenuInk(const TFormPicture& picture)
{
    std::vector<int> ink;
    for (int x = picture.Client.Left; x < picture.Client.Right; ++x)
        for (int y = picture.Client.Top - MenuBarHeight; y < picture.Client.Top; ++y)
            if (PixelAt(picture, x, y) != ColorToRGB(clMenuBar)) {
                ink.push_back(x);
                break;
            }
    return ink;
}

// A form's main menu shows its visible top items between the title bar and the client area,
// which keeps its size; a popup menu's items and the items below the top ones don't show.
TEST(FormPainter, TheMainMenuBarShowsTheTopItems)
{
    auto form = [](const std::string& menu, const std::string& items) {
        return Document("object F: TForm\n  ClientWidth = 300\n  ClientHeight = 100\n" + menu +
                        "  object Popup: TPopupMenu\n    object P1: TMenuItem\n      Caption = 'Popped'\n    end\n  end\n"
                        "  object Main: TMainMenu\n" + items + "  end\nend\n");
    };
    const std::string items = "    object File1: TMenuItem\n      Caption = '&File'\n"
                              "      object Open1: TMenuItem\n        Caption = 'Open'\n      end\n    end\n"
                              "    object Edit1: TMenuItem\n      Caption = '&Edit'\n    end\n"
                              "    object Hidden1: TMenuItem\n      Caption = 'Hidden'\n      Visible = False\n    end\n";
    std::unique_ptr<TFormDocument> withMenu = form("  Menu = Main\n", items), without = form("", items);
    TFormPicture shown = PaintForm(withMenu->Root(), withMenu.get()), plain = PaintForm(without->Root(), without.get());
    const TFormFrame frame = FormFrame(TFormBorderStyle::bsSizeable);
    EXPECT_EQ(shown.Client.Top - shown.Frame.Top, frame.Border + frame.Caption + MenuBarHeight);
    EXPECT_EQ(plain.Client.Top - plain.Frame.Top, frame.Border + frame.Caption);
    EXPECT_EQ(shown.Client.Height(), 100);
    // "File" then "Edit", each between its paddings; nothing after them.
    std::vector<int> ink = MenuInk(shown);
    ASSERT_FALSE(ink.empty());
    TFont menuFont;
    int file = FontTextWidth(menuFont, u"File") + 2 * MenuItemPadding, edit = FontTextWidth(menuFont, u"Edit") + 2 * MenuItemPadding;
    EXPECT_GE(ink.front(), shown.Client.Left + MenuItemPadding - 1);
    EXPECT_LE(ink.back(), shown.Client.Left + file + edit - MenuItemPadding + 1);
    EXPECT_TRUE(std::any_of(ink.begin(), ink.end(), [&](int x) { return x >= shown.Client.Left + file + MenuItemPadding; }))
        << "the second item shows";
    // Other captions draw other pixels.
    std::unique_ptr<TFormDocument> renamed =
        form("  Menu = Main\n", "    object View1: TMenuItem\n      Caption = '&View'\n    end\n");
    EXPECT_NE(MenuInk(PaintForm(renamed->Root(), renamed.get())), ink);
}

// A real form with a main menu, as its project keeps it, shows the menu's items.
TEST(FormPainter, ACorpusFormShowsItsMainMenu)
{
    std::filesystem::path file = CorpusDir() / "cnpack__cnwizards__Source__UsesWizard__CnUsesInitTreeFrm.dfm";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << NoCorpusMessage();
    RegisterVclClasses();  // as the hosts do: the menu and its items are the platform's
    std::unique_ptr<TFormDocument> document = TFormDocument::Open(file.string());
    TFormPicture picture = PaintForm(document->Root(), document.get());
    EXPECT_EQ(picture.Client.Height(), 571);
    std::vector<int> ink = MenuInk(picture);
    ASSERT_FALSE(ink.empty());
    TFont menuFont;
    // Its top items: File, Edit, Search, Help.
    int width = 0;
    for (const char16_t* caption : {u"File", u"Edit", u"Search", u"Help"}) width += FontTextWidth(menuFont, caption) + 2 * MenuItemPadding;
    EXPECT_GT(ink.back(), picture.Client.Left + width - 3 * MenuItemPadding);
    EXPECT_LE(ink.back(), picture.Client.Left + width - MenuItemPadding + 1);
}

// A real tool bar whose buttons follow actions shows the actions' images of its image list.
TEST(FormPainter, ACorpusToolBarShowsItsImages)
{
    std::filesystem::path file = CorpusDir() / "cnpack__cnwizards__Tool__CnDebugViewer__CnViewMain.dfm";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << NoCorpusMessage();
    RegisterVclClasses();
    std::unique_ptr<TFormDocument> document = TFormDocument::Open(file.string());
    TFormPicture picture = PaintForm(document->Root(), document.get());
    const TFormPlace* bar = picture.PlaceOf(document->Root()->FindComponent(u"tlbMain"));
    ASSERT_NE(bar, nullptr);
    std::set<TColor> colours;
    for (int y = bar->Shown.Top; y < bar->Shown.Bottom; ++y)
        for (int x = bar->Shown.Left; x < bar->Shown.Right; ++x) colours.insert(PixelAt(picture, x, y));
    EXPECT_GT(colours.size(), 20u) << "the images' colours, not only the bar's face and frames";
}

// A picture's data is its class name, then the graphic's file, with the 4-byte count of its
// bytes first where the class writes one (a bitmap, the LCL's PNG and JPEG pictures).
TEST(FormPainter, PicturesOfEveryGraphicClassAreDrawn)
{
    auto data = [](const std::string& className, const samples::Bytes& file, bool counted) {
        samples::Bytes bytes{uint8_t(className.size())};
        bytes.insert(bytes.end(), className.begin(), className.end());
        if (counted) samples::Put32(bytes, uint32_t(file.size()));
        bytes.insert(bytes.end(), file.begin(), file.end());
        return Hex(bytes);
    };
    samples::Bytes green;
    for (int i = 0; i < 4 * 4; ++i) green.insert(green.end(), {0, 255, 0, 255});
    samples::Bytes png = samples::Png(4, 4, green), jpeg = samples::SolidJpeg(8, 8, {0, 0, 255});
    const struct {
        const char* ClassName;
        samples::Bytes File;
        bool Counted;
        TColor Color;
    } cases[] = {
        {"TBitmap", samples::SolidBmp(4, 4, {255, 0, 0}), true, RGB(255, 0, 0)},
        {"TPortableNetworkGraphic", png, true, RGB(0, 255, 0)},
        {"TPngImage", png, false, RGB(0, 255, 0)},
        {"TJpegImage", jpeg, true, RGB(0, 0, 255)},
        {"TJPEGImage", jpeg, false, RGB(0, 0, 255)},
    };
    for (const auto& c : cases) {
        std::unique_ptr<TFormDocument> document = Document(
            "object F: TForm\n  ClientWidth = 100\n  ClientHeight = 100\n"
            "  object I: TImage\n    Left = 10\n    Top = 10\n    Width = 40\n    Height = 40\n    Stretch = True\n"
            "    Picture.Data = {" + data(c.ClassName, c.File, c.Counted) + "}\n  end\nend\n");
        TFormPicture picture = PaintForm(document->Root(), document.get());
        TRect image = picture.PlaceOf(document->Root()->FindComponent(u"I"))->Bounds;
        TColor shown = PixelAt(picture, image.Left + 20, image.Top + 20);
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(int(shown >> shift & 255), int(c.Color >> shift & 255), 8) << c.ClassName << (c.Counted ? " counted" : "");
    }
}

// A Transparent image shows what lies beneath where its bitmap has the colour of its
// bottom-left pixel; an image that isn't shows the bitmap whole.
TEST(FormPainter, ATransparentImageLeavesOutItsBitmapsBackground)
{
    samples::Bmp bmp;  // 2 × 2, bottom-up: the bottom row is white, the top row red
    bmp.Width = bmp.Height = 2;
    bmp.Pixels = {255, 255, 255, 255, 255, 255, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0};
    samples::Bytes file = bmp.Encode(), bytes{7, 'T', 'B', 'i', 't', 'm', 'a', 'p'};
    samples::Put32(bytes, uint32_t(file.size()));
    bytes.insert(bytes.end(), file.begin(), file.end());
    for (bool transparent : {false, true}) {
        std::unique_ptr<TFormDocument> document = Document(
            "object F: TForm\n  ClientWidth = 100\n  ClientHeight = 100\n  Color = clYellow\n"
            "  object I: TImage\n    Left = 11\n    Top = 11\n    Width = 40\n    Height = 40\n    Stretch = True\n" +
            std::string(transparent ? "    Transparent = True\n" : "") + "    Picture.Data = {" + Hex(bytes) + "}\n  end\nend\n");
        TFormPicture picture = PaintForm(document->Root(), document.get());
        TRect image = picture.PlaceOf(document->Root()->FindComponent(u"I"))->Bounds;
        EXPECT_EQ(PixelAt(picture, image.Left + 5, image.Top + 5), RGB(255, 0, 0)) << transparent;
        EXPECT_EQ(PixelAt(picture, image.Left + 5, image.Bottom - 5), transparent ? clYellow : clWhite) << transparent;
    }
}

TEST(FormPainter, HugeAndDeeplyNestedPlacesAreDrawnAsFarAsTheyShow)
{
    // Sizes and places at the ends of the 32-bit range, nested deep: nothing overflows, and
    // the picture stays the size of the form.
    std::string text = "object F: TForm\n  ClientWidth = 300\n  ClientHeight = 200\n";
    for (int i = 0; i < 40; ++i)
        text += std::string(size_t(2 + 2 * i), ' ') + "object P" + std::to_string(i) +
                ": TPanel\n    Left = -3000\n    Top = -3000\n    Width = 2147483000\n    Height = 2147483000\n";
    // Closes the panels from the innermost out, each "end" indented like its "object" line.
    for (int i = 39; i >= 0; --i) text += std::string(size_t(2 + 2 * i), ' ') + "end\n";
    // Left + Width is 4294966000 here, well past the 2147483647 that a 32-bit int can hold.
    text += "  object Far: TButton\n    Left = 2147483000\n    Top = -2147483000\n    Width = 2147483000\n  end\n";
    text += "end\n";
    std::unique_ptr<TFormDocument> document = Document(text);
    TFormPicture picture = PaintForm(document->Root(), document.get());
    EXPECT_EQ(picture.Client.Width(), 300);
    EXPECT_EQ(picture.Raster->Width(), picture.Frame.Right + FormMargin);
    // A component out of sight still has a place; just its Shown part is empty.
    const TFormPlace* far = picture.PlaceOf(document->Root()->FindComponent(u"Far"));
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far->Shown.Right, far->Shown.Left) << "nothing of it shows";
    // The outer panel covers the client area: its face is everywhere inside it.
    EXPECT_EQ(PixelAt(picture, picture.Client.Left + 150, picture.Client.Top + 100), ColorToRGB(clBtnFace));
}

TEST(FormPainter, ChildrenLieInTheirParentsClientAreaAsTheFilesPlatformPlacesIt)
{
    const std::string text = "object F: TForm\n  Width = 300\n  Height = 200\n"
                             "  object Box: TGroupBox\n    Left = 10\n    Height = 120\n    Top = 10\n    Width = 200\n"
                             "    Caption = 'Box'\n    ClientHeight = 102\n    ClientWidth = 196\n"
                             "    object B: TButton\n      Left = 5\n      Height = 25\n      Top = 5\n      Width = 75\n"
                             "    end\n  end\nend\n";
    // An .lfm child counts from the client area inside the frame its designer drew round
    // it; a .dfm child from the group box's corner.
    const std::tuple<const char*, int, int> cases[] = {{"box.lfm", 2 + 5, 16 + 5}, {"box.dfm", 5, 5}};
    for (const auto& [name, dx, dy] : cases) {
        RegisterVclClasses();
        std::unique_ptr<TFormDocument> document = TFormDocument::FromText(text, name);
        TFormPicture picture = PaintForm(document->Root(), document.get());
        const TFormPlace* box = picture.PlaceOf(document->Root()->FindComponent(u"Box"));
        const TFormPlace* button = picture.PlaceOf(document->Root()->FindComponent(u"B"));
        ASSERT_TRUE(box && button) << name;
        EXPECT_EQ(button->Bounds.Left - box->Bounds.Left, dx) << name;
        EXPECT_EQ(button->Bounds.Top - box->Bounds.Top, dy) << name;
    }
}
