#include "FormAncestors.h"

#include "rtl/SafeFile.h"
#include "rtl/SysUtils.h"
#include "vcl/UnknownControls.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

namespace fs = std::filesystem;

namespace {

// Bounds on the search of a project's tree: deeper or larger trees are searched this far.
constexpr size_t MaxFolders = 4000;
constexpr size_t MaxUnits = 20000;
constexpr int MaxTreeDepth = 8;
constexpr int MaxLevelsUp = 8;      // how far above the form a project file is looked for
constexpr uintmax_t MaxUnitSize = 8 << 20;

std::vector<std::string>& UnitPathList()
{
    static std::vector<std::string> folders;
    return folders;
}

std::string Upper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

std::string ReadText(const fs::path& path)
{
    std::error_code error;
    if (fs::file_size(path, error) > MaxUnitSize || error) return {};
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// ---- Pascal ---------------------------------------------------------------------------

// The words of Pascal source that declarations are made of: identifiers (dotted ones
// joined), string literals (with their quotes) and single symbols; comments, compiler
// directives and white space are left out.
std::vector<std::string> PascalTokens(std::string_view text)
{
    std::vector<std::string> tokens;
    auto identChar = [](unsigned char c) { return std::isalnum(c) || c == '_' || c >= 0x80; };
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isspace(c)) {
            ++i;
        } else if (c == '{') {
            size_t end = text.find('}', i);
            i = end == std::string_view::npos ? text.size() : end + 1;
        } else if (c == '(' && i + 1 < text.size() && text[i + 1] == '*') {
            size_t end = text.find("*)", i + 2);
            i = end == std::string_view::npos ? text.size() : end + 2;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            size_t end = text.find('\n', i);
            i = end == std::string_view::npos ? text.size() : end + 1;
        } else if (c == '\'') {
            size_t end = i + 1;
            std::string literal = "'";
            while (end < text.size() && text[end] != '\n') {
                if (text[end] == '\'') {
                    if (end + 1 < text.size() && text[end + 1] == '\'') {
                        literal += '\'';
                        end += 2;
                        continue;
                    }
                    break;
                }
                literal += text[end++];
            }
            tokens.push_back(literal + "'");
            i = end + 1;
        } else if (identChar(c) && !std::isdigit(c)) {
            size_t end = i;
            while (end < text.size() && (identChar(static_cast<unsigned char>(text[end])) ||
                                         (text[end] == '.' && end + 1 < text.size() &&
                                          identChar(static_cast<unsigned char>(text[end + 1])))))
                ++end;
            tokens.emplace_back(text.substr(i, end - i));
            i = end;
        } else {
            tokens.emplace_back(1, char(c));
            ++i;
        }
    }
    return tokens;
}

std::string LastPart(const std::string& dotted)
{
    size_t dot = dotted.rfind('.');
    return dot == std::string::npos ? dotted : dotted.substr(dot + 1);
}

// What a unit declares and uses, in upper case: "TFORM2 = class(TFORM1)", "uses FORMS, UNIT1".
struct TUnitInfo {
    std::unordered_map<std::string, std::string> Parents;  // class: its parent class, as spelt
    std::set<std::string> Uses;
    // Of a program or library: the files named for its units ("Unit1 in 'src\Unit1.pas'").
    std::vector<std::string> UnitFiles;
};

TUnitInfo ReadUnit(std::string_view text)
{
    TUnitInfo info;
    const std::vector<std::string> t = PascalTokens(text);
    for (size_t i = 0; i < t.size(); ++i) {
        const std::string word = Upper(t[i]);
        if (word == "USES") {
            for (++i; i < t.size() && t[i] != ";"; ++i) {
                if (t[i] == ",") continue;
                if (Upper(t[i]) == "IN" && i + 1 < t.size() && t[i + 1].size() >= 2 && t[i + 1][0] == '\'') {
                    info.UnitFiles.push_back(t[i + 1].substr(1, t[i + 1].size() - 2));
                    ++i;
                    continue;
                }
                info.Uses.insert(Upper(t[i]));
            }
            continue;
        }
        // Name = class [sealed|abstract] (Parent …
        if (i + 3 < t.size() && t[i + 1] == "=" && Upper(t[i + 2]) == "CLASS") {
            size_t open = i + 3;
            if (t[open] != "(" && open + 1 < t.size() && (Upper(t[open]) == "SEALED" || Upper(t[open]) == "ABSTRACT")) ++open;
            if (open + 1 < t.size() && t[open] == "(") info.Parents.emplace(word, LastPart(t[open + 1]));
        }
    }
    return info;
}

