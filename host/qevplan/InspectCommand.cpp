#include "Commands.h"

#include "formfile/FormFile.h"
#include "rtl/SysUtils.h"

#include <iterator>

namespace {

// Deep enough for every object of a form; guards against objects that contain themselves.
constexpr int MaxDepth = 8;

std::vector<TIntf<IProperty>> PropertiesOf(TPersistent* object, IDesigner* designer)
{
    std::vector<TIntf<IProperty>> props;
    GetComponentProperties({object}, designer, [&](const TIntf<IProperty>& p) { props.push_back(p); });
    return props;
}

// The attribute set as the inspector reads it: "[paValueList,paSortList]".
String AttributesText(TPropertyAttributes attributes)
{
    static const char16_t* const names[] = {
        u"paValueList", u"paSubProperties", u"paDialog", u"paMultiSelect", u"paAutoUpdate",
        u"paSortList", u"paReadOnly", u"paRevertable", u"paFullWidthName", u"paVolatileSubProperties",
        u"paVCL", u"paNotNestable", u"paDisplayReadOnly", u"paCustomDropDown", u"paValueEditable",
    };
    String text = u"[";
    for (size_t bit = 0; bit < std::size(names); ++bit)
        if (attributes & (1u << bit)) {
            if (text.size() > 1) text += u",";
            text += names[bit];
        }
    return text + u"]";
}

// One line per property, tab-separated: path, type, the editor class the host chose, its
// attributes and its value text (a line break or tab in it by its code, so that it stays
// one line); then the sub-properties and collection items below it.
void PrintProperty(const String& prefix, const TIntf<IProperty>& prop, int depth)
{
    String path = prefix + prop->GetName();
    TPropertyEditor* editor = EditorOf(prop);
    PrintLine(path + u"\t" + prop->GetPropType()->Name + u"\t" + editor->ClassName() + u"\t" +
              AttributesText(prop->GetAttributes()) + u"\t" + ReadableText(prop->GetValue()));
    if (depth >= MaxDepth) return;
    if (TCollection* collection = CollectionOf(prop)) {
        for (int i = 0; i < collection->Count(); ++i)
            for (const TIntf<IProperty>& sub : PropertiesOf(collection->Items(i), editor->Designer()))
                PrintProperty(path + u"[" + IntToStr(i) + u"].", sub, depth + 1);
    } else if (prop->GetAttributes() & Attr(paSubProperties)) {
        std::vector<TIntf<IProperty>> subs;
        prop->GetProperties([&](const TIntf<IProperty>& p) { subs.push_back(p); });
        for (const TIntf<IProperty>& sub : subs) PrintProperty(path + u".", sub, depth + 1);
    }
}

void PrintComponent(TDesignSession& session, TComponent* component)
{
    for (const TIntf<IProperty>& prop : PropertiesOf(component, &session.Designer()))
        PrintProperty(component->Name() + u".", prop, 0);
}

int Run(const TCommandArgs& Args)
{
    TDesignSession& session = OpenFormSession(Args[0], TFileLock::ForReading);
    if (Args.size() == 2) {
        PrintComponent(session, session.FindComponent(Utf8ToString(Args[1])));
        return 0;
    }
    for (TComponent* component : session.Components()) PrintComponent(session, component);
    return 0;
}

}  // namespace

const TCommand InspectCommand{"inspect", "FORM [COMP]",
                              "Lists the published properties of the form and of every component in it (or of COMP),\n"
                              "      sub-objects and collection items included, those of unknown classes as the file\n"
                              "      gives them, one a line: path, type, the editor the host chose, its attributes\n"
                              "      and its value text, separated by tabs.",
                              1, 2, Run};
