/*
 * Builds each form by appending to one string, with bare line feeds in the tiny one and CR LF in
 * the long one.
 */
#include "BigForms.h"

std::string TinyPropertiesForm(int count)
{
    std::string text = "object F: TF\n";
    for (int i = 0; i < count; ++i) text += "A=1\n";
    return text + "end\n";
}

std::string LongValuesForm(int count)
{
    std::string text = "object F: TF\r\n";
    // 64 digits are 32 bytes, so 125 of these lines make the 4,000.
    std::string hexLine = "\r\n    " + std::string(64, 'A');
    std::string piece = "'" + std::string(62, 'x') + "' +\r\n    ";
    for (int i = 0; i < count; ++i) {
        text += "  Hint" + std::to_string(i) + " = \r\n    ";
        for (int j = 0; j < 64; ++j) text += piece;
        text += "'end'\r\n  Data" + std::to_string(i) + " = {";
        for (int j = 0; j < 125; ++j) text += hexLine;
        text += "}\r\n";
    }
    return text + "end\r\n";
}
