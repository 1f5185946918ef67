// A user's form file of 1,000 components (labels, edits, buttons and planners with their
// sub-objects and items) as the designer opens and saves it: reading builds the tree and
// every component; writing gives the file's text after one property changed (the rest is
// kept byte for byte) and the whole form written anew in the canonical layout.
#include "planner/Iwwebplanner.h"
#include "vcl/Forms.h"
#include "vcl/Streaming.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int Components = 1000;

std::string ThousandComponentForm()
{
    std::string text = "object Form1: TForm1\r\n  Left = 0\r\n  Top = 0\r\n  Caption = 'Thousand'\r\n"
                       "  ClientHeight = 600\r\n  ClientWidth = 800\r\n";
    for (int i = 1; i <= Components; ++i) {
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
        return ThousandComponentForm();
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
    if (saved.size() != text.size() - std::string("Label number 500").size() + std::string("Changed").size())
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

}  // namespace
