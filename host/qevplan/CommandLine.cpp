#include "CommandLine.h"

#include <algorithm>

namespace {

// "-1", "-$10", "-.5": a value, not an option.
bool IsNegativeNumber(std::string_view word)
{
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return word.size() > 1 && word[0] == '-' &&
           (digit(word[1]) || word[1] == '$' || (word[1] == '.' && word.size() > 2 && digit(word[2])));
}

String Text(std::string_view utf8)
{
    return Utf8ToString(utf8);
}

String ArgumentCount(size_t count)
{
    return IntToStr(int64_t(count)) + (count == 1 ? u" argument" : u" arguments");
}

}  // namespace

TCommandLine::TCommandLine(const TCommand& command, std::span<const char* const> words) : FCommand(&command)
{
    const String name = Text(command.Name);
    bool optionsEnded = false;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        if (optionsEnded || word == "-" || !word.starts_with('-') || IsNegativeNumber(word)) {
            FArgs.emplace_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        if (word == "--help" || word == "-h") {
            FHelp = true;
            continue;
        }
        std::string_view optionName = word;
        const char* inlineValue = nullptr;
        if (size_t equals = word.find('='); word.starts_with("--") && equals != std::string_view::npos) {
            optionName = word.substr(0, equals);
            inlineValue = words[i] + equals + 1;
        }
        const TOption* option = nullptr;
        for (const TOption& o : command.Options)
            if (optionName == o.Name) option = &o;
        if (!option)
            throw EUsageError(u"unknown option '" + Text(optionName) + u"' for " + name +
                              u" (a value that begins with '-' goes after '--')");
        std::string value;
        if (!option->Value) {
            if (inlineValue) throw EUsageError(Text(option->Name) + u" takes no value");
        } else if (inlineValue) {
            value = inlineValue;
        } else if (i + 1 < words.size()) {
            value = words[++i];
        } else {
            throw EUsageError(Text(option->Name) + u" needs " + Text(option->Value));
        }
        std::erase_if(FOptions, [&](const auto& given) { return given.first == option->Name; });
        FOptions.emplace_back(option->Name, std::move(value));
    }
    if (FHelp) return;
    for (const TOption& o : command.Options)
        if (o.Required && !Has(o.Name)) throw EUsageError(name + u" needs " + Text(o.Name) + u" " + Text(o.Value));
    const bool fixed = command.MinArgs == command.MaxArgs;
    if (FArgs.size() < command.MinArgs)
        throw EUsageError(name + u" needs " + (fixed ? u"" : u"at least ") + ArgumentCount(command.MinArgs) + u", " +
                          IntToStr(int64_t(FArgs.size())) + u" given");
    if (FArgs.size() > command.MaxArgs)
        throw EUsageError(name + u" takes " + (fixed ? u"" : u"at most ") + ArgumentCount(command.MaxArgs) + u", " +
                          IntToStr(int64_t(FArgs.size())) + u" given");
}

const std::string* TCommandLine::Value(std::string_view option) const
{
    for (const auto& [name, value] : FOptions)
        if (name == option) return &value;
    return nullptr;
}
