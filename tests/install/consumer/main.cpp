#include "designide/DesignEditors.h"
#include "formfile/FormFile.h"
#include "iwcolor/Iwcolor.h"

#include <iostream>

int main()
{
    TFormFile file = TFormFile::Parse("object Form1: TForm1\nend\n");
    std::cout << StringToUtf8(IWColorToString(0xFFF8F0)) << ' '
              << StringToUtf8(TStringProperty::StaticClass()->ClassName()) << ' '
              << StringToUtf8(file.Root.ClassName()) << '\n';
}
