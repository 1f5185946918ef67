// The colour dialog in a real Qt window, as the designer shows it: created, shown modally
// through the designer's driver, grabbed as a picture once it is up, and closed; and one
// drag step on its hue/saturation field. Peer: a QColorDialog constructed, shown, grabbed
// and closed the same way, and dragged on its own field (both warm: the run's first
// iterations load fonts and styles for the rest).
#include "designer/QtBridge.h"
#include "designer/QtModalDriver.h"
#include "color/IWQEVPLANDsnColorDialog.h"
#include "vcl/ComCtrls.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <map>

namespace {

// Once the event loop runs (the modal window is up), grab it and close it.
void GrabAndCloseWhenShown(QPixmap& picture)
{
    QTimer::singleShot(0, [&picture] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window) return;
        picture = window->grab();
        window->close();
    });
}

void BM_DialogQtShowGrab(benchmark::State& state)
{
    TStringList customColors;
    TQtModalDriver driver;
    QPixmap picture;
    for (auto _ : state) {
        TIWQEVPLANColorForm* form = CreateForm<TIWQEVPLANColorForm>(Application(), &customColors);
        GrabAndCloseWhenShown(picture);
        form->ShowModal();
        form->Free();
    }
    if (picture.width() != 385 || picture.height() != 453) state.SkipWithError("the window was not grabbed at its size");
}
BENCHMARK(BM_DialogQtShowGrab)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_Peer_QColorDialogShowGrab(benchmark::State& state)
{
    QPixmap picture;
    for (auto _ : state) {
        QColorDialog dialog(QColor(191, 191, 191));
        GrabAndCloseWhenShown(picture);
        dialog.exec();
    }
    if (picture.isNull()) state.SkipWithError("the window was not grabbed");
}
BENCHMARK(BM_Peer_QColorDialogShowGrab)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// Runs Body inside the display of the modal window that opens next, then closes the window.
template <class F>
void InsideModal(F body)
{
    QTimer::singleShot(0, [body] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window) return;
        body(window);
        window->close();
    });
}

void SendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button)
{
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Counts the paint events that widgets get and the pixels they are asked to paint, while
// it lives: what each side of a pair repaints.
class TPaintCounter : public QObject {
public:
    TPaintCounter() { qApp->installEventFilter(this); }
    ~TPaintCounter() override { qApp->removeEventFilter(this); }
    long long Events = 0, Pixels = 0;
    std::map<QString, long long> PixelsOf;  // by widget class and name

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++Events;
            long long pixels = 0;
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region()) pixels += (long long)r.width() * r.height();
            Pixels += pixels;
            PixelsOf[QString::fromLatin1(target->metaObject()->className()) + u' ' + target->objectName()] += pixels;
        }
        return false;
    }
};

// A drag over Field: each iteration is one move with the left button held, after which the
// window paints what the move changed and flushes it. Returns the last point moved to.
// Counts the paint events and pixels of a step (QEV_BENCH_PAINTS=1: of each widget too).
QPoint DragSteps(benchmark::State& state, QWidget* field)
{
    SendMouse(field, QEvent::MouseButtonPress, QPoint(1, 1), Qt::LeftButton);
    QApplication::processEvents();
    QPoint at(1, 1);
    int step = 0;
    auto move = [&] {
        step = step % (HueRange * 3) + 1;
        at = QPoint(1 + step % HueRange, 1 + step / 3 % SatRange);
        SendMouse(field, QEvent::MouseMove, at, Qt::NoButton);
        QApplication::processEvents();
    };
    for (auto _ : state) move();
    // What a step paints, counted over more steps after the timed ones.
    constexpr int Counted = 1000;
    TPaintCounter paints;
    for (int i = 0; i < Counted; ++i) move();
    SendMouse(field, QEvent::MouseButtonRelease, at, Qt::LeftButton);
    state.counters["paints_per_step"] = double(paints.Events) / Counted;
    state.counters["pixels_per_step"] = double(paints.Pixels) / Counted;
    if (std::getenv("QEV_BENCH_PAINTS"))
        for (const auto& [widget, pixels] : paints.PixelsOf)
            std::fprintf(stderr, "%s: %.1f\n", qPrintable(widget), double(pixels) / Counted);
    return at;
}

