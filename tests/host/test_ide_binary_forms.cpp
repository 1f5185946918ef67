// Binary forms as the IDE writes them, on the command line: the resource header naming the
// form's class, values in types that no converter here writes (wide and UTF-8 strings, 64-bit
// integers, singles, currencies, dates), and the flags of inherited forms (inherited, inline,
// child positions). Each reads, is unchanged by a save, changes only the bytes of what
// changed, and converts to text that reads as the same values.
#include "TestFiles.h"
#include "host/ShellRun.h"

#include "BinaryStreams.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::string Prop(const std::string& name, const std::string& value)
{
    return Short(name) + value;
}

// An object: Flags (the prefix byte and a child position, or none), class, name, properties
// and children.
std::string Object(const std::string& flags, const std::string& cls, const std::string& name, const std::string& properties,
                   const std::string& children = "")
{
    return flags + Short(cls) + Short(name) + properties + '\0' + children + '\0';
}

std::string Wide(const std::u16string& text)
{
    std::string units;
    for (char16_t c : text) units += LittleEndian(c, 2);
    return Long(18, units, text.size());
}

std::string Utf8(const std::string& text)
{
    return Long(20, text, text.size());
}

std::string String8(const std::string& text)
{
    return char(6) + Short(text);
}

std::string Int8(int v)
{
    return Bytes({2, v & 0xFF});
}

// The file the IDE writes: its resource header, named after the class, before the stream.
std::string IdeFile(const std::string& upperClassName, const std::string& root)
{
    const std::string stream = "TPF0" + root;
    return ResourceHeader(upperClassName, stream.size()) + stream;
}

class IdeBinaryForms : public testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::path(QEV_BINARY_DIR) / "tests" / "host" / testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }

    struct Result {
        int status;
        std::string out, err;
    };
    Result Run(std::vector<std::string> args)
    {
        std::string command = ShellQuote(QEV_BINARY_DIR "/bin/qevplan");
        for (const std::string& a : args) command += " " + ShellQuote(a);
        fs::path err = dir / "stderr.txt";
        ShellResult r = RunShell(command + " 2>" + ShellQuote(err.string()));
        return {r.status, r.out, ReadFile(err)};
    }
    // Each path's value as `get` gives it, one a line.
    std::string Values(const fs::path& form, const std::vector<std::string>& paths)
    {
        std::string values;
        for (const std::string& path : paths) {
            Result r = Run({"get", form.string(), path, "--verbose"});
            EXPECT_EQ(r.status, 0) << path << ": " << r.err;
            values += path + " = " + r.out;
        }
        return values;
    }

    fs::path dir;
};

}  // namespace

