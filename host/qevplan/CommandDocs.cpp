#include "CommandDocs.h"

#include <ostream>
#include <set>
#include <sstream>

namespace {

// What the help of every command says of the command line as a whole, for help and the man
// page alike: a title, then paragraphs.
struct TSection {
    const char* Title;
    const char* Text;
};

const TSection CommonSections[] = {
    {"Arguments and options",
     "Options may stand anywhere after the command, as --name VALUE or --name=VALUE. \"--\" ends them:\n"
     "every word after it is an argument, also one that begins with '-' (qevplan set FORM\n"
     "Label1.Caption -- --verbose); a negative number (-1, -$10) is an argument anyway. A FORM\n"
     "given as \"-\" is read from standard input by a command that only reads it."},
    {"Output",
     "Text shows a control character, a character that shows nothing and a '#' before a '$' by\n"
     "its UTF-16 code (#$000D, #$0023), and a byte of a file name that isn't UTF-8 as #$DC80 to\n"
     "#$DCFF, so that every character reads back. --json prints the exact text instead."},
    {"Exit status",
     "0 when the command did what was asked, 1 when it failed (a form that can't be read or\n"
     "saved, a value refused, output that could not be written, a lock not had in time),\n"
     "2 for a usage error (an unknown command or option, a missing or extra argument)."},
};

const TOption* const CommonOptions[] = {&VerboseOption, &QuietOption, &WaitOption, &JsonOption, &ForceOption};

bool IsCommon(const TOption& option)
{
    for (const TOption* common : CommonOptions)
        if (std::string_view(common->Name) == option.Name) return true;
    return false;
}

std::string OptionText(const TOption& option)
{
    return std::string(option.Name) + (option.Value ? std::string(" ") + option.Value : "");
}

// Help texts break their lines for the terminal: for roff, one line.
std::string Joined(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n') {
            out += text[i];
            continue;
        }
        out += ' ';
        while (i + 1 < text.size() && text[i + 1] == ' ') ++i;
    }
    return out;
}

void PrintIndented(std::ostream& out, std::string_view text, std::string_view indent)
{
    out << indent;
    for (char c : text) {
        out << c;
        if (c == '\n') out << indent;
    }
    out << '\n';
}

void PrintOptions(std::ostream& out, std::span<const TOption* const> options)
{
    for (const TOption* option : options) {
        out << "  " << OptionText(*option) << '\n';
        PrintIndented(out, option->Help, "      ");
    }
}

// Text for roff: backslashes and dashes as its escapes, no line that starts a request.
std::string Roff(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\e";
        else if (c == '-') out += "\\-";
        else if ((c == '.' || c == '\'') && (out.empty() || out.back() == '\n')) out += "\\&" + std::string(1, c);
        else out += c;
    }
    return out;
}

// What an argument of the usage is, for the completion: FORM, COMP.PROP, FILE …
std::string Kind(std::string word)
{
    std::erase(word, '[');
    std::erase(word, ']');
    if (word.ends_with("...")) word.resize(word.size() - 3);
    if (word == "FORM") return "form";
    if (word == "PACKAGE") return "package";
    if (word == "COMP") return "component";
    if (word.starts_with("COMP")) return "property";  // COMP.PROP, COMP[.PROP]
    if (word == "VALUE") return "value";
    if (word == "FILE" || word == "OUT" || word == "DIR|FILE") return "file";
    return "none";
}

std::vector<std::string> Words(std::string_view text)
{
    std::vector<std::string> words;
    std::istringstream in{std::string(text)};
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

}  // namespace

std::string Synopsis(const TCommand& command)
{
    std::string text = std::string("qevplan ") + command.Name;
    if (*command.Arguments) text += std::string(" ") + command.Arguments;
    bool optional = false;
    for (const TOption& option : command.Options) {
        if (option.Required) text += " " + OptionText(option);
        else optional = true;
    }
    return optional ? text + " [OPTIONS]" : text;
}

