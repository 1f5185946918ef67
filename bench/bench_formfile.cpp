// Form files read and written back.
//
// The tree alone: the 194 real-world files of the corpus read and written back, beside a
// plain tokenizer of ours and Free Pascal's ObjectTextToBinary on the same files; forms of
// 1,000 to 100,000 components and collection items, for the growth; and the memory that a
// tree takes for each byte of its file, for the shapes that cost most (many items, many
// tiny properties, long strings and binary data).
//
// A user's form file of 1,000 components (labels, edits, buttons and planners with their
// sub-objects and items) as the designer opens and saves it: reading builds the tree and
// every component; writing gives the file's text after one property changed (the rest is
// kept byte for byte) and the whole form written anew in the canonical layout.
#include "AllocationCounter.h"
#include "BigForms.h"
#include "FormDocument.h"
#include "formfile/FormFile.h"
#include "formfile/Streaming.h"
#include "PeerProgram.h"
#include "PlainTokenizer.h"
#include "planner/Iwwebplanner.h"
#include "vcl/Forms.h"

#include <benchmark/benchmark.h>


#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int Components = 1000;

std::string ComponentForm(int components)
{
    std::string text = "object Form1: TForm1\r\n  Left = 0\r\n  Top = 0\r\n  Caption = 'Thousand'\r\n"
                       "  ClientHeight = 600\r\n  ClientWidth = 800\r\n";
    for (int i = 1; i <= components; ++i) {
        const std::string n = std::to_string(i);
        const std::string place = "    Left = " + std::to_string(8 + i % 40 * 16) + "\r\n    Top = " +
                                  std::to_string(8 + i / 40 * 24) + "\r\n";
        switch (i % 4) {
        case 0:
            text += "  object Label" + n + ": TLabel\r\n" + place + "    Caption = 'Label number " + n + "'\r\n";
            break;
        case 1:
            text += "  object Edit" + n + ": TEdit\r\n" + place + "    Width = 121\r\n    Text = 'Edit" + n + "'\r\n";
            break;
        case 2:
            text += "  object Button" + n + ": TButton\r\n" + place + "    Caption = '&Go " + n + "'\r\n    TabOrder = " +
                    std::to_string(i) + "\r\n";
            break;
        case 3:
            text += "  object Planner" + n + ": TKAVWebPlanner\r\n" + place +
                    "    Header.Caption = 'Week'\r\n    Header.Color = clWebLightGrey\r\n"
                    "    Items = <\r\n      item\r\n        Subject = 'Meeting'\r\n        StartTime = 9\r\n"
                    "        EndTime = 10\r\n      end>\r\n";
            break;
        }
        text += "  end\r\n";
    }
    return text + "end\r\n";
}

const std::string& FormText()
{
    static const std::string text = [] {
        RegisterVclClasses();
        RegisterPlannerClasses();
        return ComponentForm(Components);
    }();
    return text;
}

void BM_FormFileRead1000(benchmark::State& state)
{
    const std::string& text = FormText();
    for (auto _ : state) {
        auto document = TFormDocument::FromText(text, "thousand.dfm");
        benchmark::DoNotOptimize(document->Root());
    }
    auto document = TFormDocument::FromText(text, "thousand.dfm");
    if (document->Root()->ComponentCount() != Components || !document->Problems().empty())
        state.SkipWithError("the form did not read into its 1,000 components");
    state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}
BENCHMARK(BM_FormFileRead1000)->Unit(benchmark::kMillisecond);

void BM_FormFileWrite1000(benchmark::State& state)
{
    const std::string& text = FormText();
    auto document = TFormDocument::FromText(text, "thousand.dfm");
    As<TControl>(document->Root()->FindComponent(u"Label500"))->SetCaption(u"Changed");
    std::string saved;
    for (auto _ : state) {
        saved = document->Text();
        benchmark::DoNotOptimize(saved.data());
    }
    // Only the label's object differs (a label that sizes itself writes its new size too).
    const size_t begin = text.find("object Label500:"), end = text.find(" end\r\n", begin);
    const size_t after = text.size() - end;
    if (saved == text || saved.compare(0, begin, text, 0, begin) != 0 || saved.size() < after ||
        saved.compare(saved.size() - after, after, text, end, after) != 0)
        state.SkipWithError("saving changed more than the one caption");
    state.SetBytesProcessed(int64_t(state.iterations() * saved.size()));
}
BENCHMARK(BM_FormFileWrite1000)->Unit(benchmark::kMillisecond);

