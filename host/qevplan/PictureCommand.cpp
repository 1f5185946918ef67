/*
 * Loads a file into a form's picture property or clears it, then saves the form if it was
 * modified. Loading runs the property's own Edit, with a headless driver answering the open
 * dialog; clearing sets an empty text. The command line is sorted out first, so a wrong one opens
 * no form.
 */
#include "Commands.h"

#include "planner/Iwwebplanimg.h"
#include "rtl/SysUtils.h"
#include "vcl/Dialogs.h"
#include "vcl/HeadlessDriver.h"

namespace {

int Run(const TCommandArgs& Args)
{
    // After "--" a word is no option, so FORM COMP.PROP -- --clear loads a file named --clear.
    const bool clear = Args.size() == 3 && IsOption(Args, 2, "--clear");
    // A lone word like an option before "--" is a misspelt option, not a FILE.
    const bool load = (Args.size() == 3 && !(Args[2].starts_with("--") && IsOption(Args, 2, Args[2]))) ||
                      (Args.size() == 4 && IsOption(Args, 2, "--load"));
    if (!clear && !load)
        throw EInvalidOperation(u"Expected FILE, --load FILE or --clear after " + Utf8ToString(Args[1]));
    // FILE is the last word in both loading forms; when clearing, this is the option itself and is
    // not used.
    const std::string& file = Args.back();

    TDesignSession& session = OpenFormSession(Args[0], TFileLock::ForWriting);
    const String path = Utf8ToString(Args[1]);
    TIntf<IProperty> prop = session.FindProperty(path);
    PTypeInfo type = prop->GetPropType();
    // The kind is tested first because ClassType is only meaningful for a class type.
    if (type->Kind != TTypeKind::tkClass || !type->ClassType->InheritsFrom(TIPicture::StaticClass()))
        throw EPropertyError(path + u" is not a picture property");
    if (!(prop->GetAttributes() & Attr(paDialog)))
        throw EPropertyError(path + u" has no picture editor (its editor is " + EditorOf(prop)->ClassName() + u")");

    if (clear) {
        prop->SetValue(u"");
    } else {
        // The user at the open dialog picks the file.
        THeadlessDriver frontEnd;
        frontEnd.AnswerOpenDialogs([&file](TOpenDialog& dialog) {
            dialog.SetFileName(Utf8ToString(file));
            return true;
        });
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