// Folder and file names are matched as the platform's file systems match them: without case.
std::string Stem(const fs::path& path)
{
    return Upper(path.stem().string());
}

// Of an upper-case extension (".PAS").
bool IsUnitExtension(std::string_view extension)
{
    return extension == ".PAS" || extension == ".PP";
}

bool IsFormExtension(std::string_view extension)
{
    return extension == ".DFM" || extension == ".LFM";
}

bool IsProjectExtension(std::string_view extension)
{
    return extension == ".DPR" || extension == ".DPROJ" || extension == ".LPR" || extension == ".LPI" || extension == ".LPK";
}

// A path a project file gives, in the platform's spelling ("..\src\Unit1.pas"), from Folder.
fs::path ProjectPath(const fs::path& folder, std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return (folder / path).lexically_normal();
}

// The folders that the project file names for its units: its units' folders and its search
// paths (those with build macros, $(…), are left out).
std::vector<fs::path> ProjectUnitFolders(const fs::path& project)
{
    const std::string text = ReadText(project);
    const fs::path folder = project.parent_path();
    std::vector<fs::path> folders;
    const std::string extension = Upper(project.extension().string());
    if (extension == ".DPR" || extension == ".LPR") {
        for (const std::string& file : ReadUnit(text).UnitFiles) folders.push_back(ProjectPath(folder, file).parent_path());
        return folders;
    }
    // The XML of .dproj, .lpi and .lpk: search paths and units' file names.
    auto values = [&](std::string_view open, std::string_view close, bool files) {
        for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
            size_t start = at + open.size(), end = text.find(close, start);
            if (end == std::string::npos) break;
            std::string list = text.substr(start, end - start);
            for (size_t from = 0; from <= list.size();) {
                size_t semicolon = list.find(';', from);
                std::string entry = list.substr(from, semicolon == std::string::npos ? std::string::npos : semicolon - from);
                from = semicolon == std::string::npos ? list.size() + 1 : semicolon + 1;
                if (entry.empty() || entry.find("$(") != std::string::npos) continue;
                fs::path path = ProjectPath(folder, entry);
                folders.push_back(files ? path.parent_path() : path);
            }
        }
    };
    values("<DCC_UnitSearchPath>", "</DCC_UnitSearchPath>", false);
    values("<OtherUnitFiles Value=\"", "\"", false);
    values("<DCCReference Include=\"", "\"", true);
    values("<Filename Value=\"", "\"", true);
    return folders;
}

}  // namespace

void SetUnitPaths(std::vector<std::string> folders)
{
    UnitPathList() = std::move(folders);
}

const std::vector<std::string>& UnitPaths()
{
    return UnitPathList();
}

// ---- What the folders hold -------------------------------------------------------------

namespace {

// A file or folder as it was when read: a change to it (or its replacement) changes this.
struct TStamp {
    int64_t Modified = -1;  // nanoseconds
    uintmax_t Size = 0;
    ino_t Inode = 0;
    // Changed so lately that another change within the clock's resolution would leave the
    // same time: not to be trusted the next time.
    bool Recent = true;

    static TStamp Of(const fs::path& path)
    {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) return {};
        TStamp stamp;
        stamp.Modified = int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        stamp.Size = S_ISDIR(info.st_mode) ? 0 : uintmax_t(info.st_size);
        stamp.Inode = info.st_ino;
        timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        stamp.Recent = int64_t(now.tv_sec) * 1000000000 + now.tv_nsec - stamp.Modified < 1000000000;
        return stamp;
    }
    bool Same(const TStamp& other) const
    {
        return !Recent && Modified >= 0 && Modified == other.Modified && Size == other.Size && Inode == other.Inode;
    }
};

// What a folder holds that the search for form classes asks about, as it was when listed.
struct TFolderListing {
    struct TUnit {
        fs::path Path;
        std::string Name;             // upper case
        std::vector<fs::path> Forms;  // beside it, of its name
        TStamp Stamp;
        std::vector<std::string> Classes;  // that it declares with a parent, upper case
    };
    TStamp Stamp;
    std::vector<fs::path> Folders;   // inside it, but hidden ones and links, in name order
    std::vector<fs::path> Projects;  // project files, in name order
    std::vector<TUnit> Units;        // those with a form file beside them, in name order
};

