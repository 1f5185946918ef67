#include "Commands.h"

#include "rtl/SysUtils.h"

namespace {

// Deep enough for every object of a form; guards against objects that contain themselves.
constexpr int MaxDepth = 8;

std::vector<TIntf<IProperty>> PropertiesOf(TPersistent* object, IDesigner* designer)
{
    std::vector<TIntf<IProperty>> props;
    GetComponentProperties({object}, designer, [&](const TIntf<IProperty>& p) { props.push_back(p); });
    return props;
}

void PrintProperty(const String& prefix, const TIntf<IProperty>& prop, int depth)
{
    String path = prefix + prop->GetName();
    PrintLine(path + u" = " + prop->GetValue());
    if (depth >= MaxDepth) return;
    if (TCollection* collection = CollectionOf(prop)) {
        for (int i = 0; i < collection->Count(); ++i)
            for (const TIntf<IProperty>& sub : PropertiesOf(collection->Items(i), EditorOf(prop)->Designer()))
                PrintProperty(path + u"[" + IntToStr(i) + u"].", sub, depth + 1);
    } else if (prop->GetAttributes() & Attr(paSubProperties)) {
        std::vector<TIntf<IProperty>> subs;
        prop->GetProperties([&](const TIntf<IProperty>& p) { subs.push_back(p); });
        for (const TIntf<IProperty>& sub : subs) PrintProperty(path + u".", sub, depth + 1);
    }
}

int Run(const TCommandArgs& Args)
{
    TDesignSession& session = OpenFormSession(Args[0]);
    TComponent* root = session.Root();
    if (Args.size() == 1) {
        PrintLine(root->Name() + u": " + root->ClassName());
        for (int i = 0; i < root->ComponentCount(); ++i)
            PrintLine(u"  " + root->Components(i)->Name() + u": " + root->Components(i)->ClassName());
        return 0;
    }
    TComponent* component = session.FindComponent(Utf8ToString(Args[1]));
    for (const TIntf<IProperty>& prop : PropertiesOf(component, &session.Designer())) PrintProperty(u"", prop, 0);
    return 0;
}

}  // namespace

const TCommand InspectCommand{"inspect", "FORM [COMP]",
                              "Lists the form's components, or the published properties of one with their values\n"
                              "      as the inspector's editors show them.",
                              1, 2, Run};