void PrintUsage(std::ostream& out)
{
    out << "Usage: qevplan COMMAND [ARGUMENTS] [OPTIONS]\n\nCommands:\n";
    for (const TCommand* command : Commands()) {
        out << "  " << Synopsis(*command).substr(8) << '\n';
        PrintIndented(out, command->Help, "      ");
    }
    out << "  help [COMMAND]\n      Shows this text, or the usage of COMMAND (as does COMMAND --help);\n"
           "      help --man prints the manual page, help --bash-completion a bash completion script.\n"
           "  --version\n      Prints the program's version.\n\nCommon options:\n";
    PrintOptions(out, CommonOptions);
    for (const TSection& section : CommonSections) {
        out << '\n' << section.Title << ":\n";
        PrintIndented(out, section.Text, "  ");
    }
}

void PrintCommandUsage(std::ostream& out, const TCommand& command)
{
    out << "Usage: " << Synopsis(command) << '\n';
    PrintIndented(out, command.Help, "      ");
    if (command.Options.empty()) return;
    std::vector<const TOption*> options;
    for (const TOption& option : command.Options) options.push_back(&option);
    out << "Options:\n";
    PrintOptions(out, options);
}

void PrintManPage(std::ostream& out, std::string_view version)
{
    out << ".TH QEVPLAN 1 \"\" \"qevplan " << Roff(version) << "\" \"User Commands\"\n"
        << ".SH NAME\nqevplan \\- the planner's design package on the command line\n"
        << ".SH SYNOPSIS\n.B qevplan\n.I COMMAND\n.RI [ ARGUMENTS ]\n.RI [ OPTIONS ]\n"
        << ".SH DESCRIPTION\n"
        << "qevplan loads the design package as the designer does and works its editors on form files\n"
           "(.dfm, .lfm) headless: it lists, reads and sets properties, runs component and property\n"
           "editors, draws the inspector's value cells and checks that forms are kept byte for byte.\n"
           "A form that a command changes is saved only when its text changed, and locked while it\n"
           "is read, changed and written.\n"
        << ".SH COMMANDS\n";
    for (const TCommand* command : Commands()) {
        out << ".TP\n.B " << Roff(Synopsis(*command).substr(8)) << '\n' << Roff(Joined(command->Help)) << '\n';
        std::vector<std::string> common;
        bool own = false;
        for (const TOption& option : command->Options) {
            if (IsCommon(option)) {
                common.push_back(option.Name);
                continue;
            }
            own = true;
            out << ".RS\n.TP\n.B " << Roff(OptionText(option)) << '\n' << Roff(Joined(option.Help)) << "\n.RE\n";
        }
        if (!common.empty()) {
            out << ".RS\n.PP\n" << (own ? "Also:" : "Options:");
            for (size_t i = 0; i < common.size(); ++i) out << (i ? ", " : " ") << "\\fB" << Roff(common[i]) << "\\fR";
            out << ".\n.RE\n";
        }
    }
    out << ".TP\n.B help \\fR[\\fICOMMAND\\fR]\nShows the usage of every command, or of COMMAND.\n"
        << ".TP\n.B \\-\\-version\nPrints the program's version.\n.SH OPTIONS\n";
    for (const TOption* option : CommonOptions)
        out << ".TP\n.B " << Roff(OptionText(*option)) << '\n' << Roff(Joined(option->Help)) << '\n';
    for (const TSection& section : CommonSections) {
        std::string title = section.Title;
        for (char& c : title) c = char(std::toupper(static_cast<unsigned char>(c)));
        out << ".SH " << Roff(title) << '\n' << Roff(Joined(section.Text)) << '\n';
    }
    out << ".SH SEE ALSO\n.BR qevplan\\-designer (1)\n";
}

