/*
 * Scans the bytes once, the first byte of each token choosing how far to skip; every branch moves
 * p forward, so the loop ends.
 */
#include "PlainTokenizer.h"

namespace {

// Bytes from 0x80 up count as letters, which keeps a UTF-8 name in one token.
bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace

size_t CountFormTokens(std::string_view text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    size_t tokens = 0;
    while (p < end) {
        unsigned char c = *p;
        if (c <= ' ') {
            ++p;
            continue;
        }
        ++tokens;
        if (IsLetter(c) || IsDigit(c)) {  // identifiers, numbers and runs of hexadecimal digits
            while (p < end && (IsLetter(*p) || IsDigit(*p))) ++p;
        } else if (c == '\'') {
            // A line break also ends a string, so an unclosed quote can't swallow the lines after
            // it.
            for (++p; p < end && *p != '\'' && *p != '\n'; ++p) {
            }
            if (p < end) ++p;
        } else if (c == '#' || c == '$') {
            for (++p; p < end && (IsDigit(*p) || IsLetter(*p)); ++p) {
            }
        } else {
            ++p;
        }
    }
    return tokens;
}
