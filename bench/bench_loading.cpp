// Forms loaded into live components, beside the component-loading peers: a form of N labels
// and buttons (place and caption each) opened as a document, as the command line and the
// designer open it, and freed; Qt's QUiLoader building the same widgets from the equivalent
// .ui file; and the LCL (Qt 5 widget set, in a program of its own) converting the same text
// to its binary form and reading it into a form, as a Lazarus program loads its forms. No
// window is shown on any side. bytes_per_control is the heap the loaded form holds (malloc's
// count for ours and Qt's; the LCL's own heap for it) over the number of controls.
//
// The buttons have no TabOrder: the LCL's, like the platform's, stops at 32,767.
#include "FormDocument.h"
#include "PeerProgram.h"
#include "vcl/Forms.h"

#include <benchmark/benchmark.h>

#ifdef QEV_HAVE_UI_LOADER
#include <QBuffer>
#include <QUiLoader>
#include <QWidget>
#endif

#include <malloc.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct TPlace {
    int Left, Top;
};

TPlace PlaceOf(int i)
{
    return {8 + i % 40 * 16, 8 + i / 40 % 40 * 24};
}

std::string LoadingForm(int n)
{
    std::string text = "object Form1: TForm1\r\n  Caption = 'Many'\r\n  ClientHeight = 600\r\n  ClientWidth = 800\r\n";
    for (int i = 1; i <= n; ++i) {
        const std::string k = std::to_string(i);
        const TPlace at = PlaceOf(i);
        const std::string place = "    Left = " + std::to_string(at.Left) + "\r\n    Top = " + std::to_string(at.Top) + "\r\n";
        if (i % 2) text += "  object Label" + k + ": TLabel\r\n" + place + "    Caption = 'Label number " + k + "'\r\n  end\r\n";
        else text += "  object Button" + k + ": TButton\r\n" + place + "    Caption = '&Go " + k + "'\r\n  end\r\n";
    }
    return text + "end\r\n";
}

size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

void CountControls(benchmark::State& state, size_t heldBytes)
{
    state.counters["controls"] = double(state.range(0));
    state.counters["bytes_per_control"] = double(heldBytes) / double(state.range(0));
}

void BM_LoadForm(benchmark::State& state)
{
    RegisterVclClasses();
    const std::string text = LoadingForm(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(TFormDocument::FromText(text, "many.dfm"));
    const size_t before = HeapInUse();
    auto document = TFormDocument::FromText(text, "many.dfm");
    const size_t held = HeapInUse() - before;
    if (document->Root()->ComponentCount() != state.range(0)) state.SkipWithError("the form did not load every control");
    CountControls(state, held);
}
BENCHMARK(BM_LoadForm)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

#ifdef QEV_HAVE_UI_LOADER
// The same form as Qt Designer writes it: each control's geometry at our default size.
QByteArray UiForm(int n)
{
    QByteArray ui = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ui version=\"4.0\">\n <class>Form1</class>\n"
                    " <widget class=\"QWidget\" name=\"Form1\">\n"
                    "  <property name=\"geometry\"><rect><x>0</x><y>0</y><width>800</width><height>600</height></rect></property>\n"
                    "  <property name=\"windowTitle\"><string>Many</string></property>\n";
    for (int i = 1; i <= n; ++i) {
        const TPlace at = PlaceOf(i);
        const bool label = i % 2;
        const QByteArray k = QByteArray::number(i);
        ui += "  <widget class=\"" + QByteArray(label ? "QLabel" : "QPushButton") + "\" name=\"" +
              (label ? "Label" : "Button") + k + "\">\n   <property name=\"geometry\"><rect><x>" + QByteArray::number(at.Left) +
              "</x><y>" + QByteArray::number(at.Top) + "</y><width>" + (label ? "65" : "75") + "</width><height>" +
              (label ? "17" : "25") + "</height></rect></property>\n   <property name=\"text\"><string>" +
              (label ? "Label number " + k : "&amp;Go " + k) + "</string></property>\n  </widget>\n";
    }
    return ui + " </widget>\n</ui>\n";
}
#endif

void BM_Peer_QUiLoader(benchmark::State& state)
{
#ifndef QEV_HAVE_UI_LOADER
    state.SkipWithError("Qt's UiTools were not found when the benchmarks were configured");
#else
    const QByteArray ui = UiForm(int(state.range(0)));
    auto load = [&] {
        QBuffer buffer;
        buffer.setData(ui);
        buffer.open(QIODevice::ReadOnly);
        QUiLoader loader;
        return std::unique_ptr<QWidget>(loader.load(&buffer));
    };
    for (auto _ : state) benchmark::DoNotOptimize(load());
    const size_t before = HeapInUse();
    std::unique_ptr<QWidget> form = load();
    const size_t held = HeapInUse() - before;
    if (!form || form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size() != qsizetype(state.range(0)))
        state.SkipWithError("the .ui file did not load every widget");
    CountControls(state, held);
#endif
}
BENCHMARK(BM_Peer_QUiLoader)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The LCL's reader grows with the square of the controls of a parent: 100,000 take minutes,
// so they are loaded once.
void BM_Peer_LclReadForm(benchmark::State& state)
{
#ifndef QEV_LCL_PEER
    state.SkipWithError("fpc or the LCL for Qt 5 was not found when the benchmarks were configured");
#else
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("qev-bench-" + std::to_string(getpid()) + "-lcl.lfm")).string();
    std::ofstream(file, std::ios::binary | std::ios::trunc) << LoadingForm(int(state.range(0)));
    {
        TPeerProgram peer(QEV_LCL_PEER, {file});
        long long ns = 0, components = 0, held = 0;
        for (auto _ : state) {
            if (!peer.Pass({}, ns, components, held) || components != state.range(0)) {
                state.SkipWithError("the LCL peer did not load every control");
                break;
            }
            state.SetIterationTime(double(ns) / 1e9);
        }
        CountControls(state, size_t(held));
    }
    std::error_code ec;
    std::filesystem::remove(file, ec);
#endif
}
BENCHMARK(BM_Peer_LclReadForm)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Peer_LclReadForm)->Arg(100000)->Iterations(1)->Repetitions(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