void BM_FormFileWriteCanonical1000(benchmark::State& state)
{
    auto document = TFormDocument::FromText(FormText(), "thousand.dfm");
    std::string written;
    for (auto _ : state) {
        written = WriteComponentResource(document->Root());
        benchmark::DoNotOptimize(written.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * written.size()));
}
BENCHMARK(BM_FormFileWriteCanonical1000)->Unit(benchmark::kMillisecond);

// ---- The tree alone -------------------------------------------------------------------

struct TCorpus {
    std::vector<std::string> Paths;
    std::vector<std::string> Texts;
    size_t Bytes = 0;
    std::string Missing;  // why there are none
};

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The form files of QEV_CORPUS_DIR, else of the corpus beside the source tree.
const TCorpus& Corpus()
{
    static const TCorpus corpus = [] {
        TCorpus c;
        const char* given = std::getenv("QEV_CORPUS_DIR");
        std::filesystem::path dir = given ? std::filesystem::path(given)
                                          : std::filesystem::path(QEV_SOURCE_DIR) / ".." / "shared" / "corpus" / "dfm";
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
            if (entry.path().extension() == ".dfm" || entry.path().extension() == ".lfm") c.Paths.push_back(entry.path());
        std::sort(c.Paths.begin(), c.Paths.end());
        for (const std::string& path : c.Paths) {
            c.Texts.push_back(ReadFile(path));
            c.Bytes += c.Texts.back().size();
        }
        if (c.Texts.empty()) c.Missing = "no form files in " + dir.string() + " (QEV_CORPUS_DIR names the folder)";
        return c;
    }();
    return corpus;
}

void BM_FormFileCorpusReadWrite(benchmark::State& state)
{
    const TCorpus& corpus = Corpus();
    if (corpus.Texts.empty()) return state.SkipWithError(corpus.Missing.c_str());
    for (const std::string& text : corpus.Texts)
        if (TFormFile::Parse(text).Text() != text) return state.SkipWithError("a corpus file did not come back byte for byte");
    for (auto _ : state)
        for (const std::string& text : corpus.Texts) {
            std::string written = TFormFile::Parse(text).Text();
            benchmark::DoNotOptimize(written.data());
        }
    state.SetBytesProcessed(int64_t(state.iterations() * corpus.Bytes));
    state.counters["files"] = double(corpus.Texts.size());
}
BENCHMARK(BM_FormFileCorpusReadWrite)->Unit(benchmark::kMillisecond);

// Every corpus file opened as a document, as the command line and the designer open it: the
// memory the documents hold for each byte of their files, all together.
void BM_DocumentCorpusOpen(benchmark::State& state)
{
    const TCorpus& corpus = Corpus();
    if (corpus.Texts.empty()) return state.SkipWithError(corpus.Missing.c_str());
    RegisterVclClasses();
    RegisterPlannerClasses();
    for (auto _ : state)
        for (const std::string& text : corpus.Texts) benchmark::DoNotOptimize(TFormDocument::FromText(text, "corpus.dfm"));
    size_t held = 0;
    for (const std::string& text : corpus.Texts) {
        std::unique_ptr<TFormDocument> document;
        held += CountAllocations([&] { document = TFormDocument::FromText(text, "corpus.dfm"); }).Held;
    }
    state.SetBytesProcessed(int64_t(state.iterations() * corpus.Bytes));
    state.counters["MemoryPerFileByte"] = double(held) / double(corpus.Bytes);
}
BENCHMARK(BM_DocumentCorpusOpen)->Unit(benchmark::kMillisecond);

void BM_Peer_PlainTokenizerCorpus(benchmark::State& state)
{
    const TCorpus& corpus = Corpus();
    if (corpus.Texts.empty()) return state.SkipWithError(corpus.Missing.c_str());
    for (auto _ : state)
        for (const std::string& text : corpus.Texts) benchmark::DoNotOptimize(CountFormTokens(text));
    state.SetBytesProcessed(int64_t(state.iterations() * corpus.Bytes));
}
BENCHMARK(BM_Peer_PlainTokenizerCorpus)->Unit(benchmark::kMillisecond);

