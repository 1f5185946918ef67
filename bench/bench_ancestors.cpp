// check-forms over a large project's inherited forms: a project file over a tree of a few
// thousand folders, a base form and a form between it and the others in folders of their own,
// and some hundreds of forms that inherit from that one, each beside its unit in a folder of
// the tree. Each form opens as a document over its two ancestors, found through the units of
// the project's tree, and is written back, as check-forms does; the same forms without
// ancestors (plain objects beside the same units) are the measure of what finding and reading
// the ancestors adds.
#include "vcl/Forms.h"
#include "FormDocument.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int Branches = 15;  // folders of each of the three levels: 15 + 225 + 3,375
constexpr int Forms = 300;

void WriteFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string Unit(const std::string& name, const std::string& parent, const std::string& uses)
{
    return "unit " + name + ";\r\n\r\ninterface\r\n\r\nuses\r\n  " + uses + ";\r\n\r\ntype\r\n  T" + name + " = class(" +
           parent + ")\r\n    Label1: TLabel;\r\n    procedure FormCreate(Sender: TObject);\r\n  end;\r\n\r\n"
           "implementation\r\n\r\n{$R *.dfm}\r\n\r\nprocedure T" + name + ".FormCreate(Sender: TObject);\r\nbegin\r\nend;\r\n\r\nend.\r\n";
}

// The project, made once for the run; Inherited: its forms inherit, else they are plain objects.
struct TProject {
    fs::path Top;
    std::vector<std::string> Forms;

    explicit TProject(bool inherited)
        : Top(fs::temp_directory_path() /
              ("qev-bench-ancestors-" + std::string(inherited ? "inherited-" : "plain-") + std::to_string(::getpid())))
    {
        fs::remove_all(Top);
        WriteFile(Top / "Project1.dpr", "program Project1;\r\n\r\nuses\r\n  Forms;\r\n\r\nbegin\r\nend.\r\n");
        WriteFile(Top / "lib" / "Base.pas", Unit("Base", "TForm", "Forms"));
        WriteFile(Top / "lib" / "Base.dfm", "object Base: TBase\r\n  Caption = 'Base'\r\n  ClientHeight = 200\r\n"
                                            "  ClientWidth = 300\r\n  object Label1: TLabel\r\n    Left = 8\r\n"
                                            "    Top = 8\r\n    Caption = 'Name'\r\n  end\r\nend\r\n");
        WriteFile(Top / "lib" / "shared" / "Middle.pas", Unit("Middle", "TBase", "Forms, Base"));
        WriteFile(Top / "lib" / "shared" / "Middle.dfm",
                  "inherited Middle: TMiddle\r\n  Caption = 'Middle'\r\n  object Button1: TButton\r\n    Left = 8\r\n"
                  "    Top = 40\r\n    Caption = 'OK'\r\n    TabOrder = 0\r\n  end\r\nend\r\n");
        std::vector<fs::path> leaves;
        for (int a = 0; a < Branches; ++a)
            for (int b = 0; b < Branches; ++b)
                for (int c = 0; c < Branches; ++c) {
                    fs::path folder = Top / "src" / ("a" + std::to_string(a)) / ("b" + std::to_string(b)) / ("c" + std::to_string(c));
                    fs::create_directories(folder);
                    leaves.push_back(folder);
                }
        for (int i = 0; i < ::Forms; ++i) {
            const std::string name = "Form" + std::to_string(i);
            const fs::path folder = leaves[size_t(i) * leaves.size() / ::Forms];
            WriteFile(folder / (name + ".pas"), Unit(name, inherited ? "TMiddle" : "TForm", "Forms, Middle"));
            WriteFile(folder / (name + ".dfm"),
                      std::string(inherited ? "inherited " : "object ") + name + ": T" + name + "\r\n  Caption = '" + name +
                          "'\r\n  object Edit1: TEdit\r\n    Left = 8\r\n    Top = 80\r\n    Width = 121\r\n    TabOrder = 1\r\n"
                          "  end\r\nend\r\n");
            Forms.push_back((folder / (name + ".dfm")).string());
        }
        // An hour old, as a project is that nobody is changing: what changed within the clock's
        // resolution would be read again each time.
        const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Top)) fs::last_write_time(entry.path(), past);
        fs::last_write_time(Top, past);
    }
    ~TProject() { fs::remove_all(Top); }
};

void CheckForms(benchmark::State& state, const TProject& project)
{
    RegisterVclClasses();
    size_t problems = 0;
    for (auto _ : state)
        for (const std::string& form : project.Forms) {
            std::unique_ptr<TFormDocument> document = TFormDocument::Open(form);
            benchmark::DoNotOptimize(document->Text());
            problems += document->Problems().size();
        }
    if (problems) state.SkipWithError("the ancestors were not all found");
    state.counters["forms"] = ::Forms;
}

void BM_CheckFormsInheritedProject(benchmark::State& state)
{
    static const TProject project(true);
    CheckForms(state, project);
}
BENCHMARK(BM_CheckFormsInheritedProject)->Unit(benchmark::kMillisecond);

void BM_CheckFormsPlainProject(benchmark::State& state)
{
    static const TProject project(false);
    CheckForms(state, project);
}
BENCHMARK(BM_CheckFormsPlainProject)->Unit(benchmark::kMillisecond);

}  // namespace
