// Form texts of the shapes that cost a reader most for their size, shared by the tree's
// and the document's benchmarks.
#pragma once

#include <string>

// One object of a class the program doesn't know with Count properties of four bytes each
// ("A=1" and a line break), the smallest a property can be.
std::string TinyPropertiesForm(int count);
// One object of a class the program doesn't know with Count pairs of long values: a
// 4,000-character string in lines of 64 and 4,000 bytes of binary data, as a designer
// writes them.
std::string LongValuesForm(int count);
