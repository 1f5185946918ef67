// The web colour property editor as the inspector uses it when the user opens the value
// list: GetValues, then ListDrawValue of every listed value into an item of the list.
// Peers: the host's own TColorProperty drawing the same values, and Qt painting a swatch
// and the text for each value into a QImage of the same size.
#include "color/IWQEVPLANDsnColor.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

namespace {

class TBenchSwatch : public TPersistent {
    QEV_DECLARE_CLASS(TBenchSwatch)
public:
    TIWColor FColor = 0x123456;
};

}  // namespace

QEV_DEFINE_CLASS(TBenchSwatch, TPersistent, {Property(u"Color", TypeInfoTIWColor(), &TBenchSwatch::FColor)})

namespace {

constexpr int ItemWidth = 160, ItemHeight = 16;

// The editor that the host makes for the swatch's colour, registered as the package does
// for the planner's classes.
TIntf<IProperty> ColorEditor(TBenchSwatch& swatch, IDesigner& designer)
{
    static const TPropInfo* info = [] {
        RegisterPropertyEditor(TypeInfoTIWColor(), TBenchSwatch::StaticClass(), u"", TIWQEVPLANColorEditor::StaticClass());
        return GetPropInfo(TBenchSwatch::StaticClass(), u"Color");
    }();
    return CreatePropertyEditor({&swatch}, &designer, info);
}

std::vector<String> ListedValues(IProperty& prop)
{
    std::vector<String> values;
    prop.GetValues([&](const String& s) { values.push_back(s); });
    return values;
}

void BM_ColorEditorGetValues(benchmark::State& state)
{
    TBenchSwatch swatch;
    TDesigner designer;
    TIntf<IProperty> prop = ColorEditor(swatch, designer);
    size_t count = 0;
    for (auto _ : state) {
        count = 0;
        prop->GetValues([&](const String& s) { count += s.size() > 0; });
        benchmark::DoNotOptimize(count);
    }
    state.counters["values"] = double(count);
}
BENCHMARK(BM_ColorEditorGetValues);

// Every listed value drawn as a list item, alternately selected, on one bitmap.
void DrawEveryValue(benchmark::State& state, ICustomPropertyListDrawing& drawing, const std::vector<String>& values)
{
    TBitmap list(ItemWidth, ItemHeight);
    list.Canvas()->Brush()->SetColor(clWindow);
    for (auto _ : state) {
        bool selected = false;
        for (const String& value : values) {
            drawing.ListDrawValue(value, list.Canvas(), Rect(0, 0, ItemWidth, ItemHeight), selected);
            selected = !selected;
        }
        benchmark::DoNotOptimize(list.Pixels().data());
    }
    state.counters["values"] = double(values.size());
    state.SetItemsProcessed(int64_t(state.iterations() * values.size()));
}

void BM_ColorEditorListDrawValue(benchmark::State& state)
{
    TBenchSwatch swatch;
    TDesigner designer;
    TIntf<IProperty> prop = ColorEditor(swatch, designer);
    TIntf<ICustomPropertyListDrawing> drawing = Supports<ICustomPropertyListDrawing>(prop.get());
    DrawEveryValue(state, *drawing.get(), ListedValues(*prop.get()));
}
BENCHMARK(BM_ColorEditorListDrawValue)->Unit(benchmark::kMicrosecond);

// Peer: the host's TColorProperty drawing the same texts (it knows the platform's names only).
void BM_Peer_HostColorPropertyListDrawValue(benchmark::State& state)
{
    TBenchSwatch swatch;
    TDesigner designer;
    std::vector<String> values = ListedValues(*ColorEditor(swatch, designer).get());
    TIntf<TColorProperty> host(new TColorProperty);
    DrawEveryValue(state, *static_cast<ICustomPropertyListDrawing*>(host.get()), values);
}
BENCHMARK(BM_Peer_HostColorPropertyListDrawValue)->Unit(benchmark::kMicrosecond);

// Peer: Qt drawing what our editor draws for each item: the cleared square, the framed
// swatch in the value's colour and the name beside it.
void BM_Peer_QtListDrawValue(benchmark::State& state)
{
    TBenchSwatch swatch;
    TDesigner designer;
    std::vector<QString> names;
    std::vector<QColor> colors;
    for (const String& value : ListedValues(*ColorEditor(swatch, designer).get())) {
        names.push_back(QString::fromStdU16String(value));
        TColor c = ColorToRGB(StringToIWColor(value));
        colors.emplace_back(GetRValue(c), GetGValue(c), GetBValue(c));
    }
    QImage list(ItemWidth, ItemHeight, QImage::Format_RGB32);
    list.fill(Qt::white);
    for (auto _ : state) {
        QPainter painter(&list);
        for (size_t i = 0; i < names.size(); ++i) {
            painter.fillRect(0, 0, ItemHeight, ItemHeight, Qt::white);
            painter.setPen(i % 2 ? Qt::white : Qt::black);
            painter.setBrush(colors[i]);
            painter.drawRect(1, 1, ItemHeight - 3, ItemHeight - 3);
            painter.setPen(Qt::black);
            painter.drawText(QRect(ItemHeight, 0, ItemWidth - ItemHeight, ItemHeight), Qt::AlignVCenter, names[i]);
        }
        painter.end();
        benchmark::DoNotOptimize(list.constBits());
    }
    state.counters["values"] = double(names.size());
    state.SetItemsProcessed(int64_t(state.iterations() * names.size()));
}
BENCHMARK(BM_Peer_QtListDrawValue)->Unit(benchmark::kMicrosecond);

}  // namespace