std::vector<std::string> DeclaredClasses(const fs::path& unit)
{
    std::vector<std::string> classes;
    for (const auto& [cls, parent] : ReadUnit(ReadText(unit)).Parents) classes.push_back(cls);
    std::sort(classes.begin(), classes.end());
    return classes;
}

TFolderListing List(const fs::path& folder, const TStamp& stamp)
{
    TFolderListing listing;
    listing.Stamp = stamp;
    std::unordered_map<std::string, std::vector<fs::path>> forms;  // by upper-case stem
    std::vector<fs::path> units;
    // Read with the system's calls: a folder above a project may hold thousands of entries,
    // of which few matter here.
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return listing;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN) {
            struct stat info {};
            if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0)
                type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISLNK(info.st_mode) ? DT_LNK : DT_REG;
        }
        if (type == DT_DIR) {
            if (!name.starts_with(".")) listing.Folders.push_back(folder / name);
            continue;
        }
        const size_t dot = name.rfind('.');
        if (dot == std::string_view::npos) continue;
        const std::string extension = Upper(name.substr(dot));
        if (IsFormExtension(extension)) forms[Upper(name.substr(0, dot))].push_back(folder / name);
        else if (IsUnitExtension(extension)) units.push_back(folder / name);
        else if (IsProjectExtension(extension)) listing.Projects.push_back(folder / name);
    }
    ::closedir(dir);
    std::sort(listing.Folders.begin(), listing.Folders.end());
    std::sort(listing.Projects.begin(), listing.Projects.end());
    std::sort(units.begin(), units.end());
    for (const fs::path& unit : units) {
        auto found = forms.find(Stem(unit));
        if (found == forms.end()) continue;
        std::sort(found->second.begin(), found->second.end());
        listing.Units.push_back({unit, Stem(unit), found->second, TStamp::Of(unit), DeclaredClasses(unit)});
    }
    return listing;
}

// The folders' listings, shared by every form opened in this process (a run of check-forms
// over a project's forms lists its tree once), each checked against its folder (and each unit
// against its file) when asked for again. One thread's, as the forms are.
const TFolderListing* Listing(const fs::path& folder)
{
    static std::unordered_map<std::string, TFolderListing> listings;
    const TStamp stamp = TStamp::Of(folder);
    auto it = listings.find(folder.string());
    if (stamp.Modified < 0) {
        if (it != listings.end()) listings.erase(it);
        return nullptr;
    }
    if (it == listings.end() || !it->second.Stamp.Same(stamp)) {
        it = listings.insert_or_assign(folder.string(), List(folder, stamp)).first;
        return &it->second;
    }
    for (TFolderListing::TUnit& unit : it->second.Units)
        if (TStamp now = TStamp::Of(unit.Path); !unit.Stamp.Same(now)) {
            unit.Stamp = now;
            unit.Classes = DeclaredClasses(unit.Path);
        }
    return &it->second;
}

}  // namespace

// ---- The units that declare form classes ------------------------------------------------

// The units with a form file beside them, in the folders that are looked in, in order: looked
// in as far as a question needs (the unit that the form's unit uses is mostly found early).
struct TFormAncestors::TUnitIndex {
    struct TUnit {
        fs::path Unit;
        std::vector<fs::path> Forms;  // beside it, of its name
        std::string Name;             // upper case
    };
    std::vector<std::string> Looked;  // for messages: where it looks

    // Around: the form's unit is beside it, so its projects are looked in too.
    TUnitIndex(const fs::path& formFile, bool around)
    {
        std::error_code unresolved;
        const fs::path formFolder = fs::weakly_canonical(formFile, unresolved).parent_path();
        std::vector<TPending> order{{formFolder, true, -1}};
        Looked.push_back("the form's folder " + formFolder.string());
        for (const std::string& folder : UnitPaths()) {
            order.push_back({folder, false, -1});
            Looked.push_back(folder);
        }
        // Then the projects in the form's folder and above, nearest first, each level's only
        // once the folders before it are looked in.
        if (around) order.push_back({formFolder, true, -1, 0});
        FPending.assign(order.rbegin(), order.rend());
        FFormFolder = formFolder;
    }

