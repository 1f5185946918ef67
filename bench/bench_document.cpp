// Form documents as large as people make them and larger: forms of 1,000, 10,000 and
// 100,000 components, and a planner with as many items, each opened as the command line and
// the designer open it, changed in one place and saved (the text it writes), and the
// largest opened alone. Opening
// and saving should cost in proportion to the file; MemoryPerFileByte is what the open
// document holds (bytes allocated and not freed) for each byte of the file, TreePerFileByte
// what of it the tree alone takes.
//
// Memory as the system counts it: the same shapes saved to a file, changed in one place by
// `qevplan set` in a process of its own; rss_per_byte is that process's peak resident memory
// (shared libraries, allocator and all) over the file's size.
//
// Tab order against the children's order: 100,000 buttons whose TabOrder runs backwards,
// opened, changed, saved and freed, beside as many in order.
#include "planner/Iwwebplanner.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "AllocationCounter.h"
#include "BigForms.h"
#include "FormDocument.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

std::string ComponentForm(int components)
{
    std::string text = "object Form1: TForm1\r\n  Caption = 'Many'\r\n  ClientHeight = 600\r\n  ClientWidth = 800\r\n";
    for (int i = 1; i <= components; ++i) {
        const std::string n = std::to_string(i);
        const std::string place = "    Left = " + std::to_string(8 + i % 40 * 16) + "\r\n    Top = " +
                                  std::to_string(8 + i / 40 % 40 * 24) + "\r\n";
        if (i % 2)
            text += "  object Label" + n + ": TLabel\r\n" + place + "    Caption = 'Label number " + n + "'\r\n  end\r\n";
        else
            text += "  object Button" + n + ": TButton\r\n" + place + "    Caption = '&Go " + n + "'\r\n    TabOrder = " +
                    std::to_string(i) + "\r\n  end\r\n";
    }
    return text + "end\r\n";
}

// Each item holds Extra (lines of its own) before its colours.
std::string ItemForm(int items, const std::string& extra = {})
{
    std::string text = "object Form1: TForm1\r\n  Caption = 'Items'\r\n  object Planner1: TKAVWebPlanner\r\n"
                       "    Width = 600\r\n    Height = 400\r\n    Items = <";
    for (int i = 1; i <= items; ++i)
        text += "\r\n      item\r\n        Subject = 'Meeting " + std::to_string(i) + "'\r\n        StartTime = " +
                std::to_string(480 + i % 600) + "\r\n        EndTime = " + std::to_string(500 + i % 600) + "\r\n" + extra +
                "        Color = 15794160\r\n        BorderColor = 8421504\r\n      end";
    return text + ">\r\n  end\r\nend\r\n";
}

template <class Change>
void OpenChangeSave(benchmark::State& state, const std::string& text, Change change)
{
    RegisterVclClasses();
    RegisterPlannerClasses();
    std::unique_ptr<TFormDocument> held;
    TAllocationCount open = CountAllocations([&] { held = TFormDocument::FromText(text, "many.dfm"); });
    held.reset();
    TAllocationCount all = CountAllocations([&] {
        auto document = TFormDocument::FromText(text, "many.dfm");
        change(document->Root());
        benchmark::DoNotOptimize(document->Text().data());
    });
    TFormFile tree;
    TAllocationCount parsed = CountAllocations([&] { tree = TFormFile::Parse(text); });
    std::string saved;
    for (auto _ : state) {
        auto document = TFormDocument::FromText(text, "many.dfm");
        change(document->Root());
        saved = document->Text();
        benchmark::DoNotOptimize(saved.data());
    }
    // A label that sizes itself writes the size its new caption gives it as well.
    if (saved.size() == text.size() || saved.size() > text.size() + 64)
        state.SkipWithError("saving changed more or less than the one value");
    const double size = double(text.size());
    state.counters["MemoryPerFileByte"] = double(open.Held) / size;
    state.counters["TreePerFileByte"] = double(parsed.Held) / size;  // of which the tree alone, as read
    state.counters["PeakPerFileByte"] = double(all.Peak) / size;     // the most while opening, changing and saving
    state.counters["FileBytes"] = size;
    state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}