TEST_F(IdeBinaryForms, ValuesOfEveryTypeReadChangeInTheirTypeAndConvert)
{
    const std::string price = Prop("MaxValue", Bytes({16}) + LittleEndian(125000, 8));  // 12.5 in ten-thousandths
    const std::string big = Prop("MaxValue", Bytes({19}) + LittleEndian(10000000000, 8));
    const std::string value = Prop("Value", Bytes({15}) + Float32(0.5f));
    const std::string date = Prop("Date", Bytes({17}) + Float64(40273.25));
    const std::string binary = IdeFile(
        "TFORM1",
        Object("", "TForm1", "Form1", Prop("Caption", Wide(u"主窗口")) + Prop("Hint", Utf8("caf\xC3\xA9")),
               Object("", "TFloatSpinEdit", "Spin1", Prop("Left", Int8(8)) + value) +
                   Object("", "TDateTimePicker", "Picker1", Prop("Left", Int8(8)) + date) +
                   Object("", "TClientDataSet", "Data1", "",
                          Object("", "TBCDField", "Data1Price", Prop("FieldName", String8("Price")) + price) +
                              Object("", "TLargeintField", "Data1Big", Prop("FieldName", String8("Big")) + big))));
    const fs::path form = dir / "Form1.dfm";
    WriteFile(form, binary);
    const std::vector<std::string> paths = {"Form1.Caption",   "Form1.Hint",          "Spin1.Value",
                                            "Picker1.Date",    "Data1Price.MaxValue", "Data1Big.MaxValue"};
    const std::string values = Values(form, paths);
    EXPECT_EQ(values, "Form1.Caption = 主窗口\n"
                      "Form1.Hint = café\n"
                      "Spin1.Value = 0.5\n"
                      "Picker1.Date = 40273.25\n"
                      "Data1Price.MaxValue = 12.5\n"
                      "Data1Big.MaxValue = 10000000000\n");
    EXPECT_EQ(Run({"get", form.string(), "Form1.Caption", "--verbose"}).err, "");  // nothing kept as text
    Result r = Run({"check-forms", form.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(form), binary);

    // A new value goes into the bytes of the old one, in its type.
    const struct {
        const char* path;
        const char* value;
        std::string before, after;
    } changes[] = {
        {"Data1Price.MaxValue", "20", price, Prop("MaxValue", Bytes({16}) + LittleEndian(200000, 8))},
        {"Data1Big.MaxValue", "-20000000000", big, Prop("MaxValue", Bytes({19}) + LittleEndian(uint64_t(-20000000000), 8))},
        {"Spin1.Value", "0.25", value, Prop("Value", Bytes({15}) + Float32(0.25f))},
        {"Picker1.Date", "40274.5", date, Prop("Date", Bytes({17}) + Float64(40274.5))},
    };
    std::string expected = binary;
    for (const auto& c : changes) {
        r = Run({"set", form.string(), c.path, c.value});
        EXPECT_EQ(r.status, 0) << c.path << ": " << r.err;
        expected.replace(expected.find(c.before), c.before.size(), c.after);
        EXPECT_EQ(ReadFile(form), expected) << c.path;
        EXPECT_EQ(Values(form, {c.path}), c.path + std::string(" = ") + c.value + "\n");
    }

    // Its text, as the IDE gives these types there, reads as the same values, and so does the
    // binary made from that text again.
    WriteFile(form, binary);
    r = Run({"convert", form.string(), "--to", "text", "-o", "-"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "object Form1: TForm1\r\n"
                     "  Caption = #20027#31383#21475\r\n"
                     "  Hint = 'caf'#233\r\n"
                     "  object Spin1: TFloatSpinEdit\r\n"
                     "    Left = 8\r\n"
                     "    Value = 0.500000000000000000s\r\n"
                     "  end\r\n"
                     "  object Picker1: TDateTimePicker\r\n"
                     "    Left = 8\r\n"
                     "    Date = 40273.250000000000000000d\r\n"
                     "  end\r\n"
                     "  object Data1: TClientDataSet\r\n"
                     "    object Data1Price: TBCDField\r\n"
                     "      FieldName = 'Price'\r\n"
                     "      MaxValue = 125000c\r\n"
                     "    end\r\n"
                     "    object Data1Big: TLargeintField\r\n"
                     "      FieldName = 'Big'\r\n"
                     "      MaxValue = 10000000000\r\n"
                     "    end\r\n"
                     "  end\r\n"
                     "end\r\n");
    const fs::path copy = dir / "Copy.dfm";
    ASSERT_EQ(Run({"convert", form.string(), "--to", "text", "-o", copy.string()}).status, 0);
    EXPECT_EQ(Values(copy, paths), values);
    ASSERT_EQ(Run({"convert", copy.string(), "--to", "binary"}).status, 0);
    EXPECT_EQ(Values(copy, paths), values);
}

// The inherited form of tests/data/host/inheritance as the IDE writes it in binary, over its
// text ancestor and a frame whose own file is binary too.
TEST_F(IdeBinaryForms, AnInheritedFormWithFramesAndChildPositions)
{
    const fs::path data = fs::path(QEV_SOURCE_DIR) / "tests" / "data" / "host";
    fs::copy(data / "inheritance", dir, fs::copy_options::recursive);
    const fs::path app = dir / "app";
    for (const char* name : {"AddressFrame.dfm", "AddressFrame.pas"}) fs::copy_file(data / "frames" / name, app / name);
    ASSERT_EQ(Run({"convert", (app / "AddressFrame.dfm").string(), "--to", "binary"}).status, 0);
    const std::string frame = ReadFile(app / "AddressFrame.dfm");
    const std::string base = ReadFile(dir / "base" / "BaseForm.dfm");

    const std::string button = Object(Bytes({0xF1}), "TButton", "Button1", Prop("Caption", Wide(u"前进")));
    const std::string edit =
        Object(Bytes({0xF2}) + Int8(2), "TEdit", "Edit1",
               Prop("Left", Int8(8)) + Prop("Top", Int8(80)) + Prop("Width", Int8(121)) + Prop("Height", Int8(21)) +
                   Prop("TabOrder", Int8(1)));
    const std::string home =
        Object(Bytes({0xF6}) + Int8(3), "TAddressFrame", "Home",
               Prop("Left", Int8(8)) + Prop("Top", Int8(110)) + Prop("Width", Bytes({3}) + LittleEndian(320, 2)) +
                   Prop("Height", Int8(80)) + Prop("TabOrder", Int8(2)),
               Object(Bytes({0xF1}), "TLabel", "StreetLabel", Prop("Caption", Utf8("Stra\xC3\x9F" "e"))));
    auto file = [&](const std::string& children) {
        return IdeFile("TMAINFORM", Object(Bytes({0xF1}), "TMainForm", "MainForm", Prop("Caption", String8("Main")), children));
    };
    const std::string binary = file(button + edit + home);
    const fs::path form = app / "MainForm.dfm";
    WriteFile(form, binary);
    WriteFile(app / "MainForm.pas", "unit MainForm;\ninterface\nuses Forms, BaseForm, AddressFrame;\ntype\n"
                                    "  TMainForm = class(TBaseForm)\n  end;\nimplementation\nend.\n");

    const std::vector<std::string> paths = {"MainForm.Caption", "Button1.Caption",         "Button1.Width",
                                            "Label1.Caption",   "Edit1.Left",              "Home.Top",
                                            "Home.StreetLabel.Caption", "Home.StreetEdit.Left"};
    const std::string values = "MainForm.Caption = Main\n"
                               "Button1.Caption = 前进\n"
                               "Button1.Width = 75\n"
                               "Label1.Caption = Name\n"
                               "Edit1.Left = 8\n"
                               "Home.Top = 110\n"
                               "Home.StreetLabel.Caption = Straße\n"
                               "Home.StreetEdit.Left = 80\n";
    EXPECT_EQ(Values(form, paths), values);
    Result r = Run({"check-forms", dir.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(form), binary);

    // A change of an ancestor's component goes into the form, as an inherited object among
    // the others; the ancestors' files stay as they are.
    ASSERT_EQ(Run({"set", form.string(), "Label1.Caption", "Surname"}).status, 0);
    const std::string label = Object(Bytes({0xF1}), "TLabel", "Label1", Prop("Caption", String8("Surname")));
    EXPECT_EQ(ReadFile(form), file(button + label + edit + home));
    EXPECT_EQ(Values(form, {"Label1.Caption", "Edit1.Left"}), "Label1.Caption = Surname\nEdit1.Left = 8\n");
    EXPECT_EQ(ReadFile(app / "AddressFrame.dfm"), frame);
    EXPECT_EQ(ReadFile(dir / "base" / "BaseForm.dfm"), base);

    r = Run({"convert", form.string(), "--to", "text", "-o", "-"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "inherited MainForm: TMainForm\r\n"
                     "  Caption = 'Main'\r\n"
                     "  inherited Button1: TButton\r\n"
                     "    Caption = #21069#36827\r\n"
                     "  end\r\n"
                     "  inherited Label1: TLabel\r\n"
                     "    Caption = 'Surname'\r\n"
                     "  end\r\n"
                     "  object Edit1: TEdit [2]\r\n"
                     "    Left = 8\r\n"
                     "    Top = 80\r\n"
                     "    Width = 121\r\n"
                     "    Height = 21\r\n"
                     "    TabOrder = 1\r\n"
                     "  end\r\n"
                     "  inline Home: TAddressFrame [3]\r\n"
                     "    Left = 8\r\n"
                     "    Top = 110\r\n"
                     "    Width = 320\r\n"
                     "    Height = 80\r\n"
                     "    TabOrder = 2\r\n"
                     "    inherited StreetLabel: TLabel\r\n"
                     "      Caption = 'Stra'#223'e'\r\n"
                     "    end\r\n"
                     "  end\r\n"
                     "end\r\n");
}
