// A small package for the loader's tests, built in variants: STUB_NAME, STUB_REQUIRES
// (a required package's file name), STUB_FAIL_REGISTER (Register fails half-way),
// STUB_MALFORMED_INFO (package information that ends too soon) and STUB_STRAY_REGISTRATIONS
// (registrations and classes made outside Register and the unit initialisations). Like a
// real package it registers the host's own editor classes as well as one of its own, and
// overrides one of the host's defaults.
#include "designide/DesignEditors.h"
#include "designide/DesignPackages.h"
#include "rtl/SysUtils.h"

#include <cstdlib>

namespace {

class TStubProperty : public TStringProperty {
    QEV_DECLARE_CLASS(TStubProperty)
};
QEV_DEFINE_CLASS(TStubProperty, TStringProperty)

// A type of the package's own, served by a host editor class.
PTypeInfo TypeInfoStubText()
{
    static const TTypeInfo info{TTypeKind::tkUString, u"TStubText"};
    return &info;
}

// Registered while the unit is initialised, so a test sees Initialize and Finalize.
class TStubComponent : public TComponent {
    QEV_DECLARE_CLASS(TStubComponent)
public:
    using TComponent::TComponent;
    String Caption;
};
QEV_DEFINE_CLASS(TStubComponent, TComponent, {Property(u"Caption", TypeInfoStubText(), &TStubComponent::Caption)})

int InitCount = 0;

void StubUnitInitialization()
{
    if (--InitCount == -1) RegisterClass(TStubComponent::StaticClass());
}

void StubUnitFinalization()
{
    if (++InitCount == 0) UnRegisterClass(TStubComponent::StaticClass());
}

// Shows a test whether the system's loader has run the module's constructors.
[[gnu::constructor]] void Constructed()
{
    setenv("QEVSTUB_CONSTRUCTED", STUB_NAME, 1);
}

#ifdef STUB_STRAY_REGISTRATIONS
// Registered by the module's constructors, by a unit's finalisation and by a later call, and
// never taken back: the host must still forget them with the module.
class TStubStrayComponent : public TComponent {
    QEV_DECLARE_CLASS(TStubStrayComponent)
public:
    using TComponent::TComponent;
};
QEV_DEFINE_CLASS(TStubStrayComponent, TComponent)

class TStubLateComponent : public TComponent {
    QEV_DECLARE_CLASS(TStubLateComponent)
public:
    using TComponent::TComponent;
};
QEV_DEFINE_CLASS(TStubLateComponent, TComponent)

// A static registrar, as some libraries have: it registers while the system's loader runs
// the module's constructors, before the host knows the module.
struct TStubRegistrar {
    TStubRegistrar()
    {
        RegisterClass(TStubStrayComponent::StaticClass());
        RegisterPropertyEditor(TypeInfoStubText(), nullptr, u"", TStringProperty::StaticClass());
    }
} StubRegistrar;

void StubStrayFinalization()
{
    RegisterClass(TStubStrayComponent::StaticClass());
    RegisterPropertyEditor(TypeInfoString(), nullptr, u"Caption", TStubProperty::StaticClass());
    // Only host classes and types: it goes because the package's finalisation made it.
    RegisterPropertyEditor(TypeInfoString(), nullptr, u"StubFinalised", TStringProperty::StaticClass());
}
#endif

void StubUnitFinalizationAll()
{
    StubUnitFinalization();
#ifdef STUB_STRAY_REGISTRATIONS
    StubStrayFinalization();
#endif
}

const TPackageUnitEntry Units[] = {{"StubUnit", StubUnitInitialization, StubUnitFinalizationAll}};
const TPackageInfoTable UnitTable{1, Units};

}  // namespace

#ifdef STUB_MALFORMED_INFO
// The name claims more bytes than the record has.
QEV_PACKAGE_EXPORT const uint8_t PACKAGEINFO[] = {'Q', 'E', 'V', 'P', 'K', 'G', 'I', '1', 2, 0, 0, 0, 0xFF, 0x7F, 'x'};
#else
namespace {
constexpr std::string_view Requires[] = {"rtl160.bpl", STUB_REQUIRES};
constexpr TPackageUnitSource Contains[] = {{0x03, STUB_NAME}, {0x00, "StubUnit"}};
constexpr TPackageInfoSource Identity{
    pfDesignOnly, STUB_NAME, u"Stub package for the loader's tests", "2.0.0.1", Requires, Contains};
}  // namespace
QEV_PACKAGE_INFO(Identity)
#endif

QEV_PACKAGE_EXPORTS(UnitTable)

QEV_PACKAGE_EXPORT void StubUnit_Register()
{
    RegisterPropertyEditor(TypeInfoString(), TStubComponent::StaticClass(), u"", TStubProperty::StaticClass());
    RegisterPropertyEditor(TypeInfoStubText(), TStubComponent::StaticClass(), u"", TStringProperty::StaticClass());
    RegisterComponentEditor(TStubComponent::StaticClass(), TDefaultEditor::StaticClass());
#ifdef STUB_FAIL_REGISTER
    throw EPropertyError(u"stub registration failed");
#endif
    RegisterPropertyEditor(TypeInfoString(), nullptr, u"Hint", TStubProperty::StaticClass());
}

#ifdef STUB_STRAY_REGISTRATIONS
// Called by a test once the package is loaded, as an editor might register more later.
QEV_PACKAGE_EXPORT void StubRegisterLate()
{
    RegisterClass(TStubLateComponent::StaticClass());
    // The type information of a class lives with the class, wherever it was allocated.
    RegisterPropertyEditor(TStubLateComponent::StaticClass()->ClassTypeInfo(), nullptr, u"", TClassProperty::StaticClass());
}
#endif
