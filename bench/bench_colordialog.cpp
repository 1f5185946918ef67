// The colour dialog where the user feels it: the hue/saturation field paint, one drag step
// on it, one typed key, creating the dialog and showing it, and SetSelectedIdentifier.
// Peers: the same field filled by plain long double code (for the baseline target and with
// SSE3) and by Qt's QColor::fromHsvF, a memcpy of the finished field (the floor), and
// QColorDialog under the offscreen platform: constructed only, the peer of our dialog made
// and freed; constructed and rendered hidden, the peer of our dialog made and painted.
#include "PlainField.h"

#include "color/IWQEVPLANDsnColorDialog.h"
#include "vcl/HeadlessDriver.h"

#include <benchmark/benchmark.h>

#include <QColor>
#include <QColorDialog>
#include <QImage>
#include <QPixmap>

#include <cstring>
#include <memory>

namespace {

constexpr int FieldSize = HueRange + 2;  // the field inside its one-pixel frame

// A dialog made as the colour editor makes it, on slots of its own.
struct TDialog {
    TStringList Slots;
    TIWQEVPLANColorForm* Form = CreateForm<TIWQEVPLANColorForm>(Application(), &Slots);
    ~TDialog() { Form->Free(); }
};

// Runs Body with a user at the shown dialog (after its first paint), as a modal display.
template <class F>
void WithUser(TIWQEVPLANColorForm* form, F body)
{
    THeadlessDriver driver([&](THeadlessUser& user) { body(user); });
    form->ShowModal();
}

void BM_FieldPaint(benchmark::State& state)
{
    TDialog dialog;
    TPaintBox* field = dialog.Form->PaintBoxColor;
    dialog.Form->PaintBoxColorPaint(field);
    // The pixels inside the frame must be the plain fill's, bit for bit (the marker is
    // not drawn yet: a direct paint of a dialog that was never shown enables it and draws
    // it, so compare where the cross is not).
    std::vector<uint32_t> expected(size_t(FieldSize) * FieldSize), sse3(expected.size());
    PlainFieldFill(expected);
    PlainFieldFillSSE3(sse3);
    if (sse3 != expected) {
        state.SkipWithError("the SSE3 plain fill differs from the baseline one");
        return;
    }
    const std::vector<uint32_t>& pixels = field->Raster()->Pixels();
    const int cx = dialog.Form->MarkerX(), cy = dialog.Form->MarkerY();
    for (int y = 1; y <= SatRange; ++y)
        for (int x = 1; x <= HueRange; ++x) {
            bool onCross = (x == cx && y >= cy - 10 && y < cy + 10) || (y == cy && x >= cx - 10 && x < cx + 10);
            if (!onCross && pixels[size_t(y) * FieldSize + size_t(x)] != expected[size_t(y) * FieldSize + size_t(x)]) {
                state.SkipWithError("the field's pixels differ from the plain fill");
                return;
            }
        }
    for (auto _ : state) {
        dialog.Form->PaintBoxColorPaint(field);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * HueRange * SatRange);
}
BENCHMARK(BM_FieldPaint)->Unit(benchmark::kMillisecond);

void BM_Peer_PlainLongDoubleFill(benchmark::State& state)
{
    std::vector<uint32_t> pixels(size_t(FieldSize) * FieldSize);
    for (auto _ : state) {
        PlainFieldFill(pixels);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * HueRange * SatRange);
}
BENCHMARK(BM_Peer_PlainLongDoubleFill)->Unit(benchmark::kMillisecond);

void BM_Peer_PlainLongDoubleFillSSE3(benchmark::State& state)
{
    std::vector<uint32_t> pixels(size_t(FieldSize) * FieldSize);
    for (auto _ : state) {
        PlainFieldFillSSE3(pixels);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * HueRange * SatRange);
}
BENCHMARK(BM_Peer_PlainLongDoubleFillSSE3)->Unit(benchmark::kMillisecond);

void BM_Peer_QtFromHsvFFill(benchmark::State& state)
{
    QImage field(HueRange, SatRange, QImage::Format_RGB32);
    for (auto _ : state) {
        for (int n = SatRange - 1; n >= 0; --n) {
            auto* row = reinterpret_cast<QRgb*>(field.scanLine(SatRange - 1 - n));
            for (int i = 0; i < HueRange; ++i)
                row[i] = QColor::fromHsvF(float(i) / HueRange, float(n) / SatRange, 0.75f).rgb();
        }
        benchmark::DoNotOptimize(field.constBits());
    }
    state.SetItemsProcessed(state.iterations() * HueRange * SatRange);
}
BENCHMARK(BM_Peer_QtFromHsvFFill)->Unit(benchmark::kMillisecond);

void BM_Peer_MemcpyField(benchmark::State& state)
{
    TDialog dialog;
    dialog.Form->PaintBoxColorPaint(dialog.Form->PaintBoxColor);
    const std::vector<uint32_t>& finished = dialog.Form->PaintBoxColor->Raster()->Pixels();
    std::vector<uint32_t> copy(finished.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), finished.data(), finished.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * finished.size() * sizeof(uint32_t)));
}
BENCHMARK(BM_Peer_MemcpyField)->Unit(benchmark::kMicrosecond);

