// The layout of aligned controls: a form of 500 rows, each a panel along the top of the
// form's body with a panel at its left and one over the rest, between a tool bar, a status
// bar and a tree at the left. Sized anew (what each step of a drag on the form's frame
// lays out) beside Qt's box layouts placing as many widgets, and read as it is and with
// every alignment alNone (what laying out once a form is read adds).
#include "vcl/Containers.h"
#include "vcl/Forms.h"

#include <benchmark/benchmark.h>

#include <QBoxLayout>
#include <QWidget>

#include <regex>
#include <string>

namespace {

constexpr int Rows = 500;

std::string Panel(const std::string& indent, const std::string& name, const char* align, const std::string& inner = {})
{
    return indent + "object " + name + ": TPanel\n" + indent + "  Width = 100\n" + indent + "  Height = 20\n" + indent +
           "  Align = " + align + "\n" + inner + indent + "end\n";
}

std::string AlignedFormText()
{
    std::string rows;
    for (int row = 0; row < Rows; ++row) {
        std::string n = std::to_string(row);
        rows += Panel("    ", "Row" + n, "alTop",
                      Panel("      ", "Caption" + n, "alLeft") + Panel("      ", "Value" + n, "alClient"));
    }
    return "object Bench: TForm\n  ClientWidth = 800\n  ClientHeight = 600\n" + Panel("  ", "Bar", "alTop") +
           Panel("  ", "Status", "alBottom") + Panel("  ", "Tree", "alLeft") + Panel("  ", "Body", "alClient", rows) + "end\n";
}

void BM_AlignFormResize(benchmark::State& state)
{
    RegisterVclClasses();
    TForm form;
    form.ReadFormResource(AlignedFormText());
    int step = 0;
    for (auto _ : state) {
        form.SetClientWidth(800 + (++step & 1));
        benchmark::DoNotOptimize(form.FindComponent(u"Value0"));
    }
}
BENCHMARK(BM_AlignFormResize)->Unit(benchmark::kMicrosecond);

QWidget* Row(QBoxLayout* into, QWidget* parent, int width)
{
    auto* w = new QWidget(parent);
    w->setFixedWidth(width);
    into->addWidget(w);
    return w;
}

void BM_Peer_QtBoxLayoutResize(benchmark::State& state)
{
    QWidget form;
    auto* outer = new QVBoxLayout(&form);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* bar = new QWidget(&form);
    bar->setFixedHeight(20);
    outer->addWidget(bar);
    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    outer->addLayout(middle, 1);
    Row(middle, &form, 100);
    auto* body = new QVBoxLayout;
    body->setSpacing(0);
    middle->addLayout(body, 1);
    for (int row = 0; row < Rows; ++row) {
        auto* line = new QHBoxLayout;
        line->setSpacing(0);
        body->addLayout(line);
        Row(line, &form, 100)->setFixedHeight(20);
        auto* value = new QWidget(&form);
        value->setFixedHeight(20);
        line->addWidget(value, 1);
    }
    body->addStretch();
    auto* status = new QWidget(&form);
    status->setFixedHeight(20);
    outer->addWidget(status);
    outer->activate();
    int step = 0;
    for (auto _ : state) {
        outer->setGeometry(QRect(0, 0, 800 + (++step & 1), 600));
        benchmark::DoNotOptimize(status->geometry());
    }
}
BENCHMARK(BM_Peer_QtBoxLayoutResize)->Unit(benchmark::kMicrosecond);

void ReadForm(benchmark::State& state, const std::string& text)
{
    RegisterVclClasses();
    for (auto _ : state) {
        TForm form;
        form.ReadFormResource(text);
        benchmark::DoNotOptimize(form.ControlCount());
    }
}

void BM_AlignReadForm(benchmark::State& state)
{
    ReadForm(state, AlignedFormText());
}
BENCHMARK(BM_AlignReadForm)->Unit(benchmark::kMillisecond);

void BM_Peer_ReadFormUnaligned(benchmark::State& state)
{
    ReadForm(state, std::regex_replace(AlignedFormText(), std::regex("Align = al\\w+"), "Align = alNone"));
}
BENCHMARK(BM_Peer_ReadFormUnaligned)->Unit(benchmark::kMillisecond);

}  // namespace
