#include "Commands.h"

#include "designide/VCLEditors.h"
#include "rtl/SafeFile.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <optional>

namespace {

// Larger pictures are refused: they show nothing that a cell of the inspector could.
constexpr int MaxSide = 4096;

TRect ParseRect(const std::string& text)
{
    String s = Utf8ToString(text);
    int parts[4];
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        size_t comma = i < 3 ? s.find(u',', start) : s.size();
        if (comma == String::npos) throw EConvertError(u"--rect needs L,T,R,B, not '" + s + u"'");
        parts[i] = StrToInt(StringView(s).substr(start, comma - start));
        start = comma + 1;
    }
    TRect rect{parts[0], parts[1], parts[2], parts[3]};
    if (rect.Left < 0 || rect.Top < 0 || rect.Left >= rect.Right || rect.Top >= rect.Bottom ||
        rect.Right > MaxSide || rect.Bottom > MaxSide)
        throw EConvertError(u"--rect " + s + u" must satisfy 0 <= L < R <= " + IntToStr(MaxSide) + u" and 0 <= T < B <= " +
                            IntToStr(MaxSide));
    return rect;
}

int Run(const TCommandArgs& Args)
{
    std::optional<TRect> rect;
    std::optional<std::string> png;
    std::optional<String> listValue;
    bool selected = false;
    for (size_t i = 2; i < Args.size(); ++i) {
        const bool hasValue = i + 1 < Args.size();
        if (IsOption(Args, i, "--selected"))
            selected = true;
        else if (IsOption(Args, i, "--rect") && hasValue)
            rect = ParseRect(Args[++i]);
        else if (IsOption(Args, i, "--png") && hasValue)
            png = Args[++i];
        else if (IsOption(Args, i, "--list") && hasValue)
            listValue = Utf8ToString(Args[++i]);
        else
            throw EConvertError(u"Unknown or incomplete option '" + Utf8ToString(Args[i]) + u"'");
    }
    if (!rect || !png) throw EConvertError(u"draw needs --rect L,T,R,B and --png OUT");

    TIntf<IProperty> prop = OpenFormSession(Args[0], TFileLock::ForReading).FindProperty(Utf8ToString(Args[1]));
    // The picture reaches past the rectangle where a swatch does (an item higher than wide).
    TBitmap bitmap(std::min(std::max(rect->Right, rect->Left + rect->Height()), MaxSide), rect->Bottom);
    TCanvas* canvas = bitmap.Canvas();
    canvas->Brush()->SetColor(clWindow);
    canvas->FillRect(Rect(0, 0, bitmap.Width(), bitmap.Height()));
    canvas->Font()->SetColor(clWindowText);
    if (listValue) {
        if (selected) {  // the list chooses the highlight colours for its selected item
            canvas->Brush()->SetColor(clHighlight);
            canvas->Font()->SetColor(clHighlightText);
        }
        if (auto list = Supports<ICustomPropertyListDrawing>(prop.get()))
            list->ListDrawValue(*listValue, canvas, *rect, selected);
        else
            DefaultPropertyListDrawValue(*listValue, canvas, *rect, selected);
    } else if (auto cell = Supports<ICustomPropertyDrawing>(prop.get())) {
        cell->PropDrawValue(canvas, *rect, selected);
    } else {
        DefaultPropertyDrawValue(EditorOf(prop), canvas, *rect);
    }
    RefuseReadOnlyFile(*png);
    bitmap.SaveToPNG(*png);
    PrintLine(Utf8ToString(*png) + u": " + IntToStr(bitmap.Width()) + u" x " + IntToStr(bitmap.Height()));
    return 0;
}

}  // namespace

const TCommand DrawCommand{"draw", "FORM COMP.PROP --rect L,T,R,B [--selected] [--list VALUE] --png OUT",
                           "Draws the property's value cell as the inspector does (or the item VALUE of its\n"
                           "      value list) on the inspector's background and writes it as a PNG picture.",
                           6, 9, Run};