// One move with the left button held, through the control's input entry point: hue,
// saturation, the marker, the picked colour and its swatch, the three edits, and the
// application's paint of what that invalidated.
void BM_DragStep(benchmark::State& state)
{
    TDialog dialog;
    TPaintBox* field = dialog.Form->PaintBoxColor;
    WithUser(dialog.Form, [&](THeadlessUser& user) {
        user.MouseDown(field, TMouseButton::mbLeft, 1, 1);
        int step = 0;
        for (auto _ : state) {
            step = step % (HueRange * 3) + 1;
            user.MouseMove(field, 1 + step % HueRange, 1 + step / 3 % SatRange);
        }
        user.MouseUp(field, TMouseButton::mbLeft, 1, 1);
    });
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);

// One key typed into the red edit: alternately a digit (red 2 becomes 25) and a backspace
// (back to 2); each is a valid value, so each runs the whole chain.
void BM_TypeKeyInRedEdit(benchmark::State& state)
{
    TDialog dialog;
    WithUser(dialog.Form, [&](THeadlessUser& user) {
        user.Clear(dialog.Form->editRed);
        user.Type(dialog.Form->editRed, u"2");
        bool digit = true;
        for (auto _ : state) {
            if (digit)
                user.Type(dialog.Form->editRed, u"5");
            else
                user.PressKey(VK_BACK);
            digit = !digit;
        }
    });
    if (dialog.Form->Red() != 2 && dialog.Form->Red() != 25) state.SkipWithError("the red edit did not take the keys");
}
BENCHMARK(BM_TypeKeyInRedEdit)->Unit(benchmark::kMicrosecond);

void BM_DialogCreateDestroy(benchmark::State& state)
{
    TStringList customColors;
    for (auto _ : state) {
        TIWQEVPLANColorForm* form = CreateForm<TIWQEVPLANColorForm>(Application(), &customColors);
        benchmark::DoNotOptimize(form);
        form->Free();
    }
}
BENCHMARK(BM_DialogCreateDestroy)->Unit(benchmark::kMicrosecond);

// Created, shown modally and painted for the first time (every control of the Custom
// Colors page and the form), then closed and freed.
void BM_DialogCreateFirstPaint(benchmark::State& state)
{
    TStringList customColors;
    THeadlessDriver driver;
    for (auto _ : state) {
        TIWQEVPLANColorForm* form = CreateForm<TIWQEVPLANColorForm>(Application(), &customColors);
        driver.AddScript([](THeadlessUser& user) { user.CloseForm(); });
        form->ShowModal();
        form->Free();
    }
}
BENCHMARK(BM_DialogCreateFirstPaint)->Unit(benchmark::kMicrosecond);

void BM_Peer_QColorDialogConstruct(benchmark::State& state)
{
    for (auto _ : state) {
        auto dialog = std::make_unique<QColorDialog>(QColor(191, 191, 191));
        benchmark::DoNotOptimize(dialog.get());
    }
}
BENCHMARK(BM_Peer_QColorDialogConstruct)->Unit(benchmark::kMicrosecond);

// The peer of a first paint: a QColorDialog made, laid out and rendered into a picture
// without being shown (QWidget::grab paints every child), then destroyed.
void BM_Peer_QColorDialogRenderHidden(benchmark::State& state)
{
    QSize size;
    for (auto _ : state) {
        QColorDialog dialog(QColor(191, 191, 191));
        QPixmap picture = dialog.grab();
        size = picture.size();
        benchmark::DoNotOptimize(picture.cacheKey());
    }
    if (size.isEmpty()) state.SkipWithError("the dialog was not rendered");
}
BENCHMARK(BM_Peer_QColorDialogRenderHidden)->Unit(benchmark::kMicrosecond);

void BM_SetSelectedIdentifierWebName(benchmark::State& state)
{
    TDialog dialog;
    for (auto _ : state) dialog.Form->SetSelectedIdentifier(u"clWebCornflowerBlue");
}
BENCHMARK(BM_SetSelectedIdentifierWebName)->Unit(benchmark::kMicrosecond);

void BM_SetSelectedIdentifierNumber(benchmark::State& state)
{
    TDialog dialog;
    for (auto _ : state) dialog.Form->SetSelectedIdentifier(u"$00804020");
    if (dialog.Form->Red() != 0x20 || dialog.Form->Blue() != 0x80) state.SkipWithError("the number did not load the picker");
}
BENCHMARK(BM_SetSelectedIdentifierNumber)->Unit(benchmark::kMicrosecond);

}  // namespace
