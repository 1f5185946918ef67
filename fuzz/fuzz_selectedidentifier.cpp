// The colour dialog's SetSelectedIdentifier with any texts (one per line of the input, the
// page control moved between them): a web or platform identifier sets only the selection,
// a number also loads the picker in step, and any other text raises EConvertError with
// only the identifier and its label changed.
#include "FuzzCheck.h"
#include "color/IWQEVPLANDsnColorDialog.h"
#include "iwcolor/Iwcolor.h"

#include <algorithm>

namespace {

// What a selection may change, besides the identifier and its label.
struct TDialogState {
    int Page;
    int32_t Hue, Sat, Bright, Red, Green, Blue;
    TColor Picked, Selected;
    String Edits[6];

    explicit TDialogState(const TIWQEVPLANColorForm* f)
        : Page(f->PageControl1->ActivePageIndex()), Hue(f->Hue()), Sat(f->Sat()), Bright(f->Bright()), Red(f->Red()),
          Green(f->Green()), Blue(f->Blue()), Picked(f->PickedColor()), Selected(f->SelectedColor()),
          Edits{f->EditHue->Text(), f->EditSat->Text(), f->EditBright->Text(), f->editRed->Text(), f->editGreen->Text(),
                f->editBlue->Text()}
    {
    }
    bool SamePicker(const TDialogState& o) const
    {
        return Page == o.Page && Hue == o.Hue && Sat == o.Sat && Bright == o.Bright && Red == o.Red &&
               Green == o.Green && Blue == o.Blue && Picked == o.Picked && std::equal(Edits, Edits + 6, o.Edits);
    }
};

void CheckSelection(TIWQEVPLANColorForm* form, const String& text)
{
    const TDialogState before(form);
    TIWColor known = 0;
    const bool isIdentifier = IdentToIWColor(text, known);
    int32_t number = 0;
    const bool isNumber = TryStrToInt(text, number);
    try {
        form->SetSelectedIdentifier(text);
        FUZZ_CHECK(isIdentifier || isNumber);
        const TDialogState after(form);
        if (isIdentifier) {
            FUZZ_CHECK(form->SelectedColor() == known);
            FUZZ_CHECK(after.SamePicker(before));
        } else {
            FUZZ_CHECK(form->SelectedColor() == number);
            FUZZ_CHECK(after.Page == 2);
            FUZZ_CHECK(form->Red() == (number & 0xFF) && form->Green() == (number >> 8 & 0xFF) &&
                       form->Blue() == (number >> 16 & 0xFF));
            FUZZ_CHECK(form->PickedColor() == RGB(form->Red(), form->Green(), form->Blue()));
            long double h, s, b;
            TIWQEVPLANColorForm::RGBToHSB(form->Red(), form->Green(), form->Blue(), h, s, b);
            FUZZ_CHECK(form->Hue() == Round(HueRange * h) && form->Sat() == Round(SatRange * s) &&
                       form->Bright() == Round(BrightRange * b));
            const String shown[6] = {IntToStr(form->Hue()), IntToStr(form->Sat()), IntToStr(form->Bright()),
                                     IntToStr(form->Red()), IntToStr(form->Green()), IntToStr(form->Blue())};
            FUZZ_CHECK(std::equal(shown, shown + 6, after.Edits));
            FUZZ_CHECK(form->TrackBright->Position() == std::min(form->Bright(), BrightRange - 1));
        }
    } catch (const EConvertError&) {
        FUZZ_CHECK(!isIdentifier && !isNumber);
        const TDialogState after(form);
        FUZZ_CHECK(after.Selected == before.Selected);
        FUZZ_CHECK(after.SamePicker(before));
    }
    FUZZ_CHECK(form->SelectedIdentifier() == text);
    FUZZ_CHECK(form->LabelIdent->Caption() == u"Identifier: " + text);
    FUZZ_CHECK(!form->IsInternalUICommand());

    // The swatch shows the selection's colour, leaving its last column and row alone.
    form->PaintBoxSelectionPaint(form->PaintBoxSelection);
    const TCanvas* swatch = form->PaintBoxSelection->Canvas();
    if (!text.empty()) FUZZ_CHECK(swatch->Pixels(0, 0) == ColorToRGB(form->SelectedColor()));
}

// One dialog for the whole run (making one per input would make fuzzing forty times
// slower); each input starts from the picker of a new dialog.
TIWQEVPLANColorForm* Dialog()
{
    static TStringList customColors;
    static TIWQEVPLANColorForm* form = CreateForm<TIWQEVPLANColorForm>(Application(), &customColors);
    form->PageControl1->SetActivePageIndex(2);
    form->SetHue(0);
    form->SetSat(0);
    form->SetBright(BrightRange / 2 + BrightRange / 4);
    form->CalcPickedColor(false);
    return form;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const String input = FuzzText(data, size);
    TIWQEVPLANColorForm* form = Dialog();
    size_t start = 0;
    for (int line = 0; line < 8 && start <= input.size(); ++line) {
        size_t end = std::min(input.find(u'\n', start), input.size());
        form->PageControl1->SetActivePageIndex(line % 3);
        CheckSelection(form, input.substr(start, end - start));
        start = end + 1;
    }
    return 0;
}
