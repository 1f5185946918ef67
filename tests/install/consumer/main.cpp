/*
 * Prints one colour name and one class name, using both included libraries.
 */
#include "designide/DesignEditors.h"
#include "iwcolor/Iwcolor.h"

#include <iostream>

int main()
{
    std::cout << StringToUtf8(IWColorToString(0xFFF8F0)) << ' '
              << StringToUtf8(TStringProperty::StaticClass()->ClassName()) << '\n';
}
