#include "Commands.h"

#include "planner/Iwwebplanimg.h"
#include "rtl/SysUtils.h"
#include "vcl/Dialogs.h"

namespace {

// Answers every open dialog with one file, for as long as it lives.
class TDialogAnswer {
public:
    explicit TDialogAnswer(String fileName)
        : FPrevious(SetOpenDialogHandler([fileName](TOpenDialog& dialog) {
              dialog.SetFileName(fileName);
              return true;
          }))
    {
    }
    ~TDialogAnswer() { SetOpenDialogHandler(std::move(FPrevious)); }
    TDialogAnswer(const TDialogAnswer&) = delete;
    TDialogAnswer& operator=(const TDialogAnswer&) = delete;

private:
    TOpenDialogHandler FPrevious;
};

int Run(const TCommandArgs& Args)
{
    const bool clear = Args.size() == 3 && Args[2] == "--clear";
    const bool load = (Args.size() == 3 && !Args[2].starts_with("--")) || (Args.size() == 4 && Args[2] == "--load");
    if (!clear && !load)
        throw EInvalidOperation(u"Expected FILE, --load FILE or --clear after " + Utf8ToString(Args[1]));
    const std::string& file = Args.back();

    TDesignSession& session = OpenFormSession(Args[0]);
    const String path = Utf8ToString(Args[1]);
    TIntf<IProperty> prop = session.FindProperty(path);
    PTypeInfo type = prop->GetPropType();
    if (type->Kind != TTypeKind::tkClass || !type->ClassType->InheritsFrom(TIPicture::StaticClass()))
        throw EPropertyError(path + u" is not a picture property");
    if (!(prop->GetAttributes() & Attr(paDialog)))
        throw EPropertyError(path + u" has no picture editor (its editor is " + EditorOf(prop)->ClassName() + u")");

    if (clear) {
        prop->SetValue(u"");
    } else {
        TDialogAnswer answer(Utf8ToString(file));
        prop->Edit();
    }
    PrintLine(path + u" = " + prop->GetValue());
    SaveFormIfModified(session, Args[0]);
    return 0;
}

}  // namespace

const TCommand PictureCommand{"picture", "FORM COMP.PROP FILE | --load FILE | --clear",
                              "Loads FILE into a picture property through its editor (the open-picture dialog\n"
                              "      answered with FILE), or clears it; saves the form when it changed.",
                              3, 4, Run};