    // The first unit, in the order of the folders, that declares Cls (upper case) and that Used
    // names (upper case), else the first that declares it; nullptr when none does.
    const TUnit* Find(const std::string& cls, const std::set<std::string>& used)
    {
        for (size_t checked = 0;;) {
            auto found = FByClass.find(cls);
            if (found != FByClass.end())
                for (; checked < found->second.size(); ++checked)
                    if (const TUnit& unit = FUnits[found->second[checked]]; used.count(unit.Name)) return &unit;
            if (!Next()) return found == FByClass.end() ? nullptr : &FUnits[found->second.front()];
        }
    }

private:
    // A folder to look in, and whether it is canonical already; with its tree, down from Depth.
    // Or, with a Level, a folder that many above the form's to take project files from.
    struct TPending {
        fs::path Folder;
        bool Canonical;
        int Depth;       // −1: the folder alone
        int Level = -1;  // ≥ 0: the folder's projects, not the folder
    };

    // Puts the folders that the projects of the folder Up levels above the form's name, then
    // the projects' trees, before the next level up; without any project up to the last level,
    // the tree of the folder above the form's (never the whole file system).
    void LookUp(const fs::path& up, int level)
    {
        std::vector<TPending> order;
        if (const TFolderListing* listing = Listing(up)) {
            for (const fs::path& project : listing->Projects) {
                for (const fs::path& folder : ProjectUnitFolders(project)) order.push_back({folder, false, -1});
                Looked.push_back("the tree of " + project.string() + " and the folders it names");
                FProjects = true;
            }
            for (const fs::path& project : listing->Projects) order.push_back({project.parent_path(), true, 0});
        }
        if (level < MaxLevelsUp && up != up.parent_path()) {
            order.push_back({up.parent_path(), true, -1, level + 1});
        } else if (const fs::path above = FFormFolder.parent_path(); !FProjects && above != above.root_path()) {
            order.push_back({above, true, 0});
            Looked.push_back("the tree of " + above.string());
        }
        FPending.insert(FPending.end(), order.rbegin(), order.rend());
    }

    // Looks in the next folder not looked in yet; false when there is none.
    bool Next()
    {
        while (!FPending.empty() && FFolders < MaxFolders) {
            TPending next = std::move(FPending.back());
            FPending.pop_back();
            if (next.Level >= 0) {
                LookUp(next.Folder, next.Level);
                continue;
            }
            std::error_code error;
            const fs::path folder = next.Canonical ? next.Folder : fs::weakly_canonical(next.Folder, error);
            const TFolderListing* listing = error ? nullptr : Listing(folder);
            if (!listing) continue;
            // A tree's folders are as canonical as its top, as links aren't followed.
            if (next.Depth >= 0 && next.Depth < MaxTreeDepth)
                for (auto inside = listing->Folders.rbegin(); inside != listing->Folders.rend(); ++inside)
                    FPending.push_back({*inside, true, next.Depth + 1});
            if (!FSeen.insert(folder.string()).second) continue;
            ++FFolders;
            for (const TFolderListing::TUnit& unit : listing->Units) {
                if (FUnits.size() >= MaxUnits) break;
                for (const std::string& cls : unit.Classes) FByClass[cls].push_back(FUnits.size());
                FUnits.push_back({unit.Path, unit.Forms, unit.Name});
            }
            return true;
        }
        return false;
    }

    std::vector<TPending> FPending;  // the next on top
    fs::path FFormFolder;
    bool FProjects = false;  // whether a project was found above the form
    std::unordered_set<std::string> FSeen;
    size_t FFolders = 0;
    std::unordered_map<std::string, std::vector<size_t>> FByClass;  // upper-case class: its units
    std::vector<TUnit> FUnits;
};

// ---- The ancestors' files ---------------------------------------------------------------

struct TFormAncestors::TAncestorFile {
    TFormFile Tree;
    std::unique_ptr<TLenientReadPolicy> Policy;  // its problems are its own, said after its path
};

TFormAncestors::TFormAncestors(std::string fileName) : FFileName(std::move(fileName)) {}

TFormAncestors::~TFormAncestors() = default;

// "Line 3: …" of the form's own file; of an ancestor's, after its path from the form's folder
// ("../base/BaseForm.dfm, Line 3: …").
String TFormAncestors::FileText(const std::string& fileName) const
{
    std::error_code error;
    const fs::path folder = fs::weakly_canonical(fs::path(FFileName), error).parent_path();
    fs::path path = fs::weakly_canonical(fs::path(fileName), error).lexically_relative(folder);
    if (path.empty()) path = fs::path(fileName);
    return Utf8ToString(path.string()) + u", ";
}

