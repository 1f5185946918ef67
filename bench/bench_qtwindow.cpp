// The colour dialog in a real Qt window, as the designer shows it: created, shown modally
// through the designer's driver, grabbed as a picture once it is up, and closed. Peer: a
// QColorDialog constructed, shown, grabbed and closed the same way (both warm: the run's
// first iterations load fonts and styles for the rest).
#include "designer/QtModalDriver.h"
#include "color/IWQEVPLANDsnColorDialog.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QColorDialog>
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

}  // namespace
