// Three versions of the corpus's largest form merged by objects and properties, beside what
// check-forms does with that form (opened as a document, written back, compared).
//
// Ours and theirs change every 50th object: ours its first integer property, theirs its
// second (often the next line: what a line merge conflicts on); each adds a component to the
// form, and theirs removes the form's last one.
#include "FormDocument.h"
#include "formfile/FormFile.h"
#include "formfile/FormMerge.h"
#include "planner/Iwwebplanner.h"
#include "vcl/Forms.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct TLargest {
    std::string Name, Base, Ours, Theirs;
    std::string Missing;  // why there is none
};

void Collect(TFormObject& object, std::vector<TFormObject*>& objects)
{
    objects.push_back(&object);
    for (auto& child : object.Children) Collect(*child, objects);
}

std::string Edited(const std::string& text, bool ours)
{
    TFormFile tree = TFormFile::Parse(text);
    std::vector<TFormObject*> objects;
    Collect(tree.Root, objects);
    for (size_t i = 1; i < objects.size(); i += 50) {
        int seen = 0;
        for (TFormProperty& prop : objects[i]->Properties())
            if (prop.Value.Kind == TFormValueKind::vaInteger && seen++ == (ours ? 0 : 1)) {
                prop.SetValue(TFormValue::FromInteger(prop.Value.Integer() + 1));
                break;
            }
    }
    auto added = std::make_unique<TFormObject>();
    added->SetName(ours ? u"lblAddedByOurs" : u"lblAddedByTheirs");
    added->SetClassName(u"TLabel");
    tree.Root.Children.insert(tree.Root.Children.begin(), std::move(added));
    if (!ours && tree.Root.Children.size() > 2) tree.Root.Children.pop_back();
    return tree.Text();
}

const TLargest& Largest()
{
    static const TLargest largest = [] {
        TLargest l;
        const char* given = std::getenv("QEV_CORPUS_DIR");
        const std::filesystem::path dir = given ? std::filesystem::path(given)
                                                : std::filesystem::path(QEV_SOURCE_DIR) / ".." / "shared" / "corpus" / "dfm";
        std::error_code ec;
        uintmax_t size = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
            if ((entry.path().extension() == ".dfm" || entry.path().extension() == ".lfm") && entry.file_size() > size) {
                size = entry.file_size();
                l.Name = entry.path().string();
            }
        if (l.Name.empty()) {
            l.Missing = "no form files in " + dir.string() + " (QEV_CORPUS_DIR names the folder)";
            return l;
        }
        std::ifstream in(l.Name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        l.Base = s.str();
        l.Ours = Edited(l.Base, true);
        l.Theirs = Edited(l.Base, false);
        return l;
    }();
    return largest;
}

void BM_MergeLargestCorpusForm(benchmark::State& state)
{
    const TLargest& l = Largest();
    if (!l.Missing.empty()) return state.SkipWithError(l.Missing.c_str());
    for (auto _ : state) {
        const TFormFile base = TFormFile::Parse(l.Base), ours = TFormFile::Parse(l.Ours), theirs = TFormFile::Parse(l.Theirs);
        TFormMergeResult merged = MergeForms(&base, ours, theirs);
        if (!merged.Conflicts.empty()) return state.SkipWithError("the benchmark's edits conflicted");
        benchmark::DoNotOptimize(merged.Text.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * l.Base.size()));
}
BENCHMARK(BM_MergeLargestCorpusForm)->Unit(benchmark::kMillisecond);

// What check-forms does with one file, but for reading it from the disk.
void BM_CheckFormsLargestCorpusForm(benchmark::State& state)
{
    const TLargest& l = Largest();
    if (!l.Missing.empty()) return state.SkipWithError(l.Missing.c_str());
    RegisterVclClasses();
    RegisterPlannerClasses();
    for (auto _ : state) {
        std::unique_ptr<TFormDocument> document = TFormDocument::FromText(l.Base, l.Name);
        const std::string written = document->Text();
        bool same = written == l.Base || SameFormObjects(TFormFile::Parse(written).Root, TFormFile::Parse(l.Base).Root);
        benchmark::DoNotOptimize(same);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * l.Base.size()));
}
BENCHMARK(BM_CheckFormsLargestCorpusForm)->Unit(benchmark::kMillisecond);

}  // namespace
