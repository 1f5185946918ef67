// A small package for the loader's tests, built in variants: STUB_NAME, STUB_REQUIRES
// (a required package's file name) and STUB_FAIL_REGISTER (Register fails half-way).
#include "designide/DesignEditors.h"
#include "designide/DesignPackages.h"
#include "rtl/SysUtils.h"

namespace {

class TStubProperty : public TStringProperty {
    QEV_DECLARE_CLASS(TStubProperty)
};
QEV_DEFINE_CLASS(TStubProperty, TStringProperty)

// Registered while the unit is initialised, so a test sees Initialize and Finalize.
class TStubComponent : public TComponent {
    QEV_DECLARE_CLASS(TStubComponent)
public:
    using TComponent::TComponent;
};
QEV_DEFINE_CLASS(TStubComponent, TComponent)

int InitCount = 0;

void StubUnitInitialization()
{
    if (--InitCount == -1) RegisterClass(TStubComponent::StaticClass());
}

void StubUnitFinalization()
{
    if (++InitCount == 0) UnRegisterClass(TStubComponent::StaticClass());
}

const char* const Requires[] = {"rtl160.bpl", STUB_REQUIRES};
const TPackageUnitRecord Contains[] = {{STUB_NAME, 0x03}, {"StubUnit", 0x00}};
const TPackageUnitEntry Units[] = {{"StubUnit", StubUnitInitialization, StubUnitFinalization}};
const TPackageInfoTable UnitTable{1, Units};

}  // namespace

extern "C" const TPackageInfoRecord PACKAGEINFO{
    pfDesignOnly, 2, Requires, 2, Contains, STUB_NAME, u"Stub package for the loader's tests", "2.0.0.1"};

QEV_PACKAGE_EXPORTS(UnitTable)

extern "C" void StubUnit_Register()
{
    RegisterPropertyEditor(TypeInfoString(), TStubComponent::StaticClass(), u"", TStubProperty::StaticClass());
#ifdef STUB_FAIL_REGISTER
    throw EPropertyError(u"stub registration failed");
#endif
}