void TFormAncestors::Say(int line, const std::string& fileName, const String& what)
{
    String where = PlaceText(line);
    if (fileName != FFileName) where = FileText(fileName) + where;
    FProblems.push_back(where + what);
}

// The form file of the class, declared by a unit beside it, the one the using unit uses
// where there are several; empty when there is none.
std::string TFormAncestors::FindForm(const String& className, const std::string& usingUnit, const std::string& fileName)
{
    if (!FUnits) FUnits = std::make_unique<TUnitIndex>(fs::path(FFileName), !usingUnit.empty());
    const std::set<std::string> used = usingUnit.empty() ? std::set<std::string>() : ReadUnit(ReadText(usingUnit)).Uses;
    const TUnitIndex::TUnit* unit = FUnits->Find(Upper(StringToUtf8(className)), used);
    if (!unit) return {};
    const std::string extension = Upper(fs::path(fileName).extension().string());
    for (const fs::path& form : unit->Forms)
        if (Upper(form.extension().string()) == extension) return form.string();
    return unit->Forms.front().string();
}

TFormAncestors::TAncestorFile* TFormAncestors::Load(const std::string& formFile, int line, const std::string& fileName)
{
    if (auto it = FFiles.find(formFile); it != FFiles.end()) return it->second.get();
    auto file = std::make_unique<TAncestorFile>();
    try {
        file->Tree = TFormFile::Parse(ReadFileStamped(formFile, MaxFormFileSize));
    } catch (const Exception& e) {
        Say(line, fileName, u"its ancestor " + Utf8ToString(formFile) + u" can't be read: " + e.Message());
        return nullptr;
    }
    file->Policy = std::make_unique<TLenientReadPolicy>(file->Tree);
    file->Policy->Ancestors = [this, formFile](const TFormObject& node) { return LevelsOf(node, formFile); };
    FLoaded.push_back(formFile);
    return FFiles.emplace(formFile, std::move(file)).first->second.get();
}

std::vector<TAncestorLevel> TFormAncestors::LevelsOf(const TFormObject& node, const std::string& fileName)
{
    if (node.Kind == TFormObjectKind::okObject) return {};
    // Asked again (the frame read into the form and into an ancestor's instance), the same.
    auto known = FLevels.find(&node);
    if (known != FLevels.end()) return known->second;
    std::vector<TAncestorLevel> levels = FindLevels(node, fileName);
    FLevels.emplace(&node, levels);
    return levels;
}

std::vector<TAncestorLevel> TFormAncestors::FindLevels(const TFormObject& node, const std::string& fileName)
{
    const bool frame = node.Kind == TFormObjectKind::okInline;
    // The form's unit: beside it, of its name.
    std::string unit;
    const fs::path form(fileName);
    for (const char* extension : {".pas", ".pp", ".PAS", ".PP"}) {
        fs::path candidate = form;
        candidate.replace_extension(extension);
        std::error_code error;
        if (fs::is_regular_file(candidate, error)) {
            unit = candidate.string();
            break;
        }
    }
    String ancestorClass = node.ClassName();
    if (!frame) {
        // An inherited root: its class's ancestor, as its unit declares it.
        const std::string key = Upper(StringToUtf8(node.ClassName()));
        if (unit.empty()) {
            Say(node.Line, fileName, u"the ancestor of " + node.ClassName() + u" is declared in the form's unit, but no " +
                                         Utf8ToString(form.stem().string()) + u".pas or .pp is beside the form");
            return {};
        }
        const TUnitInfo info = ReadUnit(ReadText(unit));
        auto parent = info.Parents.find(key);
        if (parent == info.Parents.end()) {
            Say(node.Line, fileName, Utf8ToString(fs::path(unit).filename().string()) + u" does not declare " +
                                         node.ClassName() + u" = class(…), which names its ancestor");
            return {};
        }
        ancestorClass = Utf8ToString(parent->second);
    }
    const std::string formFile = FindForm(ancestorClass, unit, fileName);
    if (formFile.empty()) {
        // Said once for each class. A .lfm's inline object of a class without a form is taken
        // for a part of a component, which Lazarus writes so.
        const String key = UpperCase(ancestorClass);
        if ((frame && Upper(form.extension().string()) == ".LFM") || std::find(FSaid.begin(), FSaid.end(), key) != FSaid.end())
            return {};
        FSaid.push_back(key);
        String looked;
        for (const std::string& place : FUnits->Looked) looked += (looked.empty() ? u"" : u", ") + Utf8ToString(place);
        Say(node.Line, fileName, (frame ? u"the frame " + node.Name() + u" is a " : node.ClassName() + u" inherits from ") +
                                     ancestorClass + u", whose form file was not found: no unit with a form file beside it "
                                                     u"declares that class (looked in " + looked + u")");
        return {};
    }
    if (std::find(FLoading.begin(), FLoading.end(), formFile) != FLoading.end() || int(FLoading.size()) >= MaxAncestorDepth) {
        Say(node.Line, fileName, u"the ancestors of " + node.ClassName() + u" inherit from each other in a circle or more than " +
                                     IntToStr(MaxAncestorDepth) + u" deep; " + Utf8ToString(formFile) + u" is left out");
        return {};
    }
    TAncestorFile* ancestor = Load(formFile, node.Line, fileName);
    if (!ancestor) return {};
    FLoading.push_back(formFile);
    std::vector<TAncestorLevel> levels = LevelsOf(ancestor->Tree.Root, formFile);
    FLoading.pop_back();
    levels.push_back({&ancestor->Tree.Root, ancestor->Policy.get()});
    return levels;
}