void PrintBashCompletion(std::ostream& out)
{
    out << "# bash completion for qevplan, made by qevplan help --bash-completion from its command table.\n"
           "_qevplan_words() {\n"
           "    local IFS=$'\\n'\n"
           "    COMPREPLY=($(compgen -W \"$1\" -- \"$2\"))\n"
           "}\n"
           "_qevplan_argument() {\n"
           "    local kind=$1 cur=$2 form=$3\n"
           "    case $kind in\n"
           "    form) COMPREPLY=($(compgen -f -X '!*.[dDlL][fF][mM]' -- \"$cur\") $(compgen -d -- \"$cur\")) ;;\n"
           "    package) COMPREPLY=($(compgen -f -X '!*.bpl' -- \"$cur\") $(compgen -d -- \"$cur\")) ;;\n"
           "    file) COMPREPLY=($(compgen -f -- \"$cur\")) ;;\n"
           "    component) _qevplan_words \"$(qevplan inspect --quiet -- \"$form\" 2>/dev/null | cut -f1 | cut -d. -f1 | uniq)\" "
           "\"$cur\" ;;\n"
           "    property) _qevplan_words \"$(qevplan inspect --quiet -- \"$form\" 2>/dev/null | cut -f1)\" \"$cur\" ;;\n"
           "    value) _qevplan_words \"$(qevplan values --quiet -- \"$form\" \"$4\" 2>/dev/null)\" \"$cur\" ;;\n"
           "    esac\n"
           "}\n"
           "_qevplan() {\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
           "    COMPREPLY=()\n"
           "    if ((COMP_CWORD == 1)); then\n"
           "        _qevplan_words $'";
    for (const TCommand* command : Commands()) out << command->Name << "\\n";
    out << "help\\n--help\\n--version' \"$cur\"\n"
           "        return\n"
           "    fi\n"
           "    local options='' valued='' files='' repeat='' kinds=()\n"
           "    case ${COMP_WORDS[1]} in\n";
    for (const TCommand* command : Commands()) {
        out << "    " << command->Name << ") options='--help";
        std::string valued, files;
        for (const TOption& option : command->Options) {
            out << ' ' << option.Name;
            if (option.Value) valued += std::string(" ") + option.Name;
            if (option.Value && Kind(option.Value) == "file") files += std::string(" ") + option.Name;
        }
        const std::vector<std::string> words = Words(command->Arguments);
        out << "' valued='" << valued << "' files='" << files << "' repeat=" << (!words.empty() && words.back().ends_with("...") ? "1" : "''")
            << " kinds=(";
        for (const std::string& word : words) out << Kind(word) << ' ';
        out << ") ;;\n";
    }
    out << "    help) ((COMP_CWORD == 2)) && _qevplan_words $'";
    for (const TCommand* command : Commands()) out << command->Name << "\\n";
    out << "--man\\n--bash-completion' \"$cur\"\n"
           "        return ;;\n"
           "    *) return ;;\n"
           "    esac\n"
           "    if [[ \" $valued \" == *\" $prev \"* ]]; then\n"
           "        [[ \" $files \" == *\" $prev \"* ]] && _qevplan_argument file \"$cur\"\n"
           "        return\n"
           "    fi\n"
           "    if [[ $cur == -* ]]; then\n"
           "        _qevplan_words \"${options// /$'\\n'}\" \"$cur\"\n"
           "        return\n"
           "    fi\n"
           "    # Which argument this is: the words before it that are no options or their values.\n"
           "    local i word args=() ended=''\n"
           "    for ((i = 2; i < COMP_CWORD; i++)); do\n"
           "        word=${COMP_WORDS[i]}\n"
           "        if [[ -z $ended && $word == -- ]]; then ended=1\n"
           "        elif [[ -z $ended && \" $valued \" == *\" $word \"* ]]; then ((i++))\n"
           "        elif [[ -n $ended || $word != -?* ]]; then args+=(\"$word\")\n"
           "        fi\n"
           "    done\n"
           "    local n=${#args[@]} kind\n"
           "    if ((n < ${#kinds[@]})); then kind=${kinds[n]}\n"
           "    elif [[ -n $repeat ]]; then kind=${kinds[${#kinds[@]}-1]}  # DIR|FILE...: as many as wanted\n"
           "    else return\n"
           "    fi\n"
           "    _qevplan_argument \"$kind\" \"$cur\" \"${args[0]}\" \"${args[1]}\"\n"
           "}\n"
           "complete -o filenames -F _qevplan qevplan\n";
}