void BM_DialogQtDragStep(benchmark::State& state)
{
    TStringList customColors;
    TQtModalDriver driver;
    TIWQEVPLANColorForm* form = CreateForm<TIWQEVPLANColorForm>(Application(), &customColors);
    QPoint last;
    QColor shown;
    InsideModal([&](QWidget* window) {
        if (std::getenv("QEV_PEER_FOCUS")) std::fprintf(stderr, "ours focus %s %s\n", qApp->focusWidget() ? qApp->focusWidget()->metaObject()->className() : "none", qApp->focusWidget() ? qPrintable(qApp->focusWidget()->objectName()) : "");
        last = DragSteps(state, window->findChild<QWidget*>(QStringLiteral("PaintBoxColor")));
        shown = window->findChild<QWidget*>(QStringLiteral("PaintBoxPickedColor"))->grab().toImage().pixelColor(5, 5);
    });
    form->ShowModal();
    if (QPoint(form->MarkerX(), form->MarkerY()) != last || shown != ToQColor(form->PickedColor()))
        state.SkipWithError("the drag did not reach the model, or the picked colour is not shown");
    form->Free();
}
BENCHMARK(BM_DialogQtDragStep)->Unit(benchmark::kMicrosecond);

// A minimal Qt picker that repaints at each step what our dialog's window repaints: our
// dialog's controls as plain Qt widgets at their places, in its font (Qt's work for a
// repaint grows with the widgets it clips against), the field an image on which the marker
// is inverted as ours inverts it, and at each move with the button held the marker's old and
// new places, the picked colour's swatch and the hue, saturation, red, green and blue edits'
// texts painted anew.
class TPickerField : public QWidget {
public:
    TPickerField(QWidget* parent, QSize size) : QWidget(parent), FImage(size, QImage::Format_RGB32)
    {
        setObjectName(QStringLiteral("PickerField"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        FImage.fill(Qt::black);
        for (int s = 0; s < SatRange; ++s)
            for (int h = 0; h < HueRange; ++h)
                FImage.setPixel(TIWQEVPLANColorForm::HueToX(h), TIWQEVPLANColorForm::SatToY(s),
                                QColor::fromHsvF(float(h) / HueRange, float(s) / SatRange, 0.75f).rgb());
    }
    std::function<void(int hue, int sat)> Moved;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        for (const QRect& r : event->region()) painter.drawImage(r.topLeft(), FImage, r);
    }
    void mousePressEvent(QMouseEvent* event) override { Move(event->position().toPoint()); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (event->buttons() & Qt::LeftButton) Move(event->position().toPoint());
    }

private:
    void Move(QPoint at)
    {
        if (at.x() < 1 || at.x() > width() - 2 || at.y() < 1 || at.y() > height() - 2) return;
        const int hue = TIWQEVPLANColorForm::XToHue(at.x()), sat = TIWQEVPLANColorForm::YToSat(at.y());
        if (FMarker.x() >= 0) InvertCross(FMarker);
        FMarker = QPoint(TIWQEVPLANColorForm::HueToX(hue), TIWQEVPLANColorForm::SatToY(sat));
        InvertCross(FMarker);
        Moved(hue, sat);
    }
    void InvertCross(QPoint at)
    {
        const QRect cross(at.x() - 10, at.y() - 10, 20, 20);
        for (int i = 0; i < 20; ++i) {
            Invert(at.x(), cross.top() + i);
            Invert(cross.left() + i, at.y());
        }
        update(cross);
    }
    void Invert(int x, int y)
    {
        if (FImage.rect().contains(x, y)) FImage.setPixel(x, y, ~FImage.pixel(x, y) | 0xFF000000u);
    }
    QImage FImage;
    QPoint FMarker{-1, -1};
};

class TPickerSwatch : public QWidget {
public:
    explicit TPickerSwatch(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }
    void SetColor(QColor color)
    {
        FColor = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), FColor); }

private:
    QColor FColor;
};

// A widget that fills itself, for what stands in the window and paints nothing while the
// field is dragged (the other paint boxes and the grids).
class TPlainRaster : public QWidget {
public:
    explicit TPlainRaster(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent* event) override { QPainter(this).fillRect(event->rect(), palette().base()); }
};

