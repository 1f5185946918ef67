#include "designide/DesignEditors.h"
#include "designide/DesignPackages.h"
#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::string Stub(const char* variant)
{
    return std::string(QEV_BINARY_DIR "/tests/designide/qevstub_") + variant + ".bpl";
}

// A class of the host with a property that the stub package registers an editor for.
class THostLabel : public TComponent {
    QEV_DECLARE_CLASS(THostLabel)
public:
    using TComponent::TComponent;
    String Hint;
};
QEV_DEFINE_CLASS(THostLabel, TComponent, {Property(u"Hint", &THostLabel::Hint)})

String EditorOf(TClass cls, StringView property)
{
    TClass editor = GetPropertyEditorClass(cls, GetPropInfo(cls, property));
    return editor ? editor->ClassName() : u"-";
}

// Whether the system's loader has run a stub's constructors since the last Forget.
bool Constructed()
{
    return std::getenv("QEVSTUB_CONSTRUCTED") != nullptr;
}
void ForgetConstruction()
{
    unsetenv("QEVSTUB_CONSTRUCTED");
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

TEST(Packages, IdentityIsReadFromTheFileWithoutRunningIt)
{
    ForgetConstruction();
    TPackageIdentity id = ReadPackageIdentity(Stub("good"));
    EXPECT_EQ(id.Name, u"qevstub_good");
    EXPECT_EQ(id.Description, u"Stub package for the loader's tests");
    EXPECT_EQ(id.Flags, pfDesignOnly);
    EXPECT_EQ(id.Requires, (std::vector<String>{u"rtl160.bpl", u"designide160.bpl"}));
    ASSERT_EQ(id.Contains.size(), 2u);
    EXPECT_EQ(id.Contains[1].Name, u"StubUnit");
    EXPECT_EQ(id.Contains[0].Flags, 0x03);
    EXPECT_EQ(id.Version, u"2.0.0.1");
    EXPECT_FALSE(Constructed());
    EXPECT_EQ(GetClass(u"TStubComponent"), nullptr);
}

// The stub registers one editor class of its own and two of the host's (one of them for
// a type of its own), and overrides the host's default editor of string properties
// named Hint. All of it is the package's, and goes when it goes.
TEST(Packages, RegistrationsBelongToThePackageThatMadeThemAndGoWithIt)
{
    const size_t modules = LibModuleList().size();
    const std::vector<TEditorRegistration> host = EditorRegistrations();
    ASSERT_FALSE(host.empty());
    EXPECT_EQ(EditorRegistrationsOf(nullptr).size(), host.size());  // the host's own defaults
    EXPECT_EQ(EditorOf(THostLabel::StaticClass(), u"Hint"), u"TStringProperty");
    for (int round = 0; round < 2; ++round) {  // loading again after an unload works the same
        SCOPED_TRACE(round);
        ForgetConstruction();
        TDesignPackage* p = LoadDesignPackage(Stub("good"));
        EXPECT_TRUE(Constructed());
        TClass stub = GetClass(u"TStubComponent");
        ASSERT_NE(stub, nullptr);
        std::vector<String> editors;
        for (const TEditorRegistration& r : EditorRegistrationsOf(p->Instance())) editors.push_back(r.EditorClass->ClassName());
        EXPECT_EQ(editors, (std::vector<String>{u"TStubProperty", u"TStringProperty", u"TDefaultEditor", u"TStubProperty"}));
        EXPECT_EQ(EditorRegistrations().size(), host.size() + editors.size());
        EXPECT_EQ(EditorOf(stub, u"Caption"), u"TStringProperty");
        EXPECT_EQ(EditorOf(THostLabel::StaticClass(), u"Hint"), u"TStubProperty");  // a default overridden
        EXPECT_EQ(FindRegisteredComponentEditor(stub), TDefaultEditor::StaticClass());
        EXPECT_EQ(LibModuleList().size(), modules + 1);
        EXPECT_EQ(LibModuleList().front()->Instance, p->Instance());
        EXPECT_EQ(LoadedDesignPackages(), std::vector<TDesignPackage*>{p});
        EXPECT_NE(LoadError(Stub("good")).find("already loaded"), std::string::npos);

        void* instance = p->Instance();
        UnloadDesignPackage(p);
        EXPECT_EQ(GetClass(u"TStubComponent"), nullptr);
        EXPECT_TRUE(EditorRegistrationsOf(instance).empty());
        EXPECT_EQ(EditorRegistrations().size(), host.size());
        // Looking up walks every registration; none may point into the unloaded module.
        EXPECT_EQ(EditorOf(THostLabel::StaticClass(), u"Hint"), u"TStringProperty");
        EXPECT_EQ(EditorOf(THostLabel::StaticClass(), u"Name"), u"TComponentNameProperty");
        EXPECT_EQ(FindRegisteredComponentEditor(THostLabel::StaticClass()), nullptr);
        EXPECT_EQ(LibModuleList().size(), modules);
        EXPECT_TRUE(LoadedDesignPackages().empty());
    }
}

// The stray stub registers classes and editors in a static registrar, in a unit's
// finalisation and in a later call, and never takes them back: all of it goes with the
// package, or the next lookup would read the unloaded module.
TEST(Packages, WhatAPackageMadeGoesWithItWheneverItWasMade)
{
    const size_t registrations = EditorRegistrations().size();
    const std::vector<TClass> classes = RegisteredClasses();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        TDesignPackage* p = LoadDesignPackage(Stub("stray"));
        EXPECT_NE(GetClass(u"TStubStrayComponent"), nullptr);
        void* handle = dlopen(Stub("stray").c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(handle, nullptr);
        auto late = reinterpret_cast<void (*)()>(dlsym(handle, "StubRegisterLate"));
        ASSERT_NE(late, nullptr);
        late();
        dlclose(handle);
        EXPECT_NE(GetClass(u"TStubLateComponent"), nullptr);
        EXPECT_GT(EditorRegistrations().size(), registrations + EditorRegistrationsOf(p->Instance()).size());

        UnloadDesignPackage(p);
        EXPECT_EQ(RegisteredClasses(), classes);
        EXPECT_EQ(EditorRegistrations().size(), registrations);
        for (const TEditorRegistration& r : EditorRegistrations()) EXPECT_EQ(r.Module, nullptr);
        // Lookups walk every class and registration.
        EXPECT_EQ(GetClass(u"TStubLateComponent"), nullptr);
        EXPECT_EQ(EditorOf(THostLabel::StaticClass(), u"Hint"), u"TStringProperty");
        EXPECT_EQ(FindRegisteredComponentEditor(THostLabel::StaticClass()), nullptr);
    }
}

TEST(Packages, AnUnloadIsRefusedWhileAnotherPackageRequiresIt)
{
    EXPECT_NE(LoadError(Stub("dependent")).find("requires qevstub_good.bpl, which the host does not provide"),
              std::string::npos);
    TDesignPackage* good = LoadDesignPackage(Stub("good"));
    TDesignPackage* dependent = LoadDesignPackage(Stub("dependent"));
    const size_t registrations = EditorRegistrations().size();
    try {
        UnloadDesignPackage(good);
        ADD_FAILURE() << "unloaded";
    } catch (const EPackageError& e) {
        EXPECT_STREQ(e.what(), "Can't unload package qevstub_good: package qevstub_dependent requires it");
    }
    EXPECT_EQ(LoadedDesignPackages(), (std::vector<TDesignPackage*>{good, dependent}));
    EXPECT_EQ(EditorRegistrations().size(), registrations);
    EXPECT_EQ(EditorRegistrationsOf(good->Instance()).size(), 4u);
    UnloadDesignPackage(dependent);
    UnloadDesignPackage(good);
    EXPECT_TRUE(LoadedDesignPackages().empty());
}

TEST(Packages, RefusedPackagesLeaveTheHostAsItWas)
{
    const std::string dir = QEV_BINARY_DIR "/tests/designide/refused";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string text = dir + "/form.bpl", truncated = dir + "/truncated.bpl", fifo = dir + "/fifo.bpl";
    std::ofstream(text) << "object Form1: TForm\nend\n";
    std::filesystem::copy_file(Stub("good"), truncated);
    std::filesystem::resize_file(truncated, std::filesystem::file_size(truncated) / 2);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string rtl = QEV_BINARY_DIR "/lib/libqevrtl.so";
    struct Case {
        std::string file;
        std::string message;
        bool identity;  // its identity reads
        bool runs;      // the module was loaded before the failure
    } cases[] = {
        {Stub("missing"), "package qevstub_missing requires nosuchpackage160.bpl, which the host does not provide", true,
         false},
        {Stub("failreg"), "failed to register its editors: stub registration failed", true, true},
        {Stub("malformed"), "its package information is malformed (it ends too soon)", false, false},
        {rtl, "the file is not a package (it has no package information or entry points)", false, false},
        {text, "not an ELF file", false, false},
        {truncated, "the file is truncated or damaged", false, false},
        {fifo, "not a regular file", false, false},
        {dir, "not a regular file", false, false},
        {"/no/such/file.bpl", "No such file or directory", false, false},
    };
    const size_t registrations = EditorRegistrations().size();
    const std::vector<TClass> classes = RegisteredClasses();
    const size_t modules = LibModuleList().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ForgetConstruction();
        std::string message = LoadError(c.file);
        std::string prefix = (c.runs ? "Package " : "Can't load package ") + c.file + (c.runs ? " " : ": ");
        EXPECT_EQ(message.substr(0, prefix.size()), prefix);
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_EQ(Constructed(), c.runs);
        if (!c.identity) {
            EXPECT_THROW(ReadPackageIdentity(c.file), EPackageError);
        }
        EXPECT_EQ(EditorRegistrations().size(), registrations);
        EXPECT_EQ(EditorOf(THostLabel::StaticClass(), u"Hint"), u"TStringProperty");
        EXPECT_EQ(LibModuleList().size(), modules);
        EXPECT_TRUE(LoadedDesignPackages().empty());
        EXPECT_EQ(RegisteredClasses(), classes);  // the failing stub's stray classes too
    }
}

