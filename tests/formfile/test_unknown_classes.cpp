#include "formfile/UnknownClasses.h"

#include "formfile/ComponentReader.h"
#include "formfile/ComponentWriter.h"

#include <gtest/gtest.h>

// Without a widget library, a form file still reads into components and writes back: an
// object of an unknown class keeps everything, its bounds included, as the file gives it.
TEST(UnknownClasses, WithoutWidgetsAnObjectWithBoundsKeepsThemAsText)
{
    const std::string text =
        "object Form1: TForm1\r\n"
        "  object Editor: TSynEdit\r\n"
        "    Left = $08\r\n"
        "    Width = 60\r\n"
        "    Align = alRight\r\n"
        "  end\r\n"
        "end\r\n";
    TFormFile file = TFormFile::Parse(text);
    TComponent root;
    root.SetName(u"Form1");
    TLenientReadPolicy policy(file);
    ReadComponents(&root, file.Root, policy);
    auto* editor = Is<TUnknownComponent>(root.FindComponent(u"Editor"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->ClassName(), u"TSynEdit");
    std::vector<String> kept;
    for (const TKeptProperty& p : editor->Kept().Properties()) kept.push_back(p.Name);
    EXPECT_EQ(kept, (std::vector<String>{u"Left", u"Width", u"Align"}));

    std::vector<TFormProperty>& props = file.Root.Children[0]->Properties();
    TDeviations deviations;
    Reflect(props, CollectComponent(editor, &root), editor, deviations, TReflectMode::Apply);
    EXPECT_EQ(file.Text(), text);
}