// Free Pascal's conversion (Mode: text-to-binary or resource-to-text) of every file of Paths,
// in a program of its own that times one pass over the files (read into memory beforehand)
// for each line it is sent. The first pass, untimed, writes the results into the folder
// Outputs (when given) as 0, 1, 2….
void FpcPeer(benchmark::State& state, const char* mode, const std::vector<std::string>& paths, size_t bytes,
             const std::string& outputs = {})
{
#ifndef QEV_FPC_PEER
    (void)mode, (void)paths, (void)bytes, (void)outputs;
    return state.SkipWithError("fpc was not found when the benchmarks were configured");
#else
    std::vector<std::string> arguments{mode};
    arguments.insert(arguments.end(), paths.begin(), paths.end());
    TPeerProgram peer(QEV_FPC_PEER, arguments);
    long long ns = -1, converted = 0, refused = 0;
    if (!peer.Pass(outputs, ns, converted, refused) || refused != 0 || converted != (long long)paths.size()) {
        state.SkipWithError("the Free Pascal peer did not convert every corpus file");
        return;
    }
    for (auto _ : state) {
        if (!peer.Pass({}, ns, converted, refused)) {
            state.SkipWithError("the Free Pascal peer stopped");
            break;
        }
        state.SetIterationTime(double(ns) / 1e9);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes));
#endif
}

// Every corpus file read and converted to a binary form stream, which decodes every value
// of every object and encodes it again, as Free Pascal's ObjectTextToBinary does.
void BM_FormFileCorpusDecodeAll(benchmark::State& state)
{
    const TCorpus& corpus = Corpus();
    if (corpus.Texts.empty()) return state.SkipWithError(corpus.Missing.c_str());
    for (auto _ : state)
        for (const std::string& text : corpus.Texts) {
            std::string binary = TFormFile::Parse(text).TextAs(TFormFormat::ffBinary);
            benchmark::DoNotOptimize(binary.data());
        }
    state.SetBytesProcessed(int64_t(state.iterations() * corpus.Bytes));
}
BENCHMARK(BM_FormFileCorpusDecodeAll)->Unit(benchmark::kMillisecond);

// Free Pascal's ObjectTextToBinary on every corpus file; same_output counts the files whose
// stream is ours byte for byte after our resource header, which it doesn't write (in the
// others, text beyond ASCII: ours is written as UTF-16, its as the file's UTF-8 bytes).
void BM_Peer_FpcObjectTextToBinary(benchmark::State& state)
{
    const TCorpus& corpus = Corpus();
    if (corpus.Texts.empty()) return state.SkipWithError(corpus.Missing.c_str());
    const std::filesystem::path outputs = std::filesystem::path(QEV_BINARY_DIR) / "bench" / "fpc-binary";
    std::filesystem::create_directories(outputs);
    FpcPeer(state, "text-to-binary", corpus.Paths, corpus.Bytes, outputs.string());
    int same = 0;
    for (size_t i = 0; i < corpus.Texts.size(); ++i) {
        const std::string ours = TFormFile::Parse(corpus.Texts[i]).TextAs(TFormFormat::ffBinary);
        same += ReadFile(outputs / std::to_string(i)) == ours.substr(std::min(ours.find("TPF0"), ours.size()));
    }
    state.counters["same_output"] = same;
    state.counters["files"] = double(corpus.Texts.size());
}
BENCHMARK(BM_Peer_FpcObjectTextToBinary)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- Binary form files ----------------------------------------------------------------

// The corpus as binary form files with the IDE's resource header, as our conversion writes
// them (Free Pascal's, byte for byte, where the text quotes only ASCII), on disk for the peer.
const TCorpus& BinaryCorpus()
{
    static const TCorpus corpus = [] {
        TCorpus c;
        c.Missing = Corpus().Missing;
        const std::filesystem::path dir = std::filesystem::path(QEV_BINARY_DIR) / "bench" / "corpus-binary";
        std::filesystem::create_directories(dir);
        for (size_t i = 0; i < Corpus().Texts.size(); ++i) {
            c.Paths.push_back((dir / std::filesystem::path(Corpus().Paths[i]).filename()).string());
            c.Texts.push_back(TFormFile::Parse(Corpus().Texts[i]).TextAs(TFormFormat::ffBinary));
            c.Bytes += c.Texts.back().size();
            std::ofstream(c.Paths.back(), std::ios::binary) << c.Texts.back();
        }
        return c;
    }();
    return corpus;
}

size_t MakeEveryProperty(const TFormObject& object)
{
    size_t objects = 1;
    benchmark::DoNotOptimize(object.Properties().data());
    for (const auto& child : object.Children) objects += MakeEveryProperty(*child);
    return objects;
}