// The package information record of a sound stub, damaged in place: each is refused with
// the reason before anything is loaded, and nothing is read outside the record.
TEST(Packages, MalformedPackageInformationIsRefused)
{
    std::ifstream in(Stub("good"), std::ios::binary);
    const std::string sound{std::istreambuf_iterator<char>(in), {}};
    // The record's first bytes: the magic, the flags and the name.
    const std::string start = std::string("QEVPKGI1\x02\0\0\0\x0c\0", 14) + "qevstub_good";
    const size_t record = sound.find(start);
    ASSERT_NE(record, std::string::npos);
    ASSERT_EQ(sound.find(start, record + 1), std::string::npos);
    const size_t name = record + 12;  // after the magic and the flags
    const size_t nameLength = uint8_t(sound[name]) | uint8_t(sound[name + 1]) << 8;
    struct Case {
        const char* what;
        size_t at;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"unknown format", record + 7, "2", "(unknown format)"},
        {"a name longer than the record", name, "\xFF\x7F", "(it ends too soon)"},
        {"no name", name, std::string("\0\0", 2), "malformed"},
        {"a shorter name", name, std::string(1, char(nameLength - 1)), "malformed"},
    };
    const std::string damaged = QEV_BINARY_DIR "/tests/designide/damaged_info.bpl";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = sound;
        bytes.replace(c.at, c.bytes.size(), c.bytes);
        std::ofstream(damaged, std::ios::binary | std::ios::trunc) << bytes;
        ForgetConstruction();
        try {
            ReadPackageIdentity(damaged);
            ADD_FAILURE() << "read without complaint";
        } catch (const EPackageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        EXPECT_NE(LoadError(damaged).find("its package information is malformed"), std::string::npos);
        EXPECT_FALSE(Constructed());
    }
    std::filesystem::remove(damaged);
}

}  // namespace
