// The web colour property editor's SetValue with any text, as the inspector passes what the
// user typed: a web or platform identifier or a number is stored and the designer told;
// anything else raises the platform's conversion error and changes nothing. Whatever was
// stored, the value text reads back to the same colour, and drawing any text as a list item
// or the value cell succeeds.
#include "FuzzCheck.h"
#include "color/IWQEVPLANDsnColor.h"

namespace {

class TFuzzSwatch : public TPersistent {
    QEV_DECLARE_CLASS(TFuzzSwatch)
public:
    TIWColor FColor = 0;
};

}  // namespace

QEV_DEFINE_CLASS(TFuzzSwatch, TPersistent, {Property(u"Color", TypeInfoTIWColor(), &TFuzzSwatch::FColor)})

namespace {

const TPropInfo* ColorProperty()
{
    static const TPropInfo* info = [] {
        RegisterPropertyEditor(TypeInfoTIWColor(), TFuzzSwatch::StaticClass(), u"", TIWQEVPLANColorEditor::StaticClass());
        return GetPropInfo(TFuzzSwatch::StaticClass(), u"Color");
    }();
    return info;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const String text = FuzzText(data, size);
    constexpr TIWColor initial = 0x00123456;
    TFuzzSwatch swatch;
    swatch.FColor = initial;
    TDesigner designer;
    int modifications = 0;
    designer.OnModified = [&] { ++modifications; };
    TIntf<IProperty> prop = CreatePropertyEditor({&swatch}, &designer, ColorProperty());
    FUZZ_CHECK(Is<TIWQEVPLANColorEditor>(dynamic_cast<TObject*>(prop.get())) != nullptr);

    // Web identifiers first, then the base's rules: platform identifiers, then numbers.
    TIWColor expected = 0;
    const bool accepted = IdentToIWColor(text, expected) || IdentToColor(text, expected) || TryStrToInt(text, expected);
    try {
        prop->SetValue(text);
        FUZZ_CHECK(accepted);
        FUZZ_CHECK(swatch.FColor == expected);
        FUZZ_CHECK(modifications == 1);
    } catch (const Exception& e) {
        FUZZ_CHECK(!accepted);
        FUZZ_CHECK(dynamic_cast<const EConvertError*>(&e) != nullptr);
        FUZZ_CHECK(swatch.FColor == initial);
        FUZZ_CHECK(modifications == 0);
    }

    const TIWColor stored = swatch.FColor;
    const String shown = prop->GetValue();
    FUZZ_CHECK(StringToIWColor(shown) == stored);
    prop->SetValue(shown);
    FUZZ_CHECK(swatch.FColor == stored);

    TBitmap item(48, 16);
    TIntf<ICustomPropertyListDrawing> list = Supports<ICustomPropertyListDrawing>(prop.get());
    TIntf<ICustomPropertyDrawing> cell = Supports<ICustomPropertyDrawing>(prop.get());
    FUZZ_CHECK(list && cell);
    item.Canvas()->Brush()->SetColor(clWindow);
    item.Canvas()->Pen()->SetColor(clWindowText);
    list->ListDrawValue(text, item.Canvas(), Rect(0, 0, 48, 16), size % 2 == 0);
    FUZZ_CHECK(item.Canvas()->Brush()->Color() == clWindow && item.Canvas()->Pen()->Color() == clWindowText);
    cell->PropDrawValue(item.Canvas(), Rect(0, 0, 48, 16), false);
    return 0;
}