class TMinimalPicker : public QDialog {
public:
    // Layout: our dialog, made and never shown, whose controls the picker copies.
    explicit TMinimalPicker(TIWQEVPLANColorForm* layout) : FLayout(layout)
    {
        const TFont* font = layout->Font();
        QFont qfont(ToQString(font->Name()));
        qfont.setPixelSize(std::max(1, int(std::lround(font->Size() * 96.0 / 72.0))));
        setFont(qfont);
        setFixedSize(layout->ClientWidth(), layout->ClientHeight());
        Copy(layout, this);
        FField->Moved = [this](int hue, int sat) {
            const QColor color = QColor::fromHsvF(float(hue) / HueRange, float(sat) / SatRange, 0.75f);
            FSwatch->SetColor(color);
            const int values[] = {hue, sat, color.red(), color.green(), color.blue()};
            for (int i = 0; i < 5; ++i) FEdits[i]->setText(QString::number(values[i]));
        };
    }
    QWidget* Field() const { return FField; }
    QString Hue() const { return FEdits[0]->text(); }

private:
    void Copy(const TWinControl* container, QWidget* parent)
    {
        const TEdit* edits[] = {FLayout->EditHue, FLayout->EditSat, FLayout->editRed, FLayout->editGreen, FLayout->editBlue};
        for (int i = 0; i < container->ControlCount(); ++i) {
            TControl* c = container->Controls(i);
            QWidget* w = nullptr;
            if (c == FLayout->PaintBoxColor) {
                w = FField = new TPickerField(parent, QSize(c->Width(), c->Height()));
            } else if (c == FLayout->PaintBoxPickedColor) {
                w = FSwatch = new TPickerSwatch(parent);
            } else if (auto* pages = Is<TPageControl>(c)) {
                auto* tabs = new QTabWidget(parent);
                for (int p = 0; p < pages->PageCount(); ++p) {
                    auto* sheet = new QWidget;
                    tabs->addTab(sheet, ToQString(pages->Pages(p)->Caption()));
                    Copy(pages->Pages(p), sheet);
                }
                tabs->setCurrentIndex(pages->ActivePageIndex());
                w = tabs;
            } else if (Is<TLabel>(c)) {
                auto* label = new QLabel(ToQString(c->Caption()), parent);
                label->setTextFormat(Qt::PlainText);
                w = label;
            } else if (Is<TButton>(c)) {
                w = new QPushButton(ToQString(c->Caption()), parent);
            } else if (auto* edit = Is<TEdit>(c)) {
                auto* line = new QLineEdit(ToQString(edit->Text()), parent);
                for (int e = 0; e < 5; ++e)
                    if (edits[e] == edit) FEdits[e] = line;
                w = line;
            } else if (Is<TTrackBar>(c)) {
                w = new QSlider(Qt::Horizontal, parent);
            } else if (Is<TStatusBar>(c)) {
                w = new QStatusBar(parent);
            } else {
                w = new TPlainRaster(parent);
            }
            w->setGeometry(c->Left(), c->Top(), c->Width(), c->Height());
            w->setVisible(c->Visible());
        }
    }
    TIWQEVPLANColorForm* FLayout;
    TPickerField* FField = nullptr;
    TPickerSwatch* FSwatch = nullptr;
    QLineEdit* FEdits[5] = {};
};

void BM_Peer_QtPickerDragStep(benchmark::State& state)
{
    TStringList customColors;
    TIWQEVPLANColorForm* layout = CreateForm<TIWQEVPLANColorForm>(Application(), &customColors);
    TMinimalPicker picker(layout);
    layout->Free();
    QPoint last;
    InsideModal([&](QWidget*) {
        if (std::getenv("QEV_PEER_FOCUS")) std::fprintf(stderr, "focus %s\n", qApp->focusWidget() ? qApp->focusWidget()->metaObject()->className() : "none");
        last = DragSteps(state, picker.Field());
    });
    picker.exec();
    if (picker.Hue() != QString::number(TIWQEVPLANColorForm::XToHue(last.x())))
        state.SkipWithError("the drag did not reach the picker");
}
BENCHMARK(BM_Peer_QtPickerDragStep)->Unit(benchmark::kMicrosecond);

void BM_Peer_QColorDialogDragStep(benchmark::State& state)
{
    QColorDialog dialog(QColor(191, 191, 191));
    InsideModal([&](QWidget* window) {
        for (QWidget* child : window->findChildren<QWidget*>())
            if (child->metaObject()->className() == QByteArray("QColorPicker")) DragSteps(state, child);
    });
    dialog.exec();
    if (dialog.currentColor() == QColor(191, 191, 191)) state.SkipWithError("the drag did not reach the dialog");
}
BENCHMARK(BM_Peer_QColorDialogDragStep)->Unit(benchmark::kMicrosecond);

}  // namespace