void BM_DocumentComponents(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::string text = ComponentForm(n);
    OpenChangeSave(state, text, [&](TComponent* root) {
        As<TLabel>(root->FindComponent(u"Label" + IntToStr(n / 2 + 1)))->SetCaption(u"Changed label");
    });
}
BENCHMARK(BM_DocumentComponents)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_DocumentItems(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::string text = ItemForm(n);
    OpenChangeSave(state, text, [&](TComponent* root) {
        As<TKAVWebPlanner>(root->FindComponent(u"Planner1"))->Items()->Items(n / 2)->SetEndTime(12345);
    });
}
BENCHMARK(BM_DocumentItems)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// N objects of a class the program doesn't know (a third-party control), each with three
// properties kept as text.
std::string UnknownComponentForm(int n)
{
    std::string text = "object Form1: TForm1\r\n  Caption = 'Unknown'\r\n";
    for (int i = 1; i <= n; ++i)
        text += "  object Column" + std::to_string(i) + ": TThirdPartyColumn\r\n    Caption = 'Column " +
                std::to_string(i) + "'\r\n    Width = 64\r\n    Tag = " + std::to_string(i) + "\r\n  end\r\n";
    return text + "end\r\n";
}

void BM_DocumentUnknownComponents(benchmark::State& state)
{
    const int n = int(state.range(0));
    OpenChangeSave(state, UnknownComponentForm(n), [&](TComponent* root) {
        KeptPropertiesOf(root->FindComponent(u"Column" + IntToStr(n / 2 + 1)))->SetText(1, u"80");
    });
}
BENCHMARK(BM_DocumentUnknownComponents)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A planner of N items, each with a property its class doesn't publish (written by a newer
// designer), kept as text by its item.
void BM_DocumentKeptItems(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::string text = ItemForm(n, "        Category = 'Work'\r\n");
    OpenChangeSave(state, text, [&](TComponent* root) {
        KeptPropertiesOf(As<TKAVWebPlanner>(root->FindComponent(u"Planner1"))->Items()->Items(n / 2))->SetText(0, u"'At home'");
    });
}
BENCHMARK(BM_DocumentKeptItems)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// 2^20 assignments of one property of an unknown class, kept as text: the last one counts.
void BM_DocumentTinyProperties(benchmark::State& state)
{
    OpenChangeSave(state, TinyPropertiesForm(int(state.range(0))),
                   [](TComponent* root) { KeptPropertiesOf(root)->SetText(0, u"2"); });
}
BENCHMARK(BM_DocumentTinyProperties)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// 1,000 long strings and 1,000 blocks of binary data of an unknown class, kept as text.
void BM_DocumentLongValues(benchmark::State& state)
{
    OpenChangeSave(state, LongValuesForm(int(state.range(0))),
                   [](TComponent* root) { KeptPropertiesOf(root)->SetText(0, u"'short'"); });
}
BENCHMARK(BM_DocumentLongValues)->Arg(1000)->Unit(benchmark::kMillisecond);

// Opening alone, to set the cost of a change and a save beside: what `get` does to the form.
void BM_DocumentItemsOpen(benchmark::State& state)
{
    RegisterVclClasses();
    RegisterPlannerClasses();
    const std::string text = ItemForm(int(state.range(0)));
    for (auto _ : state) {
        auto document = TFormDocument::FromText(text, "many.dfm");
        benchmark::DoNotOptimize(document->Root());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}
BENCHMARK(BM_DocumentItemsOpen)->Arg(100000)->Unit(benchmark::kMillisecond);

// ---- Memory as the system counts it ---------------------------------------------------

// Saves Text to a file and has the command line set Path to Value in it, in a process of
// its own, once an iteration (the file written afresh before each); the peak resident
// memory of that process over the file's size.
void PeakRss(benchmark::State& state, const std::string& text, const std::string& path, const std::string& value)
{
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("qev-bench-" + std::to_string(getpid()) + ".dfm")).string();
    const std::string command = QEV_BINARY_DIR "/bench/qev_peak_rss " QEV_BINARY_DIR "/bin/qevplan set --quiet '" +
                                file + "' '" + path + "' \"" + value + "\"";
    long peakKiB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        state.ResumeTiming();
        FILE* run = popen(command.c_str(), "r");
        int status = -1;
        if (!run || std::fscanf(run, "%ld %d", &peakKiB, &status) != 2 || pclose(run) != 0 || status != 0) {
            state.SkipWithError("qevplan set did not run to its end");
            break;
        }
    }
    std::ifstream saved(file, std::ios::binary);
    const bool changed = std::string(std::istreambuf_iterator<char>(saved), {}) != text;
    std::error_code ec;
    std::filesystem::remove(file, ec);
    if (!changed) state.SkipWithError("qevplan set did not save the change");
    state.counters["rss_per_byte"] = double(peakKiB) * 1024 / double(text.size());
    state.counters["peak_rss_MB"] = double(peakKiB) * 1024 / 1e6;
    state.counters["file_MB"] = double(text.size()) / 1e6;
}

