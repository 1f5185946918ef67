// The package unit: the module's identity, its unit table and the exports that the design
// host calls. Nothing here runs before the host calls in: units initialise in Initialize.
#include "color/IWQEVPLANDsnColor.h"
#include "color/IWQEVPLANDsnColorDialog.h"
#include "designide/DesignPackages.h"
#include "package/IWWebPlannerDEReg.h"
#include "planner/Iwwebplanner.h"
#include "planner_editors/IWWebPlannerDE.h"

#include <iterator>

namespace {

constexpr std::string_view Requires[] = {
    "iw14qevplandXE2.bpl", "Intraweb_14_DXE2.bpl", "dclintraweb_14_DXE2.bpl",
    "designide160.bpl",    "inet160.bpl",          "vcldb160.bpl",
    "vclimg160.bpl",       "vclx160.bpl",          "vcl160.bpl",
};

constexpr TPackageUnitSource Contains[] = {
    {0x03, "iw14qevplandedXE2"}, {0x10, "IWQEVPLANDsnColorDialog"}, {0x00, "SysInit"},
    {0x10, "IWQEVPLANDsnColor"}, {0x00, "IWWebPlannerDEReg"},       {0x00, "IWWebPlannerDE"},
};

constexpr TPackageInfoSource Identity{
    0x4C300002, "iw14qevplandedXE2", u"QEV IntraWeb Planner design time support", "1.0.0.0", Requires, Contains,
};

// In order of initialisation: every unit after the units it uses. The platform's units
// initialise inside their own libraries, so their entries are empty, but for the planner's
// run-time unit, which puts its classes in the class list when the package starts, so that
// the host that loads the package reads its forms' planners; they are listed so that the
// table shows the order the package relies on.
const TPackageUnitEntry Units[] = {
    {"System", nullptr, nullptr},
    {"SysInit", nullptr, nullptr},
    {"Types", nullptr, nullptr},
    {"SysUtils", nullptr, nullptr},
    {"TypInfo", nullptr, nullptr},
    {"Classes", nullptr, nullptr},
    {"Graphics", nullptr, nullptr},
    {"Controls", nullptr, nullptr},
    {"Forms", nullptr, nullptr},
    {"Dialogs", nullptr, nullptr},
    {"ExtDlgs", nullptr, nullptr},
    {"DB", nullptr, nullptr},
    {"Iwcolor", nullptr, nullptr},
    {"Iwwebplanimg", nullptr, nullptr},
    {"Iwwebplanner", RegisterPlannerClasses, nullptr},
    {"Iwdbwebplanner", nullptr, nullptr},
    {"DesignIntf", nullptr, nullptr},
    {"DesignEditors", nullptr, nullptr},
    {"IWWebPlannerDE", IWWebPlannerDEInitialization, IWWebPlannerDEFinalization},
    {"VCLEditors", nullptr, nullptr},
    {"StdCtrls", nullptr, nullptr},
    {"ComCtrls", nullptr, nullptr},
    {"ExtCtrls", nullptr, nullptr},
    {"Grids", nullptr, nullptr},
    {"IWQEVPLANDsnColorDialog", IWQEVPLANDsnColorDialogInitialization, IWQEVPLANDsnColorDialogFinalization},
    {"IWQEVPLANDsnColor", IWQEVPLANDsnColorInitialization, IWQEVPLANDsnColorFinalization},
    {"IWWebPlannerDEReg", IWWebPlannerDERegInitialization, IWWebPlannerDERegFinalization},
};

const TPackageInfoTable UnitTable{int(std::size(Units)), Units};

}  // namespace

QEV_PACKAGE_INFO(Identity)
QEV_PACKAGE_EXPORTS(UnitTable)

QEV_PACKAGE_EXPORT void IWWebPlannerDEReg_Register()
{
    Register();
}
