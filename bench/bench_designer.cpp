// The designer's path for one edit on a large form: a property set through its editor as
// one undo step, with the notification that tells the design surface where to draw again
// (PropertyEdit), that step undone (Undo), and one step of dragging a control (DragStep,
// drawn again as the surface paints). Beside them what an edit cost before it was a command:
// the form's text built once, as a save builds it (DocumentWriteText).
#include "designer/DesignSurface.h"
#include "DesignSession.h"
#include "FormDocument.h"
#include "OpenForm.h"
#include "vcl/StdCtrls.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

std::string LabelForm(int labels)
{
    std::string text = "object Form1: TForm\r\n  Caption = 'Labels'\r\n  ClientHeight = 600\r\n  ClientWidth = 800\r\n";
    for (int i = 1; i <= labels; ++i)
        text += "  object Label" + std::to_string(i) + ": TLabel\r\n    Left = " + std::to_string(8 + i % 40 * 19) +
                "\r\n    Top = " + std::to_string(8 + i / 40 % 40 * 14) + "\r\n    Caption = 'Label " + std::to_string(i) +
                "'\r\n  end\r\n";
    return text + "end\r\n";
}

// Panels in rows, each holding rows of labels, buttons and edits: Controls in all.
std::string ControlForm(int controls)
{
    constexpr int PerPanel = 24, Columns = 10;
    const int panels = controls / (PerPanel + 1);
    std::string text = "object Form1: TForm\r\n  Caption = 'Controls'\r\n  ClientHeight = " +
                       std::to_string((panels / Columns + 1) * 124) + "\r\n  ClientWidth = 1520\r\n";
    static const char* const Classes[] = {"TLabel", "TButton", "TEdit"};
    for (int p = 0; p < panels; ++p) {
        const std::string n = std::to_string(p);
        text += "  object Panel" + n + ": TPanel\r\n    Left = " + std::to_string(4 + p % Columns * 152) + "\r\n    Top = " +
                std::to_string(4 + p / Columns * 124) + "\r\n    Width = 148\r\n    Height = 120\r\n";
        for (int c = 0; c < PerPanel; ++c) {
            const std::string name = "C" + n + "_" + std::to_string(c);
            text += std::string("    object ") + name + ": " + Classes[c % 3] + "\r\n      Left = " +
                    std::to_string(4 + c % 4 * 36) + "\r\n      Top = " + std::to_string(4 + c / 4 * 19) +
                    "\r\n      Width = 34\r\n      Height = 17\r\n    end\r\n";
        }
        text += "  end\r\n";
    }
    return text + "end\r\n";
}

// A form file of its own, opened as the designer opens one, shown on a design surface that
// hears of every change.
class TDesignedForm {
public:
    explicit TDesignedForm(const std::string& text)
        : FFile(std::filesystem::temp_directory_path() / ("qev-bench-designer-" + std::to_string(::getpid()) + ".dfm"))
    {
        std::ofstream(FFile, std::ios::binary) << text;
        Form.Open(FFile.string());
        Surface.SetForm(&Form);
        Form.OnChanged = [this](const TFormChange& change) { Surface.FormChanged(change); };
    }
    ~TDesignedForm()
    {
        Form.OnChanged = nullptr;
        Surface.SetForm(nullptr);
        Form.Close();
        std::filesystem::remove(FFile);
    }

    TDesignSession Session;  // puts the classes of the platform in the class list
    TOpenForm Form;
    TDesignSurface Surface;

private:
    std::filesystem::path FFile;
};

void BM_DocumentWriteText(benchmark::State& state)
{
    RegisterVclClasses();
    const int n = int(state.range(0));
    auto document = TFormDocument::FromText(LabelForm(n), "labels.dfm");
    auto* label = As<TLabel>(document->Root()->FindComponent(u"Label" + IntToStr(n / 2)));
    bool flip = false;
    for (auto _ : state) {
        label->SetCaption((flip = !flip) ? u"Changed" : u"Label");
        benchmark::DoNotOptimize(document->Text().size());
    }
}
BENCHMARK(BM_DocumentWriteText)->Arg(10000)->Unit(benchmark::kMillisecond);

// One label's caption set through the inspector's editor, as one step.
struct TCaptionEdit {
    explicit TCaptionEdit(TDesignedForm& designed, int labels)
        : Form(designed.Form), Label(Form.Root()->FindComponent(u"Label" + IntToStr(labels / 2)))
    {
        GetComponentProperties({Label}, &Form.Designer(), [&](const TIntf<IProperty>& p) {
            if (p->GetName() == u"Caption") Caption = p;
        });
    }
    void Run()
    {
        Form.Change(u"Set Caption", {Label}, [&] { Caption->SetValue((FFlip = !FFlip) ? u"Changed" : u"Label"); });
    }
    TOpenForm& Form;
    TComponent* Label;
    TIntf<IProperty> Caption;

private:
    bool FFlip = false;
};

void BM_DesignerPropertyEdit(benchmark::State& state)
{
    const int n = int(state.range(0));
    TDesignedForm designed(LabelForm(n));
    TCaptionEdit edit(designed, n);
    for (auto _ : state) edit.Run();
    state.counters["Steps"] = double(designed.Form.UndoNames().size());
}
BENCHMARK(BM_DesignerPropertyEdit)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_DesignerUndo(benchmark::State& state)
{
    const int n = int(state.range(0));
    TDesignedForm designed(LabelForm(n));
    TCaptionEdit edit(designed, n);
    edit.Run();
    for (auto _ : state) {
        designed.Form.Undo();
        state.PauseTiming();
        designed.Form.Redo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DesignerUndo)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The mouse four pixels on and back with a button held, each step drawn as the surface
// paints it.
void BM_DesignerDragStep(benchmark::State& state)
{
    TDesignedForm designed(ControlForm(int(state.range(0))));
    TDesignSurface& surface = designed.Surface;
    surface.show();
    TComponent* button = designed.Form.Root()->FindComponent(u"C5_1");
    surface.SetSelection({button});
    QPoint at = surface.ComponentRect(button).center();
    auto send = [&](QEvent::Type type, QPoint point, Qt::MouseButtons buttons) {
        QMouseEvent event(type, point, surface.mapToGlobal(point), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&surface, &event);
    };
    send(QEvent::MouseButtonPress, at, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        send(QEvent::MouseMove, at + QPoint((++step & 1) ? 4 : 8, 0), Qt::LeftButton);
        surface.repaint();
    }
    send(QEvent::MouseButtonRelease, at, Qt::NoButton);
    surface.hide();
}
BENCHMARK(BM_DesignerDragStep)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
