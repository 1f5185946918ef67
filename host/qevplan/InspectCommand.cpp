#include "Commands.h"

#include "formfile/FormFile.h"
#include "rtl/SysUtils.h"

#include <iterator>
#include <optional>

namespace {

// Deep enough for every object of a form; guards against objects that contain themselves.
constexpr int MaxDepth = 8;

std::vector<TIntf<IProperty>> PropertiesOf(TPersistent* object, IDesigner* designer)
{
    std::vector<TIntf<IProperty>> props;
    GetComponentProperties({object}, designer, [&](const TIntf<IProperty>& p) { props.push_back(p); });
    return props;
}

// The names of the attributes in the set, as the inspector reads them: paValueList, paSortList.
std::vector<String> AttributeNames(TPropertyAttributes attributes)
{
    static const char16_t* const names[] = {
        u"paValueList", u"paSubProperties", u"paDialog", u"paMultiSelect", u"paAutoUpdate",
        u"paSortList", u"paReadOnly", u"paRevertable", u"paFullWidthName", u"paVolatileSubProperties",
        u"paVCL", u"paNotNestable", u"paDisplayReadOnly", u"paCustomDropDown", u"paValueEditable",
    };
    std::vector<String> set;
    for (size_t bit = 0; bit < std::size(names); ++bit)
        if (attributes & (1u << bit)) set.emplace_back(names[bit]);
    return set;
}

// One line per property, tab-separated: path, type, the editor class the host chose, its
// attributes and its value text (each field shown, so that a tab or line break in a value
// keeps it one line); or, in JSON, one object per property. Then the sub-properties and
// collection items below it.
class TPropertyPrinter {
public:
    explicit TPropertyPrinter(bool json)
    {
        if (json) FJson.emplace();
    }

    void Print(const String& prefix, const TIntf<IProperty>& prop, int depth)
    {
        const String path = prefix + prop->GetName();
        TPropertyEditor* editor = EditorOf(prop);
        const TPropertyAttributes attributes = prop->GetAttributes();
        if (FJson) {
            std::string names;
            for (const String& name : AttributeNames(attributes)) names += (names.empty() ? "" : ", ") + JsonString(name);
            FJson->Add("{\"path\": " + JsonString(path) + ", \"type\": " + JsonString(prop->GetPropType()->Name) +
                       ", \"editor\": " + JsonString(editor->ClassName()) + ", \"attributes\": [" + names +
                       "], \"value\": " + JsonString(prop->GetValue()) + "}");
        } else {
            String text = u"[";
            for (const String& name : AttributeNames(attributes)) text += (text.size() > 1 ? u"," : u"") + name;
            PrintFields({path, prop->GetPropType()->Name, editor->ClassName(), text + u"]", prop->GetValue()});
        }
        if (depth >= MaxDepth) return;
        if (TCollection* collection = CollectionOf(prop)) {
            for (int i = 0; i < collection->Count(); ++i)
                for (const TIntf<IProperty>& sub : PropertiesOf(collection->Items(i), editor->Designer()))
                    Print(path + u"[" + IntToStr(i) + u"].", sub, depth + 1);
        } else if (attributes & Attr(paSubProperties)) {
            std::vector<TIntf<IProperty>> subs;
            prop->GetProperties([&](const TIntf<IProperty>& p) { subs.push_back(p); });
            for (const TIntf<IProperty>& sub : subs) Print(path + u".", sub, depth + 1);
        }
    }

    void PrintComponent(TDesignSession& session, TComponent* component)
    {
        for (const TIntf<IProperty>& prop : PropertiesOf(component, &session.Designer())) Print(component->Name() + u".", prop, 0);
    }

private:
    std::optional<TJsonArrayPrinter> FJson;
};

int Run(const TCommandLine& Line)
{
    TDesignSession& session = OpenFormSession(Line, Line.Args()[0], TFileLock::ForReading);
    TComponent* one = Line.Args().size() == 2 ? session.FindComponent(Utf8ToString(Line.Args()[1])) : nullptr;
    TPropertyPrinter printer(Line.Has(JsonOption.Name));
    if (one) {
        printer.PrintComponent(session, one);
        return 0;
    }
    for (TComponent* component : session.Components()) printer.PrintComponent(session, component);
    return 0;
}

const TOption Options[] = {JsonOption, VerboseOption, QuietOption, WaitOption, UnitPathOption};

}  // namespace

extern const TCommand InspectCommand{"inspect", "FORM [COMP]",
                              "Lists the published properties of the form and of every component in it (or of COMP),\n"
                              "sub-objects and collection items included, those of unknown classes as the file\n"
                              "gives them, one a line: path, type, the editor the host chose, its attributes\n"
                              "and its value text, separated by tabs.",
                              1, 2, Options, Run};
