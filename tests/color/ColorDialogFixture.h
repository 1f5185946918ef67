// What the colour dialog's tests share: a dialog made as the editor makes it, shown to a
// headless user, and the oracle of the hue/saturation field.
#pragma once

#include "color/IWQEVPLANDsnColorDialog.h"
#include "vcl/HeadlessDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline std::string Utf8(const String& s) { return StringToUtf8(s); }
inline std::string TextOf(const TControl* c) { return StringToUtf8(c->Text()); }

class ColorDialogTest : public testing::Test {
protected:
    void SetUp() override { Form = CreateForm<TIWQEVPLANColorForm>(Application(), &Slots); }
    void TearDown() override
    {
        if (Form) Form->Free();
    }

    // A fresh dialog on the same slots, for a table of cases.
    void Recreate()
    {
        TearDown();
        SetUp();
    }

    // Shows the dialog to a user who acts out Script; a script that ends without pressing
    // OK or Cancel cancels. Reports of exceptions from handlers land in Messages.
    TModalResult Show(const THeadlessDriver::TScript& Script)
    {
        THeadlessDriver driver(Script);
        TModalResult result = Form->ShowModal();
        Messages = driver.Messages();
        return result;
    }

    // The field's raster.
    const std::vector<uint32_t>& Field() const { return Form->PaintBoxColor->Raster()->Pixels(); }
    uint32_t FieldPixel(int X, int Y) const { return Field()[size_t(Y) * Form->PaintBoxColor->Width() + X]; }

    // The field as it must look with the cross centred at (CrossX, CrossY): a white frame,
    // hue and saturation at the fixed brightness 0.75 inside, and the two strokes of the
    // cross inverted (their common centre twice, so not at all).
    static std::vector<uint32_t> ExpectedField(int CrossX, int CrossY)
    {
        const int size = HueRange + 2;
        std::vector<uint32_t> pixels(size_t(size) * size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                pixels[size_t(y) * size + x] =
                    x == 0 || y == 0 || x == size - 1 || y == size - 1
                        ? 0xFFFFFFu
                        : uint32_t(TIWQEVPLANColorForm::HSBtoRGB((long double)(x - 1) / HueRange,
                                                                 (long double)(SatRange - y) / SatRange, 0.75L));
        auto invert = [&](int x, int y) {
            if (x >= 0 && y >= 0 && x < size && y < size) pixels[size_t(y) * size + x] ^= 0xFFFFFFu;
        };
        for (int d = -10; d < 10; ++d) invert(CrossX, CrossY + d);
        for (int d = -10; d < 10; ++d) invert(CrossX + d, CrossY);
        return pixels;
    }

    // The picker's invariants once a handler has finished.
    void ExpectPickerInStep() const
    {
        EXPECT_EQ(Form->PickedColor(), RGB(Form->Red(), Form->Green(), Form->Blue()));
        EXPECT_EQ(TextOf(Form->EditHue), std::to_string(Form->Hue()));
        EXPECT_EQ(TextOf(Form->EditSat), std::to_string(Form->Sat()));
        EXPECT_EQ(TextOf(Form->EditBright), std::to_string(Form->Bright()));
        EXPECT_EQ(TextOf(Form->editRed), std::to_string(Form->Red()));
        EXPECT_EQ(TextOf(Form->editGreen), std::to_string(Form->Green()));
        EXPECT_EQ(TextOf(Form->editBlue), std::to_string(Form->Blue()));
        EXPECT_EQ(Form->TrackBright->Position(), std::min(Form->Bright(), BrightRange - 1));
        EXPECT_FALSE(Form->IsInternalUICommand());
    }

    TStringList Slots;
    TIWQEVPLANColorForm* Form = nullptr;
    std::vector<String> Messages;
};
