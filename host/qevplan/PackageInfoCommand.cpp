#include "Commands.h"

#include "rtl/SysUtils.h"

namespace {

int Run(const TCommandLine& Line)
{
    TPackageIdentity id = ReadPackageIdentity(Line.Args().empty() ? DefaultPackagePath() : Line.Args()[0]);
    String required, contains;
    for (const String& name : id.Requires) required += (required.empty() ? u"" : u", ") + name;
    for (const TPackageUnit& unit : id.Contains)
        contains += (contains.empty() ? u"" : u", ") + unit.Name + u" (0x" + IntToHex(unit.Flags, 2) + u")";
    PrintLine(u"Name: " + id.Name);
    PrintLine(u"Description: " + id.Description);
    PrintLine(u"Flags: 0x" + IntToHex(int32_t(id.Flags), 8));
    PrintLine(u"Version: " + id.Version);
    PrintLine(u"Requires: " + required);
    PrintLine(u"Contains: " + contains);
    return 0;
}

}  // namespace

extern const TCommand PackageInfoCommand{"package-info", "[PACKAGE]",
                                  "Prints the package's name, description, flags, version, required packages and units.",
                                  0, 1, {}, Run};