// Every file of Corpus read into a tree with the properties of each object made, which the
// text and the stream hold alike: the cost of reading, per object.
void CorpusRead(benchmark::State& state, const TCorpus& corpus)
{
    if (corpus.Texts.empty()) return state.SkipWithError(corpus.Missing.c_str());
    size_t objects = 0;
    for (const std::string& text : corpus.Texts) objects += MakeEveryProperty(TFormFile::Parse(text).Root);
    for (auto _ : state)
        for (const std::string& text : corpus.Texts) benchmark::DoNotOptimize(MakeEveryProperty(TFormFile::Parse(text).Root));
    state.SetBytesProcessed(int64_t(state.iterations() * corpus.Bytes));
    state.counters["objects"] = double(objects);
    state.counters["per_object"] =
        benchmark::Counter(double(objects), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FormFileCorpusReadBinary(benchmark::State& state)
{
    CorpusRead(state, BinaryCorpus());
}
BENCHMARK(BM_FormFileCorpusReadBinary)->Unit(benchmark::kMillisecond);

void BM_Peer_FormFileCorpusReadText(benchmark::State& state)
{
    CorpusRead(state, Corpus());
}
BENCHMARK(BM_Peer_FormFileCorpusReadText)->Unit(benchmark::kMillisecond);

// Every binary form of the corpus converted to text, as Free Pascal's ObjectResourceToText
// (its ObjectBinaryToText after the resource header) does.
void BM_FormFileCorpusBinaryToText(benchmark::State& state)
{
    const TCorpus& corpus = BinaryCorpus();
    if (corpus.Texts.empty()) return state.SkipWithError(corpus.Missing.c_str());
    for (auto _ : state)
        for (const std::string& binary : corpus.Texts) {
            std::string text = TFormFile::Parse(binary).TextAs(TFormFormat::ffText);
            benchmark::DoNotOptimize(text.data());
        }
    state.SetBytesProcessed(int64_t(state.iterations() * corpus.Bytes));
}
BENCHMARK(BM_FormFileCorpusBinaryToText)->Unit(benchmark::kMillisecond);

void BM_Peer_FpcObjectResourceToText(benchmark::State& state)
{
    const TCorpus& corpus = BinaryCorpus();
    if (corpus.Texts.empty()) return state.SkipWithError(corpus.Missing.c_str());
    FpcPeer(state, "resource-to-text", corpus.Paths, corpus.Bytes);
}
BENCHMARK(BM_Peer_FpcObjectResourceToText)->UseManualTime()->Unit(benchmark::kMillisecond);

// One planner with Count items of five properties each.
std::string ItemsForm(int count)
{
    std::string text = "object Planner1: TKAVWebPlanner\r\n  Left = 8\r\n  Items = <";
    for (int i = 0; i < count; ++i)
        text += "\r\n    item\r\n      Subject = 'Meeting " + std::to_string(i) +
                "'\r\n      Notes = 'Room 4, second floor, bring the figures'\r\n      StartTime = 9\r\n"
                "      EndTime = 10\r\n      Color = clWebLightGrey\r\n    end";
    return text + ">\r\nend\r\n";
}

// Reads Text into a tree and writes it back; counts the memory that the tree takes for each
// byte of its file (its copy of the text included): held once it is read, and at the most
// while it is read.
void TreeReadWrite(benchmark::State& state, const std::string& text)
{
    if (TFormFile::Parse(text).Text() != text) return state.SkipWithError("the form did not come back byte for byte");
    for (auto _ : state) {
        std::string written = TFormFile::Parse(text).Text();
        benchmark::DoNotOptimize(written.data());
    }
    TFormFile file;
    TAllocationCount count = CountAllocations([&] { file = TFormFile::Parse(text); });
    state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
    state.SetComplexityN(state.range(0));
    state.counters["file_MB"] = double(text.size()) / 1e6;
    state.counters["held_per_file_byte"] = double(count.Held) / double(text.size());
    state.counters["peak_per_file_byte"] = double(count.Peak) / double(text.size());
}

void BM_FormFileTreeComponents(benchmark::State& state)
{
    TreeReadWrite(state, ComponentForm(int(state.range(0))));
}
BENCHMARK(BM_FormFileTreeComponents)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_FormFileTreeItems(benchmark::State& state)
{
    TreeReadWrite(state, ItemsForm(int(state.range(0))));
}
BENCHMARK(BM_FormFileTreeItems)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_FormFileTreeTinyProperties(benchmark::State& state)
{
    TreeReadWrite(state, TinyPropertiesForm(int(state.range(0))));
}
BENCHMARK(BM_FormFileTreeTinyProperties)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_FormFileTreeLongValues(benchmark::State& state)
{
    TreeReadWrite(state, LongValuesForm(int(state.range(0))));
}
BENCHMARK(BM_FormFileTreeLongValues)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
