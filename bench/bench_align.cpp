// The layout of aligned controls: a form of 500 rows, each a panel along the top of the
// form's body with a panel at its left and one over the rest, between a tool bar, a status
// bar and a tree at the left. Sized anew (what each step of a drag on the form's frame
// lays out) beside Qt's box layouts placing as many widgets, and read as it is and with
// every alignment alNone (what laying out once a form is read adds). Then a form of 1,000
// aligned and anchored controls: 250 rows along the top, each with a label anchored to its
// left, an edit stretched between its edges and a button anchored to its right, by the
// VCL's anchors and by the LCL's anchor sides, beside the same rows in Qt's box layouts.
#include "vcl/Containers.h"
#include "vcl/Forms.h"

#include <benchmark/benchmark.h>

#include <QBoxLayout>
#include <QWidget>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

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

constexpr int AnchoredRows = 250;

// Each row: a label at the left, an edit from it to the button, a button at the right.
std::string AnchoredFormText(bool sides)
{
    std::string rows;
    for (int row = 0; row < AnchoredRows; ++row) {
        std::string n = std::to_string(row);
        std::string edit = sides ? "        AnchorSideLeft.Control = Label" + n +
                                       "\n        AnchorSideLeft.Side = asrBottom\n        AnchorSideRight.Control = Button" + n +
                                       "\n        BorderSpacing.Left = 4\n        BorderSpacing.Right = 4\n"
                                 : std::string();
        std::string button = sides ? "        AnchorSideRight.Control = Row" + n +
                                         "\n        AnchorSideRight.Side = asrBottom\n        BorderSpacing.Right = 8\n"
                                   : std::string();
        rows += "    object Row" + n + ": TPanel\n      Top = " + std::to_string(row * 24) +
                "\n      Height = 24\n      Align = alTop\n"
                "      object Label" + n + ": TLabel\n        Left = 8\n        Top = 4\n        Width = 80\n"
                "        Height = 16\n        AutoSize = False\n      end\n"
                "      object Edit" + n + ": TEdit\n" + edit +
                "        Left = 92\n        Top = 2\n        Width = 612\n        Height = 20\n"
                "        Anchors = [akLeft, akTop, akRight]\n      end\n"
                "      object Button" + n + ": TButton\n" + button +
                "        Left = 708\n        Top = 0\n        Width = 84\n        Height = 24\n"
                "        Anchors = [akTop, akRight]\n      end\n    end\n";
    }
    return "object Bench: TForm\n  BorderStyle = bsNone\n  ClientWidth = 800\n  ClientHeight = 6000\n"
           "  object Body: TPanel\n    Align = alClient\n    BevelOuter = bvNone\n" + rows + "  end\nend\n";
}

void AnchoredFormResize(benchmark::State& state, const TLayoutRules& rules)
{
    RegisterVclClasses();
    TForm form;
    form.SetLayoutRules(rules);
    form.ReadFormResource(AnchoredFormText(&rules == &LclLayout()));
    auto* button = static_cast<TControl*>(form.FindComponent(u"Button" + IntToStr(AnchoredRows - 1)));
    int step = 0;
    for (auto _ : state) {
        form.SetClientWidth(800 + (++step & 1));
        benchmark::DoNotOptimize(button->Left());
    }
    if (button->Left() != 708 + (step & 1)) state.SkipWithError("the rows were not laid out");
}

void BM_AnchorFormResize(benchmark::State& state)
{
    AnchoredFormResize(state, VclLayout());
}
BENCHMARK(BM_AnchorFormResize)->Unit(benchmark::kMicrosecond);

void BM_AnchorSideFormResize(benchmark::State& state)
{
    AnchoredFormResize(state, LclLayout());
}
BENCHMARK(BM_AnchorSideFormResize)->Unit(benchmark::kMicrosecond);

void BM_Peer_QtBoxLayoutAnchors(benchmark::State& state)
{
    QWidget form;
    auto* rows = new QVBoxLayout(&form);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (int row = 0; row < AnchoredRows; ++row) {
        auto* panel = new QWidget(&form);
        panel->setFixedHeight(24);
        auto* line = new QHBoxLayout(panel);
        line->setContentsMargins(8, 0, 8, 0);
        line->setSpacing(4);
        auto* label = new QLabel(panel);
        label->setFixedSize(80, 16);
        line->addWidget(label);
        auto* edit = new QLineEdit(panel);
        edit->setFixedHeight(20);
        line->addWidget(edit, 1);
        auto* button = new QPushButton(panel);
        button->setFixedSize(84, 24);
        line->addWidget(button);
        rows->addWidget(panel);
    }
    rows->addStretch();
    // Shown (offscreen), so that each panel lays out its row as soon as it is resized.
    form.resize(800, 6000);
    form.show();
    rows->activate();
    QWidget* lastButton = form.findChildren<QPushButton*>().back();
    int step = 0;
    for (auto _ : state) {
        rows->setGeometry(QRect(0, 0, 800 + (++step & 1), 6000));
        benchmark::DoNotOptimize(lastButton->geometry());
    }
    if (lastButton->geometry().right() < 700) state.SkipWithError("the rows were not laid out");
}
BENCHMARK(BM_Peer_QtBoxLayoutAnchors)->Unit(benchmark::kMicrosecond);

}  // namespace
