#include "designide/DesignIntf.h"
#include "designide/DesignPackages.h"
#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

std::string Stub(const char* variant)
{
    return std::string(QEV_BINARY_DIR "/tests/designide/qevstub_") + variant + ".bpl";
}

size_t RegistrationsOf(void* module)
{
    size_t n = 0;
    for (const TEditorRegistration& r : EditorRegistrations()) n += r.Module == module;
    return n;
}

// The message of the EPackageError that Load raises.
std::string LoadError(const std::string& file)
{
    try {
        LoadDesignPackage(file);
    } catch (const EPackageError& e) {
        return e.what();
    }
    return "loaded";
}

TEST(Packages, IdentityIsReadWithoutInitialising)
{
    TPackageIdentity id = ReadPackageIdentity(Stub("good"));
    EXPECT_EQ(id.Name, u"qevstub_good");
    EXPECT_EQ(id.Description, u"Stub package for the loader's tests");
    EXPECT_EQ(id.Flags, pfDesignOnly);
    EXPECT_EQ(id.Requires, (std::vector<String>{u"rtl160.bpl", u"designide160.bpl"}));
    ASSERT_EQ(id.Contains.size(), 2u);
    EXPECT_EQ(id.Contains[1].Name, u"StubUnit");
    EXPECT_EQ(id.Contains[0].Flags, 0x03);
    EXPECT_EQ(id.Version, u"2.0.0.1");
    EXPECT_EQ(GetClass(u"TStubComponent"), nullptr);
}

TEST(Packages, LoadInitialisesAndRegistersUnloadTakesItAllBack)
{
    size_t modules = LibModuleList().size();
    for (int round = 0; round < 2; ++round) {  // loading again after an unload works the same
        TDesignPackage* p = LoadDesignPackage(Stub("good"));
        EXPECT_NE(GetClass(u"TStubComponent"), nullptr);
        EXPECT_EQ(RegistrationsOf(p->Instance()), 1u);
        EXPECT_EQ(LibModuleList().size(), modules + 1);
        EXPECT_EQ(LibModuleList().front()->Instance, p->Instance());
        EXPECT_EQ(LoadedDesignPackages(), std::vector<TDesignPackage*>{p});
        EXPECT_NE(LoadError(Stub("good")).find("already loaded"), std::string::npos);

        void* instance = p->Instance();
        UnloadDesignPackage(p);
        EXPECT_EQ(GetClass(u"TStubComponent"), nullptr);
        EXPECT_EQ(RegistrationsOf(instance), 0u);
        EXPECT_EQ(LibModuleList().size(), modules);
        EXPECT_TRUE(LoadedDesignPackages().empty());
    }
}

TEST(Packages, RefusedPackagesLeaveTheHostAsItWas)
{
    std::string text = QEV_BINARY_DIR "/tests/designide/not_a_package.bpl";
    std::ofstream(text) << "object Form1: TForm\nend\n";
    struct Case {
        std::string file;
        std::string message;
    } cases[] = {
        {Stub("missing"), "Can't load package " + Stub("missing") +
                              ": package qevstub_missing requires nosuchpackage160.bpl, which the host does not provide"},
        {Stub("failreg"), "Package " + Stub("failreg") + " failed to register its editors: stub registration failed"},
        {QEV_BINARY_DIR "/lib/libqevrtl.so", "Can't load package " QEV_BINARY_DIR "/lib/libqevrtl.so: the file is not a "
                                             "package (it has no package information or entry points)"},
        {text, "Can't load package " + text + ": "},  // followed by the loader's own words
        {"/no/such/file.bpl", "Can't load package /no/such/file.bpl: /no/such/file.bpl: cannot open shared object file"},
    };
    size_t registrations = EditorRegistrations().size();
    size_t modules = LibModuleList().size();
    for (const Case& c : cases) {
        std::string message = LoadError(c.file);
        EXPECT_EQ(message.substr(0, c.message.size()), c.message);
        EXPECT_EQ(EditorRegistrations().size(), registrations) << c.file;
        EXPECT_EQ(LibModuleList().size(), modules) << c.file;
        EXPECT_TRUE(LoadedDesignPackages().empty());
        EXPECT_EQ(GetClass(u"TStubComponent"), nullptr);
    }
}

}  // namespace
