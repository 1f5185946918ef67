// The colour dialog in a real Qt window, as the designer shows it: created, shown modally
// through the designer's driver, grabbed as a picture once it is up, and closed; and one
// drag step on its hue/saturation field. Peer: a QColorDialog constructed, shown, grabbed
// and closed the same way, and dragged on its own field (both warm: the run's first
// iterations load fonts and styles for the rest).
#include "designer/QtBridge.h"
#include "designer/QtModalDriver.h"
#include "color/IWQEVPLANDsnColorDialog.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QColorDialog>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>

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
BENCHMARK(BM_DialogQtShowGrab)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_Peer_QColorDialogShowGrab)->Unit(benchmark::kMillisecond);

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

// A drag over Field: each iteration is one move with the left button held, after which the
// window paints what the move changed and flushes it. Returns the last point moved to.
QPoint DragSteps(benchmark::State& state, QWidget* field)
{
    SendMouse(field, QEvent::MouseButtonPress, QPoint(1, 1), Qt::LeftButton);
    QApplication::processEvents();
    QPoint at(1, 1);
    int step = 0;
    for (auto _ : state) {
        step = step % (HueRange * 3) + 1;
        at = QPoint(1 + step % HueRange, 1 + step / 3 % SatRange);
        SendMouse(field, QEvent::MouseMove, at, Qt::NoButton);
        QApplication::processEvents();
    }
    SendMouse(field, QEvent::MouseButtonRelease, at, Qt::LeftButton);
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
        last = DragSteps(state, window->findChild<QWidget*>(QStringLiteral("PaintBoxColor")));
        shown = window->findChild<QWidget*>(QStringLiteral("PaintBoxPickedColor"))->grab().toImage().pixelColor(5, 5);
    });
    form->ShowModal();
    if (QPoint(form->MarkerX(), form->MarkerY()) != last || shown != ToQColor(form->PickedColor()))
        state.SkipWithError("the drag did not reach the model, or the picked colour is not shown");
    form->Free();
}
BENCHMARK(BM_DialogQtDragStep)->Unit(benchmark::kMicrosecond);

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
