// The plain tokenizer that the form file reader is measured against: one pass over object
// text that splits it into identifiers, numbers, quoted strings, character codes and single
// characters, and keeps nothing but their count.
#pragma once

#include <cstddef>
#include <string_view>

size_t CountFormTokens(std::string_view text);
