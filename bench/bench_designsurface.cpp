// The design surface's picture of a form of 60 standard controls (what each mouse step of
// a drag redraws) beside Qt drawing the same controls as its own widgets.
#include "designer/FormPainter.h"
#include "vcl/Forms.h"

#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <string>

namespace {

constexpr int Rows = 12;

// Rows of a label, an edit, a check box, a combo box and a button, each row in a group box.
std::string FormText()
{
    std::string text = "object Bench: TForm\n  Caption = 'Bench'\n  ClientWidth = 640\n  ClientHeight = 620\n";
    for (int row = 0; row < Rows; ++row) {
        std::string n = std::to_string(row), top = std::to_string(8 + row * 50);
        text += "  object Group" + n + ": TGroupBox\n    Left = 8\n    Top = " + top +
                "\n    Width = 620\n    Height = 46\n    Caption = 'Row " + n + "'\n";
        text += "    object Label" + n + ": TLabel\n      Left = 8\n      Top = 20\n      Caption = 'Name " + n + "'\n    end\n";
        text += "    object Edit" + n + ": TEdit\n      Left = 80\n      Top = 16\n      Text = 'text " + n + "'\n    end\n";
        text += "    object Check" + n + ": TCheckBox\n      Left = 210\n      Top = 18\n      Caption = 'Enabled'\n      Checked = True\n    end\n";
        text += "    object Combo" + n + ": TComboBox\n      Left = 320\n      Top = 16\n      Text = 'choice'\n    end\n";
        text += "    object Button" + n + ": TButton\n      Left = 480\n      Top = 14\n      Caption = 'Apply'\n    end\n";
        text += "  end\n";
    }
    return text + "end\n";
}

void BM_SurfacePaintForm(benchmark::State& state)
{
    RegisterVclClasses();
    std::unique_ptr<TFormDocument> document = TFormDocument::FromText(FormText());
    for (auto _ : state) {
        TFormPicture picture = PaintForm(document->Root(), document.get());
        benchmark::DoNotOptimize(picture.Raster->Pixels().data());
    }
}
BENCHMARK(BM_SurfacePaintForm)->Unit(benchmark::kMillisecond);

void BM_Peer_QtWidgetsGrab(benchmark::State& state)
{
    QWidget form;
    form.resize(640, 620);
    for (int row = 0; row < Rows; ++row) {
        auto* group = new QGroupBox(QStringLiteral("Row %1").arg(row), &form);
        group->setGeometry(8, 8 + row * 50, 620, 46);
        (new QLabel(QStringLiteral("Name %1").arg(row), group))->setGeometry(8, 20, 65, 17);
        (new QLineEdit(QStringLiteral("text %1").arg(row), group))->setGeometry(80, 16, 121, 21);
        auto* check = new QCheckBox(QStringLiteral("Enabled"), group);
        check->setChecked(true);
        check->setGeometry(210, 18, 97, 17);
        auto* combo = new QComboBox(group);
        combo->setEditable(true);
        combo->setEditText(QStringLiteral("choice"));
        combo->setGeometry(320, 16, 145, 21);
        (new QPushButton(QStringLiteral("Apply"), group))->setGeometry(480, 14, 75, 25);
    }
    form.grab();  // laid out and polished once, as a shown form is
    for (auto _ : state) {
        QPixmap picture = form.grab();
        benchmark::DoNotOptimize(picture.cacheKey());
    }
}
BENCHMARK(BM_Peer_QtWidgetsGrab)->Unit(benchmark::kMillisecond);

}  // namespace