// 100,000 labels and buttons.
void BM_DocumentPeakRss(benchmark::State& state)
{
    const int n = int(state.range(0));
    PeakRss(state, ComponentForm(n), "Label" + std::to_string(n / 2 + 1) + ".Caption", "'Changed label'");
}
BENCHMARK(BM_DocumentPeakRss)->Arg(100000)->UseRealTime()->Unit(benchmark::kMillisecond);

// Labels that the file gives nothing but a name and a class.
void BM_DocumentPeakRssBareLabels(benchmark::State& state)
{
    const int n = int(state.range(0));
    std::string text = "object Form1: TForm1\r\n";
    for (int i = 1; i <= n; ++i) text += "  object Label" + std::to_string(i) + ": TLabel\r\n  end\r\n";
    PeakRss(state, text + "end\r\n", "Label" + std::to_string(n / 2 + 1) + ".Caption", "'Changed label'");
}
BENCHMARK(BM_DocumentPeakRssBareLabels)->Arg(100000)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_DocumentPeakRssItems(benchmark::State& state)
{
    const int n = int(state.range(0));
    PeakRss(state, ItemForm(n), "Planner1.Items[" + std::to_string(n / 2) + "].EndTime", "12345");
}
BENCHMARK(BM_DocumentPeakRssItems)->Arg(100000)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_DocumentPeakRssKeptItems(benchmark::State& state)
{
    const int n = int(state.range(0));
    PeakRss(state, ItemForm(n, "        Category = 'Work'\r\n"), "Planner1.Items[" + std::to_string(n / 2) + "].Category",
            "'At home'");
}
BENCHMARK(BM_DocumentPeakRssKeptItems)->Arg(100000)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_DocumentPeakRssUnknownComponents(benchmark::State& state)
{
    const int n = int(state.range(0));
    PeakRss(state, UnknownComponentForm(n), "Column" + std::to_string(n / 2 + 1) + ".Width", "80");
}
BENCHMARK(BM_DocumentPeakRssUnknownComponents)->Arg(100000)->UseRealTime()->Unit(benchmark::kMillisecond);

// One object of an unknown class with as many properties, each of another name.
void BM_DocumentPeakRssDistinctProperties(benchmark::State& state)
{
    const int n = int(state.range(0));
    std::string text = "object Form1: TThirdPartyForm\r\n";
    for (int i = 0; i < n; ++i) text += "  Value" + std::to_string(i) + " = " + std::to_string(i) + "\r\n";
    PeakRss(state, text + "end\r\n", "Form1.Value" + std::to_string(n / 2), "0");
}
BENCHMARK(BM_DocumentPeakRssDistinctProperties)->Arg(100000)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_DocumentPeakRssTinyProperties(benchmark::State& state)
{
    PeakRss(state, TinyPropertiesForm(int(state.range(0))), "F.A", "2");
}
BENCHMARK(BM_DocumentPeakRssTinyProperties)->Arg(1 << 20)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_DocumentPeakRssLongValues(benchmark::State& state)
{
    PeakRss(state, LongValuesForm(int(state.range(0))), "F.Hint0", "'short'");
}
BENCHMARK(BM_DocumentPeakRssLongValues)->Arg(1000)->UseRealTime()->Unit(benchmark::kMillisecond);

// ---- Tab order --------------------------------------------------------------------------

// N buttons on a form, their TabOrder in the order of the file or against it.
std::string TabOrderForm(int n, bool reversed)
{
    std::string text = "object Form1: TForm1\r\n  Caption = 'Tabs'\r\n";
    for (int i = 0; i < n; ++i)
        text += "  object Button" + std::to_string(i) + ": TButton\r\n    Left = 8\r\n    Top = 8\r\n    TabOrder = " +
                std::to_string(reversed ? n - 1 - i : i) + "\r\n  end\r\n";
    return text + "end\r\n";
}

// Opened, one caption changed, saved and freed: the teardown is where a parent loses its
// children one by one.
void TabOrderDocument(benchmark::State& state, bool reversed)
{
    RegisterVclClasses();
    const int n = int(state.range(0));
    const std::string text = TabOrderForm(n, reversed);
    size_t saved = 0;
    for (auto _ : state) {
        auto document = TFormDocument::FromText(text, "tabs.dfm");
        As<TButton>(document->Root()->FindComponent(u"Button" + IntToStr(n / 2)))->SetCaption(u"Changed");
        saved = document->Text().size();
    }
    if (saved <= text.size()) state.SkipWithError("saving did not write the new caption");
    state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}

void BM_DocumentTabOrder(benchmark::State& state)
{
    TabOrderDocument(state, false);
}
BENCHMARK(BM_DocumentTabOrder)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_DocumentReversedTabOrder(benchmark::State& state)
{
    TabOrderDocument(state, true);
}
BENCHMARK(BM_DocumentReversedTabOrder)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
