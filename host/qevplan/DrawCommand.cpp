#include "Commands.h"
#include "OutputFile.h"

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
        if (comma == String::npos || !TryStrToInt(s.substr(start, comma - start), parts[i]))
            throw EUsageError(u"--rect needs L,T,R,B, not '" + s + u"'");
        start = comma + 1;
    }
    TRect rect{parts[0], parts[1], parts[2], parts[3]};
    if (rect.Left < 0 || rect.Top < 0 || rect.Left >= rect.Right || rect.Top >= rect.Bottom ||
        rect.Right > MaxSide || rect.Bottom > MaxSide)
        throw EUsageError(u"--rect " + s + u" must satisfy 0 <= L < R <= " + IntToStr(MaxSide) + u" and 0 <= T < B <= " +
                          IntToStr(MaxSide));
    return rect;
}

int Run(const TCommandLine& Line)
{
    const TRect rect = ParseRect(*Line.Value("--rect"));
    const std::string& png = *Line.Value("--png");
    const bool selected = Line.Has("--selected");
    std::optional<String> listValue;
    if (const std::string* value = Line.Value("--list")) listValue = Utf8ToString(*value);
    const std::string& form = Line.Args()[0];
    // Refused before anything is drawn: the picture never takes the form's place.
    const TOutputRule output = PngOutput({form}, Line.Has(ForceOption.Name));
    output.Check(png);

    TIntf<IProperty> prop = OpenFormSession(Line, form, TFileLock::ForReading).FindProperty(Utf8ToString(Line.Args()[1]));
    // The picture reaches past the rectangle where a swatch does (an item higher than wide).
    TBitmap bitmap(std::min(std::max(rect.Right, rect.Left + rect.Height()), MaxSide), rect.Bottom);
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
            list->ListDrawValue(*listValue, canvas, rect, selected);
        else
            DefaultPropertyListDrawValue(*listValue, canvas, rect, selected);
    } else if (auto cell = Supports<ICustomPropertyDrawing>(prop.get())) {
        cell->PropDrawValue(canvas, rect, selected);
    } else {
        DefaultPropertyDrawValue(EditorOf(prop), canvas, rect);
    }
    bitmap.SaveToPNG(png);
    PrintLine(Utf8ToString(png) + u": " + IntToStr(bitmap.Width()) + u" x " + IntToStr(bitmap.Height()));
    return 0;
}

const TOption Options[] = {
    {"--rect", "L,T,R,B", "The cell's rectangle in the picture.", true},
    {"--png", "OUT", "The picture file to write; an existing file that is not a PNG picture, the form\n"
                     "read, or a name of a form file is refused.", true},
    {"--selected", nullptr, "Draws the cell (or the item) as selected."},
    {"--list", "VALUE", "Draws the item VALUE of the value list instead of the cell."},
    ForceOption, VerboseOption, QuietOption, WaitOption, UnitPathOption,
};

}  // namespace

extern const TCommand DrawCommand{"draw", "FORM COMP.PROP",
                           "Draws the property's value cell as the inspector does (or the item VALUE of its\n"
                           "value list) on the inspector's background and writes it as a PNG picture.",
                           2, 2, Options, Run};