// ---- The instances ----------------------------------------------------------------------

// A component read from the ancestor's file alone, as the form's root or a frame.
TComponent* TFormAncestors::MakeInstance(const TAncestorLevel& level, bool frame)
{
    const TFormObject& node = *level.Node;
    std::shared_ptr<const std::string> text;
    for (const auto& [path, file] : FFiles)
        if (&file->Tree.Root == &node) text = file->Tree.Source();
    TComponent* instance = nullptr;
    TClass cls = GetClass(node.ClassName());
    try {
        if (IsComponentClass(cls) && !cls->IsAbstract()) instance = CreateComponent(cls, nullptr);
    } catch (const Exception&) {
    }
    if (!instance) instance = frame ? CreateUnknownComponent(node, text) : CreateGenericRoot(node, text);
    instance->SetDesigning(true);
    try {
        instance->SetName(node.Name());
    } catch (const Exception&) {
    }
    ReadComponents(instance, *level.Node, *level.Policy);
    return instance;
}

void TFormAncestors::MakeInstances(TComponent* root, const std::vector<TReadComponent>& read)
{
    // What the ancestors' files gave the form's components, said once for each file: a frame's
    // file read into two frames says the same twice. What reading the instances finds again
    // isn't the form's.
    for (const std::string& path : FLoaded) {
        std::set<String> said;
        for (const String& problem : FFiles.at(path)->Policy->Problems)
            if (said.insert(problem).second) FProblems.push_back(FileText(path) + problem);
    }
    FRoot = root;
    for (const TReadComponent& r : read) {
        if (r.Inherited) continue;
        auto levels = FLevels.find(r.Node);
        if (levels == FLevels.end() || levels->second.empty()) continue;
        std::unique_ptr<TComponent> instance(MakeInstance(levels->second.back(), r.Component != root));
        if (r.Component == root) FRootInstance = std::move(instance);
        else FFrameInstances[r.Component] = std::move(instance);
    }
}

const TComponent* TFormAncestors::AncestorOf(const TComponent* component) const
{
    if (!component) return nullptr;
    if (component == FRoot) return FRootInstance.get();
    // Within what its owner is as the ancestors make it: the form's ancestor, or the file of
    // a frame that the form itself adds.
    const TComponent* owner = AncestorOf(component->Owner());
    if (!owner) {
        auto frame = FFrameInstances.find(component->Owner());
        owner = frame == FFrameInstances.end() ? nullptr : frame->second.get();
    }
    if (const TComponent* found = owner ? owner->FindComponent(component->Name()) : nullptr) return found;
    auto frame = FFrameInstances.find(component);
    return frame == FFrameInstances.end() ? nullptr : frame->second.get();
}

const TComponent* TFormAncestors::InstanceRootOf(const TComponent* ancestor)
{
    while (ancestor && ancestor->Owner()) ancestor = ancestor->Owner();
    return ancestor;
}
