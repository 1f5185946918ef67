#include "Commands.h"

#include "planner/Iwwebplanimg.h"
#include "rtl/SysUtils.h"
#include "vcl/Dialogs.h"
#include "vcl/HeadlessDriver.h"

namespace {

int Run(const TCommandLine& Line)
{
    const TCommandArgs& args = Line.Args();
    const bool clear = Line.Has("--clear");
    const std::string* load = Line.Value("--load");
    if (int(clear) + int(load != nullptr) + int(args.size() == 3) != 1)
        throw EUsageError(u"picture takes one of FILE, --load FILE and --clear");
    const std::string& file = load ? *load : args.back();

    TDesignSession& session = OpenFormSession(Line, args[0], TFileLock::ForWriting);
    const String path = Utf8ToString(args[1]);
    TIntf<IProperty> prop = session.FindProperty(path);
    PTypeInfo type = prop->GetPropType();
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
    // The new value is printed once it is in the file.
    SaveFormIfModified(session, args[0]);
    PrintLine(path + u" = " + prop->GetValue());
    return 0;
}

const TOption Options[] = {
    {"--load", "FILE", "Loads FILE (the same as FILE, for a name that begins with '-')."},
    {"--clear", nullptr, "Clears the picture."},
    VerboseOption, QuietOption, WaitOption, UnitPathOption,
};

}  // namespace

extern const TCommand PictureCommand{"picture", "FORM COMP.PROP [FILE]",
                              "Loads FILE into a picture property through its editor (the open-picture dialog\n"
                              "answered with FILE), or clears it with --clear; saves the form when it changed.",
                              2, 3, Options, Run};
